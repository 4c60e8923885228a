// The blur engines, written once over a small vector interface. Each
// instruction-set file names its vector operations `Isa` (and `IsaHalf`,
// the next narrower set or Isa itself, for the last vector of a row) and
// includes this file inside an anonymous namespace, so every copy has
// internal linkage and is built with that file's flags only. Nothing here may
// call shared inline code (the standard library's templates included): see
// BlurKernels.h.
//
// The map: BlurImageWith, at the bottom, picks one of three engines by the
// kernel's plan (BlurKernels.h):
//   - the ordered engine (OrderedHorizontal, OrderedVertical): kernels whose
//     weights cannot be summed exactly in integers; doubles, summed in the
//     plain form's order;
//   - the direct integer engine (DirectBlur): exact kernels of at most
//     kDirectPairs pairs; both passes at once, row by row, taps read from
//     the bytes;
//   - the integer engine: larger exact kernels; a horizontal pass
//     (ExactBands, 16 rows turned on their side at a time, or ExactHorizontal
//     for images of fewer rows) then a vertical one (ExactVertical), both
//     summing pair tables (GroupPairs, SumGroupColumn, ExactBlock) and
//     joining the limbs of each sum (Join).
//
// Short names: I, D and C are Isa's 32-bit integer vector, double vector and
// shift count; kL and kDL its 32-bit and double lanes per vector, kL16 its
// 16-bit lanes; kU how many vectors a block works on at once; N the limbs of
// 16 bits a weight is split into (2 or 3); U the vectors of one block; P the
// pairs of a direct kernel; S a kernel's half-width (taps -S .. S).
//
// Isa provides:
//   I (32-bit lanes), D (double lanes), C (a shift count), kLanes, kDLanes,
//   kUnroll; Zero, Load, Store, Set1, Add, And, Or, Madd (pmaddwd), Shl16,
//   Sar16, Shl6, Count, Sar, LoadBytes (kLanes bytes zero-extended), StoreBytes
//   (kLanes lanes, each 0 .. 255, as bytes); on 16-bit lanes: Load16,
//   Store16, LoadBytes16 (2 kLanes bytes zero-extended), Add16, UnpackLo16,
//   UnpackHi16, Packs32 (two 32-bit vectors to 16 bits, per 128-bit block),
//   StoreBytes16 (2 kLanes lanes, each 0 .. 255, as bytes), StoreBytes16Part
//   (the first n of them);
//   ZeroD, LoadD, Set1D, AddD, MulD,
//   LoadBytesD (kDLanes bytes as doubles), StoreTrunc (kDLanes lanes clamped
//   to 0..255 and truncated, as 32-bit integers).

// The blocks below are the inner loops; a call per block costs more than
// the block.
#define TEXMEND_BLUR_INLINE inline __attribute__((always_inline))
#define TEXMEND_BLUR_LAMBDA_INLINE __attribute__((always_inline))

using I = Isa::I;
using D = Isa::D;
using C = Isa::C;
constexpr int kL = Isa::kLanes;
constexpr int kDL = Isa::kDLanes;
constexpr int kU = Isa::kUnroll;
static_assert(kGroupCols % kL == 0 && kStripCols % kGroupCols == 0);

int ClampRow(int r, int h)
{
    return r < 0 ? 0 : (r >= h ? h - 1 : r);
}
int RoundUp(int n, int m)
{
    return (n + m - 1) / m * m;
}

// Writes the kLanes results of `v` at `dst`, of which only `n` bytes belong to the image.
void StoreTail(uint8_t* dst, I v, int n)
{
    alignas(64) uint8_t tmp[64];
    Isa::StoreBytes(tmp, v);
    std::memcpy(dst, tmp, size_t(n));
}

// Writes the first `width` (at most kLanes) results of `v` at `dst`.
TEXMEND_BLUR_INLINE void StoreColumn(uint8_t* dst, I v, int width)
{
    if (width == kL) {
        Isa::StoreBytes(dst, v);
    } else {
        StoreTail(dst, v, width);
    }
}

// Repeats the 3 bytes at `from` over `count` bytes (a multiple of 3) at
// `to`, and may write up to 5 bytes past them: short runs in 8-byte stores
// of the pattern every 6 bytes, long ones in doubling runs.
void RepeatPixel(uint8_t* to, const uint8_t* from, int count)
{
    if (count <= 48) {
        uint8_t pattern[8];
        for (int b = 0; b < 8; ++b)
            pattern[b] = from[b % 3];
        for (int m = 0; m < count; m += 6)
            std::memcpy(to + m, pattern, 8);
        return;
    }
    std::memcpy(to, from, 3);
    for (int done = 3; done < count;) {
        const int run = done < count - done ? done : count - done;
        std::memcpy(to + done, to, size_t(run));
        done += run;
    }
}

