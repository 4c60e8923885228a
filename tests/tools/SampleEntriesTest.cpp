/*
 * Checks the sample material and colour-map builders by building bytes, parsing them back with the
 * TMAT and TCMP readers, and comparing header fields, record bytes and pixel data. Most tests also
 * re-serialise or rebuild what was read and expect the very same bytes, so writer and reader are
 * checked against each other. Texture sizes are tried across a parameter table, and bad pixel
 * counts are expected to throw.
 */
#include "SampleEntries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <stdexcept>

#include "common/Errors.h"
#include "SampleArt.h"

namespace texmend::samplegen {
namespace {

// Parses the whole buffer as one material; `consumed` reports how far the reader got, so callers
// can check that the parse used every byte and no more.
TMAT ReadMat(const std::vector<uint8_t>& bytes, size_t* consumed = nullptr)
{
    ByteReader reader(bytes, "test.mat");
    TMAT mat;
    mat.ReadFromStream(reader);
    if (consumed)
        *consumed = reader.Position();
    return mat;
}

// Pixels numbered 0, 1, 2, ... so each level's origin is visible.
std::vector<uint8_t> Counting(size_t n)
{
    std::vector<uint8_t> v(n);
    // The values are uint8_t and wrap after 255, so a 64x32 level repeats the pattern every 256
    // pixels; the level-1 comparison still holds because it compares the same wrapped values.
    std::iota(v.begin(), v.end(), uint8_t{0});
    return v;
}

// `pixels` is the expected total over all levels, e.g. 64x32 with four levels gives 2048 + 512 +
// 128 + 32 = 2720.
struct TextureCase {
    int32_t width, height, mipCount;
    uint64_t pixels;  // every level
};

class TextureMatSizes : public ::testing::TestWithParam<TextureCase> {};

TEST_P(TextureMatSizes, TopLevelGetsPointSampledMipmapsAndReadsBack)
{
    const TextureCase c = GetParam();
    // Only the top level is given; the builder is expected to append the smaller levels itself.
    TextureSpec t{c.width, c.height, 1, c.mipCount, Counting(size_t(c.width) * size_t(c.height))};
    const std::vector<uint8_t> bytes = MakeTextureMat({t});
    // 76 bytes of material header, one 40-byte texture record and a 24-byte texture header come
    // before the pixels.
    EXPECT_EQ(bytes.size(), 76 + 40 + 24 + c.pixels);

    size_t consumed = 0;
    const TMAT mat = ReadMat(bytes, &consumed);
    EXPECT_EQ(consumed, bytes.size());
    EXPECT_EQ(mat.Header.Word0, kMatMagic);
    EXPECT_EQ(mat.Header.Word1, kMatVersion);
    EXPECT_EQ(mat.Header.MatType, kMatTypeTexture);
    EXPECT_EQ(mat.Header.RecordCount, 1);
    EXPECT_EQ(mat.Header.BitsPerPixel, 8);
    EXPECT_EQ(mat.Header.ColorMode, 0);
    ASSERT_EQ(mat.Textures.size(), 1u);
    const MATTexture& tex = mat.Textures[0];
    EXPECT_EQ(tex.Header, (TMATTextureHeader{c.width, c.height, 1, 0, 0, c.mipCount}));
    ASSERT_EQ(tex.Data.size(), c.pixels);
    // Level 0 is the top level itself.
    EXPECT_TRUE(std::equal(t.Pixels.begin(), t.Pixels.end(), tex.Data.begin()));
    // Level 1, where there is one, takes every second pixel of every second row.
    const int32_t w1 = c.width / 2, h1 = c.height / 2;
    // Halving can reach zero, e.g. the 1x8 case has a level-1 width of 0, so its total is just the
    // 8 top pixels and this check is skipped.
    if (c.mipCount > 1 && w1 > 0 && h1 > 0) {
        const size_t level1 = size_t(c.width) * size_t(c.height);
        for (int32_t y = 0; y < h1; ++y) {
            for (int32_t x = 0; x < w1; ++x) {
                // Level-1 pixel (x, y) must equal top-level pixel (2x, 2y); with width 64 and x=3,
                // y=1 that is top index 2*1*64 + 6 = 134.
                ASSERT_EQ(tex.Data[level1 + size_t(y * w1 + x)], t.Pixels[size_t(2 * y * c.width + 2 * x)])
                    << "level 1 pixel " << x << "," << y;
            }
        }
    }
    // Given every level instead of the top one, the same material results.
    t.Pixels = tex.Data;
    // Passing all levels at once must give the same bytes, so the builder accepts either the top
    // level or the full chain.
    EXPECT_EQ(MakeTextureMat({t}), bytes);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TextureMatSizes,
                         ::testing::Values(TextureCase{64, 32, 4, 2720}, TextureCase{5, 3, 3, 17},
                                           TextureCase{16, 16, 1, 256}, TextureCase{1, 8, 4, 8},
                                           TextureCase{32, 32, 6, 1365}));

// Three 8x8 single-level frames, each filled with one value (40, 41, 42), so each record's colour
// field can be matched to its frame.
TEST(TextureMat, OneRecordPerTextureNamingItsIndex)
{
    std::vector<TextureSpec> frames;
    for (uint8_t f = 0; f < 3; ++f) {
        frames.push_back({8, 8, 0, 1, std::vector<uint8_t>(64, uint8_t(40 + f))});
    }
    const std::vector<uint8_t> bytes = MakeTextureMat(frames);
    const TMAT mat = ReadMat(bytes);
    ASSERT_EQ(mat.Header.RecordCount, 3);
    ASSERT_EQ(mat.Records.size(), 3u * 40);
    for (size_t i = 0; i < 3; ++i) {
        const uint8_t* r = mat.Records.data() + 40 * i;
        EXPECT_EQ(LoadI32LE(r), 8);                    // a texture record
        EXPECT_EQ(LoadI32LE(r + 4), int32_t(40 + i));  // its colour: the texture's
        EXPECT_EQ(LoadI32LE(r + 8), 0x3F800000);       // 1.0
        EXPECT_EQ(LoadI32LE(r + 36), int32_t(i));      // which texture
        EXPECT_EQ(mat.Textures[i].Data, frames[i].Pixels);
    }
    EXPECT_EQ(SerializeMat(mat), bytes);
}

// 63 bytes fit neither layout of an 8x8 image; 65 fits neither the top level (64) nor four levels
// (64 + 16 + 4 + 1 = 85). A zero width with one level fails with a different exception type.
TEST(TextureMat, RefusesPixelsOfTheWrongSize)
{
    EXPECT_THROW(MakeTextureMat({{8, 8, 0, 1, std::vector<uint8_t>(63)}}), std::invalid_argument);
    EXPECT_THROW(MakeTextureMat({{8, 8, 0, 4, std::vector<uint8_t>(65)}}), std::invalid_argument);
    EXPECT_THROW(MakeTextureMat({{0, 8, 0, 1, {}}}), FormatError);
    // No levels: no pixels, and a texture header alone.
    EXPECT_EQ(MakeTextureMat({{0, 0, 0, 0, {}}}).size(), 76u + 40 + 24);
}

TEST(ColorMat, HeaderAndOneRecordPerColour)
{
    const std::vector<uint8_t> bytes = MakeColorMat({16, 100, 255});
    // 148 is the 76-byte header plus three 24-byte colour records.
    ASSERT_EQ(bytes.size(), 148u);
    size_t consumed = 0;
    const TMAT mat = ReadMat(bytes, &consumed);
    EXPECT_EQ(consumed, 148u);
    EXPECT_EQ(mat.Header.MatType, kMatTypeColor);
    EXPECT_EQ(mat.Header.RecordCount, 3);
    EXPECT_EQ(mat.Header.BitsPerPixel, 8);
    // The second colour record starts at offset 24, and its colour field sits 4 bytes into it.
    EXPECT_EQ(LoadI32LE(mat.Records.data() + 24 + 4), 100);
    EXPECT_EQ(SerializeMat(mat), bytes);
}

TEST(CmpEntry, HeaderPaletteAndTables)
{
    const TPalette palette = MakeLevelPalette("15Maw", 1);
    const std::vector<uint8_t> full = MakeCmpEntry(palette);
    ASSERT_EQ(full.size(), 82752u);
    // The full entry is 65536 bytes larger than this one: the header, a 768-byte palette and 64
    // light levels of 256 bytes.
    EXPECT_EQ(MakeCmpEntry(palette, false).size(), 64u + 768 + 64 * 256);
    EXPECT_EQ(std::memcmp(full.data(), "CMP ", 4), 0);
    EXPECT_EQ(LoadI32LE(full.data() + 4), 0x1E);
    EXPECT_EQ(LoadI32LE(full.data() + 8), 1);
    EXPECT_EQ(LoadI32LE(MakeCmpEntry(palette, false).data() + 8), 0);

    ByteReader reader(full, "15maw.cmp");
    TCMP cmp;
    cmp.ReadFromStream(reader);
    EXPECT_EQ(cmp.Palette, palette);

    // The light tables begin after the 64-byte header and the 768-byte palette, one 256-entry row
    // per level, with row 63 being full light.
    const uint8_t* light = full.data() + 832;
    for (size_t level = 0; level < 64; ++level)
        EXPECT_EQ(light[level * 256], 0) << level;
    for (size_t i = 0; i < 256; ++i)
        EXPECT_EQ(light[63 * 256 + i], i) << "full light keeps " << i;
    // The darkest level of a light colour is a darker colour.
    const size_t bright = ShadeIndex(Ramp::Grey, 15);
    const size_t dark = light[bright];
    EXPECT_LT(palette[dark * 3] + palette[dark * 3 + 1] + palette[dark * 3 + 2],
              palette[bright * 3] + palette[bright * 3 + 1] + palette[bright * 3 + 2]);
}

}  // namespace
}  // namespace texmend::samplegen
