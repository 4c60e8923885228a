#pragma once
// Separable Gaussian blur of a 24-bit image, in place. The output bytes are
// defined by this exact arithmetic: 32-bit float weights, sums in double
// precision in increasing tap order, truncation to bytes after each pass.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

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

// The path `name` names (a BlurPathName, in any letter case), or the fastest
// supported one when `name` is null or empty. Throws texmend::Error for a
// name that is not a path or a path this processor cannot run: a forced path
// never falls back silently.
BlurPath BlurPathNamed(const char* name);

// The path of this program: BlurPathNamed on the environment variable
// TEXMEND_BLUR, read at the first call and kept (an error is thrown again at
// every call). Tests choose their paths explicitly instead (PreparedBlur,
// TextureScratch).
BlurPath SelectedBlurPath();

namespace blur {
struct Workspace;
}

// A Gaussian blur of one kernel on one path, prepared once and applied to any
// number of images: a run blurs thousands of textures with one radius, and
// preparing costs 201 exponentials for the kernel, the vector engines' form
// of it, and their scratch memory (kept, and grown when an image needs more).
// One thread uses it at a time.
class PreparedBlur {
public:
    // Throws texmend::Error for a radius that is 0 or not finite, a kernel
    // wider than kMaxKernelSize, or a path this processor cannot run.
    PreparedBlur(double radius, BlurPath path);
    PreparedBlur(const TGaussKernel& kernel, BlurPath path);
    ~PreparedBlur();
    PreparedBlur(PreparedBlur&&) noexcept;
    PreparedBlur& operator=(PreparedBlur&&) noexcept;

    BlurPath Path() const { return path_; }

    // Blurs raw BGR pixels (rows without padding) in place.
    void Apply(uint8_t* pixels, int width, int height);

private:
    TGaussKernel kernel_;
    BlurPath path_;
    std::unique_ptr<blur::Workspace> workspace_;  // the vector paths' plan and memory
};

// Blurs raw BGR pixels (rows without padding) with `kernel` on `path`, once:
// PreparedBlur(kernel, path).Apply. Throws as PreparedBlur does.
void BlurImage(uint8_t* pixels, int width, int height, const TGaussKernel& kernel, BlurPath path);

// Blurs `image` with a Gaussian of `radius` on SelectedBlurPath(), once.
// Throws texmend::Error with "GBlur only works for 24-bit bitmaps" when the
// image is not 24-bit.
void GBlur(TImage24& image, double radius);

}  // namespace texmend
