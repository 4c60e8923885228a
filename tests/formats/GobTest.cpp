/*
 * Tests how TGOB loads a container directory. The layout is a 16-byte header with an entry count
 * at offset 12, then one 136-byte record per entry (offset, length, 128-byte name), then the data.
 * MakeGob builds such containers in memory from any count and entries, whether or not they agree.
 * Load reads them through a MemorySource named test.gob, so every error message must begin with
 * that name. The tests cover byte-exact reserialization of the directory, name lookup, copying a
 * layout, refusal of damaged headers and entries, and loading real files by path.
 */
#include <gtest/gtest.h>

#include "FormatsTestUtil.h"
#include "formats/LEC_GOB.h"

using namespace texmend;
using namespace texmend::test;

namespace {

struct RawEntry {
    int32_t offset;
    int32_t length;
    std::string name;
};

// A container whose header says `count` and whose directory holds `entries`,
// followed by `dataBytes` bytes of data.
std::vector<uint8_t> MakeGob(int32_t count, const std::vector<RawEntry>& entries, size_t dataBytes)
{
    std::vector<uint8_t> v(16, 0);
    // The first 12 bytes are copied unchanged; only the count after them varies from test to test.
    const uint8_t preamble[12] = {'G', 'O', 'B', ' ', 0x14, 0, 0, 0, 0x0c, 0, 0, 0};
    std::copy(std::begin(preamble), std::end(preamble), v.begin());
    StoreI32LE(v.data() + 12, count);
    for (const auto& e : entries) {
        PutI32(v, e.offset);
        PutI32(v, e.length);
        PutName(v, e.name);
    }
    v.resize(v.size() + dataBytes, 0xAB);
    return v;
}

TGOB Load(const std::vector<uint8_t>& bytes)
{
    MemorySource src(bytes, "test.gob");
    TGOB gob;
    gob.LoadDirectory(src);
    return gob;
}

// Where data starts when there are two entries: 16 + 2 × 136 = 288.
constexpr int32_t kDataAt2 = 16 + 2 * 136;

TEST(Gob, LoadsHeaderAndDirectoryWhole)
{
    auto bytes = MakeGob(2, {{kDataAt2, 3, "mat\\a.mat"}, {kDataAt2 + 3, 0, "misc\\cmp\\dflt.cmp"}}, 3);
    // Offset 44 is byte 20 of the first name field (16-byte header plus 8 bytes of offset and
    // length), which lies after the NUL ending the 9-character name. SerializeDirectory must give
    // this byte back unchanged.
    bytes[16 + 8 + 20] = 'Z';  // junk after the first name's NUL is kept
    const TGOB gob = Load(bytes);
    ASSERT_EQ(gob.Count(), 2);
    EXPECT_EQ(gob.Entries[0].NameString(), "mat\\a.mat");
    EXPECT_EQ(gob.Entries[0].Offset, kDataAt2);
    EXPECT_EQ(gob.Entries[1].Length, 0);
    EXPECT_EQ(gob.SerializeDirectory(), std::vector<uint8_t>(bytes.begin(), bytes.begin() + kDataAt2));
}

TEST(Gob, NameOf128BytesWithoutNulIsUsedWhole)
{
    const std::string longName(128, 'q');
    const TGOB gob = Load(MakeGob(1, {{16 + 136, 1, longName}}, 1));
    EXPECT_EQ(gob.Entries[0].NameString(), longName);
    // Lookup needs the whole name; a 127-byte prefix does not match.
    EXPECT_EQ(gob.FindEntry(longName), 0);
    EXPECT_EQ(gob.FindEntry(longName.substr(0, 127)), -1);
}

TEST(Gob, FindEntryFoldsOnlyAsciiLettersAndTakesTheFirstMatch)
{
    const TGOB gob = Load(MakeGob(
        4,
        {{0, 0, "misc\\cmp\\dflt.cmp"}, {0, 0, "mat\\\xC9t\xE9.mat"}, {0, 0, "MAT\\Dup.mat"}, {0, 0, "mat\\dup.mat"}},
        0));
    EXPECT_EQ(gob.FindEntry("MISC\\CMP\\DFLT.CMP"), 0);
    EXPECT_EQ(gob.FindEntry("mat\\\xC9t\xE9.mat"), 1);
    EXPECT_EQ(gob.FindEntry("mat\\\xE9t\xE9.mat"), -1);  // É is not A-Z
    // Entries 2 and 3 both match once case is folded. The lower index wins, even though entry 3
    // matches exactly.
    EXPECT_EQ(gob.FindEntry("mat\\dup.mat"), 2);
    EXPECT_EQ(gob.FindEntry("misc\\cmp\\dflt.cm"), -1);
}

TEST(Gob, EmptyContainerFindsNothing)
{
    const TGOB gob = Load(MakeGob(0, {}, 0));
    EXPECT_EQ(gob.Count(), 0);
    EXPECT_EQ(gob.FindEntry(""), -1);
    EXPECT_EQ(gob.FindEntry("misc\\cmp\\dflt.cmp"), -1);
}

TEST(Gob, InitFromCopiesHeaderAndZeroesEntries)
{
    const TGOB src = Load(MakeGob(2, {{kDataAt2, 1, "a"}, {kDataAt2 + 1, 1, "b"}}, 2));
    TGOB out;
    out.InitFrom(src);
    EXPECT_EQ(out.Header, src.Header);
    ASSERT_EQ(out.Count(), 2);
    EXPECT_EQ(out.Entries[1].Offset, 0);
    EXPECT_EQ(out.Entries[1].NameString(), "");
    // DataStart follows from the copied count, not from the zeroed entries: 16 + 2 × 136 = 288.
    EXPECT_EQ(out.DataStart(), uint64_t(kDataAt2));
}

struct BadGob {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
};

TEST(Gob, RefusesDamagedContainers)
{
    // In "directory past the end" the file is 16 + 136 = 152 bytes, while a count of 2 needs 288.
    // In "data past the end" the file is 162 bytes, and 11 bytes at 152 would end at 163. The
    // offset 20 lies before the data start at 152. Adding 0x7fffffff to 152 overflows int32, and
    // the entry must still be refused.
    const std::vector<BadGob> cases = {
        {"empty file", {}, "too short for the 16-byte header"},
        {"truncated header", std::vector<uint8_t>(15, 0), "too short for the 16-byte header"},
        {"negative count", MakeGob(-1, {}, 0), "negative entry count -1"},
        {"huge count", MakeGob(0x7fffffff, {}, 100), "not a GOB container: its header announces more entries"},
        {"directory past the end", MakeGob(2, {{0, 0, "a"}}, 0), "more entries than a file of 152 bytes can hold"},
        {"data past the end", MakeGob(1, {{16 + 136, 11, "mat\\a.mat"}}, 10),
         "entry \"mat\\a.mat\": data (11 bytes at offset 152) runs past the end"},
        {"negative offset", MakeGob(1, {{-4, 1, "x"}}, 10), "entry \"x\": data offset -4"},
        {"offset into the directory", MakeGob(1, {{20, 1, "x"}}, 10), "inside the container's header"},
        {"negative length", MakeGob(1, {{152, -1, "x"}}, 10), "negative length -1"},
        {"offset + length overflow", MakeGob(1, {{152, 0x7fffffff, "x"}}, 10), "runs past the end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Load(c.bytes);
            ADD_FAILURE() << "accepted";
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // rfind starting at position 0 only tests whether the message starts with the file
            // name.
            EXPECT_EQ(std::string(e.what()).rfind("test.gob: ", 0), 0u) << e.what();
        }
    }
}

TEST(Gob, EmptyEntriesMayPointAnywhere)
{
    // With a length of zero the offset -5 is accepted, while -4 with a length of 1 was refused.
    const TGOB gob = Load(MakeGob(1, {{-5, 0, "x"}}, 0));
    EXPECT_EQ(gob.Entries[0].Offset, -5);
}

TEST(GobRealData, SmallContainersLoadAndJunkIsRefused)
{
    TEXMEND_REQUIRE_REALDATA();
    const auto dir = RealData() / "gob" / "gorc_tests";
    TGOB one;
    // This overload opens the container by path instead of taking a source.
    one.LoadDirectory(PathToUtf8(dir / "onefile.gob"));
    ASSERT_EQ(one.Count(), 1);
    EXPECT_EQ(one.Entries[0].NameString(), "test.txt");
    EXPECT_EQ(one.Entries[0].Length, 1);
    for (const char* name : {"threefiles.gob", "structured.gob", "empty.gob"}) {
        TGOB g;
        EXPECT_NO_THROW(g.LoadDirectory(PathToUtf8(dir / name))) << name;
    }
    TGOB junk;
    try {
        junk.LoadDirectory(PathToUtf8(dir / "junk.gob"));
        ADD_FAILURE() << "junk.gob accepted";
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("junk.gob: not a game container Texmend can rewrite"), std::string::npos)
            << e.what();
    }
}

TEST(GobFiles, MissingFileAndFolderGiveIoErrors)
{
    TGOB g;
    // A missing file and a folder given as the path are both reported as IoError, not as
    // FormatError.
    EXPECT_THROW(g.LoadDirectory("/nonexistent/Res2.gob"), IoError);
    EXPECT_THROW(g.LoadDirectory(PathToUtf8(std::filesystem::temp_directory_path())), IoError);
}

}  // namespace
