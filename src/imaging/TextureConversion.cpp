#include "imaging/TextureConversion.h"

#include <cstring>
#include <string>
#include <vector>

#include "imaging/BlurKernels.h"
#include "common/Errors.h"
#include "imaging/Texmend_GaussianBlur.h"

namespace texmend {

namespace {

uint16_t LoadU16LE(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}
void StoreU16LE(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// Whether the 256-bit helpers run: where the blur uses AVX2 or AVX-512, so
// that TEXMEND_BLUR=plain or sse2 takes the pixels one by one.
bool VectorPath(BlurPath path)
{
#if defined(TEXMEND_BLUR_X86)
    return path == BlurPath::Avx2 || path == BlurPath::Avx512;
#else
    (void)path;
    return false;
#endif
}

void RequireTopLevel(const MATTexture& texture)
{
    const int w = texture.Header.Width, h = texture.Header.Height;
    if (w <= 0 || h <= 0 || texture.Data.size() < uint64_t(w) * uint64_t(h)) {
        throw FormatError("texture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels holds only " +
                          std::to_string(texture.Data.size()) + " bytes");
    }
}

// TextureToImage on a texture RequireTopLevel accepted, with the 256-bit
// helpers when `vectors`.
void ExpandTopLevel(const MATTexture& texture, TImage24& image, const TPalette& palette, bool vectors)
{
    const int w = texture.Header.Width, h = texture.Header.Height;
    // Every pixel is written below: the image need not be cleared first.
    image.SetSizeUninitialized(w, h);
    image.SetPixelFormat24();
    // The palette's red, green, blue turned around once to the image's blue,
    // green, red, each colour in 4 bytes: every pixel but the last is written
    // with one 4-byte store whose last byte the next pixel overwrites.
    alignas(4) uint8_t bgr[256][4];
    for (size_t i = 0; i < 256; ++i) {
        bgr[i][0] = palette[3 * i + 2];
        bgr[i][1] = palette[3 * i + 1];
        bgr[i][2] = palette[3 * i];
        bgr[i][3] = 0;
    }
    const uint8_t* src = texture.Data.data();
    uint8_t* out = image.Bits();  // rows have no padding
    const size_t last = size_t(w) * size_t(h) - 1;
    size_t i = 0;
    if (vectors)
        i = blur::ExpandIndicesAvx2(src, last + 1, bgr, out);
    for (; i < last; ++i)
        std::memcpy(out + 3 * i, bgr[src[i]], 4);
    std::memcpy(out + 3 * last, bgr[src[last]], 3);
}

}  // namespace

void TextureToImage(const MATTexture& texture, TImage24& image, const TPalette& palette)
{
    RequireTopLevel(texture);
    ExpandTopLevel(texture, image, palette, VectorPath(SelectedBlurPath()));
}

void BuildMask(const MATTexture& texture, TImage24& mask)
{
    RequireTopLevel(texture);
    mask.SetSizeUninitialized(texture.Header.Width, texture.Header.Height);
    mask.SetPixelFormat24();
    uint8_t* m = mask.Bits();
    const size_t n = size_t(texture.Header.Width) * size_t(texture.Header.Height);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t v = texture.Data[i] == kSeeThroughIndex ? 0 : 255;
        m[0] = v;
        m[1] = v;
        m[2] = v;
        m += 3;
    }
}

void ApplyMask(TImage24& image, const TImage24& mask)
{
    const int w = image.Width();
    for (int y = 0; y < image.Height(); ++y) {
        uint8_t* p = image.ScanLine(y);
        const uint8_t* m = mask.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            if ((m[0] | m[1] | m[2]) == 0)
                p[0] = p[1] = p[2] = 0;
            p += 3;
            m += 3;
        }
    }
}

