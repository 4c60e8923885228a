#pragma once
// One texture of a texture material, from 8-bit palette indices to blurred
// 16-bit pixels with point-sampled mipmaps.
#include <cstdint>
#include <optional>

#include "imaging/Image24.h"
#include "imaging/Texmend_GaussianBlur.h"
#include "formats/LEC_CMP.h"
#include "formats/LEC_MAT.h"

namespace texmend {

// The game draws a transparent texture's texel see-through when its palette
// index is 0, whatever colour the palette gives that index; every other texel
// is opaque, black ones too (real colormaps have a second pure black at 63).
inline constexpr uint8_t kSeeThroughIndex = 0;
inline bool IsSeeThrough(const MATTexture& texture, size_t pixel)
{
    return texture.Header.HasTransparency() && texture.Data[pixel] == kSeeThroughIndex;
}

// An opaque texel of a transparent texture: bit 15 set (so opaque black is
// 0x8000), then 5 bits each of red, green, blue. A see-through texel is word 0.
inline constexpr uint16_t kSeeThroughWord = 0;
inline uint16_t Pack1555(Rgb c)
{
    return uint16_t(0x8000 | ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3));
}
// 5 bits red, 6 bits green, 5 bits blue.
inline uint16_t Pack565(Rgb c)
{
    return uint16_t(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
}

// The packed words widened back to 8 bits a channel by bit replication, as
// a display shows them: 5 bits v become v << 3 | v >> 2, 6 bits v << 2 | v >> 4.
inline Rgb Unpack565(uint16_t w)
{
    const int r = (w >> 11) & 31, g = (w >> 5) & 63, b = w & 31;
    return Rgb{uint8_t(r << 3 | r >> 2), uint8_t(g << 2 | g >> 4), uint8_t(b << 3 | b >> 2)};
}
// The opacity bit (bit 15) is not part of the colour.
inline Rgb Unpack1555(uint16_t w)
{
    const int r = (w >> 10) & 31, g = (w >> 5) & 31, b = w & 31;
    return Rgb{uint8_t(r << 3 | r >> 2), uint8_t(g << 3 | g >> 2), uint8_t(b << 3 | b >> 2)};
}

// Expands the top level (the first Width x Height bytes of the data, one
// palette index a pixel) into `image`.
void TextureToImage(const MATTexture& texture, TImage24& image, const TPalette& palette);
// A white mask of the texture's top level with black wherever its palette
// index is 0 (the texels the game draws see-through). With ApplyMask, the
// reference for what ConvertTopLevel does to a transparent texture's holes.
// The texture must hold its top level (as TextureToImage requires).
void BuildMask(const MATTexture& texture, TImage24& mask);
// Blackens every pixel of `image` that is black in `mask`.
void ApplyMask(TImage24& image, const TImage24& mask);
// Fills levels 1..MipCount-1, each pixel (x, y) from pixel (2x, 2y) above it.
void BuildMipmaps(MATTexture& texture);

// What one thread reuses from texture to texture, so that a run neither
// allocates and clears fresh memory nor prepares the blur again for each: the
// image, and the blur prepared for the last radius.
class TextureScratch {
public:
    // The blur runs on SelectedBlurPath().
    TextureScratch() = default;
    // The blur runs on `path` (tests try each one).
    explicit TextureScratch(BlurPath path) : path_(path) {}

    TImage24& Image() { return image_; }
    // The blur of `radius`, prepared at its first use and again only when
    // the radius changes. Throws as SelectedBlurPath (first) and
    // PreparedBlur do.
    PreparedBlur& BlurFor(double radius);

private:
    TImage24 image_;
    std::optional<BlurPath> path_;
    std::optional<PreparedBlur> blur_;
    double radius_ = 0.0;  // what blur_ was prepared for
};

// The top level converted: its palette indices expanded into the scratch
// image (TextureToImage), blurred, and packed into new data with room for all
// levels (1-5-5-5 when bit 0 of Transparent is set, else 5-6-5), the lower
// levels left zero. In a transparent texture every pixel of palette index 0
// is then cleared to word 0, from the indices still at hand (what BuildMask
// before the blur and ApplyMask after it do), and every other one keeps bit
// 15 set, even where the blur made it pure black. A texture with
// MipCount 0 or less holds no pixels and is left as it is. Throws FormatError
// for a top level that holds fewer bytes than its pixels, before anything
// else; then the blur's errors (TextureScratch::BlurFor).
void ConvertTopLevel(MATTexture& texture, const TPalette& palette, double radius);
void ConvertTopLevel(MATTexture& texture, const TPalette& palette, double radius, TextureScratch& scratch);

// All of the above for one texture: ConvertTopLevel, then BuildMipmaps.
void ConvertTexture(MATTexture& texture, const TPalette& palette, double radius);
void ConvertTexture(MATTexture& texture, const TPalette& palette, double radius, TextureScratch& scratch);

}  // namespace texmend
