/*
 * Checks that TCMP reads a colormap as a 64-byte header followed by a palette and stops after 832
 * bytes. A shorter stream must be refused, and real colormap files, when present, must show the
 * same layout.
 */
#include <gtest/gtest.h>

#include "formats/ByteSource.h"
#include "FormatsTestUtil.h"
#include "formats/LEC_CMP.h"

using namespace texmend;
using namespace texmend::test;

namespace {

TEST(Cmp, ReadsHeaderThenPalette)
{
    // Five extra bytes past 832 show that the reader stops at 832 rather than consuming the stream
    // to its end.
    std::vector<uint8_t> bytes(832 + 5);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 31 + 1);
    ByteReader r(bytes, "misc\\cmp\\x.cmp");
    TCMP cmp;
    cmp.ReadFromStream(r);
    EXPECT_TRUE(std::equal(cmp.Header.begin(), cmp.Header.end(), bytes.begin()));
    EXPECT_TRUE(std::equal(cmp.Palette.begin(), cmp.Palette.end(), bytes.begin() + 64));
    EXPECT_EQ(r.Position(), 832u);
}

TEST(Cmp, ShortColormapIsRefused)
{
    // One byte short of the 832 that the reader needs.
    std::vector<uint8_t> bytes(831);
    ByteReader r(bytes, "misc\\cmp\\x.cmp");
    TCMP cmp;
    EXPECT_THROW(cmp.ReadFromStream(r), FormatError);
}

TEST(CmpRealData, ColormapsGiveTheirPalettes)
{
    TEXMEND_REQUIRE_REALDATA();
    for (const char* name : {"17sarris.cmp", "15maw.cmp", "tdir_dflt.cmp", "synthetic_greyramp.cmp"}) {
        SCOPED_TRACE(name);
        const auto bytes = ReadWholeFile(PathToUtf8(RealData() / "cmp" / name));
        // Real colormaps are larger than 832 bytes; only their header and palette are compared
        // here.
        ASSERT_EQ(bytes.size(), 82752u);
        ByteReader r(bytes, name);
        TCMP cmp;
        cmp.ReadFromStream(r);
        EXPECT_TRUE(std::equal(cmp.Palette.begin(), cmp.Palette.end(), bytes.begin() + 64));
        EXPECT_EQ(std::string(cmp.Header.begin(), cmp.Header.begin() + 4), "CMP ");
    }
}

}  // namespace
