#pragma once
// What the blur's dispatcher (and the texture conversion) hands to the
// instruction-set files. This header holds plain data and declarations only:
// the instruction-set files are compiled with their own flags, so no inline
// code may be shared with them (the linker could keep a copy built for a
// newer processor).
#include <cstddef>
#include <cstdint>

namespace texmend::blur {

inline constexpr int kMaxSize = 100;                // largest half-width a kernel may have
inline constexpr int kMaxPairs = kMaxSize / 2 + 1;  // pairs of folded taps, see BlurPlan
inline constexpr int kMaxLimbs = 3;
inline constexpr int kMaxLanes = 16;    // 32-bit lanes of the widest vector
inline constexpr int kStripCols = 128;  // byte columns the vertical pass handles at once
inline constexpr int kGroupCols = 16;   // strip columns kept together, a cache line of 32-bit lanes
inline constexpr int kLineSlack = 512;  // bytes (and elements) of room past each end of a line

// A kernel prepared for the vector paths.
//
// The plain form sums double(w[k]) * value over the taps in increasing order.
// When every weight is a multiple of 2^-L and 255 * sum|w| * 2^L < 2^53, each
// product and each partial sum of that form is exactly representable, so it
// yields the exact real sum and its truncation is floor(sum w[k] * 2^L *
// value / 2^L). The integer engines compute that numerator exactly: the
// weights, scaled by 2^scale (scale >= L), are split into 16-bit signed
// digits ("limbs") and multiplied with pmaddwd on pairs of folded taps. Folding uses the
// kernel's symmetry: p0 = centre value, pk = value at -k + value at +k, and
// pair j holds (p[2j], p[2j+1]) in the low and high 16 bits of a lane.
//
// The integer engines further need weights of 0 or more adding up to less
// than 256/255, so that every result is a byte before it is stored. Kernels
// that are not exact, not symmetric or not in that range go to the ordered
// engine, which repeats the plain form's double-precision operations lane by
// lane.
struct BlurPlan {
    int size = 0;        // half-width S
    bool exact = false;  // the integer engines apply
    int limbs = 0;       // 2 or 3 when exact
    int shift = 0;       // final arithmetic shift after the limbs are joined
    int pairs = 0;       // ceil((S + 1) / 2)
    // Per pair j and limb l, kMaxLanes copies of the packed 32-bit pair of
    // 16-bit digits (digit of W[2j] low, digit of W[2j+1] high).
    alignas(64) int32_t pairWeights[kMaxPairs][kMaxLimbs][kMaxLanes];
    // Whether tailWeights holds: the sums below fit the limbs.
    bool tails = false;
    // Per pair j >= 1 and limb l, kMaxLanes copies of the digit of T_j =
    // W[2j] + ... + W[S] in the low 16 bits, 0 in the high: where every
    // value pairs j and beyond read is the same end value e (both halves of
    // each pair hold e), they add up to e * T_j, one pmaddwd per limb.
    alignas(64) int32_t tailWeights[kMaxPairs][kMaxLimbs][kMaxLanes];
    // double(w[k]) at index k + kMaxSize, for the ordered engine.
    double weights[2 * kMaxSize + 1];
};

// Scratch memory, carved by the dispatcher, reused from call to call.
struct BlurBuffers {
    // One line of the horizontal pass; index 0 is the line's first byte, and
    // kLineSlack + 3 * (S + 2) elements are valid before it and after its end.
    uint8_t* line;       // bytes, the line with its end pixels repeated
    uint8_t* line2;      // a second such line
    int32_t* pairs;      // integer engine: (x[m], x[m-3]) per element
    int32_t* pairsNext;  // integer engine: (x[m], x[m+3]) per element
    double* values;      // ordered engine: the line as doubles
    // The vertical pass's rows -(S+1) .. height+S: of kGroupCols columns
    // for the integer engine, of a strip's kStripCols for the ordered one;
    // row r starts at (r + S + 1) times that many elements. The integer
    // engine's horizontal pass uses the same room for pixels -(S+1) ..
    // width+S of kGroupCols rows.
    int32_t* stripPairs;      // (x[r], x[r-1]) per column
    int32_t* stripPairsNext;  // (x[r], x[r+1]) per column
    double* stripValues;      // ordered engine
    uint8_t* stripBytes;      // height rows of kStripCols bytes, for a strip cut by the image edge
    // The horizontal pass's kGroupCols rows turned on their side: each
    // position's bytes of those rows side by side (kGroupCols bytes), for
    // positions -3 (S + 2) .. 3 (width + S + 2); and their results likewise.
    uint8_t* side;
    uint8_t* sideResults;
    int32_t* results;  // ordered engine: a line's or a strip row's results on their way to bytes
    // Small kernels: a ring of 2 * S + 1 rows of 16-bit horizontal results,
    // ringStride values each (the row and room for a vector past its end).
    int16_t* ring16;
    size_t ringStride;
};

// Exact kernels of at most this many folded pairs (half-width up to
// 2 * kDirectPairs - 1) read their taps straight from the bytes instead of
// from pair tables, both passes together.
inline constexpr int kDirectPairs = 3;

// Packs the first pixels of `bgr` (n pixels, 3 bytes each) into 16-bit
// little-endian words at `out`, as Pack565 or, with `opacity`, Pack1555 does;
// 16 at a time, reading up to 4 bytes past each 16. Returns how many pixels
// it packed: the rest (fewer than 18) is the caller's.
size_t PackWordsAvx2(const uint8_t* bgr, size_t n, bool opacity, uint8_t* out);

// Writes the colours[index[i]] of the first pixels (3 bytes each, of the 4
// in each entry) at `out`, 8 at a time, writing up to 4 bytes past each 8.
// Returns how many it wrote: the rest (fewer than 10) is the caller's.
size_t ExpandIndicesAvx2(const uint8_t* index, size_t n, const uint8_t (*colours)[4], uint8_t* out);

void BlurImageSse2(uint8_t* pixels, int width, int height, const BlurPlan& plan, const BlurBuffers& buf);
void BlurImageAvx2(uint8_t* pixels, int width, int height, const BlurPlan& plan, const BlurBuffers& buf);
void BlurImageAvx512(uint8_t* pixels, int width, int height, const BlurPlan& plan, const BlurBuffers& buf);

}  // namespace texmend::blur
