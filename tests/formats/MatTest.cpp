/*
 * Tests TMAT by building material bytes in code, reading them through ByteReader and writing them
 * back through ByteWriter in RoundTrip. The layout the builders produce is a 76-byte header of 19
 * 32-bit words, then the records, then, for each texture, a 24-byte header of six words followed
 * by its pixels. The tests check byte-exact round trips, records sized by bit 3 of their first
 * word, dropped trailing bytes, the switch to a 16-bit colour format, and the error text for
 * damaged input. A last test round-trips real files when they are present.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "formats/ByteSource.h"
#include "FormatsTestUtil.h"
#include "formats/LEC_MAT.h"

using namespace texmend;
using namespace texmend::test;

namespace {

// Width, height, transparent flag and mip count, written as words 0, 1, 2 and 5 of a texture
// header.
struct Tex {
    int32_t w, h, transparent, mips;
};

// A material with distinct header words ("MAT ", version 0x32 and the
// counts aside; the texture count equals the record count, as in the games'
// files) and, for texture materials, the given textures filled with a
// counting pattern; `extra` bytes follow.
std::vector<uint8_t> MakeMat(int32_t matType, int32_t recordCount, const std::vector<Tex>& textures, int32_t bpp = 8,
                             size_t extra = 0, bool withPixels = true)
{
    std::vector<uint8_t> v;
    for (int32_t i = 0; i < 19; ++i) {
        // Words with no set meaning get 1000 plus their index, so a reader that swaps words shows
        // it in the round trip.
        int32_t word = 1000 + i;
        if (i == 0)
            word = kMatMagic;
        if (i == 1)
            word = kMatVersion;
        if (i == 2)
            word = matType;
        // Word 3, at byte 12, is the record count and word 4, at byte 16, the texture count; both
        // get `recordCount`.
        if (i == 3 || i == 4)
            word = recordCount;
        if (i == 6)
            word = bpp;
        PutI32(v, word);
    }
    // Colour records (first word 0) of 24 bytes, texture records (bit 3 of
    // the first word set) of 40.
    const size_t recordSize = matType == 0 ? 24 : matType == 2 ? 40 : 0;
    // Counts outside 1 to 1000 write no records, so negative and huge counts give header-only
    // bytes for the refusal tests.
    const size_t records = recordCount > 0 && recordCount <= 1000 ? size_t(recordCount) : 0;
    for (size_t r = 0; r < records && recordSize != 0; ++r) {
        PutI32(v, recordSize == 40 ? kMatTextureRecordBit | 0x30 : 0);
        for (size_t i = 4; i < recordSize; ++i)
            v.push_back(uint8_t((r * recordSize + i) * 7));
    }
    for (const auto& t : textures) {
        // 77 and 88 fill the two texture header words between the transparent flag and the mip
        // count.
        for (int32_t word : {t.w, t.h, t.transparent, 77, 88, t.mips})
            PutI32(v, word);
        // With `withPixels` false the pixels are left out, for cases that must be refused before
        // any pixels are read; 16 bits per pixel doubles the byte count.
        const uint64_t n = withPixels ? MipPixelCount(t.w, t.h, t.mips) * (bpp == 16 ? 2 : 1) : 0;
        for (uint64_t i = 0; i < n; ++i)
            v.push_back(uint8_t(i * 13 + 5));
    }
    v.resize(v.size() + extra, 0xEE);
    return v;
}

// `out` is set only after a successful read and write, so a throwing read leaves it as it was.
std::vector<uint8_t> RoundTrip(const std::vector<uint8_t>& in, TMAT* out = nullptr)
{
    ByteReader r(in, "mat\\test.mat");
    TMAT m;
    m.ReadFromStream(r);
    std::vector<uint8_t> written;
    ByteWriter w(written);
    m.WriteToStream(w);
    if (out)
        *out = m;
    return written;
}

TEST(Mat, MipPixelCounts)
{
    struct Case {
        int32_t w, h, mips;
        uint64_t pixels;
    };
    // Each level halves width and height with integer division and adds their product: 5x3 over 3
    // levels is 15 + 2x1 + 1x0 = 17. A mip count of 0 or below gives 0, and 1x1 with 1000 levels
    // stays 1 once the sides reach 0.
    const Case cases[] = {
        {64, 32, 4, 2048 + 512 + 128 + 32},
        {5, 3, 3, 15 + 2 + 0},
        {64, 64, 1, 4096},
        {8, 8, 0, 0},
        {0, 0, -3, 0},
        {1, 1, 1000, 1},
        {256, 1, 4, 256},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MipPixelCount(c.w, c.h, c.mips), c.pixels) << c.w << "x" << c.h << " mips " << c.mips;
    }
}

TEST(Mat, LayoutsRoundTripExactly)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t size;
        size_t textures;
    };
    // Expected sizes: 76 + 3 x 24 = 148 for three colour records; 64x32 over 4 levels is 2048 +
    // 512 + 128 + 32 = 2720 pixels; each of the 20 2x2 textures takes a 40-byte record, a 24-byte
    // header and 4 pixels.
    const std::vector<Case> cases = {
        {"colour material, 3 records", MakeMat(0, 3, {}), 148, 0},
        {"type 1 is header only", MakeMat(1, 3, {}), 76, 0},
        {"64x32 texture, 4 mips", MakeMat(2, 1, {{64, 32, 0, 4}}), 76 + 40 + 24 + 2720, 1},
        {"16 bits per pixel doubles the data", MakeMat(2, 1, {{64, 32, 1, 4}}, 16), 76 + 40 + 24 + 5440, 1},
        {"texture with no mip levels holds no pixels", MakeMat(2, 1, {{0, 0, 0, 0}}), 76 + 40 + 24, 1},
        {"more than 16 textures", MakeMat(2, 20, std::vector<Tex>(20, Tex{2, 2, 0, 1})), 76 + 20 * (40 + 24 + 4), 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.bytes.size(), c.size);
        TMAT m;
        EXPECT_EQ(RoundTrip(c.bytes, &m), c.bytes);
        EXPECT_EQ(m.Textures.size(), c.textures);
    }
}

// `mat` (built with no records) with records whose first words are
// `firstWords`, each as long as the game takes it: 40 bytes with bit 3 set, else 24.
std::vector<uint8_t> WithRecords(std::vector<uint8_t> mat, const std::vector<int32_t>& firstWords)
{
    std::vector<uint8_t> records;
    for (const int32_t word : firstWords) {
        PutI32(records, word);
        // The filler, 36 or 20 bytes after the 4-byte word, is the byte count of records so far,
        // so each record's bytes differ.
        records.resize(records.size() + ((word & 8) != 0 ? 36 : 20), uint8_t(records.size()));
    }
    // Only the record count at byte 12 is changed; the builder's texture count stays 0.
    StoreI32LE(mat.data() + 12, int32_t(firstWords.size()));
    mat.insert(mat.begin() + 76, records.begin(), records.end());
    return mat;
}

TEST(Mat, RecordsAreSizedByBit3OfTheirFirstWord)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t records;  // bytes of records
    };
    // A 4x2 texture with 2 levels holds 8 + 2 = 10 pixel bytes; record count 0 leaves the builder
    // writing no records.
    const std::vector<uint8_t> texture = MakeMat(2, 0, {{4, 2, 1, 2}}), colour = MakeMat(0, 0, {});
    const std::vector<Case> cases = {
        {"a colour record first", WithRecords(texture, {0, 8}), 24 + 40},
        {"a colour record between texture records", WithRecords(texture, {8, 0, 8}), 40 + 24 + 40},
        {"24-byte records only", WithRecords(texture, {0, 0x10, 7}), 3 * 24},
        {"other bits beside bit 3", WithRecords(texture, {-1, 0x7FFFFFF8}), 2 * 40},
        {"a colour material with a texture record", WithRecords(colour, {0, 8}), 24 + 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One texture follows the records (MakeMat counted none).
        std::vector<uint8_t> bytes = c.bytes;
        // A texture material's texture count at byte 16 is set to 1 so the texture after the
        // records is read.
        if (LoadI32LE(bytes.data() + 8) == 2)
            StoreI32LE(bytes.data() + 16, 1);
        TMAT m;
        EXPECT_EQ(RoundTrip(bytes, &m), bytes);
        EXPECT_EQ(m.Records, std::vector<uint8_t>(bytes.begin() + 76, bytes.begin() + 76 + std::ptrdiff_t(c.records)));
        if (m.Header.MatType == 2) {
            ASSERT_EQ(m.Textures.size(), 1u);
            EXPECT_EQ(m.Textures[0].Header.Width, 4);
            EXPECT_EQ(m.Textures[0].Header.Transparent, 1);
            EXPECT_EQ(m.Textures[0].Data.size(), 8u + 2);
        }
        // The last record cut short runs past the end.
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 76 + std::ptrdiff_t(c.records) - 1);
        try {
            RoundTrip(cut);
            ADD_FAILURE() << "accepted";
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find("records runs past the end"), std::string::npos) << e.what();
        }
    }
}

TEST(Mat, TrailingBytesAreNotWrittenBack)
{
    // Nine bytes of 0xEE follow a one-record colour material; the written copy stops before them.
    const auto bytes = MakeMat(0, 1, {}, 8, 9);
    const auto written = RoundTrip(bytes);
    EXPECT_EQ(written, std::vector<uint8_t>(bytes.begin(), bytes.end() - 9));
}

TEST(Mat, SetColorFormat565ChangesOnlyTheColourFields)
{
    TMAT m;
    const auto bytes = MakeMat(2, 1, {{4, 2, 1, 2}});
    RoundTrip(bytes, &m);
    const TMATHeader before = m.Header;
    const TMATTextureHeader texBefore = m.Textures[0].Header;
    m.SetColorFormat565();
    TMATHeader expected = before;
    expected.ColorMode = 1;
    expected.BitsPerPixel = 16;
    expected.RedBits = 5, expected.GreenBits = 6, expected.BlueBits = 5;
    expected.RedShift = 11, expected.GreenShift = 5, expected.BlueShift = 0;
    expected.RedLoss = 3, expected.GreenLoss = 2, expected.BlueLoss = 3;
    EXPECT_EQ(m.Header, expected);
    EXPECT_EQ(m.Textures[0].Header, texBefore);
    // The data must now be replaced at 16 bits before the material is written.
    EXPECT_EQ(m.TextureDataSize(m.Textures[0].Header), 2u * (8 + 2));
    std::vector<uint8_t> out;
    ByteWriter w(out);
    EXPECT_THROW(m.WriteToStream(w), FormatError);
}

TEST(Mat, RefusesDamagedMaterials)
{
    // An 8x8 texture with one level holds 64 bytes; dropping the last byte cuts its pixels short.
    auto truncatedTexture = MakeMat(2, 1, {{8, 8, 0, 1}});
    truncatedTexture.pop_back();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // Checks are by substring, so the 32-bit overflow case only needs "texture 0 pixel data".
    // 4096x4096 over 1000 levels sums to 16777216 + 4194304 + ... + 4 + 1 = 22369621 bytes; the
    // second 4x4 texture needs 16 bytes but three are cut off.
    const std::vector<Case> cases = {
        {"truncated header", std::vector<uint8_t>(75, 0), "material header (76 bytes) runs past the end"},
        {"negative record count", MakeMat(0, -1, {}), "negative record count -1"},
        {"huge record count", MakeMat(2, 0x7fffffff, {}), "2147483647 records runs past the end"},
        {"records past the entry",
         [] {
             auto v = MakeMat(0, 2, {});
             // Two colour records need 76 + 48 = 124 bytes, so 100 cuts the second.
             v.resize(100);
             return v;
         }(),
         "2 records runs past the end"},
        {"texture past the entry", truncatedTexture, "texture 0 pixel data (64 bytes) runs past the end"},
        {"zero width", MakeMat(2, 1, {{0, 8, 0, 1}}, 8, 0, false), "texture 0: texture of 0 x 8 pixels"},
        {"negative height", MakeMat(2, 1, {{8, -2, 0, 4}}, 8, 0, false), "texture 0: texture of 8 x -2 pixels"},
        {"sizes whose product overflows 32 bits", MakeMat(2, 1, {{0x7fffffff, 0x7fffffff, 0, 1}}, 16, 100, false),
         "texture 0 pixel data"},
        {"1000 mips of a texture past the entry", MakeMat(2, 1, {{4096, 4096, 0, 1000}}, 8, 100, false),
         "texture 0 pixel data (22369621 bytes) runs past the end"},
        {"second of two textures cut short",
         [] {
             auto v = MakeMat(2, 2, {{4, 4, 0, 1}, {4, 4, 0, 1}});
             v.resize(v.size() - 3);
             return v;
         }(),
         "texture 1 pixel data (16 bytes) runs past the end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t>& bytes = c.bytes;
        try {
            RoundTrip(bytes);
            ADD_FAILURE() << "accepted";
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // Every message must begin with the entry name and ": ".
            EXPECT_EQ(std::string(e.what()).rfind("mat\\test.mat: ", 0), 0u) << e.what();
        }
    }
}

TEST(MatRealData, EveryRealMaterialRoundTripsByteForByte)
{
    TEXMEND_REQUIRE_REALDATA();
    int seen = 0;
    // Walks every ".mat" under the real data's mat folder; each must round-trip to identical
    // bytes.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(RealData() / "mat")) {
        if (entry.path().extension() != ".mat")
            continue;
        SCOPED_TRACE(entry.path().string());
        const auto bytes = ReadWholeFile(PathToUtf8(entry.path()));
        EXPECT_EQ(RoundTrip(bytes), bytes);
        ++seen;
    }
    // At least 20 files must be found, so a missing or empty folder does not pass.
    EXPECT_GE(seen, 20);
}

}  // namespace
