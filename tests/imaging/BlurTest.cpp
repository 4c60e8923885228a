/*
 * Tests the Gaussian blur: the kernel built for a radius, the index and channel clamps, one
 * blurred scan line, and whole-image GBlur calls. A kernel from BuildGaussKernel feeds BlurLine,
 * which blurs one row in place with a scratch row. GBlur runs a horizontal pass and then a
 * vertical pass, with edge pixels repeated. Results are truncated toward zero, so several
 * expectations sit a little below the exact products.
 */
#include <gtest/gtest.h>

#include "common/Errors.h"
#include "ImagingTestUtil.h"
#include "imaging/Texmend_GaussianBlur.h"

using namespace texmend;
using namespace texmend::test;

namespace {

TEST(GaussKernel, HalfWidthFollowsTheRadius)
{
    // The Size field grows with the radius until it stops at 99 from radius 50 up. A negative
    // radius gives the same size as its absolute value.
    const std::pair<double, int> cases[] = {
        {0.1, 1}, {0.5, 1}, {1, 2},   {2, 5},   {3, 8},    {5, 14}, {10, 30},
        {20, 61}, {30, 89}, {40, 97}, {50, 99}, {100, 99}, {-2, 5},
    };
    for (auto [radius, size] : cases) {
        EXPECT_EQ(BuildGaussKernel(radius, 255, 1).Size, size) << "radius " << radius;
    }
}

TEST(GaussKernel, RadiusOneWeights)
{
    const TGaussKernel k = BuildGaussKernel(1.0, 255, 1);
    EXPECT_EQ(k.Weight(0), 0.40261995792388916f);
    EXPECT_EQ(k.Weight(1), 0.24420134723186493f);
    EXPECT_EQ(k.Weight(2), 0.054488684982061386f);
    EXPECT_EQ(k.Weight(-1), k.Weight(1));
    EXPECT_EQ(k.Weight(-2), k.Weight(2));
}

TEST(GaussKernel, NegativeRadiusEqualsItsAbsoluteValue)
{
    for (double r : {0.7, 2.0, 13.5}) {
        const auto a = BuildGaussKernel(r, 255, 1), b = BuildGaussKernel(-r, 255, 1);
        EXPECT_EQ(a.Size, b.Size);
        EXPECT_EQ(a.Weights, b.Weights);
    }
}

TEST(GaussKernel, ZeroAndNonFiniteRadiiAreRefused)
{
    EXPECT_THROW(BuildGaussKernel(0.0, 255, 1), Error);
    // 1e-50 underflows to zero as a float, so this is a zero radius reached through a conversion.
    EXPECT_THROW(BuildGaussKernel(double(float(1e-50)), 255, 1), Error);
    EXPECT_THROW(BuildGaussKernel(std::numeric_limits<double>::quiet_NaN(), 255, 1), Error);
    EXPECT_THROW(BuildGaussKernel(std::numeric_limits<double>::infinity(), 255, 1), Error);
}

TEST(Clamps, IndexAndChannel)
{
    EXPECT_EQ(ClampIndex(0, 9, -3), 0);
    EXPECT_EQ(ClampIndex(0, 9, 12), 9);
    EXPECT_EQ(ClampIndex(0, 9, 4), 4);
    EXPECT_EQ(ClampChannel(0, 255, 255.0), 255);
    // ClampChannel truncates rather than rounds, so 254.999 gives 254 and 0.999 gives 0.
    EXPECT_EQ(ClampChannel(0, 255, 254.999), 254);
    EXPECT_EQ(ClampChannel(0, 255, 300.0), 255);
    EXPECT_EQ(ClampChannel(0, 255, -0.5), 0);
    EXPECT_EQ(ClampChannel(0, 255, 0.999), 0);
}

TEST(GBlur, SinglePixelAtRadiusOne)
{
    TImage24 img = MakeImage(9, 9);
    img.SetPixel(4, 4, {255, 255, 255});
    const TGaussKernel k = BuildGaussKernel(1.0, 255, 1);
    // Holds one row of 9 pixels at 3 bytes each.
    std::vector<uint8_t> scratch(9 * 3);
    BlurLine(img.ScanLine(4), 8, k, scratch.data());
    // Each value is 255 times the matching weight, truncated: 255 × 0.4026 = 102.7 gives 102, 255
    // × 0.2442 = 62.3 gives 62, and 255 × 0.0545 = 13.9 gives 13.
    EXPECT_EQ(BlueRow(img, 4, 2, 5), (std::vector<int>{13, 62, 102, 62, 13}));

    img = MakeImage(9, 9);
    img.SetPixel(4, 4, {255, 255, 255});
    GBlur(img, 1.0);
    const std::vector<std::vector<int>> block = {
        {0, 3, 5, 3, 0}, {3, 15, 24, 15, 3}, {5, 24, 41, 24, 5}, {3, 15, 24, 15, 3}, {0, 3, 5, 3, 0}};
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(BlueRow(img, 2 + y, 2, 5), block[size_t(y)]) << "row " << y;
    // The centre passes through both passes: 102 from the horizontal pass, then 102 × 0.4026 =
    // 41.07, truncated to 41.
    EXPECT_EQ(img.GetPixel(4, 4), (Rgb{41, 41, 41}));
    EXPECT_EQ(img.GetPixel(1, 4), (Rgb{}));
}

TEST(GBlur, UniformAreas)
{
    struct Case {
        double radius;
        Rgb in, out;
    };
    // Truncation can lose up to 2 on a flat colour for radii 2 and 5 (200 becomes 198), and a 1
    // drops to 0.
    const Case cases[] = {
        {0.1, {255, 255, 255}, {255, 255, 255}},
        {0.5, {255, 255, 255}, {255, 255, 255}},
        {1, {200, 100, 1}, {200, 100, 1}},
        {3, {200, 100, 1}, {200, 100, 1}},
        {10, {200, 100, 1}, {200, 100, 1}},
        {2, {200, 100, 1}, {198, 98, 0}},
        {5, {200, 100, 1}, {198, 98, 0}},
        {-5, {200, 100, 1}, {198, 98, 0}},
        {2, {1, 1, 1}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        TImage24 img = MakeImage(7, 5, c.in);
        GBlur(img, c.radius);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                ASSERT_EQ(img.GetPixel(x, y), c.out) << "radius " << c.radius;
    }
}

TEST(GBlur, RadiusPointOneLeavesAnImageUnchanged)
{
    TImage24 img = MakeImage(6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            img.SetPixel(x, y, {uint8_t(x * 40), uint8_t(y * 60), uint8_t(x * y * 9)});
    const TImage24 before = img;
    GBlur(img, 0.1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(img.GetPixel(x, y), before.GetPixel(x, y));
}

TEST(GBlur, EdgesRepeatTheEdgePixel)
{
    // A one-pixel-wide image: every horizontal tap reads the same pixel, so
    // only the vertical pass changes anything.
    TImage24 column = MakeImage(1, 5);
    column.SetPixel(0, 0, {255, 255, 255});
    GBlur(column, 1.0);
    // Vertical pass over 255,0,0,0,0 with the edge repeated above the top.
    EXPECT_EQ(column.GetPixel(0, 0).b, 178);  // 255 * (0.4026 + 0.2442 + 0.0545), truncated
    // Row 1 takes the lit row at weight 0.2442, plus the repeated top edge at weight 0.0545: 255 ×
    // 0.2987 = 76.2, which gives 76.
    EXPECT_EQ(column.GetPixel(0, 1).b, 76);
    EXPECT_EQ(column.GetPixel(0, 2).b, 13);
    EXPECT_EQ(column.GetPixel(0, 3).b, 0);
}

TEST(GBlur, RefusesImagesThatAreNot24Bit)
{
    // The pixel format is never set to 24 bits, so GBlur must refuse this image.
    TImage24 img;
    img.SetWidth(2);
    img.SetHeight(2);
    try {
        GBlur(img, 1.0);
        FAIL() << "accepted";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "GBlur only works for 24-bit bitmaps");
    }
}

TEST(GBlur, EmptyImagesAreFine)
{
    TImage24 img = MakeImage(0, 0);
    EXPECT_NO_THROW(GBlur(img, 3.0));
    TImage24 row = MakeImage(3, 1, {9, 9, 9});
    EXPECT_NO_THROW(GBlur(row, 3.0));
    EXPECT_EQ(row.GetPixel(1, 0), (Rgb{9, 9, 9}));
}

}  // namespace
