#pragma once
// Texture packs as jkgfxmod installs them beside a game: a folder of its own
// under <game>/jkgm/materials holding metadata.json (and images, which
// nothing here makes).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace texmend::samplegen {

// The metadata.json text of a pack with one material per element of
// `materials`, each replacing the textures of its signatures (hexadecimal MD5
// digests), beside the other fields a pack's metadata has.
std::string PackMetadataJson(const std::string& packName, const std::vector<std::vector<std::string>>& materials);

// The signature a pack lists to replace mipmap level `level` of texture
// `texture` of the material entry `mat` drawn with the colormap entry `cmp`
// (32 hexadecimal digits). Throws std::invalid_argument when the material
// cannot be read or has no such level.
std::string PackSignature(const std::vector<uint8_t>& mat, size_t texture, int32_t level,
                          const std::vector<uint8_t>& cmp);

// Writes `metadata` as <gameFolder>/jkgm/materials/<pack>/metadata.json,
// making the folders; returns the file's path. Throws texmend::IoError.
std::string WritePack(const std::string& gameFolder, const std::string& pack, const std::string& metadata);

}  // namespace texmend::samplegen
