#pragma once
// Entry contents as the games store them: texture and colour materials
// (MAT) and colormaps (CMP). Each Make* function returns the entry's bytes,
// ready for ContainerBuilder::Add.
#include <cstdint>
#include <vector>

#include "formats/LEC_CMP.h"
#include "formats/LEC_MAT.h"

namespace texmend::samplegen {

inline constexpr size_t kCmpLightLevels = 64;
// Header, palette, 64 light levels and the 256 x 256 transparency table.
inline constexpr size_t kCmpFullSize = kCmpHeaderSize + kPaletteSize + kCmpLightLevels * 256 + 65536;

// One texture of a material, 8 bits per pixel.
struct TextureSpec {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Transparent = 0;  // 1: black (palette index 0) pixels are holes
    int32_t MipCount = 1;
    // Either the top level alone (Width x Height bytes; the lower levels are
    // then point-sampled from it) or every level back to back
    // (MipPixelCount bytes). Empty when MipCount is 0 or less.
    std::vector<uint8_t> Pixels;
};

// Every mipmap level of a texture from its top level: level n takes the pixel
// at (x << n, y << n) of the top level. `top` holds width x height bytes.
std::vector<uint8_t> PointSampledMipmaps(const std::vector<uint8_t>& top, int32_t width, int32_t height,
                                         int32_t mipCount);

// A texture material as the games store one: "MAT " version 0x32, MatType 2,
// 8 bits per pixel (ColorMode 0), one 40-byte record per texture (type 8, a
// colour index from the texture, four 1.0 floats, the texture's index in the
// last word), then each texture. Throws std::invalid_argument when a
// texture's pixels match neither size above, texmend::FormatError for a
// texture of non-positive size with MipCount >= 1.
TMAT TextureMaterial(const std::vector<TextureSpec>& textures);
std::vector<uint8_t> MakeTextureMat(const std::vector<TextureSpec>& textures);

// A colour material: MatType 0, one 24-byte record per colour (type 0, the
// palette index, four 1.0 floats).
TMAT ColorMaterial(const std::vector<int32_t>& colorIndices);
std::vector<uint8_t> MakeColorMat(const std::vector<int32_t>& colorIndices);

// The bytes TMAT::WriteToStream produces.
std::vector<uint8_t> SerializeMat(const TMAT& mat);

// `bytes` with the little-endian word at `offset` set to `value`: for
// material shapes the builders above do not make (a texture count other than
// the record count, an odd transparency word, a foreign header).
std::vector<uint8_t> WithWord(std::vector<uint8_t> bytes, size_t offset, int32_t value);

// A colormap entry: a 64-byte header ("CMP ", version 0x1E, transparency
// flag), the palette, 64 light levels (level 63 is full light) and, when
// asked, the 256 x 256 transparency table: kCmpFullSize bytes, or 17216
// without the table. Beyond the palette only plausibility is aimed at.
std::vector<uint8_t> MakeCmpEntry(const TPalette& palette, bool withTransparencyTable = true);

}  // namespace texmend::samplegen
