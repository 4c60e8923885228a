// texmend-cli info: the directory and the materials' summary, read only.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CliHarness.h"
#include "SampleEntries.h"

namespace texmend::cli::test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Entries of known sizes: the data starts at 16 + 8 * 136 = 1104.
std::vector<uint8_t> InfoContainer()
{
    using namespace samplegen;
    // Entries are added in order, so they take indices 0 to 7. Each entry's data follows the one
    // before it, starting at 1104. For example 1104 + 156 = 1260 for mat\hud.mat, and 1260 + 182 =
    // 1442 for mat\red.mat.
    ContainerBuilder b;
    // 76 + 40 + 24 + 16 = 156 bytes, 16 pixels.
    b.Add("mat\\01wall.mat", MakeTextureMat({TextureSpec{4, 4, 0, 1, std::vector<uint8_t>(16, 20)}}));
    // Already 16-bit: 76 + 40 + 24 + 2 * 21 = 182 bytes, 21 pixels in 3 levels.
    TMAT hud = TextureMaterial({TextureSpec{4, 4, 0, 3, std::vector<uint8_t>(16, 30)}});
    // Setting the 565 colour format is what puts this material under "1 at 16 bits per pixel" in
    // the summary.
    hud.SetColorFormat565();
    // 42 bytes are 2 bytes for each of 4x4 + 2x2 + 1x1 = 21 pixels in its 3 levels. This gives the
    // 182-byte length in the listing.
    hud.Textures[0].Data.assign(42, 0x5A);
    b.Add("mat\\hud.mat", SerializeMat(hud));
    b.Add("mat\\red.mat", MakeColorMat({40, 41}));  // 76 + 2 * 24 = 124 bytes
    // With MatType 1 and no records, the summary counts this material as "1 other".
    TMAT other;  // a material of a type the conversion does not know: its header alone
    other.Header.Word0 = kMatMagic;
    other.Header.Word1 = kMatVersion;
    other.Header.MatType = 1;
    b.Add("mat\\odd.MAT", SerializeMat(other));  // 76 bytes
    std::vector<uint8_t> broken = MakeTextureMat({TextureSpec{4, 4, 0, 1, std::vector<uint8_t>(16, 20)}});
    // Cut to 100 bytes, this entry is the one the listing reports as entry 4 that cannot be
    // converted. The summary counts it as the "1 cannot be converted", and its pixels are left out
    // of the texture totals.
    broken.resize(100);  // ends inside its record
    b.Add("mat\\bad.mat", broken);
    // This entry is not a material, so it is listed but not counted among the 5 materials.
    b.Add("misc\\note.txt", {'h', 'i', '\n'});
    // A zero-length entry shares offset 1745 with the entry after it.
    b.AddEmpty("mat\\zero.mat");
    // The control character in this name is printed as '?' in the listing.
    b.Add("misc\\bell\a.txt", {'d', 'i', 'n', 'g'});
    return b.Build();
}

// info must exit 0 even though one material is broken. The 37 pixels are 16 from 01wall plus 21
// from hud; the broken material adds none.
TEST(CliInfo, ListsTheDirectoryAndSumsUpTheMaterials)
{
    ScratchFolder folder;
    WriteBytes(folder.File("Res2.gob"), InfoContainer());
    // The snapshot taken before the run shows that info writes nothing into the folder.
    const FolderSnapshot before = Snapshot(folder.Path());
    const ProgramRun r = RunCli(folder.Path(), {"info", "Res2.gob"});
    EXPECT_EQ(r.exitCode, 0) << "a run copies what it cannot convert and goes on";
    EXPECT_EQ(r.err, "");

    // Only the start of the output is pinned here: the directory rows and the one line for the
    // material that cannot be converted.
    const std::string listing =
        "Res2.gob: 8 entries\n"
        " index     offset     length  name\n"
        "     0       1104        156  mat\\01wall.mat\n"
        "     1       1260        182  mat\\hud.mat\n"
        "     2       1442        124  mat\\red.mat\n"
        "     3       1566         76  mat\\odd.MAT\n"
        "     4       1642        100  mat\\bad.mat\n"
        "     5       1742          3  misc\\note.txt\n"
        "     6       1745          0  mat\\zero.mat\n"
        "     7       1745          4  misc\\bell?.txt\n"
        "entry 4 cannot be converted (a run copies it unchanged): mat\\bad.mat: 1 records runs past the end";
    const std::string summary =
        "Materials: 5 (3 texture, 1 colour, 1 other); 1 cannot be converted and would be copied unchanged\n"
        "Texture materials: 2 at 8 bits per pixel, 1 at 16 bits per pixel\n"
        "Textures: 2, 37 pixels in all mipmap levels\n";
    EXPECT_THAT(r.out, StartsWith(listing));
    // This length check stops substr from throwing when the output is shorter than the summary.
    ASSERT_GE(r.out.size(), summary.size());
    // Together with the newline count, this pins the whole output. The listing gives 10 lines, the
    // unconvertible material 1 and the summary 3, which makes 14, so nothing else is printed
    // between them.
    EXPECT_EQ(r.out.substr(r.out.size() - summary.size()), summary) << r.out;
    // The material that cannot be converted takes one line of its own.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 14) << r.out;
    EXPECT_EQ(Snapshot(folder.Path()), before);
}

