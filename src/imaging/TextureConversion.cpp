#include "TextureConversion.h"

#include <string>

#include "Errors.h"
#include "Texmend_GaussianBlur.h"

namespace texmend {

namespace {

constexpr TColor kBlack{0, 0, 0};
constexpr TColor kWhite{255, 255, 255};

uint16_t LoadU16LE(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
void StoreU16LE(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

}  // namespace

void TextureToImage(const TMATTexture& texture, TImage24& image, const TPalette& palette) {
    const int w = texture.Header.Width, h = texture.Header.Height;
    if (w <= 0 || h <= 0 || texture.Data.size() < uint64_t(w) * uint64_t(h)) {
        throw FormatError("texture of " + std::to_string(w) + " x " + std::to_string(h) +
                          " pixels holds only " + std::to_string(texture.Data.size()) + " bytes");
    }
    image.SetWidth(w);
    image.SetHeight(h);
    image.SetPixelFormat24();
    const uint8_t* src = texture.Data.data();
    for (int y = 0; y < h; ++y) {
        uint8_t* row = image.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            const uint8_t* c = palette.data() + 3 * size_t(*src++);
            row[0] = c[2];
            row[1] = c[1];
            row[2] = c[0];
            row += 3;
        }
    }
}

void BuildMask(const TImage24& image, TImage24& mask) {
    mask.SetWidth(image.Width());
    mask.SetHeight(image.Height());
    mask.SetPixelFormat24();
    mask.Fill(kWhite);
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            if (image.GetPixel(x, y) == kBlack) mask.SetPixel(x, y, kBlack);
        }
    }
}

void ApplyMask(TImage24& image, const TImage24& mask) {
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            if (mask.GetPixel(x, y) == kBlack) image.SetPixel(x, y, kBlack);
        }
    }
}

void ImageToTexture(TMATTexture& texture, const TImage24& image) {
    const uint64_t pixels = MipPixelCount(image.Width(), image.Height(), texture.Header.MipCount);
    texture.Data.assign(static_cast<size_t>(2 * pixels), 0);
    const bool transparent = texture.Header.Transparent == 1;
    uint8_t* out = texture.Data.data();
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const TColor c = image.GetPixel(x, y);
            StoreU16LE(out, transparent ? Pack1555(c) : Pack565(c));
            out += 2;
        }
    }
}

void BuildMipmaps(TMATTexture& texture) {
    size_t w = size_t(texture.Header.Width), h = size_t(texture.Header.Height);
    uint8_t* level = texture.Data.data();
    for (int k = 1; k < texture.Header.MipCount; ++k) {
        const size_t nw = w / 2, nh = h / 2;
        if (nw == 0 || nh == 0) break;  // this and every further level is empty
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

void ConvertTopLevel(TMATTexture& texture, const TPalette& palette, double radius) {
    if (texture.Header.MipCount <= 0) return;
    TImage24 image;
    TextureToImage(texture, image, palette);
    const bool transparent = texture.Header.Transparent == 1;
    TImage24 mask;
    if (transparent) BuildMask(image, mask);
    GBlur(image, radius);
    if (transparent) ApplyMask(image, mask);
    ImageToTexture(texture, image);
}

void ConvertTexture(TMATTexture& texture, const TPalette& palette, double radius) {
    if (texture.Header.MipCount <= 0) return;
    ConvertTopLevel(texture, palette, radius);
    BuildMipmaps(texture);
}

}  // namespace texmend
