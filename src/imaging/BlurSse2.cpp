// The blur on 128-bit SSE2 vectors, the baseline of every x86-64 processor.
#include <emmintrin.h>

#include <cstring>

#include "imaging/BlurKernels.h"

namespace texmend::blur {
namespace {

#include "BlurIsaSse2.inl"

using Isa = IsaSse2;
using IsaHalf = IsaSse2;  // nothing narrower: last vectors are whole ones

#include "BlurEngine.inl"

}  // namespace

void BlurImageSse2(uint8_t* pixels, int width, int height, const BlurPlan& plan, const BlurBuffers& buf)
{
    BlurImageWith(pixels, width, height, plan, buf);
}

}  // namespace texmend::blur
