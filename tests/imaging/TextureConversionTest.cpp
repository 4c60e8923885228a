#include <gtest/gtest.h>

#include <random>

#include "common/Errors.h"
#include "ImagingTestUtil.h"
#include "imaging/Texmend_GaussianBlur.h"
#include "imaging/TextureConversion.h"

using namespace texmend;
using namespace texmend::test;

namespace {

uint16_t Word(const MATTexture& t, size_t pixel)
{
    return uint16_t(t.Data[2 * pixel] | (t.Data[2 * pixel + 1] << 8));
}

// A palette whose index i is (i, 255 - i, i / 2), index 0 pure black.
TPalette RampPalette()
{
    TPalette p{};
    for (int i = 1; i < 256; ++i) {
        p[size_t(3 * i)] = uint8_t(i);
        p[size_t(3 * i + 1)] = uint8_t(255 - i);
        p[size_t(3 * i + 2)] = uint8_t(i / 2);
    }
    return p;
}

MATTexture MakeTexture(int w, int h, int transparent, int mips, std::vector<uint8_t> indices)
{
    MATTexture t;
    t.Header = {w, h, transparent, 0, 0, mips};
    t.Data = std::move(indices);
    t.Data.resize(MipPixelCount(w, h, mips), 0);
    return t;
}

TEST(Packing, WordsForBothLayouts)
{
    struct Case {
        Rgb c;
        uint16_t w1555, w565;
    };
    const Case cases[] = {
        {{255, 255, 255}, 0xFFFF, 0xFFFF},
        // Opaque black keeps its opacity bit: only palette index 0 is see-through.
        {{0, 0, 0}, 0x8000, 0x0000},
        {{7, 7, 7}, 0x8000, 0x0020},
        {{0, 0, 1}, 0x8000, 0x0000},
        {{255, 0, 0}, 0xFC00, 0xF800},
        {{0, 255, 0}, 0x83E0, 0x07E0},
        {{0, 0, 255}, 0x801F, 0x001F},
        {{8, 4, 8}, 0x8000 | (1 << 10) | 1, (1 << 11) | (1 << 5) | 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Pack1555(c.c), c.w1555) << int(c.c.r) << "," << int(c.c.g) << "," << int(c.c.b);
        EXPECT_EQ(Pack565(c.c), c.w565) << int(c.c.r) << "," << int(c.c.g) << "," << int(c.c.b);
    }
}

TEST(TextureToImage, ExpandsIndicesWithThePalette)
{
    const TPalette pal = RampPalette();
    const MATTexture t = MakeTexture(3, 2, 0, 1, {0, 1, 2, 200, 255, 9});
    TImage24 img;
    TextureToImage(t, img, pal);
    ASSERT_TRUE(img.IsDib24());
    EXPECT_EQ(img.Width(), 3);
    EXPECT_EQ(img.Height(), 2);
    EXPECT_EQ(img.GetPixel(0, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(img.GetPixel(1, 0), (Rgb{1, 254, 0}));
    EXPECT_EQ(img.GetPixel(0, 1), (Rgb{200, 55, 100}));
    // Stored blue, green, red in the scan line.
    EXPECT_EQ(img.ScanLine(1)[0], 100);
    EXPECT_EQ(img.ScanLine(1)[2], 200);
}

TEST(Mask, MasksPaletteIndexZeroAlone)
{
    // Index 63 black and index 0 coloured: the mask follows the index.
    const MATTexture t = MakeTexture(3, 1, 1, 1, {63, 0, 5});
    TImage24 mask;
    BuildMask(t, mask);
    EXPECT_EQ(mask.GetPixel(0, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(mask.GetPixel(1, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(mask.GetPixel(2, 0), (Rgb{255, 255, 255}));
    TImage24 blurred = MakeImage(3, 1, {50, 60, 70});
    ApplyMask(blurred, mask);
    EXPECT_EQ(blurred.GetPixel(0, 0), (Rgb{50, 60, 70}));
    EXPECT_EQ(blurred.GetPixel(1, 0), (Rgb{0, 0, 0}));
}

TEST(ConvertTexture, TransparentPixelsStayTransparent)
{
    // A 6x6 white texture with a black (index 0) hole in the middle.
    std::vector<uint8_t> idx(36, 255);
    idx[2 * 6 + 2] = 0;
    idx[2 * 6 + 3] = 0;
    TPalette pal{};
    pal[255 * 3] = pal[255 * 3 + 1] = pal[255 * 3 + 2] = 255;
    MATTexture t = MakeTexture(6, 6, 1, 1, idx);
    ConvertTexture(t, pal, 1.0);
    ASSERT_EQ(t.Data.size(), 72u);
    EXPECT_EQ(Word(t, 2 * 6 + 2), 0);
    EXPECT_EQ(Word(t, 2 * 6 + 3), 0);
    for (size_t i = 0; i < 36; ++i) {
        if (i == 14 || i == 15)
            continue;
        EXPECT_TRUE(Word(t, i) & 0x8000) << "pixel " << i << " lost its opacity";
    }
    // Darkening spreads out of the hole into its neighbours.
    EXPECT_LT(Word(t, 2 * 6 + 1) & 0x7FFF, 0x7FFF);
    EXPECT_EQ(Word(t, 0), 0xFFFF);
}

TEST(ConvertTexture, SeeThroughByIndexNotByColour)
{
    // Index 0 is red, index 63 pure black, index 200 white; a wide blur
    // spreads the red into its neighbours.
    TPalette pal{};
    pal[0] = 255;
    pal[3 * 200] = pal[3 * 200 + 1] = pal[3 * 200 + 2] = 255;
    std::vector<uint8_t> idx(8 * 8, 200);
    idx[0] = 0;
    idx[9] = 63;
    idx[63] = 63;
    for (const BlurPath path : {BlurPath::Plain, BlurPath::Avx2}) {
        if (!BlurPathSupported(path))
            continue;
        TextureScratch scratch(path);
        MATTexture t = MakeTexture(8, 8, 1, 1, idx);
        ConvertTexture(t, pal, 0.01, scratch);
        EXPECT_EQ(Word(t, 0), kSeeThroughWord) << BlurPathName(path);
        EXPECT_EQ(Word(t, 9), 0x8000) << BlurPathName(path) << ": black at index 63 is opaque black";
        EXPECT_EQ(Word(t, 63), 0x8000) << BlurPathName(path);
        EXPECT_EQ(Word(t, 1), 0xFFFF) << BlurPathName(path);
    }
}

TEST(ConvertTexture, APixelBlurredToBlackStaysOpaque)
{
    // A barely lit pixel amid holes: the blur takes its colour to pure black,
    // and it stays an opaque texel.
    TPalette pal{};
    pal[3] = pal[4] = pal[5] = 1;
    std::vector<uint8_t> idx(8 * 8, 0);
    idx[3 * 8 + 3] = 1;
    TImage24 blurred;
    TextureToImage(MakeTexture(8, 8, 1, 1, idx), blurred, pal);
    GBlur(blurred, 3.0);
    ASSERT_EQ(blurred.GetPixel(3, 3), (Rgb{0, 0, 0}));
    MATTexture t = MakeTexture(8, 8, 1, 1, idx);
    ConvertTexture(t, pal, 3.0);
    for (size_t i = 0; i < 64; ++i)
        EXPECT_EQ(Word(t, i), i == 3 * 8 + 3 ? 0x8000 : kSeeThroughWord) << "pixel " << i;
}

TEST(ConvertTexture, OpaqueBlackIsAnOrdinaryColour)
{
    MATTexture t = MakeTexture(2, 2, 0, 1, {0, 0, 0, 0});
    ConvertTexture(t, RampPalette(), 1.0);
    EXPECT_EQ(t.Data, std::vector<uint8_t>(8, 0));
}

TEST(ConvertTexture, UnloadedPaletteTurnsEverythingBlack)
{
    // Black in both layouts: word 0 in 5-6-5, opaque black (0x8000) in 1-5-5-5.
    for (int transparent : {0, 1}) {
        MATTexture t = MakeTexture(4, 4, transparent, 2, std::vector<uint8_t>(16, 77));
        ConvertTexture(t, TPalette{}, 2.0);
        std::vector<uint8_t> black(2 * (16 + 4), 0);
        for (size_t i = 1; transparent == 1 && i < black.size(); i += 2)
            black[i] = 0x80;
        EXPECT_EQ(t.Data, black) << "transparent " << transparent;
    }
}

TEST(ConvertTexture, MipmapsArePointSampled)
{
    std::vector<uint8_t> idx(64 * 64);
    for (size_t i = 0; i < idx.size(); ++i)
        idx[i] = uint8_t((i * 37) ^ (i >> 6));
    MATTexture t = MakeTexture(64, 64, 0, 4, idx);
    ConvertTexture(t, RampPalette(), 0.1);  // radius 0.1 leaves the image as it is
    ASSERT_EQ(t.Data.size(), 2u * (4096 + 1024 + 256 + 64));
    const size_t level1 = 4096, level2 = level1 + 1024, level3 = level2 + 256;
    EXPECT_EQ(Word(t, level2 + 5 * 16 + 3), Word(t, 20 * 64 + 12));
    EXPECT_EQ(Word(t, level1 + 7 * 32 + 9), Word(t, 14 * 64 + 18));
    EXPECT_EQ(Word(t, level3 + 7 * 8 + 7), Word(t, 56 * 64 + 56));
    // Radius 0.1 keeps each pixel: the top level is the palette colour packed.
    const TPalette pal = RampPalette();
    const uint8_t i0 = idx[20 * 64 + 12];
    EXPECT_EQ(Word(t, 20 * 64 + 12), Pack565({pal[3 * i0], pal[3 * i0 + 1], pal[3 * i0 + 2]}));
}

TEST(ConvertTexture, OddSizesHalveTowardZero)
{
    MATTexture t = MakeTexture(5, 3, 0, 3, std::vector<uint8_t>(15, 3));
    ConvertTexture(t, RampPalette(), 1.0);
    EXPECT_EQ(t.Data.size(), 2u * (15 + 2 + 0));
    EXPECT_EQ(Word(t, 15), Word(t, 0));
    EXPECT_EQ(Word(t, 16), Word(t, 2));
}

TEST(ConvertTexture, NoMipLevelsMeansNothingToConvert)
{
    MATTexture t = MakeTexture(8, 8, 1, 0, {});
    t.Data = {1, 2, 3};
    ConvertTexture(t, RampPalette(), 1.0);
    EXPECT_EQ(t.Data, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(ConvertTexture, ReadsTheTopLevelAsBytesWhateverItHeld)
{
    // A texture read at 16 bits per pixel holds twice the bytes; only the
    // first Width x Height of them are taken as palette indices.
    MATTexture t = MakeTexture(2, 1, 0, 1, {5, 6});
    t.Data = {5, 6, 200, 201};
    ConvertTexture(t, RampPalette(), 0.1);
    const TPalette pal = RampPalette();
    EXPECT_EQ(Word(t, 1), Pack565({pal[18], pal[19], pal[20]}));
}

TEST(ConvertTexture, TooLittleDataIsAnError)
{
    MATTexture t = MakeTexture(4, 4, 0, 1, {});
    t.Data.resize(15);
    EXPECT_THROW(ConvertTexture(t, RampPalette(), 1.0), FormatError);
}

}  // namespace

// A worker converts texture after texture with the same image and prepared
// blur: nothing of one texture (its pixels, its size, its transparency) may
// show in the next, and a new radius is a new blur.
TEST(ConvertTexture, ReusedScratchGivesTheSameBytesAsFreshImages)
{
    struct Case {
        int w, h, transparent, mips;
        uint8_t fill;  // every fifth pixel index 0 (black), the others fill + position
        double radius = 2.0;
    };
    const Case sequence[] = {
        {64, 32, 1, 4, 7},        // large and transparent first: a big mask is left behind
        {8, 8, 0, 1, 90},         // smaller and opaque: the old mask must not apply
        {16, 4, 1, 3, 200},       // transparent again, other blacks than the first
        {33, 17, 0, 4, 0, 5.0},   // odd sides, larger than the one before, another radius
        {4, 64, 1, 2, 31, 0.5},   // a kernel small enough for the vector paths' own engine
        {40, 40, 0, 3, 60, 2.0},  // back to the first radius
    };
    const TPalette pal = RampPalette();
    TextureScratch scratch;
    for (const Case& c : sequence) {
        std::vector<uint8_t> indices(size_t(c.w) * size_t(c.h));
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = i % 5 == 0 ? 0 : uint8_t(c.fill + i);
        MATTexture reused = MakeTexture(c.w, c.h, c.transparent, c.mips, indices);
        MATTexture fresh = reused;
        ConvertTexture(reused, pal, c.radius, scratch);
        ConvertTexture(fresh, pal, c.radius);
        EXPECT_EQ(reused.Data, fresh.Data)
            << c.w << " x " << c.h << " transparent " << c.transparent << " radius " << c.radius;
    }
}

TEST(ConvertTexture, TopLevelWordsArePackedPaletteColours)
{
    // Radius 0.01 leaves every pixel as it is (the outer taps weigh 0), so
    // each word must be exactly the packed palette colour of its index: the
    // expansion and both packings checked over many colours, down to the
    // last pixel of a row and of the image, on every path (the vector paths
    // pack 16 pixels at a time, the rest one by one).
    for (BlurPath path : {BlurPath::Plain, BlurPath::Sse2, BlurPath::Avx2, BlurPath::Avx512}) {
        if (!BlurPathSupported(path))
            continue;
        TextureScratch scratch(path);
        std::mt19937 rng(7);
        for (int round = 0; round < 64; ++round) {
            const int transparent = round % 2;
            TPalette pal{};
            for (auto& b : pal)
                b = uint8_t(rng());
            pal[3 * 9] = pal[3 * 9 + 1] = pal[3 * 9 + 2] = 0;  // a pure black that stays opaque
            const int w = round % 4 < 2 ? 16 : 17, h = 256 / 16 + round % 3;
            std::vector<uint8_t> idx(size_t(w) * size_t(h));
            for (size_t i = 0; i < idx.size(); ++i)
                idx[i] = uint8_t(i * 37 + size_t(round));
            MATTexture t = MakeTexture(w, h, transparent, 1, idx);
            ConvertTopLevel(t, pal, 0.01, scratch);
            for (size_t i = 0; i < idx.size(); ++i) {
                const size_t k = 3 * size_t(idx[i]);
                const Rgb c{pal[k], pal[k + 1], pal[k + 2]};
                const uint16_t want = !transparent ? Pack565(c) : idx[i] == 0 ? kSeeThroughWord : Pack1555(c);
                ASSERT_EQ(Word(t, i), want) << BlurPathName(path) << ", transparent " << transparent << ", pixel " << i
                                            << " of " << w << " x " << h;
            }
        }
    }
}