// The line `row` of w pixels into `line` with at least `before` bytes of its
// first pixel repeated in front and at least `after` bytes of its last pixel
// behind (the room past them must take 5 more bytes).
void PadLine(const uint8_t* row, int w, int before, int after, uint8_t* line)
{
    const int n = 3 * w;
    const int left = RoundUp(before, 3);
    RepeatPixel(line - left, row, left);  // may spill into the row's place, written next
    std::memcpy(line, row, size_t(n));
    RepeatPixel(line + n, row + n - 3, RoundUp(after, 3));
}

// ---- Integer engine ------------------------------------------------------

template <int N, typename V = Isa>
TEXMEND_BLUR_INLINE typename V::I Join(const typename V::I* acc, C shift)
{
    // The numerator is sum acc[l] * 2^(16 l); carry each limb's part above
    // 16 bits upward (arithmetic shifts floor, as the digits are signed),
    // then floor-divide the top by what remains of 2^scale.
    typename V::I top = V::Add(acc[1], V::Sar16(acc[0]));
    if constexpr (N == 3)
        top = V::Add(acc[2], V::Sar16(top));
    return V::Sar(top, shift);
}

// U vectors of results, vector u reading a and b + u * uStride. Pair j reads
// a - j * step (for p[2j] low, p[2j+1] high on the near side) and b + j *
// step (the far side); pair 0's low half from b is masked off so that the
// centre value counts once. From pair `tail` on (1 .. pairs) every value read
// is an end value, the same in both halves of every pair, and those pairs are
// summed as one: that value times the sum of their weights (BlurPlan).
template <int U, int N>
TEXMEND_BLUR_INLINE void ExactBlock(const int32_t* a, const int32_t* b, ptrdiff_t step, ptrdiff_t uStride, int tail,
                                    const BlurPlan& plan, C shift, I* out)
{
    const I hiMask = Isa::Set1(-65536);
    I acc[U][N];
    for (int u = 0; u < U; ++u) {
        const I p = Isa::Add(Isa::Load(a + u * uStride), Isa::And(Isa::Load(b + u * uStride), hiMask));
        for (int l = 0; l < N; ++l)
            acc[u][l] = Isa::Madd(p, Isa::Load(plan.pairWeights[0][l]));
    }
    for (int j = 1; j < tail; ++j) {
        a -= step;
        b += step;
        I wt[N];
        for (int l = 0; l < N; ++l)
            wt[l] = Isa::Load(plan.pairWeights[j][l]);
        for (int u = 0; u < U; ++u) {
            const I p = Isa::Add(Isa::Load(a + u * uStride), Isa::Load(b + u * uStride));
            for (int l = 0; l < N; ++l)
                acc[u][l] = Isa::Add(acc[u][l], Isa::Madd(p, wt[l]));
        }
    }
    if (tail < plan.pairs) {
        // Both halves of the folded pair hold e; the low one becomes e * 64.
        a -= step;
        b += step;
        const I loMask = Isa::Set1(0xFFFF);
        I wt[N];
        for (int l = 0; l < N; ++l)
            wt[l] = Isa::Load(plan.tailWeights[tail][l]);
        for (int u = 0; u < U; ++u) {
            const I e2 = Isa::Add(Isa::Load(a + u * uStride), Isa::Load(b + u * uStride));
            const I p = Isa::Or(Isa::And(e2, hiMask), Isa::Shl6(Isa::And(e2, loMask)));
            for (int l = 0; l < N; ++l)
                acc[u][l] = Isa::Add(acc[u][l], Isa::Madd(p, wt[l]));
        }
    }
    for (int u = 0; u < U; ++u)
        out[u] = Join<N>(acc[u], shift);
}

// The first pair from which every pair of outputs first .. last (positions
// along a line of `length` values, pair j reading 2j and 2j + 1 positions
// away on either side) reads end values only: ExactBlock's `tail`.
int TailPair(int first, int last, int length, const BlurPlan& plan)
{
    if (!plan.tails)
        return plan.pairs;
    int tail = (last + 1) / 2;
    const int far = (length - first) / 2;  // ceil((length - 1 - first) / 2)
    if (far > tail)
        tail = far;
    if (tail < 1)
        tail = 1;
    return tail < plan.pairs ? tail : plan.pairs;
}

