// Hostile containers: every header and directory field at its limits, and
// things that are not a container file at all. texmend-cli refuses each with
// exit status 1 and a message that names the container, the entry where there
// is one, and the problem, and the folder is left byte for byte as it was.
// Broken materials in a sound container are copied as they were and named,
// and the rest is converted.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <functional>

#include "CliRunner.h"
#include "formats/ByteSource.h"
#include "formats/LEC_GOB.h"
#include "formats/LEC_MAT.h"
#include "SampleEntries.h"
#include "TestContainers.h"

namespace texmend::reliability {
namespace {

using samplegen::ContainerBuilder;

struct HostileCase {
    std::string name;
    std::function<void(const fs::path& container)> make;
    std::vector<std::string> expected;  // each must appear in the message
};

void PrintTo(const HostileCase& c, std::ostream* out)
{
    *out << c.name;
}

std::function<void(const fs::path&)> Bytes(std::vector<uint8_t> bytes)
{
    return [bytes](const fs::path& container) { WriteBytes(container, bytes); };
}

size_t IndexOf(const ContainerBuilder& b, const std::string& name)
{
    for (size_t i = 0; i < b.EntryCount(); ++i) {
        if (b.Name(i) == name)
            return i;
    }
    throw std::logic_error("no entry " + name);
}

// The small container with one word of the directory entry of
// "misc\note.txt" (field 0: Offset, 1: Length) replaced.
HostileCase DirectoryField(std::string name, int field, std::function<int32_t(size_t fileSize)> value,
                           std::vector<std::string> expected)
{
    const ContainerBuilder b = SmallJediKnightContainer();
    std::vector<uint8_t> bytes = b.Build();
    Put32(bytes, DirectoryEntry(IndexOf(b, "misc\\note.txt")) + 4 * size_t(field), value(bytes.size()));
    expected.insert(expected.begin(), "entry \"misc\\note.txt\"");
    return {std::move(name), Bytes(bytes), std::move(expected)};
}

// The small container with Count replaced.
HostileCase CountField(std::string name, std::function<int32_t(size_t fileSize)> value,
                       std::vector<std::string> expected)
{
    std::vector<uint8_t> bytes = SmallJediKnightContainer().Build();
    Put32(bytes, 12, value(bytes.size()));
    return {std::move(name), Bytes(bytes), std::move(expected)};
}

// The colormaps, then `material` under `entryName`, then another entry.
std::vector<uint8_t> WithMaterial(const std::vector<uint8_t>& material, const std::string& entryName = "mat\\01bad.mat")
{
    ContainerBuilder b = JediKnightColormaps();
    b.Add(entryName, material);
    b.Add("misc\\after.txt", std::vector<uint8_t>(64, 'a'));
    return b.Build();
}

// A one-texture material (16 x 8, 3 levels) with one word patched; the
// texture header starts at 76 + 40.
HostileCase MaterialField(std::string name, size_t offset, int32_t value, std::vector<std::string> expected,
                          std::vector<uint8_t> material = TextureMat(16, 8, 3))
{
    Put32(material, offset, value);
    expected.insert(expected.begin(), "mat\\01bad.mat: ");
    return {std::move(name), Bytes(WithMaterial(material)), std::move(expected)};
}

constexpr size_t kTextureHeader = 76 + 40;

std::vector<HostileCase> Cases()
{
    std::vector<HostileCase> cases;
    auto add = [&](HostileCase c) { cases.push_back(std::move(c)); };
    const std::string notGob = "not a GOB container";

    // The file and its header.
    add({"EmptyFile", Bytes({}), {notGob, "0 bytes is too short for the 16-byte header"}});
    add({"HeaderCutShort", Bytes(std::vector<uint8_t>(15, 'G')), {notGob, "15 bytes is too short"}});
    add(CountField("CountMinusOne", [](size_t) { return -1; }, {notGob, "negative entry count -1"}));
    add(CountField("CountMostNegative", [](size_t) { return INT_MIN; }, {"negative entry count -2147483648"}));
    add(CountField("CountLargest", [](size_t) { return INT_MAX; },
                   {notGob, "its header announces more entries than a file of"}));
    add(CountField("CountOneEntryPastTheFile", [](size_t size) { return int32_t((size - 16) / 136 + 1); },
                   {notGob, "more entries than a file of", "bytes can hold"}));
    // 16 + 136 x Count passes 2^32: a 32-bit product would wrap to a small size.
    add(CountField("CountWhoseDirectoryWraps32Bits", [](size_t) { return 31580642; },
                   {notGob, "more entries than a file of"}));
    // A container of no entries holds nothing to convert and is left as it is
    // (the conversion tests show it).

    // Directory entries pointing anywhere but at their data.
    const std::string inside = "lies inside the container's header or directory";
    const std::string pastEnd = "runs past the end of the file";
    add(DirectoryField("OffsetNegative", 0, [](size_t) { return -5; }, {"data offset -5 " + inside}));
    add(DirectoryField("OffsetMostNegative", 0, [](size_t) { return INT_MIN; }, {inside}));
    add(DirectoryField("OffsetZero", 0, [](size_t) { return 0; }, {"data offset 0 " + inside}));
    add(DirectoryField("OffsetIntoTheDirectory", 0, [](size_t) { return 16 + 136; }, {"data offset 152 " + inside}));
    add(DirectoryField("OffsetPastTheEnd", 0, [](size_t size) { return int32_t(size + 100); }, {pastEnd}));
    add(DirectoryField("OffsetLargest", 0, [](size_t) { return INT_MAX; }, {"at offset 2147483647", pastEnd}));
    add(DirectoryField("LengthNegative", 1, [](size_t) { return -1; }, {"negative length -1"}));
    add(DirectoryField("LengthMostNegative", 1, [](size_t) { return INT_MIN; }, {"negative length -2147483648"}));
    add(DirectoryField("LengthLargest", 1, [](size_t) { return INT_MAX; }, {"2147483647 bytes", pastEnd}));
    {
        // One byte more than the file holds after the entry's offset.
        const ContainerBuilder b = SmallJediKnightContainer();
        std::vector<uint8_t> bytes = b.Build();
        const TGOBEntry e = b.Directory().Entries[IndexOf(b, "misc\\note.txt")];
        Put32(bytes, DirectoryEntry(IndexOf(b, "misc\\note.txt")) + 4, int32_t(bytes.size()) - e.Offset + 1);
        add({"LengthOneBytePastTheEnd", Bytes(bytes), {"entry \"misc\\note.txt\"", pastEnd}});
    }
    {
        // Offset + Length passes 2^31: a 32-bit sum would wrap negative.
        const ContainerBuilder b = SmallJediKnightContainer();
        std::vector<uint8_t> bytes = b.Build();
        Put32(bytes, DirectoryEntry(IndexOf(b, "misc\\note.txt")), INT_MAX - 8);
        Put32(bytes, DirectoryEntry(IndexOf(b, "misc\\note.txt")) + 4, INT_MAX);
        add({"OffsetPlusLengthWraps32Bits", Bytes(bytes), {"entry \"misc\\note.txt\"", pastEnd}});
    }

    // Colormaps.
    {
        ContainerBuilder b;
        const ContainerBuilder all = JediKnightColormaps();
        for (size_t i = 0; i < all.EntryCount(); ++i) {
            if (all.Name(i) != "misc\\cmp\\15Maw.cmp")
                b.Add(all.Name(i), all.Data(i));
        }
        b.Add("mat\\01wall.mat", TextureMat(16, 8, 3));  // something to convert
        add({"ColormapMissing", Bytes(b.Build()), {"colormap \"misc\\cmp\\15Maw.cmp\" of level 14 is missing"}});
    }
    {
        ContainerBuilder b;
        const ContainerBuilder all = JediKnightColormaps();
        for (size_t i = 0; i < all.EntryCount(); ++i) {
            std::vector<uint8_t> data = all.Data(i);
            if (all.Name(i) == "misc\\cmp\\09Fuel.cmp")
                data.resize(831);
            b.Add(all.Name(i), data);
        }
        b.Add("mat\\01wall.mat", TextureMat(16, 8, 3));
        add({"ColormapOneByteShort",
             Bytes(b.Build()),
             {"colormap \"misc\\cmp\\09Fuel.cmp\" holds 831 bytes, fewer than the 832"}});
    }

    // Not the games' own header.
    std::vector<uint8_t> good = SmallJediKnightContainer().Build();
    const std::string foreign = "not a game container Texmend can rewrite: ";
    std::vector<uint8_t> signature = good;
    signature[3] = '_';
    add({"SignatureNotGob", Bytes(signature), {foreign + "it does not begin with \"GOB \""}});
    std::vector<uint8_t> version = good;
    Put32(version, 4, 0x13);
    add({"VersionNot20", Bytes(version), {foreign + "its version is 19, not 20"}});
    std::vector<uint8_t> directory = good;
    Put32(directory, 8, 0);
    add({"DirectoryNotAt12", Bytes(directory), {foreign + "its directory is said to start at offset 0, not 12"}});

    // Not a container file at all.
    add({"FolderInsteadOfAFile", [](const fs::path& c) { fs::create_directory(c); }, {"is a folder, not a file"}});
    add({"PipeInsteadOfAFile",
         [](const fs::path& c) { ASSERT_EQ(mkfifo(c.c_str(), 0644), 0); },
         {"is a pipe, not a file"}});
    add({"SymbolicLink",
         [](const fs::path& c) {
             WriteBytes(c.parent_path() / "real.gob", SmallJediKnightContainer().Build());
             fs::create_symlink("real.gob", c);
         },
         {"is a symbolic link (to \"real.gob\"); convert the file it points to instead"}});
    add({"DanglingSymbolicLink", [](const fs::path& c) { fs::create_symlink("nowhere.gob", c); }, {"no such file"}});
    return cases;
}

// Materials that cannot be read as texture materials, each in an otherwise
// sound container; `expected` parts of the run's report line.
std::vector<HostileCase> MaterialCases()
{
    std::vector<HostileCase> cases;
    auto add = [&](HostileCase c) { cases.push_back(std::move(c)); };
    {
        std::vector<uint8_t> cut = TextureMat(16, 8, 3);
        cut.resize(50);
        add({"MaterialHeaderCutShort",
             Bytes(WithMaterial(cut)),
             {"mat\\01bad.mat: ", "material header (76 bytes) runs past the end"}});
        // A name of all 128 bytes, no NUL: the message quotes exactly those.
        const std::string longName = std::string(124, 'N') + ".mat";
        add({"NameOf128BytesWithoutNul",
             Bytes(WithMaterial(cut, longName)),
             {longName + ": ", "material header (76 bytes) runs past the end"}});
    }
    add(MaterialField("TextureRecordCountLargest", 12, INT_MAX, {"2147483647 records runs past the end"}));
    add(MaterialField("RecordCountNegative", 12, -3, {"negative record count -3"}));
    {
        // Three records and three textures announced, the entry ends after the first texture.
        std::vector<uint8_t> mat = samplegen::MakeTextureMat({{4, 4, 0, 1, std::vector<uint8_t>(16, 5)},
                                                              {4, 4, 0, 1, std::vector<uint8_t>(16, 6)},
                                                              {4, 4, 0, 1, std::vector<uint8_t>(16, 7)}});
        mat.resize(76 + 3 * 40 + 24 + 16);
        add({"TexturesMissing", Bytes(WithMaterial(mat)), {"mat\\01bad.mat: ", "3 texture headers runs past the end"}});
    }
    add(MaterialField("TextureWidthNegative", kTextureHeader, -4, {"texture 0", "-4 x 8 pixels", "at least 1"}));
    add(MaterialField("TextureHeightZero", kTextureHeader + 4, 0, {"texture 0", "16 x 0 pixels", "at least 1"}));
    {
        std::vector<uint8_t> mat = TextureMat(16, 8, 1);
        Put32(mat, kTextureHeader, 65536);
        add(MaterialField("Texture65536By65536", kTextureHeader + 4, 65536,
                          {"texture 0 pixel data (4294967296 bytes) runs past the end"}, mat));
    }
    {
        std::vector<uint8_t> mat = TextureMat(16, 8, 1);
        Put32(mat, kTextureHeader, INT_MAX);
        add(MaterialField("TextureLargestByLargest", kTextureHeader + 4, INT_MAX,
                          {"texture 0 pixel data (4611686014132420609 bytes) runs past the end"}, mat));
    }
    // 64 x 64 with one level stored, 1000 announced: the levels down to 1 x 1 need 5461 bytes.
    add(MaterialField("MipCount1000", kTextureHeader + 20, 1000,
                      {"texture 0 pixel data (5461 bytes) runs past the end"}, TextureMat(64, 64, 1)));
    {
        // The entry ends 10 bytes before its texture does; the next entry's
        // data follows in the file, and must not be taken for pixels.
        ContainerBuilder b = JediKnightColormaps();
        b.Add("mat\\01bad.mat", TextureMat(16, 8, 3));
        b.Add("misc\\after.txt", std::vector<uint8_t>(64, 'a'));
        std::vector<uint8_t> bytes = b.Build();
        const size_t index = IndexOf(b, "mat\\01bad.mat");
        Put32(bytes, DirectoryEntry(index) + 4, int32_t(b.Data(index).size()) - 10);
        add({"TextureRunsPastItsEntry",
             Bytes(bytes),
             {"mat\\01bad.mat: ", "texture 0 pixel data (168 bytes) runs past the end"}});
    }
    add(MaterialField("ForeignMagic", 0, 0x2054414E, {"does not begin with \"MAT \" and version 0x32"}));
    add(MaterialField("TextureCountNegative", 16, -1, {"negative texture count -1"}));
    return cases;
}

class HostileContainerTest : public ::testing::TestWithParam<HostileCase> {};

// Refused with its problem named, and nothing changed.
TEST_P(HostileContainerTest, Refused)
{
    const HostileCase& c = GetParam();
    ScratchFolder folder;
    const fs::path container = folder.Path() / "Res2.gob";
    c.make(container);
    if (HasFatalFailure())
        return;
    const FolderPicture before = Picture(folder.Path());

    const CliResult r = RunCli({"convert", "--yes", "--quiet", "--no-skip-list", container.string()});

    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("texmend-cli: " + container.string() + ": ", 0), 0u) << r.err;
    for (const std::string& part : c.expected)
        EXPECT_NE(r.err.find(part), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    EXPECT_EQ(r.err.find("entry \""), r.err.rfind("entry \"")) << "the entry named once: " << r.err;
    EXPECT_EQ(Differences(before, Picture(folder.Path())), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileContainerTest, ::testing::ValuesIn(Cases()),
                         [](const auto& param) { return param.param.name; });

// The entry named `name` as it stands in the container `bytes`.
std::vector<uint8_t> EntryBytes(const std::vector<uint8_t>& bytes, const std::string& name)
{
    MemorySource source(bytes, "container");
    TGOB gob;
    gob.LoadDirectory(source);
    const int32_t index = gob.FindEntry(name);
    if (index < 0)
        throw std::logic_error("no entry " + name);
    const TGOBEntry& e = gob.Entries[size_t(index)];
    return std::vector<uint8_t>(bytes.begin() + e.Offset, bytes.begin() + e.Offset + e.Length);
}

class HostileMaterialTest : public ::testing::TestWithParam<HostileCase> {};

// The game draws what it can of such a material: the run copies it as it was,
// names it and its problem in one result line, and converts the rest.
TEST_P(HostileMaterialTest, CopiedAsItWasAndNamed)
{
    const HostileCase& c = GetParam();
    ScratchFolder folder;
    const fs::path container = folder.Path() / "Res2.gob";
    c.make(container);
    const std::vector<uint8_t> before = ReadBytes(container);
    const std::string entry = c.expected.front().substr(0, c.expected.front().size() - 2);

    const CliResult r = RunCli({"convert", "--yes", "--quiet", "--no-skip-list", container.string()});

    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string report = "1 material copied unchanged: " + entry + ": ";
    const size_t at = r.out.find(report);
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::string line = r.out.substr(at, r.out.find('\n', at) - at);
    for (const std::string& part : c.expected)
        EXPECT_NE(line.find(part), std::string::npos) << line;
    const std::vector<uint8_t> after = ReadBytes(container);
    EXPECT_EQ(EntryBytes(after, entry), EntryBytes(before, entry));
    EXPECT_TRUE(SameBytes(folder.Path() / "Res2.gob.bak", before));
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileMaterialTest, ::testing::ValuesIn(MaterialCases()),
                         [](const auto& param) { return param.param.name; });

// Oddities that harm nothing are converted, not refused: entries sharing their
// data (tools that store equal files once make such containers), a colour
// material announcing more records than it holds and a 16-bit material with
// a broken texture (both copied byte for byte, never read).
TEST(HarmlessOddities, AreConvertedWithEveryEntryItsOwnBytes)
{
    ContainerBuilder b = JediKnightColormaps();
    b.Add("mat\\01wall.mat", TextureMat(8, 8, 2));
    b.Add("mat\\01same.mat", {});  // pointed at 01wall.mat's data below
    b.Add("misc\\a.txt", std::vector<uint8_t>(40, 'a'));
    b.Add("misc\\b.txt", {});  // the second half of a.txt
    std::vector<uint8_t> colour = samplegen::MakeColorMat({1, 2});
    Put32(colour, 12, INT_MAX);
    b.Add("mat\\colour.mat", colour);
    samplegen::TextureSpec spec{4, 4, 0, 1, std::vector<uint8_t>(16, 3)};
    TMAT sixteen = samplegen::TextureMaterial({spec});
    sixteen.SetColorFormat565();
    sixteen.Textures[0].Data.assign(32, 7);
    std::vector<uint8_t> broken16 = samplegen::SerializeMat(sixteen);
    Put32(broken16, kTextureHeader, -1);
    b.Add("mat\\broken16.mat", broken16);

    std::vector<uint8_t> bytes = b.Build();
    const TGOB layout = b.Directory();
    const size_t wall = IndexOf(b, "mat\\01wall.mat"), same = IndexOf(b, "mat\\01same.mat");
    const size_t a = IndexOf(b, "misc\\a.txt"), half = IndexOf(b, "misc\\b.txt");
    Put32(bytes, DirectoryEntry(same), layout.Entries[wall].Offset);
    Put32(bytes, DirectoryEntry(same) + 4, layout.Entries[wall].Length);
    Put32(bytes, DirectoryEntry(half), layout.Entries[a].Offset + 20);
    Put32(bytes, DirectoryEntry(half) + 4, 20);

    ScratchFolder folder;
    const fs::path container = folder.Path() / "Res2.gob";
    WriteBytes(container, bytes);
    const CliResult r = RunCli({"convert", "--yes", "--quiet", "--no-skip-list", container.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(SameBytes(folder.Path() / "Res2.gob.bak", bytes));

    const std::vector<uint8_t> out = ReadBytes(container);
    MemorySource source(out, "new");
    TGOB gob;
    gob.LoadDirectory(source);
    auto data = [&](size_t i) {
        const TGOBEntry& e = gob.Entries[i];
        return std::vector<uint8_t>(out.begin() + e.Offset, out.begin() + e.Offset + e.Length);
    };
    EXPECT_NE(gob.Entries[wall].Offset, gob.Entries[same].Offset);
    EXPECT_EQ(data(wall), data(same));
    EXPECT_NE(data(wall), b.Data(wall));
    EXPECT_EQ(data(half), std::vector<uint8_t>(20, 'a'));
    EXPECT_EQ(data(IndexOf(b, "mat\\colour.mat")), colour);
    EXPECT_EQ(data(IndexOf(b, "mat\\broken16.mat")), broken16);
}

}  // namespace
}  // namespace texmend::reliability
