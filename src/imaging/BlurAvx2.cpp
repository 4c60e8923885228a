// The blur on 256-bit AVX2 vectors, and the texture conversion's expansion
// and packing on them. Built with -mavx2; called only when the processor has
// AVX2.
#include <immintrin.h>

#include <cstring>

#include "imaging/BlurKernels.h"

namespace texmend::blur {
namespace {

#include "BlurIsaSse2.inl"
#include "BlurIsaAvx2.inl"

using Isa = IsaAvx2;
using IsaHalf = IsaSse2;  // for the last vector of a row, when it is at most half full

#include "BlurEngine.inl"

}  // namespace

void BlurImageAvx2(uint8_t* pixels, int width, int height, const BlurPlan& plan, const BlurBuffers& buf)
{
    BlurImageWith(pixels, width, height, plan, buf);
}

namespace {

// 8 pixels as 32-bit words blue | green << 8 | red << 16: pixels 0-3 from
// the 12 bytes at p, 4-7 from the 12 at p + 12.
__m256i LoadPixelWords(const uint8_t* p)
{
    const __m256i bytes =
        _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), 1);
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                            0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    return _mm256_shuffle_epi8(bytes, spread);
}

// The packed word of each pixel word v, in its 32-bit lane.
__m256i PackWords(__m256i v, bool opacity)
{
    const auto field = [&](int right, int mask) {
        return _mm256_and_si256(_mm256_srli_epi32(v, right), _mm256_set1_epi32(mask));
    };
    if (!opacity)
        return _mm256_or_si256(_mm256_or_si256(field(8, 0xF800), field(5, 0x07E0)), field(3, 0x001F));
    return _mm256_or_si256(_mm256_or_si256(_mm256_set1_epi32(0x8000), field(9, 0x7C00)),
                           _mm256_or_si256(field(6, 0x03E0), field(3, 0x001F)));
}

}  // namespace

size_t PackWordsAvx2(const uint8_t* bgr, size_t n, bool opacity, uint8_t* out)
{
    size_t i = 0;
    for (; i + 18 <= n; i += 16) {
        const uint8_t* p = bgr + 3 * i;
        const __m256i lo = PackWords(LoadPixelWords(p), opacity);
        const __m256i hi = PackWords(LoadPixelWords(p + 24), opacity);
        // packus works within 128-bit halves: pixels 0-3, 8-11, 4-7, 12-15.
        const __m256i words = _mm256_permute4x64_epi64(_mm256_packus_epi32(lo, hi), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i), words);
    }
    return i;
}

size_t ExpandIndicesAvx2(const uint8_t* index, size_t n, const uint8_t (*colours)[4], uint8_t* out)
{
    // The 3 colour bytes of each 4-byte entry to the front of each 128-bit half.
    const __m256i compact = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                             0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const auto* table = reinterpret_cast<const int*>(colours);
    size_t i = 0;
    for (; i + 10 <= n; i += 8) {
        const __m256i idx = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(index + i)));
        const __m256i bytes = _mm256_shuffle_epi8(_mm256_i32gather_epi32(table, idx, 4), compact);
        // The second store overwrites the first one's 4 spare bytes.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * i), _mm256_castsi256_si128(bytes));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * i + 12), _mm256_extracti128_si256(bytes, 1));
    }
    return i;
}

}  // namespace texmend::blur
