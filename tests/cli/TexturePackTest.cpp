// texmend-cli beside installed texture packs: convert leaves what a pack
// replaces (unless --convert-pack-textures), info and detect name the packs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "CliHarness.h"
#include "SamplePacks.h"

namespace texmend::cli::test {
namespace {

using ::testing::HasSubstr;

// Relative to the scratch folder; the JK folder is also where both packs are written.
const std::string kContainer = "JK/Resource/Res2.gob";

// A Jedi Knight folder in `folder` with the small container, a pack that
// replaces the wall (its second mipmap level with the 01narsh colormap) and
// a pack that cannot be read.
void LayOutGame(const fs::path& folder)
{
    fs::create_directories(folder / "JK" / "Resource");
    const std::string container = (folder / kContainer).string();
    WriteBytes(container, SmallJediKnightContainer());
    // The signature is built from the wall material and the 01narsh colormap as read back from the
    // written container, so jknup matches exactly that texture in it.
    const std::string signature = samplegen::PackSignature(EntryData(container, "mat\\01wall.mat"), 0, 1,
                                                           EntryData(container, "misc\\cmp\\01narsh.cmp"));
    // jknup's metadata lists that one signature, which makes the wall the single texture it
    // replaces.
    samplegen::WritePack((folder / "JK").string(), "jknup", samplegen::PackMetadataJson("jknup", {{signature}}));
    // A number where "materials" needs an array makes this pack unreadable, which produces the
    // kBrokenPack warning.
    samplegen::WritePack((folder / "JK").string(), "broken", "{\"materials\": 5}");
}

// This warning is expected from convert, info and detect alike; it gives the pack's path relative
// to the scratch folder and the JSON position of the fault.
const std::string kBrokenPack =
    "JK/jkgm/materials/broken/metadata.json: line 1, column 15: \"materials\" is not an array; the texture pack "
    "broken is passed over\n";

TEST(CliTexturePacks, ConvertLeavesWhatAPackReplacesAndSaysSo)
{
    ScratchFolder folder;
    LayOutGame(folder.Path());
    const std::vector<uint8_t> wall = EntryData((folder.Path() / kContainer).string(), "mat\\01wall.mat");
    // No --no-backup is given, so the old container is kept as .bak, as the expected result line
    // says.
    const ProgramRun r = RunCli(folder.Path(), {"convert", kContainer});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Of 3 materials, the wall is left for jknup, so only 1 texture is converted. The broken-pack
    // warning goes to standard output between the result line and the note naming the pack.
    EXPECT_EQ(r.out, "Converted " + kContainer +
                         ": of its 3 materials, 1 texture converted, 1 copied unchanged (already 16-bit or not a "
                         "texture), 0 skipped, 1 left for texture packs; the old container is " +
                         kContainer + ".bak\n" + kBrokenPack +
                         "1 texture left as it is: the texture pack jknup replaces it\n"
                         "Finished converting 3 MAT textures\n");
    // The wall entry in the rewritten container is byte-identical to the one read before
    // conversion.
    EXPECT_EQ(EntryData((folder.Path() / kContainer).string(), "mat\\01wall.mat"), wall);
    // Leaving the wall alone must not write a SkipList.txt into the working folder.
    EXPECT_FALSE(fs::exists(folder.Path() / "SkipList.txt"));
}

TEST(CliTexturePacks, TheSwitchConvertsThemAnyway)
{
    ScratchFolder folder;
    LayOutGame(folder.Path());
    const std::vector<uint8_t> wall = EntryData((folder.Path() / kContainer).string(), "mat\\01wall.mat");
    // With --convert-pack-textures, jknup is ignored and the count is back to 2 converted; the
    // expected output holds neither a pack note nor the broken-pack warning.
    const ProgramRun r = RunCli(folder.Path(), {"convert", "--convert-pack-textures", "--no-backup", kContainer});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Converted " + kContainer +
                         ": of its 3 materials, 2 textures converted, 1 copied unchanged (already 16-bit or not a "
                         "texture), 0 skipped; the old container was not kept\n"
                         "Finished converting 3 MAT textures\n");
    // The wall was converted this time, so its bytes differ.
    EXPECT_NE(EntryData((folder.Path() / kContainer).string(), "mat\\01wall.mat"), wall);
}

TEST(CliTexturePacks, InfoNamesThePacksAndWhatEachReplaces)
{
    ScratchFolder folder;
    LayOutGame(folder.Path());
    const ProgramRun r = RunCli(folder.Path(), {"info", kContainer});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr(" pixels in all mipmap levels\nTexture pack jknup replaces 1 of its textures\n" +
                                 kBrokenPack));
    // The broken-pack warning is the last thing info prints.
    EXPECT_TRUE(r.out.ends_with(kBrokenPack)) << r.out;
}

TEST(CliTexturePacks, DetectNamesThePacksOfEachGameFound)
{
    ScratchFolder folder;
    const fs::path home = folder.Path() / "home";
    // A Wine prefix in the scratch home: dosdevices/c: links to drive_c, so the registry's C:\JK
    // leads to drive_c/JK, where the game is laid out.
    const fs::path prefix = home / ".wine";
    fs::create_directories(prefix / "dosdevices");
    fs::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
    LayOutGame(prefix / "drive_c");
    // The install path sits under Wow6432Node, which is why detect is expected to report the
    // 32-bit registry view.
    WriteText((prefix / "system.reg").string(),
              "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n" +
                  RegistrySection(R"(Software\\Wow6432Node\\LucasArts Entertainment Company\\JediKnight\\v1.0)",
                                  R"("Install Path"="C:\\JK")"));
    // HomeOnly(home) is passed to the run so that detect starts from this home and its .wine
    // prefix.
    const ProgramRun r = RunCli(folder.Path(), {"detect"}, HomeOnly(home));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Detect prints the broken-pack path with the drive_c folder in front of it, since
    // kBrokenPack's path is relative to the folder that holds JK.
    EXPECT_THAT(r.out, HasSubstr("32-bit registry view\n  texture pack jknup replaces 1 of its textures\n  " +
                                 (prefix / "drive_c").string() + "/" + kBrokenPack));
}

}  // namespace
}  // namespace texmend::cli::test