namespace {

// The pixel at `p` as blue | green << 8 | red << 16.
uint32_t LoadBgr(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

// Pack565 and Pack1555 on LoadBgr's word, in plain bit operations.
uint16_t PackWord565(uint32_t v)
{
    return uint16_t((v >> 8 & 0xF800) | (v >> 5 & 0x07E0) | (v >> 3 & 0x001F));
}
uint16_t PackWord1555(uint32_t v)
{
    return uint16_t(0x8000 | (v >> 9 & 0x7C00) | (v >> 6 & 0x03E0) | (v >> 3 & 0x001F));
}

// Pack1555 (with `opacity`) or Pack565 of the n pixels of `bgr`, as
// little-endian words at `out`; with the 256-bit helpers when `vectors`.
void PackPixels(const uint8_t* bgr, size_t n, bool opacity, bool vectors, uint8_t* out)
{
    size_t i = 0;
    if (vectors)
        i = blur::PackWordsAvx2(bgr, n, opacity, out);
    for (; i < n; ++i) {
        const uint32_t v = LoadBgr(bgr + 3 * i);
        StoreU16LE(out + 2 * i, opacity ? PackWord1555(v) : PackWord565(v));
    }
}

}  // namespace

void BuildMipmaps(MATTexture& texture)
{
    size_t w = size_t(texture.Header.Width), h = size_t(texture.Header.Height);
    uint8_t* level = texture.Data.data();
    for (int k = 1; k < texture.Header.MipCount; ++k) {
        const size_t nw = w / 2, nh = h / 2;
        if (nw == 0 || nh == 0)
            break;  // this and every further level is empty
        uint8_t* next = level + 2 * w * h;
        for (size_t y = 0; y < nh; ++y) {
            for (size_t x = 0; x < nw; ++x) {
                StoreU16LE(next + 2 * (y * nw + x), LoadU16LE(level + 2 * (2 * y * w + 2 * x)));
            }
        }
        level = next;
        w = nw;
        h = nh;
    }
}

PreparedBlur& TextureScratch::BlurFor(double radius)
{
    // Compared bit for bit, as the kernel is built from the bits.
    if (!blur_ || std::memcmp(&radius_, &radius, sizeof radius) != 0) {
        const BlurPath path = path_ ? *path_ : SelectedBlurPath();
        blur_.reset();
        blur_.emplace(radius, path);
        radius_ = radius;
    }
    return *blur_;
}

void ConvertTopLevel(MATTexture& texture, const TPalette& palette, double radius)
{
    TextureScratch scratch;
    ConvertTopLevel(texture, palette, radius, scratch);
}

void ConvertTopLevel(MATTexture& texture, const TPalette& palette, double radius, TextureScratch& scratch)
{
    if (texture.Header.MipCount <= 0)
        return;
    RequireTopLevel(texture);
    PreparedBlur& blur = scratch.BlurFor(radius);
    const bool vectors = VectorPath(blur.Path());
    TImage24& image = scratch.Image();
    ExpandTopLevel(texture, image, palette, vectors);
    blur.Apply(image.Bits(), image.Width(), image.Height());
    // Packed into new data while the indices are still at hand: a transparent
    // texture's index-0 pixels become word 0 whatever the blur spread into
    // them, which is what building a mask before the blur and applying it
    // after does; every other pixel keeps its opacity bit.
    const uint64_t pixels = MipPixelCount(image.Width(), image.Height(), texture.Header.MipCount);
    std::vector<uint8_t> data(static_cast<size_t>(2 * pixels), 0);
    const size_t n = size_t(image.Width()) * size_t(image.Height());
    const bool transparent = texture.Header.HasTransparency();
    PackPixels(image.Bits(), n, transparent, vectors, data.data());
    if (transparent) {
        const uint8_t* index = texture.Data.data();
        uint8_t* out = data.data();
        for (size_t i = 0; i < n; ++i) {
            if (index[i] == kSeeThroughIndex)
                StoreU16LE(out + 2 * i, kSeeThroughWord);
        }
    }
    texture.Data = std::move(data);
}

void ConvertTexture(MATTexture& texture, const TPalette& palette, double radius)
{
    TextureScratch scratch;
    ConvertTexture(texture, palette, radius, scratch);
}

void ConvertTexture(MATTexture& texture, const TPalette& palette, double radius, TextureScratch& scratch)
{
    if (texture.Header.MipCount <= 0)
        return;
    ConvertTopLevel(texture, palette, radius, scratch);
    BuildMipmaps(texture);
}

}  // namespace texmend
