// The game reads its Resource folder's containers in name order and takes a
// file from the first that holds it: the materials a later container holds
// under the same names stay as they were in the game.
#include <gtest/gtest.h>

#include "ContainerBuilder.h"
#include "ConversionTestUtil.h"
#include "conversion/ShadowedMaterials.h"
#include "SampleEntries.h"

using namespace texmend;
using namespace texmend::test;
using namespace texmend::samplegen;

namespace {

// Every name gets the same one-colour material, since only the names matter to shadowing.
void WriteContainer(const fs::path& path, const std::vector<std::string>& names)
{
    ContainerBuilder b;
    for (const std::string& name : names)
        b.Add(name, MakeColorMat({1}));
    b.WriteFile(path.string());
}

// Reduces paths to file names, so the lists do not depend on where the scratch folder is.
std::vector<std::string> FileNames(const std::vector<std::string>& paths)
{
    std::vector<std::string> names;
    for (const std::string& p : paths)
        names.push_back(fs::path(p).filename().string());
    return names;
}

TEST(ShadowedMaterials, EarlierContainersOfTheResourceFolderWin)
{
    ScratchFolder folder;
    const fs::path resource = folder.Path() / "Resource";
    fs::create_directory(resource);
    // Names differ in case on purpose: MAT\A.MAT here shadows Res2's mat\a.mat, so names are
    // matched without regard to case.
    WriteContainer(resource / "Res1hi.gob", {"MAT\\A.MAT", "mat\\b.mat", "misc\\x.txt"});
    WriteContainer(resource / "res1low.GOB", {"mat\\b.mat", "mat\\c.mat"});
    WriteContainer(resource / "Res2.gob", {"mat\\a.mat", "mat\\b.mat", "mat\\c.mat", "mat\\d.mat", "misc\\x.txt"});
    WriteContainer(resource / "Res3.gob", {"mat\\d.mat"});   // read after Res2.gob
    WriteContainer(resource / "_mods.gob", {"mat\\d.mat"});  // '_' comes after the capitals
    WriteContainer(resource / "Res2.gob.bak", {"mat\\d.mat"});
    WriteContainer(resource / "Res0.goo", {"mat\\d.mat"});  // another extension
    // Res1a.gob is text, and Res1dir.gob is a folder.
    WriteText((resource / "Res1a.gob").string(), "not a container");
    fs::create_directory(resource / "Res1dir.gob");

    // The text file Res1a.gob is listed, while the folder, the .bak and the .goo are not. Order
    // ignores case as if every letter were a capital, so res1low.GOB sorts among the Res files and
    // _mods.gob last.
    EXPECT_EQ(
        FileNames(ResourceContainers((resource / "Res2.gob").string())),
        (std::vector<std::string>{"Res1a.gob", "Res1hi.gob", "res1low.GOB", "Res2.gob", "Res3.gob", "_mods.gob"}));

    // Res1hi.gob takes a and b. Of res1low.GOB's entries b is already taken, so it gives only c. d
    // appears only in later containers, and misc\x.txt is not a material.
    const std::vector<ShadowingContainer> shadowed = ShadowedMaterials((resource / "Res2.gob").string());
    ASSERT_EQ(shadowed.size(), 2u);
    EXPECT_EQ(fs::path(shadowed[0].path).filename(), "Res1hi.gob");
    // Names come in the spelling of the container asked about, not Res1hi.gob's capitals.
    EXPECT_EQ(shadowed[0].materials, (std::vector<std::string>{"mat\\a.mat", "mat\\b.mat"}));
    EXPECT_EQ(fs::path(shadowed[1].path).filename(), "res1low.GOB");
    EXPECT_EQ(shadowed[1].materials, (std::vector<std::string>{"mat\\c.mat"}));
    // The count, 3, is the sum over containers, each named with its own count in brackets.
    EXPECT_EQ(ShadowedMaterialsReport(shadowed),
              "3 materials stay as they were in the game, which shows the copies "
              "in Res1hi.gob (2) and res1low.GOB (1) instead");

    // Res1hi.gob's copies are the ones the game shows.
    EXPECT_TRUE(ShadowedMaterials((resource / "Res1hi.gob").string()).empty());
    // res1low.GOB's b is shadowed by Res1hi.gob, while its c is the first copy.
    const std::vector<ShadowingContainer> low = ShadowedMaterials((resource / "res1low.GOB").string());
    ASSERT_EQ(low.size(), 1u);
    EXPECT_EQ(ShadowedMaterialsReport(low),
              "1 material stays as it was in the game, which shows the copy in Res1hi.gob instead");
}

// Only a folder named Resource counts, in any case: the same files under Episode shadow nothing. A
// container that is missing, and a report of nothing, give empty results.
TEST(ShadowedMaterials, OnlyTheResourceFolderCounts)
{
    ScratchFolder folder;
    for (const char* name : {"Episode", "RESOURCE"}) {
        const fs::path dir = folder.Path() / name;
        fs::create_directory(dir);
        WriteContainer(dir / "Res1hi.gob", {"mat\\a.mat"});
        WriteContainer(dir / "Res2.gob", {"mat\\a.mat"});
    }
    EXPECT_TRUE(ResourceContainers((folder.Path() / "Episode" / "Res2.gob").string()).empty());
    EXPECT_TRUE(ShadowedMaterials((folder.Path() / "Episode" / "Res2.gob").string()).empty());
    EXPECT_EQ(ShadowedMaterials((folder.Path() / "RESOURCE" / "Res2.gob").string()).size(), 1u);
    EXPECT_TRUE(ShadowedMaterials((folder.Path() / "RESOURCE" / "Missing.gob").string()).empty());
    EXPECT_EQ(ShadowedMaterialsReport({}), "");
}

}  // namespace
