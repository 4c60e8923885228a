#pragma once
// A tiny seeded generator with the same output on every platform and standard
// library (the distributions of <random> differ between implementations).
// Integer arithmetic only, so generated files are identical everywhere.
#include <cstdint>
#include <string_view>

namespace texmend::samplegen {

class SplitMix64 {
public:
    explicit SplitMix64(uint64_t seed) : state_(seed) {}

    uint64_t Next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, n), n >= 1.
    uint32_t Below(uint32_t n) { return uint32_t(((Next() >> 32) * uint64_t(n)) >> 32); }

    // Uniform in [lo, hi], lo <= hi.
    int Range(int lo, int hi) { return lo + int(Below(uint32_t(hi - lo) + 1u)); }

    // True with probability num / den.
    bool Chance(uint32_t num, uint32_t den) { return Below(den) < num; }

    // Spread evenly over the doublings between lo and hi (lo >= 1): as many
    // values between 1 KB and 2 KB as between 100 KB and 200 KB.
    uint64_t LogUniform(uint64_t lo, uint64_t hi)
    {
        uint32_t bins = 0;
        for (uint64_t v = lo; v < hi; v *= 2)
            ++bins;
        if (bins == 0)
            return lo;
        const uint32_t bin = Below(bins);
        const uint64_t from = lo << bin;
        const uint64_t to = (from * 2 < hi) ? from * 2 : hi;
        return from + Next() % (to - from + 1);
    }

private:
    uint64_t state_;
};

// A 64-bit mix of a seed and a text (FNV-1a, then one SplitMix64 step), so
// that each entry's content depends only on the seed and the entry's name.
inline uint64_t MixSeed(uint64_t seed, std::string_view text)
{
    uint64_t h = 0xCBF29CE484222325ull;
    for (char c : text) {
        h ^= uint8_t(c);
        h *= 0x100000001B3ull;
    }
    return SplitMix64(seed ^ h).Next();
}

}  // namespace texmend::samplegen
