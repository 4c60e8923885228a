#pragma once
// What Texmend reads of a texture pack's metadata.json (jkgfxmod's packs):
// the signatures of the textures each of its materials replaces.
#include <cstddef>
#include <string_view>
#include <vector>

#include "conversion/Md5.h"

namespace texmend {

// Larger metadata is refused before it is read: the largest packs hold a few
// megabytes of it.
inline constexpr size_t kMaxPackMetadataSize = 64u << 20;
// Arrays and objects nested deeper are refused.
inline constexpr size_t kMaxPackMetadataDepth = 64;

// Every signature of `json`: the JSON text must be one object, whose
// "materials" (when there) is an array of objects, whose "replaces_signatures"
// (when there) are arrays of strings of 32 hexadecimal digits. Anything else
// in it is read only as far as it must be to be JSON. Throws FormatError
// saying where ("line 3, column 7") and what is wrong.
std::vector<Md5Digest> ReadPackSignatures(std::string_view json);

}  // namespace texmend