// The farthest pair any output of a line of `length` values reads (in
// full or as the tail's first pair): how far past its ends the line is needed.
int ReachPairs(int length, const BlurPlan& plan)
{
    const int tail = TailPair(0, length - 1, length, plan);
    return tail < plan.pairs - 1 ? tail : plan.pairs - 1;
}

// Results for the 3 * w byte positions of one output row: vector v reads
// a + v * kL and b + v * kL and is written to dst + v * kL.
template <int N>
void ExactRow(const int32_t* a, const int32_t* b, ptrdiff_t step, int w, const BlurPlan& plan, C shift, uint8_t* dst)
{
    const int count = 3 * w;
    const int vecs = (count + kL - 1) / kL;
    // The pixels that vectors v .. v + k - 1 hold.
    auto tail = [&](int v, int k) TEXMEND_BLUR_LAMBDA_INLINE {
        const int last = (v + k) * kL < count ? (v + k) * kL - 1 : count - 1;
        return TailPair(v * kL / 3, last / 3, w, plan);
    };
    int v = 0;
    I out[kU];
    for (; v + kU <= vecs && (v + kU) * kL <= count; v += kU) {
        ExactBlock<kU, N>(a + v * kL, b + v * kL, step, kL, tail(v, kU), plan, shift, out);
        for (int u = 0; u < kU; ++u)
            Isa::StoreBytes(dst + (v + u) * kL, out[u]);
    }
    for (; v < vecs; ++v) {
        ExactBlock<1, N>(a + v * kL, b + v * kL, step, kL, tail(v, 1), plan, shift, out);
        const int i = v * kL;
        if (i + kL <= count) {
            Isa::StoreBytes(dst + i, out[0]);
        } else {
            StoreTail(dst + i, out[0], count - i);
        }
    }
}

template <int N>
void ExactHorizontal(uint8_t* pixels, int w, int h, const BlurPlan& plan, const BlurBuffers& buf)
{
    const int n = 3 * w;
    const int outEnd = RoundUp(n, kL);
    const int reach = 6 * ReachPairs(w, plan);  // farthest pair, in elements
    const int lo = -reach;
    const int hi = lo + RoundUp(outEnd + 2 * reach, kL);
    const C shift = Isa::Count(plan.shift);
    uint8_t* x = buf.line;
    int32_t* q = buf.pairs;
    int32_t* qn = buf.pairsNext;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = pixels + size_t(y) * size_t(n);
        PadLine(row, w, reach + 3, hi - n + kL + 3, x);
        for (int m = lo; m < hi; m += kL) {
            const I c = Isa::LoadBytes(x + m);
            Isa::Store(q + m, Isa::Or(c, Isa::Shl16(Isa::LoadBytes(x + m - 3))));
            Isa::Store(qn + m, Isa::Or(c, Isa::Shl16(Isa::LoadBytes(x + m + 3))));
        }
        ExactRow<N>(q, qn, 6, w, plan, shift, row);
    }
}

// One row of a group table: the kGroupCols values at `cur` paired with
// those one step before (into q) and one step after (into qn).
TEXMEND_BLUR_INLINE void GroupPairs(const uint8_t* cur, const uint8_t* before, const uint8_t* after, int32_t* q,
                                    int32_t* qn)
{
    for (int i = 0; i < kGroupCols; i += kL) {
        const I c = Isa::LoadBytes(cur + i);
        Isa::Store(q + i, Isa::Or(c, Isa::Shl16(Isa::LoadBytes(before + i))));
        Isa::Store(qn + i, Isa::Or(c, Isa::Shl16(Isa::LoadBytes(after + i))));
    }
}

// The results of vector column i of a group table, for the `length`
// positions along it, kL at a time through store(position, results).
template <int N, typename Store>
TEXMEND_BLUR_INLINE void SumGroupColumn(const int32_t* q, const int32_t* qn, int i, int length, const BlurPlan& plan,
                                        C shift, Store store)
{
    const ptrdiff_t step = 2 * ptrdiff_t(kGroupCols);
    int p = 0;
    I out[kU];
    for (; p + kU <= length; p += kU) {
        const ptrdiff_t at = ptrdiff_t(p) * kGroupCols + i;
        ExactBlock<kU, N>(q + at, qn + at, step, kGroupCols, TailPair(p, p + kU - 1, length, plan), plan, shift, out);
        for (int u = 0; u < kU; ++u)
            store(p + u, out[u]);
    }
    for (; p < length; ++p) {
        const ptrdiff_t at = ptrdiff_t(p) * kGroupCols + i;
        ExactBlock<1, N>(q + at, qn + at, step, kGroupCols, TailPair(p, p, length, plan), plan, shift, out);
        store(p, out[0]);
    }
}

