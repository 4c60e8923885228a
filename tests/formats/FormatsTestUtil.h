/*
 * Helpers for building test containers: they append little-endian integers and fixed-width name
 * fields to a byte vector. A guard skips any test that needs real game files when their folder is
 * missing.
 */
#pragma once
// Small byte builders for format tests.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/ByteIO.h"

namespace texmend::test {

inline void PutI32(std::vector<uint8_t>& v, int32_t x)
{
    v.resize(v.size() + 4);
    StoreI32LE(v.data() + v.size() - 4, x);
}

inline void PutName(std::vector<uint8_t>& v, const std::string& name)
{
    // Each name fills a 128-byte field padded with zeros. A name of 128 bytes or more is cut at
    // 128 and gets no terminating zero.
    std::vector<uint8_t> field(128, 0);
    for (size_t i = 0; i < name.size() && i < 128; ++i)
        field[i] = uint8_t(name[i]);
    v.insert(v.end(), field.begin(), field.end());
}

inline std::filesystem::path RealData()
{
    return std::filesystem::path(TEXMEND_REALDATA_DIR);
}

// The do/while(0) lets the macro stand as a single statement, even after an if.
#define TEXMEND_REQUIRE_REALDATA()                                                          \
    do {                                                                                    \
        if (!std::filesystem::is_directory(::texmend::test::RealData()))                    \
            GTEST_SKIP() << "real game files not found at " << ::texmend::test::RealData(); \
    } while (0)

}  // namespace texmend::test
