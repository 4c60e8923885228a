/*
 * Tests ContainerBuilder by building containers in memory and reading them back with TGOB. A
 * container is a header, one directory record per entry, then the entries' data. The expected
 * offsets come from a 16-byte header and 136 bytes per directory entry. LayOutDirectory is
 * exercised on its own against the 32-bit offset limit.
 */
#include "ContainerBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <stdexcept>

#include "formats/ByteIO.h"
#include "formats/ByteSource.h"
#include "common/Errors.h"
#include "TestFiles.h"

namespace texmend::samplegen {
namespace {

std::vector<uint8_t> Bytes(std::string_view s)
{
    return {s.begin(), s.end()};
}

std::string NameBytes(const TGOBEntry& e)
{
    return std::string(e.Name.begin(), e.Name.end());
}

TGOB LoadFromMemory(const std::vector<uint8_t>& bytes)
{
    MemorySource source(bytes, "built.gob");
    TGOB gob;
    gob.LoadDirectory(source);
    return gob;
}

// Three entries: data, an empty entry in the middle, and a name carrying
// bytes after its NUL.
ContainerBuilder ThreeEntries()
{
    ContainerBuilder b;
    b.Add("misc\\cmp\\dflt.cmp", Bytes("palette!"));
    b.AddEmpty("misc\\empty.txt");
    // The explicit length keeps both the embedded NUL and the literal's terminating NUL: 14 name
    // bytes followed by "\0junk\0", 20 in all.
    b.Add(std::string("mat\\01wall.mat\0junk", 20), Bytes("abc"));
    return b;
}

TEST(ContainerBuilder, LaysOutHeaderDirectoryAndDataBackToBack)
{
    const std::vector<uint8_t> gobBytes = ThreeEntries().Build();
    // Three entries give 16 + 408 = 424, and the whole file is 424 + 8 + 3 = 435 bytes.
    const uint64_t dataStart = 16 + 136 * 3;
    ASSERT_EQ(gobBytes.size(), dataStart + 8 + 3);

    // The games' header words, then Count.
    EXPECT_EQ(std::memcmp(gobBytes.data(), "GOB ", 4), 0);
    EXPECT_EQ(LoadI32LE(gobBytes.data() + 4), 0x14);
    EXPECT_EQ(LoadI32LE(gobBytes.data() + 8), 0x0C);
    EXPECT_EQ(LoadI32LE(gobBytes.data() + 12), 3);

    const TGOB gob = LoadFromMemory(gobBytes);
    ASSERT_EQ(gob.Count(), 3);
    EXPECT_EQ(gob.Entries[0].Offset, int32_t(dataStart));
    EXPECT_EQ(gob.Entries[0].Length, 8);
    // An entry without data sits where its data would begin: at the next one.
    EXPECT_EQ(gob.Entries[1].Length, 0);
    EXPECT_EQ(gob.Entries[1].Offset, int32_t(dataStart + 8));
    EXPECT_EQ(gob.Entries[2].Offset, int32_t(dataStart + 8));
    EXPECT_EQ(gob.Entries[2].Length, 3);

    EXPECT_EQ(std::string(gobBytes.begin() + int64_t(dataStart), gobBytes.begin() + int64_t(dataStart) + 8),
              "palette!");
    EXPECT_EQ(std::string(gobBytes.end() - 3, gobBytes.end()), "abc");

    // The name ends at its NUL; the bytes after it are kept in the directory.
    EXPECT_EQ(gob.Entries[2].NameString(), "mat\\01wall.mat");
    EXPECT_EQ(NameBytes(gob.Entries[2]).substr(14, 6), std::string("\0junk\0", 6));
    // FindEntry also matches the name in other letter case.
    EXPECT_EQ(gob.FindEntry("MAT\\01WALL.MAT"), 2);
}

TEST(ContainerBuilder, ReversedOrderPutsTheLastEntrysDataFirst)
{
    const ContainerBuilder b = ThreeEntries();
    const std::vector<uint8_t> bytes = b.Build(DataOrder::Reversed);
    const TGOB gob = LoadFromMemory(bytes);
    const int32_t dataStart = 16 + 136 * 3;
    // Reversed, the last entry's 3 bytes start at 424. The empty entry and entry 0 then both start
    // at 427.
    EXPECT_EQ(gob.Entries[2].Offset, dataStart);
    EXPECT_EQ(gob.Entries[1].Offset, dataStart + 3);
    EXPECT_EQ(gob.Entries[0].Offset, dataStart + 3);
    // Whatever the order, each entry's data is found through its offset.
    for (size_t i = 0; i < b.EntryCount(); ++i) {
        const auto& e = gob.Entries[i];
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + e.Offset, bytes.begin() + e.Offset + e.Length), b.Data(i))
            << b.Name(i);
    }
}

TEST(ContainerBuilder, EmptyContainerIsTheHeaderAlone)
{
    ContainerBuilder b;
    // The 12-byte preamble takes the place of the header's first three words. The count that
    // follows it is 0.
    b.SetPreamble({'J', 'U', 'N', 'K', 1, 2, 3, 4, 5, 6, 7, 8});
    const std::vector<uint8_t> bytes = b.Build();
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(std::memcmp(bytes.data(), "JUNK\1\2\3\4\5\6\7\x08", 12), 0);
    EXPECT_EQ(LoadI32LE(bytes.data() + 12), 0);
}

TEST(ContainerBuilder, NamesUpTo128BytesOnly)
{
    const std::string full(128, 'a');
    ContainerBuilder b;
    b.Add(full, Bytes("x"));
    const TGOB gob = LoadFromMemory(b.Build());
    EXPECT_EQ(gob.Entries[0].NameString(), full);  // no room for a NUL: all 128 bytes
    EXPECT_THROW(b.Add(full + "a", {}), std::invalid_argument);
    EXPECT_THROW(b.AddEmpty(full + "a"), std::invalid_argument);
}

TEST(ContainerBuilder, RefusesContainersPastThe32BitOffsets)
{
    constexpr uint64_t kMax = uint64_t(std::numeric_limits<int32_t>::max());
    // Two entries put the data start at 288. Lengths kMax - 298 and 10 end at 288 + kMax - 288 =
    // kMax exactly; one byte more goes past it.
    const uint64_t start = 16 + 136 * 2;
    // Ending exactly at the largest offset is still addressable.
    EXPECT_NO_THROW(LayOutDirectory(GobPreamble(), {"a", "b"}, {kMax - start - 10, 10}));
    EXPECT_THROW(LayOutDirectory(GobPreamble(), {"a", "b"}, {kMax - start - 10, 11}), Error);
    // Two lengths for one name is a caller error, reported apart from the format limit.
    EXPECT_THROW(LayOutDirectory(GobPreamble(), {"a"}, {1, 2}), std::invalid_argument);
}

TEST(ContainerBuilder, WrittenFileLoadsFromDisk)
{
    test::ScratchFolder folder;
    const std::string path = folder.File("three.gob");
    ThreeEntries().WriteFile(path);
    TGOB gob;
    gob.LoadDirectory(path);
    EXPECT_EQ(gob.Count(), 3);
    // The written file must equal what Build returns.
    EXPECT_EQ(ReadBytes(path), ThreeEntries().Build());
}

}  // namespace
}  // namespace texmend::samplegen