// Turns the 16 x 16 bytes at `src` (rows `srcStride` apart) on their side
// into `dst` (rows `dstStride` apart): byte c of row r becomes byte r of row c.
void Transpose16(const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride)
{
    __m128i a[16], b[16];
    for (int r = 0; r < 16; ++r)
        a[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + size_t(r) * srcStride));
    // Bytes of rows 2i and 2i + 1 side by side, columns 0-7 and 8-15.
    for (int i = 0; i < 8; ++i) {
        b[i] = _mm_unpacklo_epi8(a[2 * i], a[2 * i + 1]);
        b[i + 8] = _mm_unpackhi_epi8(a[2 * i], a[2 * i + 1]);
    }
    // Rows 4i .. 4i + 3 of columns 4g .. 4g + 3 in a[i + 4g].
    for (int i = 0; i < 4; ++i) {
        a[i] = _mm_unpacklo_epi16(b[2 * i], b[2 * i + 1]);
        a[i + 4] = _mm_unpackhi_epi16(b[2 * i], b[2 * i + 1]);
        a[i + 8] = _mm_unpacklo_epi16(b[8 + 2 * i], b[8 + 2 * i + 1]);
        a[i + 12] = _mm_unpackhi_epi16(b[8 + 2 * i], b[8 + 2 * i + 1]);
    }
    for (int g = 0; g < 4; ++g) {
        const __m128i* rows = a + 4 * g;                            // rows 0-3, 4-7, 8-11, 12-15
        const __m128i lo01 = _mm_unpacklo_epi32(rows[0], rows[1]);  // columns 4g, 4g + 1 of rows 0-7
        const __m128i hi01 = _mm_unpackhi_epi32(rows[0], rows[1]);  // columns 4g + 2, 4g + 3
        const __m128i lo23 = _mm_unpacklo_epi32(rows[2], rows[3]);  // rows 8-15
        const __m128i hi23 = _mm_unpackhi_epi32(rows[2], rows[3]);
        const __m128i out[4] = {_mm_unpacklo_epi64(lo01, lo23), _mm_unpackhi_epi64(lo01, lo23),
                                _mm_unpacklo_epi64(hi01, hi23), _mm_unpackhi_epi64(hi01, hi23)};
        for (int k = 0; k < 4; ++k)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + size_t(4 * g + k) * dstStride), out[k]);
    }
}

