// Every vector path of the blur against the plain form, byte for byte, and
// the choice of path by the names TEXMEND_BLUR takes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "ImagingTestUtil.h"
#include "imaging/Texmend_GaussianBlur.h"

using namespace texmend;
using namespace texmend::test;

namespace {

struct Size2 {
    int w, h;
};

// Odd and even, single rows and columns, widths and heights below the
// half-widths (where the outer taps all read the edge pixels and are summed
// as one), and one of each past the strip width of the vertical pass; wide
// and short, narrow and tall, where only one of the passes sums such tails.
const Size2 kSizes[] = {
    {1, 1},   {2, 1},   {1, 2},    {1, 13},   {13, 1},    {1, 300},   {300, 1},   {2, 2},    {3, 3},
    {4, 7},   {7, 4},   {5, 5},    {16, 16},  {17, 15},   {15, 17},   {31, 2},    {2, 31},   {43, 43},
    {64, 64}, {65, 63}, {100, 30}, {30, 100}, {129, 127}, {256, 256}, {300, 300}, {256, 16}, {16, 256},
};

struct KernelCase {
    std::string name;
    TGaussKernel kernel;
};

// Kernels of the radii that give half-widths 1, 2, 5, 8, 14, 30, 61 and 99,
// then kernels that take the vector paths' other routes:
// - half-widths 3 and 4: small kernels have their own engine, here with an
//   odd and an even number of folded taps;
// - radius 0.2 needs three 16-bit digits per weight; radius 0.1 has a weight
//   too small for the sums to be exact in doubles;
// - made up: half-width 0; a wide kernel whose outer taps need three digits;
//   and four for the tap-by-tap double-precision engine: lopsided, with a
//   tiny tap, sharpening (negative taps, sums below 0 and above 255) and
//   brightening (weights adding up to 2).
std::vector<KernelCase> Kernels()
{
    std::vector<KernelCase> out;
    const std::pair<double, int> radii[] = {{0.5, 1}, {1, 2},   {2, 5},   {3, 8},   {5, 14},  {10, 30},
                                            {20, 61}, {50, 99}, {1.3, 3}, {1.6, 4}, {0.2, 1}, {0.1, 1}};
    for (auto [radius, size] : radii) {
        TGaussKernel k = BuildGaussKernel(radius, 255, 1);
        EXPECT_EQ(k.Size, size) << "radius " << radius;
        std::ostringstream name;
        name << "radius " << radius << " (half-width " << size << ")";
        out.push_back({name.str(), k});
    }
    TGaussKernel single;
    single.Size = 0;
    single.Weight(0) = 0.75f;
    out.push_back({"half-width 0", single});
    TGaussKernel lopsided;
    lopsided.Size = 7;
    for (int j = -7; j <= 7; ++j)
        lopsided.Weight(j) = float(8 - j) / 120.0f;
    out.push_back({"lopsided", lopsided});
    TGaussKernel tinyTap = BuildGaussKernel(8, 255, 1);
    tinyTap.Weight(-tinyTap.Size) = tinyTap.Weight(tinyTap.Size) = 1e-12f;
    out.push_back({"tiny tap", tinyTap});
    TGaussKernel fineTap = BuildGaussKernel(8, 255, 1);
    fineTap.Weight(-fineTap.Size) = fineTap.Weight(fineTap.Size) = std::ldexp(1.2345f, -22);
    out.push_back({"fine tap", fineTap});  // exact, but three digits per weight
    TGaussKernel flatFine;
    flatFine.Size = 99;
    for (int j = -99; j <= 99; ++j)
        flatFine.Weight(j) = std::ldexp(3.0f, -10);
    flatFine.Weight(-99) = flatFine.Weight(99) = std::ldexp(3.0f, -39);
    // Exact in two digits, but the sums of its outer taps are too large to be
    // taken as one product: every pair is summed, also past the image's edges.
    out.push_back({"flat, fine outer tap", flatFine});
    TGaussKernel sharpen;
    sharpen.Size = 2;
    sharpen.Weight(0) = 2.5f;
    sharpen.Weight(-1) = sharpen.Weight(1) = -0.5f;
    sharpen.Weight(-2) = sharpen.Weight(2) = -0.25f;
    out.push_back({"sharpening", sharpen});
    TGaussKernel brighten = BuildGaussKernel(2, 255, 1);
    for (int j = -brighten.Size; j <= brighten.Size; ++j)
        brighten.Weight(j) *= 2;
    out.push_back({"brightening", brighten});
    return out;
}

// Random bytes, or blocks of flat colour (flat areas put the sums exactly on
// whole numbers, where truncation is most fragile), seeded per case.
std::vector<uint8_t> RandomPixels(Size2 s, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> px(3 * size_t(s.w) * size_t(s.h));
    if (seed % 2 == 0) {
        for (auto& b : px)
            b = uint8_t(rng());
        return px;
    }
    const uint8_t levels[] = {0, 1, 2, 127, 128, 200, 254, 255};
    std::vector<uint8_t> blockColour(3 * 64);
    for (auto& b : blockColour)
        b = levels[rng() % 8];
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            for (int c = 0; c < 3; ++c)
                px[(size_t(y) * size_t(s.w) + size_t(x)) * 3 + size_t(c)] =
                    blockColour[size_t(((y / 5) % 8 * 8 + (x / 3) % 8) * 3 + c)];
    return px;
}

struct Oracle {
    std::string label;
    Size2 size;
    const TGaussKernel* kernel;
    std::vector<uint8_t> input, expected;
};

// Plain results, computed once for all paths.
const std::vector<Oracle>& Oracles()
{
    static const std::vector<KernelCase> kernels = Kernels();
    static const std::vector<Oracle> oracles = [] {
        std::vector<Oracle> out;
        unsigned seed = 1;
        for (const auto& k : kernels) {
            for (Size2 s : kSizes) {
                // The plain form's cost grows with pixels times half-width;
                // large images at wide kernels add time but no new route.
                if (double(s.w) * s.h * k.kernel.Size > 600000)
                    continue;
                Oracle o{k.name + ", " + std::to_string(s.w) + " x " + std::to_string(s.h),
                         s,
                         &k.kernel,
                         RandomPixels(s, seed++),
                         {}};
                o.expected = o.input;
                BlurImagePlain(o.expected.data(), s.w, s.h, k.kernel);
                out.push_back(std::move(o));
            }
        }
        return out;
    }();
    return oracles;
}

// Empty when equal, else where the first byte differs.
std::string FirstDifference(const std::vector<uint8_t>& got, const Oracle& o)
{
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] == o.expected[i])
            continue;
        const size_t pixel = i / 3;
        std::ostringstream m;
        m << o.label << ": pixel (" << pixel % size_t(o.size.w) << ", " << pixel / size_t(o.size.w) << ") channel "
          << i % 3 << " is " << int(got[i]) << ", plain gives " << int(o.expected[i]);
        return m.str();
    }
    return "";
}

