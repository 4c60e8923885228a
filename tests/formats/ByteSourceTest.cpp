/*
 * Checks the byte sources that the format readers use. A plain in-memory source must refuse any
 * read that does not fit inside its data, and must do so before its reader runs. A BufferedSource
 * with a 16-byte window must return the same bytes for reads in any order while making few reads
 * of the source below it. CountingSource wraps the in-memory source and counts the reads that
 * reach ReadWithin, so the tests can tell a check made in ReadAt from one made by the reader
 * itself.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "formats/ByteSource.h"
#include "common/Errors.h"

using namespace texmend;

namespace {

// A source in memory that counts the reads made of it.
class CountingSource : public MemorySource {
public:
    using MemorySource::MemorySource;
    // Counts only the calls that got past ReadAt's bounds check and into ReadWithin.
    int reads = 0;

protected:
    void ReadWithin(uint64_t offset, std::span<uint8_t> dst) override
    {
        ++reads;
        MemorySource::ReadWithin(offset, dst);
    }
};

// Gives each byte a value tied to its index, so a read from the wrong offset fails the comparison;
// for i = 300 the byte is (2100 + 1) mod 256 = 53.
std::vector<uint8_t> Numbered(size_t n)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(i * 7 + i / 256);
    return v;
}

struct Read {
    uint64_t offset;
    size_t size;
};

// Every source refuses a read past its end before its own reader runs, in
// the same words; a read that ends exactly at the end is fine.
TEST(ByteSource, ReadsPastTheEndAreRefusedBeforeReading)
{
    const std::vector<uint8_t> data = Numbered(10);
    // {11, 0} reads nothing yet is still refused, because its offset lies past the end. {2^64 - 1,
    // 2} makes offset + size wrap round to 1, which a check that only adds the two would let
    // through.
    for (const Read& r : std::vector<Read>{{8, 3}, {11, 0}, {uint64_t(-1), 2}, {0, 11}}) {
        CountingSource source(data, "test.gob");
        std::vector<uint8_t> dst(r.size);
        try {
            source.ReadAt(r.offset, dst);
            ADD_FAILURE() << r.size << " bytes at " << r.offset << " were read";
        } catch (const FormatError& e) {
            EXPECT_EQ(std::string(e.what()), "test.gob: read of " + std::to_string(r.size) + " bytes at offset " +
                                                 std::to_string(r.offset) +
                                                 " runs past the end of the file (10 bytes)");
        }
        // Zero counted reads shows the refusal came from ReadAt, before ReadWithin ran.
        EXPECT_EQ(source.reads, 0) << r.size << " bytes at " << r.offset;
    }
    CountingSource source(data, "test.gob");
    std::vector<uint8_t> last(2);
    source.ReadAt(8, last);
    EXPECT_EQ(last, std::vector<uint8_t>(data.begin() + 8, data.end()));
    // An empty read at offset 10, exactly the size, is allowed.
    source.ReadAt(10, std::span<uint8_t>());
}

TEST(BufferedSource, ReadsWhatTheFileHoldsInAnyOrder)
{
    const std::vector<uint8_t> data = Numbered(100);
    struct Case {
        const char* what;
        std::vector<Read> reads;
        int innerReads;  // at most
    };
    std::vector<Read> forward;
    // Thirty-four reads of 3 bytes, the last one only 1 byte at 99. The bound of 7 is one fill per
    // 16-byte window: ceil(100 / 16) = 7.
    for (uint64_t at = 0; at < 100; at += 3)
        forward.push_back({at, size_t(std::min<uint64_t>(3, 100 - at))});
    const std::vector<Case> cases = {
        {"small pieces forward: one read per window", forward, 7},
        {"backwards", {{90, 10}, {80, 10}, {5, 10}, {0, 4}}, 4},
        {"across the window's end", {{0, 4}, {14, 4}, {30, 2}}, 3},
        {"larger than the window, then inside it again", {{10, 40}, {50, 16}, {52, 3}}, 2},
        {"the last bytes, then nothing at the end", {{95, 5}, {100, 0}}, 1},
        {"the same bytes twice", {{20, 16}, {20, 16}, {24, 2}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountingSource inner(data, "test.gob");
        BufferedSource source(inner, 16);
        for (const Read& r : c.reads) {
            // Pre-filling with 0xEE makes any byte the source leaves unwritten fail the
            // comparison.
            std::vector<uint8_t> got(r.size, 0xEE);
            source.ReadAt(r.offset, got);
            EXPECT_EQ(got, std::vector<uint8_t>(data.begin() + long(r.offset), data.begin() + long(r.offset + r.size)))
                << r.size << " bytes at " << r.offset;
            // Views are checked only up to the window size, because a larger view throws.
            if (r.size <= 16) {
                const auto view = source.View(r.offset, r.size);
                EXPECT_TRUE(std::equal(view.begin(), view.end(), got.begin(), got.end()));
            }
        }
        EXPECT_LE(inner.reads, c.innerReads);
    }
}

TEST(BufferedSource, ReadsPastTheEndFailAndLeaveNothingStale)
{
    const std::vector<uint8_t> data = Numbered(40);
    CountingSource inner(data, "test.gob");
    BufferedSource source(inner, 16);
    std::vector<uint8_t> got(8);
    source.ReadAt(30, got);  // the window now holds 30..39
    // {36, 8} starts inside the held window but ends at 44, past the 40-byte file. {2^64 - 4, 8}
    // wraps its end round to 4.
    for (const Read& r : std::vector<Read>{{36, 8}, {41, 0}, {0, 41}, {uint64_t(-4), 8}}) {
        std::vector<uint8_t> dst(r.size);
        try {
            source.ReadAt(r.offset, dst);
            ADD_FAILURE() << r.size << " bytes at " << r.offset << " were read";
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find("test.gob: read of"), std::string::npos) << e.what();
        }
    }
    // Bytes 32..39 must still come back correct after the failed reads, so no failed read may
    // leave the window holding other data.
    source.ReadAt(32, got);
    EXPECT_EQ(got, std::vector<uint8_t>(data.begin() + 32, data.end()));
    EXPECT_THROW(source.View(0, 17), Error) << "a view never exceeds the window";
}

}  // namespace
