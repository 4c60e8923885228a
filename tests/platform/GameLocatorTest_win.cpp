// Game detection through the real registry, in both of its views. The keys
// are written beforehand with reg.exe (scripts/test-windows does it in a
// throwaway Wine prefix and sets TEXMEND_TEST_REGISTRY=1); elsewhere these
// tests skip rather than depend on what is installed.
#include "platform/GameLocator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace texmend {
namespace {

constexpr const char* kView32 = "32-bit registry view";
constexpr const char* kViewNative = "native registry view";

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* written = std::getenv("TEXMEND_TEST_REGISTRY");
        if (written == nullptr || std::string(written) != "1")
            GTEST_SKIP() << "the test keys are not in this registry (scripts/test-windows writes them)";
    }
};

TEST_F(RegistryTest, FindsEachGameInTheViewItsInstallerUsed)
{
    // Jedi Knight's key is only in the 32-bit view, Mysteries of the Sith's
    // only in the native one: each is found where it is, so the 32-bit view
    // really was asked for separately.
    const std::optional<GameLocation> jk = LocateGame(kJediKnightKey, {});
    ASSERT_TRUE(jk.has_value());
    EXPECT_EQ(jk->path, R"(C:\Games\Jedi Knight\Resource\Res2.gob)");
    EXPECT_EQ(jk->foundIn,
              R"(HKEY_LOCAL_MACHINE\Software\LucasArts Entertainment Company\JediKnight\v1.0, 32-bit registry view)");

    // GOG's entry names a container that is there: it comes first.
    const GameSearch search = SearchGame(kMysteriesOfTheSithKey, {});
    ASSERT_EQ(search.finds.size(), 2u);
    EXPECT_EQ(search.finds[0].foundIn, R"(HKEY_LOCAL_MACHINE\Software\GOG.com\Games\1422440177, 32-bit registry view)");
    const GameLocation& mots = search.finds[1];
    EXPECT_EQ(mots.path, "D:\\Jeux\\Myst\xC3\xA8res of the Sith \xE6\x97\xA5\xE6\x9C\xAC\\Resource\\JKMRES.GOO");
    EXPECT_EQ(
        mots.foundIn,
        R"(HKEY_LOCAL_MACHINE\Software\LucasArts Entertainment Company LLC\Mysteries of the Sith\v1.0, native registry view)");
}