class BlurPathEquality : public ::testing::TestWithParam<BlurPath> {};

TEST_P(BlurPathEquality, SameBytesAsThePlainForm)
{
    const BlurPath path = GetParam();
    if (!BlurPathSupported(path))
        GTEST_SKIP() << "this processor cannot run the " << BlurPathName(path) << " blur";
    // One prepared blur per kernel, as a run keeps it, over images that grow
    // and shrink: nothing of one image may show in the next.
    std::optional<PreparedBlur> blur;
    const TGaussKernel* prepared = nullptr;
    for (const Oracle& o : Oracles()) {
        if (o.kernel != prepared) {
            blur.emplace(*o.kernel, path);
            prepared = o.kernel;
        }
        std::vector<uint8_t> px = o.input;
        blur->Apply(px.data(), o.size.w, o.size.h);
        ASSERT_EQ(FirstDifference(px, o), "") << BlurPathName(path);
    }
    // Twice over the same buffer: results must not depend on what an earlier
    // call left in the reused scratch memory.
    for (int round = 0; round < 2; ++round) {
        const Oracle& o = Oracles()[size_t(round) * 7 % Oracles().size()];
        std::vector<uint8_t> px = o.input;
        BlurImage(px.data(), o.size.w, o.size.h, *o.kernel, path);
        ASSERT_EQ(FirstDifference(px, o), "") << BlurPathName(path) << ", second call";
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, BlurPathEquality, ::testing::Values(BlurPath::Sse2, BlurPath::Avx2, BlurPath::Avx512),
                         [](const ::testing::TestParamInfo<BlurPath>& p) {
                             return std::string(BlurPathName(p.param));
                         });

constexpr BlurPath kPaths[] = {BlurPath::Plain, BlurPath::Sse2, BlurPath::Avx2, BlurPath::Avx512};

std::string ErrorOf(const auto& call)
{
    try {
        call();
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

TEST(BlurPathChoice, UnsetOrEmptyMeansTheFastestPath)
{
    EXPECT_TRUE(BlurPathSupported(BlurPath::Plain));
    EXPECT_TRUE(BlurPathSupported(BestBlurPath()));
    for (BlurPath p : kPaths) {
        if (BlurPathSupported(p)) {
            EXPECT_GE(int(BestBlurPath()), int(p)) << BlurPathName(p);
        }
    }
    EXPECT_EQ(BlurPathNamed(nullptr), BestBlurPath());
    EXPECT_EQ(BlurPathNamed(""), BestBlurPath());
}

TEST(BlurPathChoice, EveryNameForcesItsPathOrIsRefused)
{
    for (BlurPath p : kPaths) {
        if (BlurPathSupported(p)) {
            EXPECT_EQ(BlurPathNamed(BlurPathName(p)), p);
        } else {
            EXPECT_EQ(ErrorOf([p] { BlurPathNamed(BlurPathName(p)); }), std::string("TEXMEND_BLUR asks for the ") +
                                                                            BlurPathName(p) +
                                                                            " blur, which this processor cannot run.");
            std::vector<uint8_t> px(3, 7);
            EXPECT_THROW(BlurImage(px.data(), 1, 1, BuildGaussKernel(1, 255, 1), p), Error);
        }
    }
    EXPECT_EQ(BlurPathNamed("PLAIN"), BlurPath::Plain);
}

TEST(BlurPathChoice, UnknownNamesAreErrors)
{
    for (const char* name : {"sse3", "avx", "avx-512", " plain", "fast"}) {
        EXPECT_EQ(ErrorOf([name] { BlurPathNamed(name); }),
                  std::string("TEXMEND_BLUR is \"") + name +
                      "\", which is not a blur path; use plain, sse2, avx2 or avx512.");
    }
}

TEST(BlurPathChoice, APreparedBlurRunsItsPath)
{
    // A path this processor lacks is refused when the blur is prepared, so
    // the path asked for is the one that runs; each gives the plain bytes.
    TImage24 ref = MakeImage(20, 9);
    std::mt19937 rng(5);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 20; ++x)
            ref.SetPixel(x, y, {uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
    TImage24 expected = ref;
    BlurImagePlain(expected.Bits(), 20, 9, BuildGaussKernel(3.0, 255, 1));
    for (BlurPath p : kPaths) {
        if (!BlurPathSupported(p)) {
            EXPECT_THROW(PreparedBlur(3.0, p), Error) << BlurPathName(p);
            continue;
        }
        PreparedBlur blur(3.0, p);
        EXPECT_EQ(blur.Path(), p);
        TImage24 img = ref;
        blur.Apply(img.Bits(), 20, 9);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ(img.GetPixel(x, y), expected.GetPixel(x, y)) << BlurPathName(p) << " at " << x << "," << y;
    }
    // GBlur takes the program's path, which gives the same bytes.
    TImage24 img = ref;
    GBlur(img, 3.0);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(img.GetPixel(x, y), expected.GetPixel(x, y)) << "GBlur at " << x << "," << y;
}

TEST(BlurPathChoice, KernelsWiderThanTheWeightTableAreRefused)
{
    TGaussKernel k = BuildGaussKernel(1, 255, 1);
    k.Size = 101;
    std::vector<uint8_t> px(3 * 4, 1);
    for (BlurPath p : kPaths) {
        if (BlurPathSupported(p)) {
            EXPECT_THROW(BlurImage(px.data(), 2, 2, k, p), Error) << BlurPathName(p);
        }
    }
}

}  // namespace