// The horizontal pass, kGroupCols rows at a time, turned on their side so
// that a position's taps lie whole vectors apart, as in the vertical pass
// (along a row they are 6 values apart, and most vector reads would straddle
// two cache lines); the results are turned back.
template <int N>
void ExactBands(uint8_t* pixels, int w, int h, const BlurPlan& plan, const BlurBuffers& buf)
{
    constexpr int B = kGroupCols;
    static_assert(B == 16, "Transpose16 turns 16 rows");
    const int n = 3 * w;
    const int S = plan.size;
    const int reach = 2 * ReachPairs(w, plan) + 1;  // farthest pixel read past either end
    const C shift = Isa::Count(plan.shift);
    uint8_t* const side = buf.side + size_t(3 * (S + 2)) * B;  // position m at side + m * B
    uint8_t* const results = buf.sideResults;
    int32_t* const q = buf.stripPairs + size_t(S + 1) * B;  // pixel p at q + p * B
    int32_t* const qn = buf.stripPairsNext + size_t(S + 1) * B;
    for (int y0 = 0; y0 < h; y0 += B) {
        const int rows = h - y0 < B ? h - y0 : B;
        uint8_t* const band = pixels + size_t(y0) * size_t(n);
        for (int m = 0; m < n; m += 16) {
            if (rows == B && m + 16 <= n) {
                Transpose16(band + m, size_t(n), side + size_t(m) * B, B);
                continue;
            }
            // The band's last rows repeat its last row; the bytes past the row are not used.
            const int take = n - m < 16 ? n - m : 16;
            alignas(16) uint8_t block[16 * 16] = {};
            alignas(16) uint8_t turned[16 * 16];
            for (int k = 0; k < B; ++k)
                std::memcpy(block + k * 16, band + size_t(k < rows ? k : rows - 1) * size_t(n) + size_t(m),
                            size_t(take));
            Transpose16(block, 16, turned, 16);
            std::memcpy(side + size_t(m) * B, turned, size_t(take) * B);
        }
        for (int p = -reach; p < 0; ++p)
            std::memcpy(side + ptrdiff_t(3 * p) * B, side, 3 * B);
        for (int p = w; p < w + reach; ++p)
            std::memcpy(side + size_t(3 * p) * B, side + size_t(3 * (w - 1)) * B, 3 * B);
        for (int c = 0; c < 3; ++c) {
            const uint8_t* channel = side + c * B;  // pixel p at channel + 3 p B
            for (int p = 1 - reach; p < w + reach - 1; ++p) {
                const uint8_t* at = channel + ptrdiff_t(3 * p) * B;
                GroupPairs(at, at - 3 * B, at + 3 * B, q + ptrdiff_t(p) * B, qn + ptrdiff_t(p) * B);
            }
            for (int i = 0; i < B; i += kL) {
                SumGroupColumn<N>(q, qn, i, w, plan, shift, [&](int x, I v) TEXMEND_BLUR_LAMBDA_INLINE {
                    Isa::StoreBytes(results + size_t(3 * x + c) * B + size_t(i), v);
                });
            }
        }
        for (int m = 0; m < n; m += 16) {
            if (rows == B && m + 16 <= n) {
                Transpose16(results + size_t(m) * B, B, band + m, size_t(n));
                continue;
            }
            const int take = n - m < 16 ? n - m : 16;
            alignas(16) uint8_t turned[16 * 16];
            Transpose16(results + size_t(m) * B, B, turned, 16);
            for (int k = 0; k < rows; ++k)
                std::memcpy(band + size_t(k) * size_t(n) + size_t(m), turned + k * 16, size_t(take));
        }
    }
}

// The source bytes of strip columns [c0, c0 + cols) of row r: the image
// itself, or a copy when whole vectors would run past the end of the row.
struct StripSource {
    uint8_t* pixels;
    size_t rowBytes;
    int c0;
    const uint8_t* copy;  // null when reading the image directly
    const uint8_t* Row(int r) const
    {
        return copy ? copy + size_t(r) * kStripCols : pixels + size_t(r) * rowBytes + size_t(c0);
    }
};

StripSource MakeStripSource(uint8_t* pixels, int n, int h, int c0, int cols, int lanes, const BlurBuffers& buf)
{
    StripSource s{pixels, size_t(n), c0, nullptr};
    if (c0 + RoundUp(cols, lanes) > n) {
        for (int r = 0; r < h; ++r) {
            uint8_t* dst = buf.stripBytes + size_t(r) * kStripCols;
            std::memcpy(dst, pixels + size_t(r) * size_t(n) + size_t(c0), size_t(cols));
            std::memset(dst + cols, 0, size_t(kStripCols - cols));
        }
        s.copy = buf.stripBytes;
    }
    return s;
}

template <int N>
void ExactVertical(uint8_t* pixels, int w, int h, const BlurPlan& plan, const BlurBuffers& buf)
{
    const int n = 3 * w;
    const int S = plan.size;
    const int reach = 2 * ReachPairs(h, plan);  // farthest pair, in rows
    const C shift = Isa::Count(plan.shift);
    // A strip is done kGroupCols columns at a time: their pairs are made for
    // every row the sums reach, side by side, and summed while they are
    // still in the first-level cache.
    int32_t* const q = buf.stripPairs + size_t(S + 1) * kGroupCols;
    int32_t* const qn = buf.stripPairsNext + size_t(S + 1) * kGroupCols;
    for (int c0 = 0; c0 < n; c0 += kStripCols) {
        const int cols = n - c0 < kStripCols ? n - c0 : kStripCols;
        const StripSource src = MakeStripSource(pixels, n, h, c0, cols, kGroupCols, buf);
        for (int g = 0; g < cols; g += kGroupCols) {
            for (int r = -reach; r < h + reach; ++r) {
                GroupPairs(src.Row(ClampRow(r, h)) + g, src.Row(ClampRow(r - 1, h)) + g,
                           src.Row(ClampRow(r + 1, h)) + g, q + ptrdiff_t(r) * kGroupCols,
                           qn + ptrdiff_t(r) * kGroupCols);
            }
            const int groupCols = cols - g < kGroupCols ? cols - g : kGroupCols;
            for (int i = 0; i < groupCols; i += kL) {
                const int width = groupCols - i < kL ? groupCols - i : kL;
                uint8_t* dst = pixels + size_t(c0) + size_t(g) + size_t(i);
                SumGroupColumn<N>(q, qn, i, h, plan, shift, [&](int y, I v) TEXMEND_BLUR_LAMBDA_INLINE {
                    StoreColumn(dst + size_t(y) * size_t(n), v, width);
                });
            }
        }
    }
}

