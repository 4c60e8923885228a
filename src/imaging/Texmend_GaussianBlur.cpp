/*
 * Builds a normalized Gaussian kernel trimmed to the half-width the data's precision needs, and
 * runs the separable blur. BlurLine convolves one line of BGR pixels, repeating the edge pixels
 * past each end. BlurImagePlain applies it to every row, then to every column copied out into a
 * buffer. GBlur checks the image format, builds the kernel for bytes (range 255, step 1) and hands
 * it to a PreparedBlur on the selected path. The kernel is normalized twice, over all 201 taps and
 * again over the kept ones, so the kept weights sum to one.
 */
#include "imaging/Texmend_GaussianBlur.h"

#include <cmath>
#include <vector>

#include "common/Errors.h"

namespace texmend {

TGaussKernel BuildGaussKernel(double radius, int maxData, int granularity)
{
    if (!std::isfinite(radius))
        throw Error("Gaussian blur radius is not a real number.");
    // A zero radius would divide by zero in j / radius below.
    if (radius == 0.0)
        throw Error("Gaussian blur radius must not be zero.");

    TGaussKernel k;
    for (int j = -kMaxKernelSize; j <= kMaxKernelSize; ++j) {
        const double t = double(j) / radius;
        k.Weight(j) = float(std::exp(-t * t / 2.0));
    }
    double sum = 0.0;
    for (int j = -kMaxKernelSize; j <= kMaxKernelSize; ++j)
        sum += double(k.Weight(j));
    for (int j = -kMaxKernelSize; j <= kMaxKernelSize; ++j)
        k.Weight(j) = float(double(k.Weight(j)) / sum);

    // Narrow the kernel to the largest half-width whose left-out weight still
    // reaches half a step of the data, but never below 1.
    int size = kMaxKernelSize;
    // For bytes (maxData 255, granularity 1) this is 1 / 510, about 0.00196. The loop stops at the
    // first half-width where the dropped tails reach it, or at 1. Size starts at 100, so at least
    // one tap is dropped.
    const double threshold = double(granularity) / (2.0 * double(maxData));
    double leftOut = 0.0;
    do {
        // Taps j and -j have equal weight, so doubling counts both tails at once.
        leftOut += 2.0 * double(k.Weight(size));
        --size;
    } while (leftOut < threshold && size > 1);
    k.Size = uint8_t(size);

    sum = 0.0;
    for (int j = -size; j <= size; ++j)
        sum += double(k.Weight(j));
    for (int j = -size; j <= size; ++j)
        k.Weight(j) = float(double(k.Weight(j)) / sum);
    return k;
}

void BlurLine(uint8_t* line, int hi, TGaussKernel kernel, uint8_t* scratch)
{
    if (hi < 0)
        return;
    const int size = kernel.Size;
    for (int j = 0; j <= hi; ++j) {
        double b = 0.0, g = 0.0, r = 0.0;
        for (int k = -size; k <= size; ++k) {
            // ClampIndex repeats pixel 0 or pixel hi for taps that fall outside the line.
            const uint8_t* p = line + 3 * ClampIndex(0, hi, j - k);
            const double w = double(kernel.Weight(k));
            b += w * double(p[0]);
            g += w * double(p[1]);
            r += w * double(p[2]);
        }
        // ClampChannel truncates, so a sum of 127.9 becomes 127.
        scratch[3 * j] = ClampChannel(0, 255, b);
        scratch[3 * j + 1] = ClampChannel(0, 255, g);
        scratch[3 * j + 2] = ClampChannel(0, 255, r);
    }
    // Results wait in scratch because each output reads neighbours that writing in place would
    // already have changed.
    for (int i = 0; i < 3 * (hi + 1); ++i)
        line[i] = scratch[i];
}

void BlurImagePlain(uint8_t* pixels, int width, int height, const TGaussKernel& kernel)
{
    if (width <= 0 || height <= 0)
        return;
    const size_t rowBytes = 3 * size_t(width);
    // One scratch serves both passes, so it is sized for the longer of width and height.
    std::vector<uint8_t> scratch(3 * size_t(width > height ? width : height), 0);
    for (int y = 0; y < height; ++y)
        BlurLine(pixels + size_t(y) * rowBytes, width - 1, kernel, scratch.data());

    // A column is strided in memory, so each one is gathered into this buffer, blurred as a line
    // and scattered back.
    std::vector<uint8_t> column(3 * size_t(height));
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const uint8_t* p = pixels + size_t(y) * rowBytes + 3 * size_t(x);
            column[3 * size_t(y)] = p[0];
            column[3 * size_t(y) + 1] = p[1];
            column[3 * size_t(y) + 2] = p[2];
        }
        BlurLine(column.data(), height - 1, kernel, scratch.data());
        for (int y = 0; y < height; ++y) {
            uint8_t* p = pixels + size_t(y) * rowBytes + 3 * size_t(x);
            p[0] = column[3 * size_t(y)];
            p[1] = column[3 * size_t(y) + 1];
            p[2] = column[3 * size_t(y) + 2];
        }
    }
}

void GBlur(TImage24& image, double radius)
{
    if (!image.IsDib24())
        throw Error("GBlur only works for 24-bit bitmaps");
    // Built first: a bad radius is reported before a TEXMEND_BLUR that names no path.
    const TGaussKernel kernel = BuildGaussKernel(radius, 255, 1);
    // SelectedBlurPath throws for a TEXMEND_BLUR that names no path or one this processor cannot
    // run.
    PreparedBlur blur(kernel, SelectedBlurPath());
    blur.Apply(image.Bits(), image.Width(), image.Height());
}

}  // namespace texmend
