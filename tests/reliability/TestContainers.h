#pragma once
// Containers the reliability tests start from, built in code.
#include <cstdint>
#include <string>
#include <vector>

#include "ContainerBuilder.h"

namespace texmend::reliability {

// Every colormap of Jedi Knight's table, each only the 832 bytes a run reads:
// the smallest container a Jedi Knight run can finish.
samplegen::ContainerBuilder JediKnightColormaps();

// JediKnightColormaps() with a texture material, a text entry and an empty
// entry: a small container a run converts.
samplegen::ContainerBuilder SmallJediKnightContainer();

// An 8-bit texture material of one width x height texture with `mips` levels.
std::vector<uint8_t> TextureMat(int32_t width, int32_t height, int32_t mips = 1);

// Sets the little-endian 32-bit word at `offset`.
void Put32(std::vector<uint8_t>& bytes, size_t offset, int32_t value);

// Offset of directory entry `index`'s Offset field (its Length is 4 later).
inline size_t DirectoryEntry(size_t index)
{
    return 16 + 136 * index;
}

}  // namespace texmend::reliability