// ---- Direct integer engine, for small kernels --------------------------------
//
// With up to kDirectPairs pairs, building pair tables costs more than the
// sums, so the taps are read straight from the bytes instead. Both
// passes run together row by row: each row's horizontal results go, as 16-bit
// values, into a ring of 2 * S + 1 rows that the vertical pass reads; a row
// is blurred horizontally S rows ahead of the vertical pass, before its bytes
// are overwritten. The folded sums are formed in 16-bit lanes and
// interleaved into pairs with unpack (which works within each 128-bit block;
// packing the two halves' results back undoes it).

constexpr int kL16 = 2 * kL;
constexpr int kDirectTaps = 12;  // room for the 2 * S + 1 taps of a direct kernel
static_assert(4 * kDirectPairs <= kDirectTaps);

template <typename V>
TEXMEND_BLUR_INLINE typename V::I LoadTap(const int16_t* p)
{
    return V::Load16(p);
}
template <typename V>
TEXMEND_BLUR_INLINE typename V::I LoadTap(const uint8_t* p)
{
    return V::LoadBytes16(p);
}

// 2 * V::kLanes results, as 16-bit lanes, at offset `at` of the taps:
// tap[d + S] is where the value at distance d (-S .. S) from the output is
// read, as bytes or as 16-bit values.
template <typename V, int P, int N, typename T>
TEXMEND_BLUR_INLINE typename V::I DirectBlock(const T* const* tap, int S, size_t at, const BlurPlan& plan, C shift)
{
    using VI = typename V::I;
    VI accLo[N], accHi[N];
    for (int j = 0; j < P; ++j) {
        const int k0 = 2 * j, k1 = 2 * j + 1;
        const VI a =
            j == 0 ? LoadTap<V>(tap[S] + at) : V::Add16(LoadTap<V>(tap[S - k0] + at), LoadTap<V>(tap[S + k0] + at));
        const VI b = k1 <= S ? V::Add16(LoadTap<V>(tap[S - k1] + at), LoadTap<V>(tap[S + k1] + at)) : V::Zero();
        const VI lo = V::UnpackLo16(a, b), hi = V::UnpackHi16(a, b);
        for (int l = 0; l < N; ++l) {
            const VI w = V::Load(plan.pairWeights[j][l]);
            accLo[l] = j == 0 ? V::Madd(lo, w) : V::Add(accLo[l], V::Madd(lo, w));
            accHi[l] = j == 0 ? V::Madd(hi, w) : V::Add(accHi[l], V::Madd(hi, w));
        }
    }
    return V::Packs32(Join<N, V>(accLo, shift), Join<N, V>(accHi, shift));
}

// Whether the last vector of a row of n values is done on IsaHalf.
constexpr int kHalf16 = IsaHalf::kLanes * 2;
bool HalfTail(int n)
{
    return kHalf16 < kL16 && n % kL16 != 0 && n % kL16 <= kHalf16;
}