// Beyond the registry keys: Jedi Knight in a second Steam library named by
// the libraryfolders.vdf of Steam's folder (HKCU SteamPath, written with
// forward slashes as Steam does, the list naming it with backslashes),
// Mysteries of the Sith through GOG's entry (in lower case) and its folder in
// C:\GOG Games, one install, and in OpenJKDF2's folder under %APPDATA% in
// lower case. The containers that exist come before the registry's paths,
// whose files are not there.
TEST_F(RegistryTest, FindsTheGamesThroughSteamPathAndAppData)
{
    const LocatorEnvironment environment = LocatorEnvironment::FromProcess();
    EXPECT_EQ(environment.steamRoots, (std::vector<std::string>{R"(c:\steam)", R"(C:\Program Files (x86)\Steam)",
                                                                R"(C:\Program Files\Steam)"}));
    EXPECT_EQ(environment.gogFolders,
              (std::vector<std::string>{R"(C:\GOG Games)", R"(C:\Program Files (x86)\GOG Galaxy\Games)"}));
    EXPECT_EQ(environment.galaxySettings, R"(C:\ProgramData\GOG.com\Galaxy\config.json)");
    const char* appData = std::getenv("APPDATA");
    ASSERT_NE(appData, nullptr);
    EXPECT_EQ(environment.dataHome, appData);

    const std::vector<GameSearch> searches = SearchGames({kJediKnightKey, kMysteriesOfTheSithKey}, environment);
    ASSERT_EQ(searches.size(), 2u);
    const GameSearch& jk = searches[0];
    ASSERT_EQ(jk.finds.size(), 2u);
    EXPECT_EQ(jk.finds[0].path, R"(C:\Steam Library 2\steamapps\common\Star Wars Jedi Knight\Resource\Res2.gob)");
    EXPECT_EQ(jk.finds[0].foundIn, R"(Steam library C:\Steam Library 2, app 32380)");
    EXPECT_EQ(jk.finds[1].path, R"(C:\Games\Jedi Knight\Resource\Res2.gob)");
    const std::string jkKey = R"(HKEY_LOCAL_MACHINE\Software\LucasArts Entertainment Company\JediKnight\v1.0, )";
    const std::string gogKey = R"(HKEY_LOCAL_MACHINE\Software\GOG.com\Games, )";
    EXPECT_EQ(jk.looked,
              (std::vector<std::string>{jkKey + kView32, jkKey + kViewNative, gogKey + kView32, gogKey + kViewNative,
                                        R"(Steam library c:\steam)", R"(Steam library C:\Steam Library 2)",
                                        R"(GOG folder C:\GOG Games)"}));

    const GameSearch& mots = searches[1];
    ASSERT_EQ(mots.finds.size(), 3u);
    EXPECT_EQ(mots.finds[0].path, R"(c:\gog games\mysteries of the sith\Resource\JKMRES.GOO)");
    EXPECT_EQ(mots.finds[0].foundIn, R"(HKEY_LOCAL_MACHINE\Software\GOG.com\Games\1422440177, 32-bit registry view)");
    const std::string engine = std::string(appData) + R"(\OpenJKDF2\openjkmots)";
    EXPECT_EQ(mots.finds[1].path, engine + R"(\Resource\JKMRES.GOO)");
    EXPECT_EQ(mots.finds[1].foundIn, "OpenJKDF2 data folder " + engine);
    EXPECT_EQ(mots.finds[2].path,
              "D:\\Jeux\\Myst\xC3\xA8res of the Sith \xE6\x97\xA5\xE6\x9C\xAC\\Resource\\JKMRES.GOO");

    // The window takes the first find of each.
    EXPECT_EQ(ReadGamePath(kJediKnightKey), jk.finds[0].path);
    EXPECT_EQ(ReadGamePath(kMysteriesOfTheSithKey), mots.finds[0].path);
}

struct KeyCase {
    const char* key;  // under HKLM\Software\Texmend Tests
    const char* what;
    const char* path;  // expected container path; nullptr: not found
    const char* view;
};

void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.key;
}

class RegistryKeyTest : public RegistryTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(RegistryKeyTest, ReadsInstallPath)
{
    const KeyCase& c = GetParam();
    SCOPED_TRACE(c.what);
    const GameKey game{std::string(R"(\Software\Texmend Tests\)") + c.key, R"(\Resource\Res2.gob)"};
    const std::optional<GameLocation> found = LocateGame(game, {});
    if (c.path == nullptr) {
        EXPECT_FALSE(found.has_value()) << found->path << " in " << found->foundIn;
        EXPECT_EQ(ReadGamePath(game), "");
        return;
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->path, c.path);
    EXPECT_EQ(found->foundIn, "HKEY_LOCAL_MACHINE" + game.key + ", " + c.view);
    EXPECT_EQ(ReadGamePath(game), c.path);
}

const KeyCase kKeyCases[] = {
    {"BothViews", "the 32-bit view is asked first", R"(C:\From 32-bit\Resource\Res2.gob)", kView32},
    {"KeyWithoutValue", "a key without the value gives the bare suffix", R"(\Resource\Res2.gob)", kViewNative},
    {"ValueBeatsKeyWithoutValue", "a value in the other view wins over a key without one",
     R"(C:\From native\Resource\Res2.gob)", kViewNative},
    {"WrongType", "a number does not name the game", nullptr, nullptr},
    {"WrongTypeThenString", "a number is passed over for a string in the other view",
     R"(C:\From native\Resource\Res2.gob)", kViewNative},
    {"Expandable", "an expandable string is taken as it stands", R"(%SystemDrive%\Games\Resource\Res2.gob)",
     kViewNative},
    {"EmptyValue", "an empty value is a value", R"(\Resource\Res2.gob)", kView32},
    {"EmbeddedNul", "a string ends at its first NUL", R"(C:\A\Resource\Res2.gob)", kView32},
    {"Missing", "no key in either view", nullptr, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Keys, RegistryKeyTest, ::testing::ValuesIn(kKeyCases),
                         [](const auto& param) { return std::string(param.param.key); });

}  // namespace
}  // namespace texmend
