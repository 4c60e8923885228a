// The blur on 256-bit AVX2 vectors. Built with -mavx2; called only when the
// processor has AVX2.
#include <immintrin.h>

#include <cstring>

#include "BlurKernels.h"

namespace texmend::blur {
namespace {

#include "BlurIsaSse2.inl"
#include "BlurIsaAvx2.inl"

using Isa = IsaAvx2;
using IsaHalf = IsaSse2;  // for the last vector of a row, when it is at most half full

#include "BlurEngine.inl"

}  // namespace

void BlurImageAvx2(uint8_t* pixels, int width, int height, const BlurPlan& plan, const BlurBuffers& buf) {
    BlurImageWith(pixels, width, height, plan, buf);
}

}  // namespace texmend::blur
