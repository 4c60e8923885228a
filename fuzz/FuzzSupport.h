#pragma once
// What the fuzz targets share: a check that ends the process (so libFuzzer
// and the replay runner both see it as a crash), a fixed set of palettes, and
// the budget that keeps a single input from blurring huge textures.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "formats/ByteIO.h"
#include "conversion/Game.h"
#include "formats/LEC_MAT.h"

namespace texmend::fuzz {

[[noreturn]] inline void Fail(const char* condition, const char* file, int line, const std::string& detail)
{
    std::fprintf(stderr, "%s:%d: check failed: %s %s\n", file, line, condition, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

// FUZZ_CHECK(condition) or FUZZ_CHECK(condition, "what was seen").
#define FUZZ_CHECK(condition, ...)                                                           \
    do {                                                                                     \
        if (!(condition))                                                                    \
            ::texmend::fuzz::Fail(#condition, __FILE__, __LINE__, std::string(__VA_ARGS__)); \
    } while (0)

// Top-level pixels one input may ask the blur for; a 512 x 512 texture, or
// many small ones, keeps each execution well inside libFuzzer's timeout.
inline constexpr uint64_t kPixelBudget = 512 * 512;

// Palettes that differ per slot and keep index 0 black, so the transparency
// mask has holes to cut.
inline const PaletteSet& FixedPalettes()
{
    static const PaletteSet palettes = [] {
        PaletteSet set{};
        for (size_t slot = 0; slot < set.size(); ++slot) {
            for (size_t i = 1; i < 256; ++i) {
                set[slot][3 * i] = uint8_t(i * 7 + slot * 13);
                set[slot][3 * i + 1] = uint8_t(i * 3 + slot);
                set[slot][3 * i + 2] = uint8_t(255 - i);
            }
        }
        return set;
    }();
    return palettes;
}

// Top-level pixels the conversion would blur for this material entry: 0 for
// anything it passes through or cannot read (which it refuses cheaply).
inline uint64_t PixelsToBlur(std::span<const uint8_t> entry)
{
    if (entry.size() < kMatHeaderSize)
        return 0;
    if (LoadI32LE(entry.data() + 8) != kMatTypeTexture || LoadI32LE(entry.data() + 24) == 16)
        return 0;
    // Only the headers are needed: walk them the way the reader does,
    // without copying pixels.
    ByteReader reader(entry);
    try {
        reader.Take(kMatHeaderSize, "header");
        const int32_t count = LoadI32LE(entry.data() + 12);
        if (count < 0)
            return 0;
        reader.Take(size_t(count) * 40, "records");
        uint64_t total = 0;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t width = reader.ReadI32();
            const int32_t height = reader.ReadI32();
            reader.Take(12, "texture header");
            const int32_t mips = reader.ReadI32();
            const uint64_t size = MipPixelCount(width, height, mips);
            reader.Take(size, "pixels");
            if (mips > 0)
                total += uint64_t(width) * uint64_t(height);
        }
        return total;
    } catch (const Error&) {
        return 0;
    }
}

}  // namespace texmend::fuzz
