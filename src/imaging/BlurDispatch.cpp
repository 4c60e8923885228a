// Chooses the blur's path, prepares kernels for the vector engines and keeps
// their scratch memory with the prepared blur.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/AsciiCase.h"
#include "imaging/BlurKernels.h"
#include "common/Errors.h"
#include "imaging/Texmend_GaussianBlur.h"

namespace texmend {

namespace blur {

// What a prepared blur keeps for the vector paths: the kernel in their form
// and their scratch memory, grown when an image needs more.
struct Workspace {
#if defined(TEXMEND_BLUR_X86)
    BlurPlan plan;
#endif
    std::unique_ptr<unsigned char[]> memory;
    size_t size = 0;
};

}  // namespace blur

namespace {

static_assert(blur::kMaxSize == kMaxKernelSize);

constexpr BlurPath kAllPaths[] = {BlurPath::Plain, BlurPath::Sse2, BlurPath::Avx2, BlurPath::Avx512};

bool ProcessorRuns(BlurPath path)
{
    switch (path) {
    case BlurPath::Plain:
        return true;
#if defined(TEXMEND_BLUR_X86)
    case BlurPath::Sse2:
        __builtin_cpu_init();
        return __builtin_cpu_supports("sse2");
    case BlurPath::Avx2:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2");
    case BlurPath::Avx512:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
#else
    case BlurPath::Sse2:
    case BlurPath::Avx2:
    case BlurPath::Avx512:
        return false;
#endif
    }
    return false;
}

#if defined(TEXMEND_BLUR_X86)

using blur::BlurBuffers;
using blur::BlurPlan;

// ---- Kernel preparation ----------------------------------------------------

// The smallest L for which w * 2^L is an integer (w finite and non-zero).
int FractionBits(float w)
{
    int e = 0;
    const double m = std::frexp(double(w), &e);         // |m| in [0.5, 1)
    auto mant = int64_t(std::ldexp(std::fabs(m), 24));  // exact: a float has 24 significant bits
    int bits = 24 - e;
    while ((mant & 1) == 0) {
        mant >>= 1;
        --bits;
    }
    return bits;
}

// Splits `v` into `limbs` signed 16-bit digits, lowest first. False when the
// top digit does not fit.
bool SplitDigits(int64_t v, int limbs, int32_t* digits)
{
    for (int l = 0; l + 1 < limbs; ++l) {
        const int64_t d = ((v + 32768) & 0xFFFF) - 32768;
        digits[l] = int32_t(d);
        v = (v - d) / 65536;
    }
    if (v < -32768 || v > 32767)
        return false;
    digits[limbs - 1] = int32_t(v);
    return true;
}

// Fills plan.tailWeights (see BlurPlan) from the weights scaled[0 .. S + 1]
// (times 2^up) and their digits, or leaves plan.tails false when a limb's
// sums could leave 32 bits. Digit t of T_j is taken as 64 q + r with 0 <= r <
// 64 and packed (q low, r high): the engine's pair is (64 e, e). So the top
// digit may reach 2^21, far past the 16 bits of the weights' own digits.
void PrepareTails(const int64_t* scaled, int up, const int32_t (*digits)[blur::kMaxLimbs], BlurPlan& plan)
{
    const int limbs = plan.limbs;
    constexpr int64_t kMaxPair = 2 * 255;               // a folded value
    constexpr int64_t kLimit = (int64_t(1) << 31) - 1;  // what a 32-bit lane holds
    int64_t pairSums[blur::kMaxLimbs] = {};             // sum of |digit| over all taps of the full kernel
    for (int j = 0; j < 2 * plan.pairs; ++j) {
        for (int l = 0; l < limbs; ++l)
            pairSums[l] += std::abs(int64_t(digits[j][l]));
    }
    int64_t tail = 0;
    for (int p = plan.pairs - 1; p >= 1; --p) {
        tail += (scaled[2 * p] + scaled[2 * p + 1]) << up;
        int64_t v = tail;
        for (int l = 0; l < limbs; ++l) {
            int64_t t = v;  // the top limb keeps all that is left
            if (l + 1 < limbs) {
                t = ((v + 32768) & 0xFFFF) - 32768;
                v = (v - t) / 65536;
            }
            const int64_t q = t >> 6, r = t - 64 * q;  // floor division
            if (q < -32768 || q > 32767)
                return;
            if (kMaxPair * (pairSums[l] + 64 * std::abs(q) + r) > kLimit)
                return;
            const auto packed = int32_t(uint32_t(uint16_t(q)) | (uint32_t(r) << 16));
            for (int lane = 0; lane < blur::kMaxLanes; ++lane)
                plan.tailWeights[p][l][lane] = packed;
        }
    }
    plan.tails = true;
}

// Fills the integer engine's part of `plan` when the kernel allows it (see
// BlurPlan): symmetric, no negative weight, every sum of the plain form
// exact in doubles and below 256.
bool PrepareExact(const TGaussKernel& k, BlurPlan& plan)
{
    const int S = k.Size;
    for (int j = 1; j <= S; ++j) {
        if (!(k.Weight(-j) == k.Weight(j)))
            return false;
    }
    int L = 0;
    for (int j = -S; j <= S; ++j) {
        const float w = k.Weight(j);
        if (!std::isfinite(w))
            return false;
        if (w != 0.0f)
            L = std::max(L, FractionBits(w));
    }
    if (L > 53)
        return false;
    // Every product and partial sum is a multiple of 2^-L no larger than
    // 255 * sum |w|; all of them are exact doubles when that is below 2^(53-L).
    int64_t scaled[blur::kMaxSize + 2] = {};
    int64_t sum = 0;
    for (int j = -S; j <= S; ++j) {
        const double s = std::ldexp(double(k.Weight(j)), L);
        if (s < 0 || s >= std::ldexp(1.0, 45))
            return false;
        const auto v = int64_t(s);
        sum += v;
        if (j >= 0)
            scaled[j] = v;
    }
    if (255 * sum >= (int64_t(1) << 53))
        return false;
    // The engines also rely on every result lying in 0 .. 255 before it is
    // stored: no negative weight, and 255 * sum w below 256.
    if (255 * sum >= (int64_t(256) << L))
        return false;

    // Joining the limbs floors by 2^(scale - 16 (limbs - 1)), so the scale is
    // at least 16 (limbs - 1); pick the fewest limbs that hold every weight.
    for (int limbs = 2; limbs <= blur::kMaxLimbs; ++limbs) {
        const int scale = std::max(L, 16 * (limbs - 1));
        int32_t digits[blur::kMaxSize + 2][blur::kMaxLimbs] = {};
        bool fits = true;
        for (int j = 0; j <= S + 1 && fits; ++j) {
            const int up = scale - L;
            fits = scaled[j] < (int64_t(1) << (62 - up)) && SplitDigits(scaled[j] << up, limbs, digits[j]);
        }
        if (!fits)
            continue;
        plan.exact = true;
        plan.limbs = limbs;
        plan.shift = scale - 16 * (limbs - 1);
        for (int p = 0; p < plan.pairs; ++p) {
            for (int l = 0; l < limbs; ++l) {
                const uint32_t lo = uint16_t(digits[2 * p][l]);
                const uint32_t hi = uint16_t(digits[2 * p + 1][l]);
                const auto packed = int32_t(lo | (hi << 16));
                for (int lane = 0; lane < blur::kMaxLanes; ++lane)
                    plan.pairWeights[p][l][lane] = packed;
            }
        }
        PrepareTails(scaled, scale - L, digits, plan);
        return true;
    }
    return false;
}

void Prepare(const TGaussKernel& k, BlurPlan& plan)
{
    plan = BlurPlan{};
    plan.size = k.Size;
    plan.pairs = (k.Size + 2) / 2;
    for (int j = -k.Size; j <= k.Size; ++j)
        plan.weights[j + blur::kMaxSize] = double(k.Weight(j));
    PrepareExact(k, plan);
}

// ---- Scratch -----------------------------------------------------------------

size_t Round64(size_t n)
{
    return (n + 63) / 64 * 64;
}
size_t RingStride(int w)
{
    return Round64(3 * size_t(w)) + 64;
}
bool Direct(const BlurPlan& plan)
{
    return plan.exact && plan.pairs <= blur::kDirectPairs;
}

BlurBuffers BuffersFor(int w, int h, const BlurPlan& plan, blur::Workspace& arena)
{
    const size_t margin = size_t(blur::kLineSlack) + 3 * (size_t(plan.size) + 2);
    const size_t lineElems = 3 * size_t(w) + 2 * margin;
    const size_t stripRows = size_t(h) + 2 * size_t(plan.size) + 4;
    const size_t stripElems = stripRows * blur::kStripCols;
    // Group tables: rows (or, turned on their side, pixels) -(S + 1) .. max(w, h) + S + 2.
    const size_t groupElems = (size_t(std::max(w, h)) + 2 * size_t(plan.size) + 4) * blur::kGroupCols;
    // Rows on their side: positions -3 (S + 2) .. 3 (w + S + 2), and the results of 3w rounded up.
    const size_t sideBytes = 3 * (size_t(w) + 2 * size_t(plan.size) + 4) * blur::kGroupCols;
    const size_t sideResultBytes = (3 * size_t(w) + 15) / 16 * 16 * blur::kGroupCols;
    // Each engine's buffers only: small exact kernels use the lines and the
    // ring, larger ones the pair tables, the others the doubles.
    const bool direct = Direct(plan), tables = plan.exact && !direct, ordered = !plan.exact;
    const size_t sizes[] = {
        lineElems,                                                                // line
        direct ? lineElems : 0,                                                   // line2
        tables ? lineElems * 4 : 0,                                               // pairs
        tables ? lineElems * 4 : 0,                                               // pairsNext
        ordered ? lineElems * 8 : 0,                                              // values
        tables ? groupElems * 4 : 0,                                              // stripPairs
        tables ? groupElems * 4 : 0,                                              // stripPairsNext
        ordered ? stripElems * 8 : 0,                                             // stripValues
        direct ? 0 : size_t(h) * blur::kStripCols,                                // stripBytes
        tables ? sideBytes : 0,                                                   // side
        tables ? sideResultBytes : 0,                                             // sideResults
        ordered ? (3 * size_t(w) + blur::kStripCols + blur::kLineSlack) * 4 : 0,  // results
        direct ? RingStride(w) * (2 * size_t(plan.size) + 1) * 2 : 0,             // ring16
    };
    size_t total = 64;
    for (size_t s : sizes)
        total += Round64(s);
    if (arena.size < total) {
        arena.memory = std::make_unique<unsigned char[]>(total);
        arena.size = total;
    }
    auto at = reinterpret_cast<uintptr_t>(arena.memory.get());
    at = (at + 63) / 64 * 64;
    unsigned char* parts[std::size(sizes)];
    for (size_t i = 0; i < std::size(sizes); ++i) {
        parts[i] = reinterpret_cast<unsigned char*>(at);
        at += Round64(sizes[i]);
    }
    BlurBuffers b{};
    unsigned char** part = parts;
    b.line = *part++ + margin;
    b.line2 = *part++ + margin;
    b.pairs = reinterpret_cast<int32_t*>(*part++) + margin;
    b.pairsNext = reinterpret_cast<int32_t*>(*part++) + margin;
    b.values = reinterpret_cast<double*>(*part++) + margin;
    b.stripPairs = reinterpret_cast<int32_t*>(*part++);
    b.stripPairsNext = reinterpret_cast<int32_t*>(*part++);
    b.stripValues = reinterpret_cast<double*>(*part++);
    b.stripBytes = *part++;
    b.side = *part++;
    b.sideResults = *part++;
    b.results = reinterpret_cast<int32_t*>(*part++);
    b.ring16 = reinterpret_cast<int16_t*>(*part++);
    b.ringStride = RingStride(w);
    return b;
}

#endif  // TEXMEND_BLUR_X86

}  // namespace

const char* BlurPathName(BlurPath path)
{
    switch (path) {
    case BlurPath::Plain:
        return "plain";
    case BlurPath::Sse2:
        return "sse2";
    case BlurPath::Avx2:
        return "avx2";
    case BlurPath::Avx512:
        return "avx512";
    }
    return "unknown";
}

bool BlurPathSupported(BlurPath path)
{
    return ProcessorRuns(path);
}

BlurPath BestBlurPath()
{
    for (BlurPath p : {BlurPath::Avx512, BlurPath::Avx2, BlurPath::Sse2}) {
        if (BlurPathSupported(p))
            return p;
    }
    return BlurPath::Plain;
}

BlurPath BlurPathNamed(const char* name)
{
    if (name == nullptr || *name == '\0')
        return BestBlurPath();
    for (BlurPath p : kAllPaths) {
        if (!AsciiIEquals(name, BlurPathName(p)))
            continue;
        if (!BlurPathSupported(p)) {
            throw Error(std::string("TEXMEND_BLUR asks for the ") + BlurPathName(p) +
                        " blur, which this processor cannot run.");
        }
        return p;
    }
    throw Error(std::string("TEXMEND_BLUR is \"") + name +
                "\", which is not a blur path; use plain, sse2, avx2 or avx512.");
}

BlurPath SelectedBlurPath()
{
    struct Choice {
        BlurPath path = BlurPath::Plain;
        std::string refusal;  // why TEXMEND_BLUR names no path this program can take
    };
    static const Choice choice = [] {
        Choice c;
        try {
            c.path = BlurPathNamed(std::getenv("TEXMEND_BLUR"));
        } catch (const Error& e) {
            c.refusal = e.what();
        }
        return c;
    }();
    if (!choice.refusal.empty())
        throw Error(choice.refusal);
    return choice.path;
}

PreparedBlur::PreparedBlur(double radius, BlurPath path) : PreparedBlur(BuildGaussKernel(radius, 255, 1), path)
{
}

PreparedBlur::PreparedBlur(const TGaussKernel& kernel, BlurPath path) : kernel_(kernel), path_(path)
{
    if (kernel.Size > kMaxKernelSize) {
        throw Error("blur kernel half-width " + std::to_string(kernel.Size) + " is above " +
                    std::to_string(kMaxKernelSize));
    }
    if (!BlurPathSupported(path)) {
        throw Error(std::string("the ") + BlurPathName(path) + " blur cannot run on this processor");
    }
#if defined(TEXMEND_BLUR_X86)
    if (path != BlurPath::Plain) {
        workspace_ = std::make_unique<blur::Workspace>();
        Prepare(kernel_, workspace_->plan);
    }
#endif
}

PreparedBlur::~PreparedBlur() = default;
PreparedBlur::PreparedBlur(PreparedBlur&&) noexcept = default;
PreparedBlur& PreparedBlur::operator=(PreparedBlur&&) noexcept = default;

void PreparedBlur::Apply(uint8_t* pixels, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    if (path_ == BlurPath::Plain) {
        BlurImagePlain(pixels, width, height, kernel_);
        return;
    }
#if defined(TEXMEND_BLUR_X86)
    const BlurPlan& plan = workspace_->plan;
    const BlurBuffers buffers = BuffersFor(width, height, plan, *workspace_);
    switch (path_) {
    case BlurPath::Sse2:
        blur::BlurImageSse2(pixels, width, height, plan, buffers);
        break;
    case BlurPath::Avx2:
        blur::BlurImageAvx2(pixels, width, height, plan, buffers);
        break;
    case BlurPath::Avx512:
        blur::BlurImageAvx512(pixels, width, height, plan, buffers);
        break;
    case BlurPath::Plain:
        break;
    }
#endif
}

void BlurImage(uint8_t* pixels, int width, int height, const TGaussKernel& kernel, BlurPath path)
{
    PreparedBlur(kernel, path).Apply(pixels, width, height);
}

}  // namespace texmend
