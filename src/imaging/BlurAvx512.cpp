// The blur on 512-bit AVX-512 vectors (F and BW). Built with -mavx512f
// -mavx512bw; called only when the processor has both.
#if defined(__GNUC__) && !defined(__clang__)
// GCC 12 reports the deliberately undefined source vectors inside its own
// AVX-512 intrinsics (_mm512_undefined_*) once they are inlined here.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>

#include <cstring>

#include "imaging/BlurKernels.h"

namespace texmend::blur {
namespace {

#include "BlurIsaAvx2.inl"
#include "BlurIsaAvx512.inl"

using Isa = IsaAvx512;
using IsaHalf = IsaAvx2;  // for the last vector of a row, when it is at most half full

#include "BlurEngine.inl"

}  // namespace

void BlurImageAvx512(uint8_t* pixels, int width, int height, const BlurPlan& plan, const BlurBuffers& buf)
{
    BlurImageWith(pixels, width, height, plan, buf);
}

}  // namespace texmend::blur
