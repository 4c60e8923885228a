#pragma once
// The part of a CMP colormap that the conversion reads: 64 header bytes, then
// 256 colours of red, green and blue.
#include <array>
#include <cstdint>

#include "formats/ByteIO.h"

namespace texmend {

inline constexpr size_t kCmpHeaderSize = 64;
inline constexpr size_t kPaletteSize = 768;
inline constexpr size_t kCmpReadSize = kCmpHeaderSize + kPaletteSize;  // 832

// 256 colours, each red, green, blue; index = 8-bit pixel value.
using TPalette = std::array<uint8_t, kPaletteSize>;

class TCMP {
public:
    std::array<uint8_t, kCmpHeaderSize> Header{};
    TPalette Palette{};

    void ReadFromStream(ByteReader& reader);
};

}  // namespace texmend
