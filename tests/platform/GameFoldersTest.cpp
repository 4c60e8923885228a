// GOG's and Steam's default folders of a Windows system, found without any
// registry key: a Windows tree laid out in a scratch folder, whose drive C is
// the folder itself.
#include "platform/GameLocator.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace texmend {
namespace {

using test::ScratchFolder;
using test::WriteText;

// A Windows path on drive C of `tree`.
std::string OnDriveC(const ScratchFolder& tree, std::string windowsPath)
{
    if (windowsPath.size() >= 2 && windowsPath[1] == ':')
        windowsPath = windowsPath.substr(2);
    std::replace(windowsPath.begin(), windowsPath.end(), '\\', '/');
    while (!windowsPath.empty() && windowsPath.front() == '/')
        windowsPath.erase(0, 1);
    return windowsPath.empty() ? tree.Utf8() : tree / windowsPath;
}

// A path with this system's separators only, for comparing.
std::string Normal(std::string path)
{
    if (std::filesystem::path::preferred_separator == '\\')
        std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// The finds inside the tree: on Windows the search reads the machine's
// registry too, whose keys (the Windows lane writes some) name other places.
std::vector<GameLocation> FindsIn(const GameSearch& search, const ScratchFolder& tree)
{
    std::vector<GameLocation> finds;
    for (const GameLocation& find : search.finds)
        if (find.path.starts_with(tree.Utf8()))
            finds.push_back(find);
    return finds;
}

LocatorEnvironment TreeEnvironment(const ScratchFolder& tree)
{
    const WindowsFolders folders =
        DefaultWindowsFolders("C:", R"(C:\Program Files (x86))", R"(C:\Program Files)", R"(C:\ProgramData)",
                              [&tree](const std::string& path) { return OnDriveC(tree, path); });
    LocatorEnvironment environment;
    environment.steamRoots = folders.steamRoots;
    environment.gogFolders = folders.gogFolders;
    environment.galaxySettings = folders.galaxySettings;
    return environment;
}

TEST(DefaultWindowsFolders, NamesGogsAndSteamsFolders)
{
    const WindowsFolders folders =
        DefaultWindowsFolders("D:", R"(D:\Program Files (x86))", R"(D:\Program Files)", R"(D:\ProgramData)",
                              [](const std::string& path) { return path; });
    EXPECT_EQ(folders.gogFolders,
              (std::vector<std::string>{R"(D:\GOG Games)", R"(D:\Program Files (x86)\GOG Galaxy\Games)"}));
    EXPECT_EQ(folders.steamRoots,
              (std::vector<std::string>{R"(D:\Program Files (x86)\Steam)", R"(D:\Program Files\Steam)"}));
    EXPECT_EQ(folders.galaxySettings, R"(D:\ProgramData\GOG.com\Galaxy\config.json)");

    // 32-bit Windows has one Program Files: Steam's folder is not looked in twice.
    EXPECT_EQ(DefaultWindowsFolders("C:", R"(C:\Program Files)", R"(C:\Program Files)", "",
                                    [](const std::string& path) { return path; })
                  .steamRoots,
              std::vector<std::string>{R"(C:\Program Files\Steam)"});
}

TEST(ParseGalaxyLibraries, ReadsTheLibraryAndInstallationPaths)
{
    EXPECT_EQ(ParseGalaxyLibraries(R"({ "libraryPath" : "D:\\GOG Library", "storagePath": "C:\\x",
                                       "installationPaths": [ "E:\\Games", "F:\\\u00c9t\u00e9" ] })"),
              (std::vector<std::string>{R"(D:\GOG Library)", R"(E:\Games)", "F:\\\xC3\x89t\xC3\xA9"}));
    EXPECT_EQ(ParseGalaxyLibraries(R"({"installationPaths": []})"), std::vector<std::string>{});
    EXPECT_EQ(ParseGalaxyLibraries("not json \"libraryPath\": 3"), std::vector<std::string>{});
    EXPECT_EQ(ParseGalaxyLibraries(R"({"libraryPath": "C:\\A\u00"})"), std::vector<std::string>{});
}

struct TreeCase {
    const char* name;
    std::vector<const char*> files;  // Windows paths on drive C; the containers hold "GOB "
    const char* settings;            // GOG Galaxy's config.json, or nullptr
    const char* jk;                  // the Jedi Knight container found (Windows path), or nullptr
    const char* foundIn;             // the start of where it was found, {C} standing for drive C
};

void PrintTo(const TreeCase& c, std::ostream* out)
{
    *out << c.name;
}

class WindowsTreeTest : public ::testing::TestWithParam<TreeCase> {};

TEST_P(WindowsTreeTest, FindsTheGameWithoutAnyKey)
{
    const TreeCase& c = GetParam();
    ScratchFolder tree;
    for (const char* file : c.files)
        WriteText(OnDriveC(tree, file), "GOB ");
    if (c.settings != nullptr) {
        // The settings name folders as this system writes them: {C} is drive C.
        std::string settings = c.settings;
        std::string drive = OnDriveC(tree, "");
        for (size_t at = 0; (at = drive.find('\\', at)) != std::string::npos; at += 2)
            drive.insert(at, "\\");
        settings.replace(settings.find("{C}"), 3, drive);
        WriteText(OnDriveC(tree, R"(C:\ProgramData\GOG.com\Galaxy\config.json)"), settings);
    }

    const std::vector<GameLocation> finds = FindsIn(SearchGame(kJediKnightKey, TreeEnvironment(tree)), tree);
    if (c.jk == nullptr) {
        EXPECT_TRUE(finds.empty()) << finds.front().path;
        return;
    }
    ASSERT_EQ(finds.size(), 1u) << "one install, one find";
    EXPECT_EQ(Normal(finds[0].path), OnDriveC(tree, c.jk));
    std::string foundIn = c.foundIn;
    foundIn.replace(foundIn.find("{C}"), 3, OnDriveC(tree, ""));
    EXPECT_EQ(Normal(finds[0].foundIn.substr(0, foundIn.size())), Normal(foundIn));
}

const TreeCase kTreeCases[] = {
    {"GogGames",
     {R"(C:\GOG Games\Star Wars - Jedi Knight\Resource\Res2.gob)"},
     nullptr,
     R"(C:\GOG Games\Star Wars - Jedi Knight\Resource\Res2.gob)",
     "GOG folder {C}"},
    {"GalaxyGames",
     {R"(C:\Program Files (x86)\GOG Galaxy\Games\Jedi Knight\Resource\Res2.gob)"},
     nullptr,
     R"(C:\Program Files (x86)\GOG Galaxy\Games\Jedi Knight\Resource\Res2.gob)",
     "GOG folder {C}"},
    {"GalaxyLibraryFromItsSettings",
     {R"(C:\My Games\GOG\JK\Resource\Res2.gob)"},
     R"({"libraryPath": "{C}/My Games/GOG"})",
     R"(C:\My Games\GOG\JK\Resource\Res2.gob)",
     "GOG Galaxy library {C}/My Games/GOG"},
    {"SteamDefaultFolder",
     {R"(C:\Program Files (x86)\Steam\steamapps\common\Jedi Knight\Resource\Res2.gob)"},
     nullptr,
     nullptr,
     ""},  // no app manifest: not Steam's install
    {"OnlyTheOtherGame", {R"(C:\GOG Games\Mysteries of the Sith\Resource\JKMRES.GOO)"}, nullptr, nullptr, ""},
    {"NothingInstalled", {}, nullptr, nullptr, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, WindowsTreeTest, ::testing::ValuesIn(kTreeCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Steam's default folder without SteamPath: its app manifest names the game's folder.
TEST(WindowsTree, FindsSteamsDefaultFolderByItsManifest)
{
    ScratchFolder tree;
    const std::string steam = OnDriveC(tree, R"(C:\Program Files (x86)\Steam)");
    WriteText(
        steam + "/steamapps/appmanifest_32380.acf",
        R"("AppState" { "appid" "32380" "name" "Star Wars Jedi Knight: Dark Forces II" "installdir" "Jedi Knight" })");
    WriteText(steam + "/steamapps/common/Jedi Knight/Resource/Res2.gob", "GOB ");
    const std::vector<GameLocation> finds = FindsIn(SearchGame(kJediKnightKey, TreeEnvironment(tree)), tree);
    ASSERT_EQ(finds.size(), 1u);
    EXPECT_EQ(Normal(finds[0].path), Normal(steam + "/steamapps/common/Jedi Knight/Resource/Res2.gob"));
    EXPECT_EQ(finds[0].foundIn, "Steam library " + steam + ", app 32380");
}

// The same folder named by two places (a Galaxy library that is also GOG's
// default folder) is looked in, and its game listed, once.
TEST(WindowsTree, ListsAFolderNamedTwiceOnce)
{
    ScratchFolder tree;
    WriteText(OnDriveC(tree, R"(C:\GOG Games\JK\Resource\Res2.gob)"), "GOB ");
    std::string library = OnDriveC(tree, R"(C:\GOG Games)");
    std::replace(library.begin(), library.end(), '\\', '/');
    WriteText(OnDriveC(tree, R"(C:\ProgramData\GOG.com\Galaxy\config.json)"), R"({"libraryPath": ")" + library + "\"}");
    const GameSearch search = SearchGame(kJediKnightKey, TreeEnvironment(tree));
    EXPECT_EQ(FindsIn(search, tree).size(), 1u);
    EXPECT_EQ(std::count_if(search.looked.begin(), search.looked.end(),
                            [](const std::string& place) { return place.starts_with("GOG"); }),
              1);
}

}  // namespace
}  // namespace texmend