// Res1hi.gob sits beside Res2.gob in Resource. Its upper-case MAT\01WALL.MAT still counts, so name
// matching here ignores case, giving 2 materials.
TEST(CliInfo, NamesTheMaterialsTheGameTakesFromAnEarlierContainer)
{
    ScratchFolder folder;
    fs::create_directory(folder.Path() / "Resource");
    samplegen::ContainerBuilder hi;
    hi.Add("MAT\\01WALL.MAT", samplegen::MakeColorMat({1}));
    hi.Add("mat\\10grate.mat", samplegen::MakeColorMat({2}));
    hi.WriteFile(folder.File("Resource/Res1hi.gob"));
    WriteBytes(folder.File("Resource/Res2.gob"), SmallJediKnightContainer());

    const ProgramRun r = RunCli(folder.Path(), {"info", "Resource/Res2.gob"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.out, EndsWith(" pixels in all mipmap levels\n2 materials stay as they were in the game, which "
                                "shows the copies in Res1hi.gob instead\n"));
    // Res1hi.gob's own materials are the ones the game shows.
    EXPECT_THAT(RunCli(folder.Path(), {"info", "Resource/Res1hi.gob"}).out, EndsWith(" pixels in all mipmap levels\n"));
}

TEST(CliInfo, ASoundContainerExitsZero)
{
    ScratchFolder folder;
    WriteBytes(folder.File("Res2.gob"), SmallJediKnightContainer());
    const ProgramRun r = RunCli(folder.Path(), {"info", "Res2.gob"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.err, "");
    // The small Jedi Knight container holds two texture materials and one colour material.
    EXPECT_THAT(r.out, HasSubstr("(2 texture, 1 colour, 0 other)\n"));
}

TEST(CliInfo, ABrokenOrMissingContainerIsAnError)
{
    ScratchFolder folder;
    std::vector<uint8_t> truncated = InfoContainer();
    // At 500 bytes the file is shorter than the 1104 bytes the directory needs.
    truncated.resize(500);  // the directory runs past the end
    WriteBytes(folder.File("Res2.gob"), truncated);
    std::vector<uint8_t> foreign = InfoContainer();
    // Byte 4 is read as the container's version. The message quotes 21 against the 20 it accepts.
    foreign[4] = 21;  // a version the game does not read
    WriteBytes(folder.File("foreign.gob"), foreign);
    const std::pair<const char*, const char*> cases[] = {
        {"Res2.gob", "not a GOB container"},
        {"missing.gob", "missing.gob: no such file\n"},  // as convert, restore and preview say
        {"foreign.gob", "not a game container Texmend can rewrite: its version is 21, not 20"},
    };
    for (const auto& [container, says] : cases) {
        const ProgramRun r = RunCli(folder.Path(), {"info", container});
        EXPECT_EQ(r.exitCode, 1) << container;
        EXPECT_EQ(r.out, "") << container;
        // Every failure is one line on stderr, starting with the container's name, and nothing
        // goes to stdout.
        EXPECT_THAT(r.err, StartsWith(std::string("texmend-cli: ") + container + ": ")) << container;
        EXPECT_THAT(r.err, HasSubstr(says)) << container;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

}  // namespace
}  // namespace texmend::cli::test