template <int P, int N>
void DirectBlur(uint8_t* pixels, int w, int h, const BlurPlan& plan, const BlurBuffers& buf)
{
    const int n = 3 * w;
    const int S = plan.size;
    const int slots = 2 * S + 1;
    const C shift = Isa::Count(plan.shift);
    // Vectors that start at `inner` or later and end by `innerEnd` read the
    // row itself; the others read a copy padded with the end pixels.
    const int inner = 3 * S, innerEnd = n - 3 * S;
    const uint8_t* rowTap[kDirectTaps];
    const uint8_t* padTap[kDirectTaps];
    // The padded copy of each row is made while the row before it is
    // blurred, in the other of two buffers: blocks that read a copy just
    // written byte by byte would wait for those stores to retire.
    uint8_t* const lines[2] = {buf.line, buf.line2};
    const int after = RoundUp(n, kL16) - n + 3 * S + 3;
    const bool anyPadded = inner > 0 || innerEnd < RoundUp(n, kL16);
    const bool halfTail = HalfTail(n);
    if (anyPadded)
        PadLine(pixels, w, 3 * S + 3, after, lines[0]);

    int done = 0, nextSlot = 0;
    int16_t* last = nullptr;
    // Blurs row `done` horizontally into the next slot of the ring.
    auto produce = [&]() TEXMEND_BLUR_LAMBDA_INLINE {
        const uint8_t* src = pixels + size_t(done) * size_t(n);
        const uint8_t* line = lines[done & 1];
        for (int d = -S; d <= S; ++d) {
            rowTap[d + S] = src + 3 * d;
            padTap[d + S] = line + 3 * d;
        }
        if (anyPadded && done + 1 < h)
            PadLine(src + n, w, 3 * S + 3, after, lines[(done + 1) & 1]);
        int16_t* out = buf.ring16 + size_t(nextSlot) * buf.ringStride;
        // Whole vectors (the ring has room past the row's end), but the last
        // on IsaHalf when that holds the rest.
        const int whole = halfTail ? n / kL16 * kL16 : n;
        for (int i = 0; i < whole; i += kL16) {
            const I r = i >= inner && i + kL16 <= innerEnd ? DirectBlock<Isa, P, N>(rowTap, S, size_t(i), plan, shift)
                                                           : DirectBlock<Isa, P, N>(padTap, S, size_t(i), plan, shift);
            Isa::Store16(out + i, r);
        }
        if (halfTail) {
            const int i = whole;
            const auto r = i >= inner && i + kHalf16 <= innerEnd
                               ? DirectBlock<IsaHalf, P, N>(rowTap, S, size_t(i), plan, shift)
                               : DirectBlock<IsaHalf, P, N>(padTap, S, size_t(i), plan, shift);
            IsaHalf::Store16(out + i, r);
        }
        nextSlot = nextSlot + 1 == slots ? 0 : nextSlot + 1;
        ++done;
        last = out;
        return out;
    };

    // window[d + S] holds the horizontal results of row y + d (clamped); a
    // row is produced S rows ahead of the vertical pass, before its bytes
    // are overwritten, and its slot is reused only once it left the window.
    const int16_t* window[kDirectTaps];
    window[S] = produce();
    for (int d = -S; d < 0; ++d)
        window[d + S] = window[S];
    for (int d = 1; d <= S; ++d)
        window[d + S] = done < h ? produce() : last;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = pixels + size_t(y) * size_t(n);
        int i = 0;
        for (; i + kL16 <= n; i += kL16) {
            Isa::StoreBytes16(row + i, DirectBlock<Isa, P, N>(window, S, size_t(i), plan, shift));
        }
        if (halfTail) {
            const auto r = DirectBlock<IsaHalf, P, N>(window, S, size_t(i), plan, shift);
            if (n - i == kHalf16) {
                IsaHalf::StoreBytes16(row + i, r);
            } else {
                IsaHalf::StoreBytes16Part(row + i, r, n - i);
            }
        } else if (i < n) {
            Isa::StoreBytes16Part(row + i, DirectBlock<Isa, P, N>(window, S, size_t(i), plan, shift), n - i);
        }
        for (int k = 0; k < 2 * S; ++k)
            window[k] = window[k + 1];
        window[2 * S] = done < h ? produce() : last;
    }
}

// ---- Ordered engine ------------------------------------------------------

// U vectors of results, each lane summing w[k] * value over k = -S .. S in
// increasing order from 0.0, exactly as the plain form does; the value of
// tap k is read at p - k * step.
template <int U>
TEXMEND_BLUR_INLINE void OrderedBlock(const double* p, ptrdiff_t step, const BlurPlan& plan, int32_t* out)
{
    const int S = plan.size;
    D acc[U];
    for (int u = 0; u < U; ++u)
        acc[u] = Isa::ZeroD();
    const double* at = p + S * step;
    for (int k = -S; k <= S; ++k, at -= step) {
        const D wk = Isa::Set1D(plan.weights[k + kMaxSize]);
        for (int u = 0; u < U; ++u)
            acc[u] = Isa::AddD(acc[u], Isa::MulD(wk, Isa::LoadD(at + u * kDL)));
    }
    for (int u = 0; u < U; ++u)
        Isa::StoreTrunc(out + u * kDL, acc[u]);
}

