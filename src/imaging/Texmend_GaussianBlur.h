#pragma once
// Separable Gaussian blur of a 24-bit image, in place. The output bytes are
// defined by this exact arithmetic: 32-bit float weights, sums in double
// precision in increasing tap order, truncation to bytes after each pass.
#include <array>
#include <cstddef>
#include <cstdint>

#include "imaging/Image24.h"

namespace texmend {

inline constexpr int kMaxKernelSize = 100;

struct TGaussKernel {
    uint8_t Size = 0;                                     // half-width, 1..99 after BuildGaussKernel
    std::array<float, 2 * kMaxKernelSize + 1> Weights{};  // index j + 100 holds tap j

    float Weight(int j) const { return Weights[std::size_t(j + kMaxKernelSize)]; }
    float& Weight(int j) { return Weights[std::size_t(j + kMaxKernelSize)]; }
};

// Throws texmend::Error for a radius that is 0 or not finite.
TGaussKernel BuildGaussKernel(double radius, int maxData, int granularity);

inline int ClampIndex(int lo, int hi, int v)
{
    return v > hi ? hi : (v >= lo ? v : lo);
}

inline uint8_t ClampChannel(int lo, int hi, double x)
{
    if (x >= hi)
        return uint8_t(hi);
    if (x < lo)
        return uint8_t(lo);
    return uint8_t(int(x));  // truncation toward zero
}

// Blurs in place the hi + 1 pixels (3 bytes each) of `line`; `scratch` has
// room for hi + 1 pixels. Nothing is done when hi is below 0.
void BlurLine(uint8_t* line, int hi, TGaussKernel kernel, uint8_t* scratch);

// The reference form of the whole two-pass blur on raw BGR pixels.
void BlurImagePlain(uint8_t* pixels, int width, int height, const TGaussKernel& kernel);

// The ways the two-pass blur can run. Every path gives the same bytes as
// BlurImagePlain; the vector paths differ only in the instruction set used.
enum class BlurPath { Plain, Sse2, Avx2, Avx512 };

// "plain", "sse2", "avx2", "avx512": the names TEXMEND_BLUR accepts.
const char* BlurPathName(BlurPath path);

// True when this build holds the path and this processor can run it.
bool BlurPathSupported(BlurPath path);

// The fastest supported path.
BlurPath BestBlurPath();

// The path named by the environment variable TEXMEND_BLUR (a BlurPathName,
// in any letter case), or the fastest supported one when it is unset or
// empty. Throws texmend::Error for a name that is not a path or a path this
// processor cannot run: a forced path never falls back silently.
BlurPath SelectedBlurPath();

// Blurs raw BGR pixels (rows without padding) with `kernel` on `path`.
// Throws texmend::Error when the path is not supported here.
void BlurImage(uint8_t* pixels, int width, int height, const TGaussKernel& kernel, BlurPath path);

// Blurs `image` with a Gaussian of `radius` on SelectedBlurPath(). Throws
// texmend::Error with "GBlur only works for 24-bit bitmaps" when the image is
// not 24-bit.
void GBlur(TImage24& image, double radius);

}  // namespace texmend
