/*
 * Builds the bytes of material and colormap entries from in-memory descriptions. Texture materials
 * go through TextureMaterial: it completes each texture's mipmap chain with PointSampledMipmaps
 * when given only the top level, picks a record colour with DominantIndex and hands the TMAT to
 * SerializeMat. Colour materials share the header helper and the serialization path, with shorter
 * records and no textures. Colormaps are written directly as header, palette, light levels and an
 * optional transparency table. Their colours are mapped back to palette indices through an
 * InverseColormap built once per call.
 */
#include "SampleEntries.h"

#include <array>
#include <stdexcept>
#include <string>

#include "formats/ByteIO.h"

namespace texmend::samplegen {

namespace {

constexpr int32_t kTextureRecordType = 8;
// Bit pattern of the IEEE 754 single-precision 1.0, kept as an integer so it can be written
// through PutWords with the other record words.
constexpr int32_t kFloatOne = 0x3F800000;
// A word the games' texture records carry in their ninth field.
constexpr int32_t kTextureRecordWord8 = static_cast<int32_t>(0xBFF78482u);

// Writes each word through ByteWriter::WriteI32 in the order given; callers build whole records
// this way, ten words per texture record and six per colour record.
void PutWords(std::vector<uint8_t>& out, std::initializer_list<int32_t> words)
{
    ByteWriter w(out);
    for (int32_t v : words)
        w.WriteI32(v);
}

// Header fields shared by both material kinds: only the type and the two counts vary, and pixels
// are always 8 bits with ColorMode 0.
TMATHeader MaterialHeader(int32_t matType, int32_t recordCount, int32_t textureCount)
{
    TMATHeader h;
    h.Word0 = kMatMagic;
    h.Word1 = kMatVersion;
    h.MatType = matType;
    h.RecordCount = recordCount;
    h.TextureCount = textureCount;
    h.ColorMode = 0;
    h.BitsPerPixel = 8;
    return h;
}

// The colour a texture record names: the most common non-hole pixel.
int32_t DominantIndex(const std::vector<uint8_t>& pixels)
{
    std::array<uint32_t, 256> counts{};
    for (uint8_t p : pixels)
        ++counts[p];
    // Index 0 is counted but never chosen while any other index appears. The strict > keeps the
    // lower index on ties, so pixels {0,0,0,5,7,7,5} give 5: 5 and 7 tie at two each.
    size_t best = 0;  // stays 0 for a texture of holes only
    for (size_t i = 1; i < 256; ++i) {
        if (counts[i] > 0 && (best == 0 || counts[i] > counts[best]))
            best = i;
    }
    return static_cast<int32_t>(best);
}

// Nearest palette index for each cell of a 16 x 16 x 16 grid over RGB.
class InverseColormap {
public:
    // Samples each cell at its centre (cell * 16 + 8), so 4,096 full palette searches run once per
    // colormap instead of once for every colour looked up.
    explicit InverseColormap(const TPalette& palette)
    {
        for (int r = 0; r < 16; ++r) {
            for (int g = 0; g < 16; ++g) {
                for (int b = 0; b < 16; ++b) {
                    cells_[size_t((r * 16 + g) * 16 + b)] = Nearest(palette, r * 16 + 8, g * 16 + 8, b * 16 + 8);
                }
            }
        }
    }
    // Drops the low four bits of each channel to find the cell: (200, 100, 30) falls in cell (12,
    // 6, 1), entry (12*16+6)*16+1 = 3169. Channels must lie in 0..255.
    uint8_t Lookup(int r, int g, int b) const { return cells_[size_t(((r >> 4) * 16 + (g >> 4)) * 16 + (b >> 4))]; }

private:
    static uint8_t Nearest(const TPalette& p, int r, int g, int b)
    {
        int best = 0;
        int bestDistance = 1 << 30;
        for (int i = 0; i < 256; ++i) {
            const int dr = p[size_t(i * 3)] - r, dg = p[size_t(i * 3 + 1)] - g, db = p[size_t(i * 3 + 2)] - b;
            // Squared distance with green weighted 4, red 3 and blue 2; the strict < keeps the
            // lowest index among equally near palette entries.
            const int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return uint8_t(best);
    }
    std::array<uint8_t, 4096> cells_{};
};

}  // namespace

std::vector<uint8_t> PointSampledMipmaps(const std::vector<uint8_t>& top, int32_t width, int32_t height,
                                         int32_t mipCount)
{
    const uint64_t total = MipPixelCount(width, height, mipCount);
    if (mipCount <= 0)
        return {};
    if (top.size() != uint64_t(width) * uint64_t(height)) {
        throw std::invalid_argument("top level of " + std::to_string(width) + " x " + std::to_string(height) +
                                    " needs " + std::to_string(uint64_t(width) * uint64_t(height)) + " pixels, got " +
                                    std::to_string(top.size()));
    }
    std::vector<uint8_t> out;
    // Reserves the full chain size, but the loop stops at the first level whose side shifts to
    // zero, so the result can then hold fewer bytes.
    out.reserve(size_t(total));
    for (int32_t level = 0; level < mipCount; ++level) {
        const int32_t w = width >> level, h = height >> level;
        if (w == 0 || h == 0)
            break;
        for (int32_t y = 0; y < h; ++y) {
            // Level n reads every 2^n-th row and column of the top level: for a 64 x 32 top, level
            // 2 is 16 x 8 and its pixel (3, 1) is top pixel (12, 4).
            const uint8_t* row = top.data() + size_t(y << level) * size_t(width);
            for (int32_t x = 0; x < w; ++x)
                out.push_back(row[size_t(x << level)]);
        }
    }
    return out;
}

TMAT TextureMaterial(const std::vector<TextureSpec>& textures)
{
    const auto n = static_cast<int32_t>(textures.size());
    TMAT mat;
    mat.Header = MaterialHeader(kMatTypeTexture, n, n);
    for (int32_t i = 0; i < n; ++i) {
        const TextureSpec& spec = textures[size_t(i)];
        MATTexture t;
        t.Header.Width = spec.Width;
        t.Header.Height = spec.Height;
        t.Header.Transparent = spec.Transparent;
        t.Header.MipCount = spec.MipCount;
        const uint64_t all = MipPixelCount(spec.Width, spec.Height, spec.MipCount);
        // Pixels already holding every level are kept as they are; with MipCount 1 the full chain
        // and the top level have the same size, so this branch takes them.
        if (spec.Pixels.size() == all) {
            t.Data = spec.Pixels;
        } else if (spec.MipCount > 1 && spec.Pixels.size() == uint64_t(spec.Width) * uint64_t(spec.Height)) {
            t.Data = PointSampledMipmaps(spec.Pixels, spec.Width, spec.Height, spec.MipCount);
        } else {
            throw std::invalid_argument("texture " + std::to_string(i) + " of " + std::to_string(spec.Width) + " x " +
                                        std::to_string(spec.Height) + " with " + std::to_string(spec.MipCount) +
                                        " levels needs " + std::to_string(all) + " pixels (or its top level), got " +
                                        std::to_string(spec.Pixels.size()));
        }
        // Ten words, 40 bytes per texture: the record colour comes from the finished pixels of all
        // levels, and the last word is the texture's index.
        PutWords(mat.Records, {kTextureRecordType, DominantIndex(t.Data), kFloatOne, kFloatOne, kFloatOne, kFloatOne, 0,
                               0, kTextureRecordWord8, i});
        mat.Textures.push_back(std::move(t));
    }
    return mat;
}

std::vector<uint8_t> MakeTextureMat(const std::vector<TextureSpec>& textures)
{
    return SerializeMat(TextureMaterial(textures));
}

TMAT ColorMaterial(const std::vector<int32_t>& colorIndices)
{
    TMAT mat;
    // Colour materials carry records but no textures, so the texture count is 0.
    mat.Header = MaterialHeader(kMatTypeColor, static_cast<int32_t>(colorIndices.size()), 0);
    for (int32_t index : colorIndices) {
        PutWords(mat.Records, {0, index, kFloatOne, kFloatOne, kFloatOne, kFloatOne});
    }
    return mat;
}

std::vector<uint8_t> MakeColorMat(const std::vector<int32_t>& colorIndices)
{
    return SerializeMat(ColorMaterial(colorIndices));
}

std::vector<uint8_t> SerializeMat(const TMAT& mat)
{
    std::vector<uint8_t> out;
    ByteWriter w(out);
    mat.WriteToStream(w);
    return out;
}

std::vector<uint8_t> WithWord(std::vector<uint8_t> bytes, size_t offset, int32_t value)
{
    // The four bytes from offset to offset + 3 must all lie inside bytes.
    if (offset + 4 > bytes.size())
        throw std::invalid_argument("WithWord: offset " + std::to_string(offset) + " is past the end");
    StoreI32LE(bytes.data() + offset, value);
    return bytes;
}

std::vector<uint8_t> MakeCmpEntry(const TPalette& palette, bool withTransparencyTable)
{
    std::vector<uint8_t> out;
    out.reserve(kCmpFullSize);
    ByteWriter w(out);
    const uint8_t magic[4] = {'C', 'M', 'P', ' '};
    w.Write(magic);
    w.WriteI32(0x1E);
    w.WriteI32(withTransparencyTable ? 1 : 0);
    for (int i = 0; i < 3; ++i)
        w.WriteI32(kFloatOne);  // tint: none
    // The fields written so far fill 24 bytes; the rest of the header up to kCmpHeaderSize is
    // zero.
    out.resize(kCmpHeaderSize, 0);
    w.Write(palette);

    const InverseColormap inverse(palette);
    // Light level L shows each colour at (L + 1) / 64 of its brightness;
    // index 0 stays black at every level.
    for (size_t level = 0; level < kCmpLightLevels; ++level) {
        // Channels scale by (level + 1) / 64 with integer division: at level 31 a red of 200
        // becomes 200 * 32 / 64 = 100 before the lookup.
        const int scale = int(level) + 1;
        out.push_back(0);
        for (size_t i = 1; i < 256; ++i) {
            // The last level maps each index to itself instead of going through the inverse map,
            // which could pick another palette entry of near colour.
            if (level + 1 == kCmpLightLevels) {
                out.push_back(uint8_t(i));
                continue;
            }
            out.push_back(inverse.Lookup(palette[i * 3] * scale / 64, palette[i * 3 + 1] * scale / 64,
                                         palette[i * 3 + 2] * scale / 64));
        }
    }
    if (withTransparencyTable) {
        // Half of the foreground colour over half of the background colour.
        for (size_t fg = 0; fg < 256; ++fg) {
            // Row fg, column bg: the entry for fg drawn over bg lands at fg * 256 + bg within the
            // table.
            for (size_t bg = 0; bg < 256; ++bg) {
                out.push_back(inverse.Lookup((palette[fg * 3] + palette[bg * 3]) / 2,
                                             (palette[fg * 3 + 1] + palette[bg * 3 + 1]) / 2,
                                             (palette[fg * 3 + 2] + palette[bg * 3 + 2]) / 2));
            }
        }
    }
    return out;
}

}  // namespace texmend::samplegen