// `count` results of one row into out (rounded up to whole vectors).
void OrderedRow(const double* p, ptrdiff_t step, int count, const BlurPlan& plan, int32_t* out)
{
    const int vecs = (count + kDL - 1) / kDL;
    int v = 0;
    for (; v + kU <= vecs; v += kU)
        OrderedBlock<kU>(p + v * kDL, step, plan, out + v * kDL);
    for (; v < vecs; ++v)
        OrderedBlock<1>(p + v * kDL, step, plan, out + v * kDL);
}

void ResultsToBytes(const int32_t* results, int count, uint8_t* dst)
{
    for (int i = 0; i < count; ++i)
        dst[i] = uint8_t(results[i]);
}

void OrderedHorizontal(uint8_t* pixels, int w, int h, const BlurPlan& plan, const BlurBuffers& buf)
{
    const int n = 3 * w;
    const int S = plan.size;
    const int lo = -3 * S;
    const int hi = lo + RoundUp(RoundUp(n, kDL) + 6 * S, kDL);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = pixels + size_t(y) * size_t(n);
        PadLine(row, w, 3 * S + 3, hi - n + kDL + 3, buf.line);
        for (int m = lo; m < hi; m += kDL)
            Isa::StoreD(buf.values + m, Isa::LoadBytesD(buf.line + m));
        OrderedRow(buf.values, 3, n, plan, buf.results);
        ResultsToBytes(buf.results, n, row);
    }
}

void OrderedVertical(uint8_t* pixels, int w, int h, const BlurPlan& plan, const BlurBuffers& buf)
{
    const int n = 3 * w;
    const int S = plan.size;
    for (int c0 = 0; c0 < n; c0 += kStripCols) {
        const int cols = n - c0 < kStripCols ? n - c0 : kStripCols;
        const int colsUp = RoundUp(cols, kDL);
        const StripSource src = MakeStripSource(pixels, n, h, c0, cols, kDL, buf);
        for (int r = -S; r < h + S; ++r) {
            const uint8_t* from = src.Row(ClampRow(r, h));
            double* to = buf.stripValues + size_t(r + S + 1) * kStripCols;
            for (int c = 0; c < colsUp; c += kDL)
                Isa::StoreD(to + c, Isa::LoadBytesD(from + c));
        }
        for (int y = 0; y < h; ++y) {
            OrderedRow(buf.stripValues + size_t(y + S + 1) * kStripCols, kStripCols, cols, plan, buf.results);
            ResultsToBytes(buf.results, cols, pixels + size_t(y) * size_t(n) + size_t(c0));
        }
    }
}

// ---- Entry ---------------------------------------------------------------

void BlurImageWith(uint8_t* pixels, int w, int h, const BlurPlan& plan, const BlurBuffers& buf)
{
    if (w <= 0 || h <= 0)
        return;
    if (!plan.exact) {
        OrderedHorizontal(pixels, w, h, plan, buf);
        OrderedVertical(pixels, w, h, plan, buf);
    } else if (plan.pairs <= kDirectPairs) {
        static_assert(kDirectPairs <= 3, "one branch per number of direct pairs");
        const bool two = plan.limbs == 2;
        switch (plan.pairs) {
        case 1:
            two ? DirectBlur<1, 2>(pixels, w, h, plan, buf) : DirectBlur<1, 3>(pixels, w, h, plan, buf);
            break;
        case 2:
            two ? DirectBlur<2, 2>(pixels, w, h, plan, buf) : DirectBlur<2, 3>(pixels, w, h, plan, buf);
            break;
        default:
            two ? DirectBlur<3, 2>(pixels, w, h, plan, buf) : DirectBlur<3, 3>(pixels, w, h, plan, buf);
            break;
        }
    } else if (plan.limbs == 2) {
        // Fewer rows than a band: turning them on their side would be mostly waste.
        h >= kGroupCols ? ExactBands<2>(pixels, w, h, plan, buf) : ExactHorizontal<2>(pixels, w, h, plan, buf);
        ExactVertical<2>(pixels, w, h, plan, buf);
    } else {
        h >= kGroupCols ? ExactBands<3>(pixels, w, h, plan, buf) : ExactHorizontal<3>(pixels, w, h, plan, buf);
        ExactVertical<3>(pixels, w, h, plan, buf);
    }
}

#undef TEXMEND_BLUR_INLINE
#undef TEXMEND_BLUR_LAMBDA_INLINE
