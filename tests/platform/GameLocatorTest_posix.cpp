/*
 * Tests the full game search on a scratch home: LocateGame returns one location, while SearchGame
 * and SearchGames return every find in ranked order together with the places that were looked in.
 * Machine lays out Wine, Proton, Lutris, Heroic and Bottles prefixes, Steam libraries with app
 * manifests, GOG folders and OpenJKDF2 data folders inside a ScratchFolder, and Environment()
 * points home, XDG data and config homes, Steam roots, engine variables and GOG folders into it,
 * so nothing depends on the real machine. The parameterised cases compare finds, after {root}
 * expansion, as "path | foundIn" lines. Lower-level tests cover subkey reading, path mapping,
 * prefix order, the MayHoldAnyKey text scan and the defaults read from the process.
 */
#include "platform/GameLocator.h"
#include "platform/SteamLibraries.h"
#include "ScratchFolder.h"
#include "platform/WinePrefixes.h"
#include "platform/WineRegistry.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

namespace texmend {
namespace {

using test::ScratchFolder;
using test::WriteText;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

// Section names as Wine writes them in system.reg (backslashes doubled).
constexpr const char* kJk32 = R"(Software\\Wow6432Node\\LucasArts Entertainment Company\\JediKnight\\v1.0)";
constexpr const char* kJk64 = R"(Software\\LucasArts Entertainment Company\\JediKnight\\v1.0)";
constexpr const char* kGog32 = R"(Software\\Wow6432Node\\GOG.com\\Games\\)";
// The GOG parent keys end in a doubled backslash, so a case appends an entry id to get a subkey's
// section name.
constexpr const char* kGog64 = R"(Software\\GOG.com\\Games\\)";
constexpr const char* kMots32 =
    R"(Software\\Wow6432Node\\LucasArts Entertainment Company LLC\\Mysteries of the Sith\\v1.0)";

std::string Section(const std::string& key, const std::string& values)
{
    // The header number and the #time line follow Wine's section layout; an empty values string
    // gives a key with no values, which the ranking case uses.
    return "[" + key + "] 1700000000\n#time=1d9f0e1c2b3a4d5\n" + values + "\n\n";
}

// A home folder with Wine and Proton prefixes and Steam libraries, built by each test.
class Machine {
public:
    Machine() { fs::create_directories(Home()); }

    // Root, Home and every derived path share this folder, which Expand puts in place of {root}.
    std::string Root() const { return dir_.Utf8(); }
    std::string Home() const { return dir_ / "home"; }
    std::string Wine() const { return Home() + "/.wine"; }
    std::string Steam() const { return Home() + "/.local/share/Steam"; }
    std::string Proton(const std::string& library, const std::string& app) const
    {
        return library + "/steamapps/compatdata/" + app + "/pfx";
    }

    // A prefix as wineboot leaves it: drive_c, dosdevices/c: -> ../drive_c, z: -> /.
    void Prefix(const std::string& prefix, const std::string& registry) const
    {
        fs::create_directories(prefix + "/drive_c");
        fs::create_directories(prefix + "/dosdevices");
        // A relative c: link keeps each prefix pointing at its own drive_c; a second Prefix call
        // on the same folder throws because the link already exists.
        fs::create_symlink("../drive_c", prefix + "/dosdevices/c:");
        fs::create_symlink("/", prefix + "/dosdevices/z:");
        // The version header marks the file as a registry; NotARegistryFileIsSkipped overwrites it
        // without one.
        WriteText(prefix + "/system.reg",
                  "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n" +
                      Section(R"(Software\\Wine)", R"("Version"="wine-9.0")") + registry);
    }

    void File(const std::string& path) const { WriteText(path, "GOB "); }

    // An app manifest as Steam writes it, in `library`.
    void Manifest(const std::string& library, const std::string& app, const std::string& name,
                  const std::string& installdir) const
    {
        // A manifest carrying appid, name and installdir plus a nested InstalledDepots block; the
        // game's files are then expected under steamapps/common/<installdir> of the same library.
        WriteText(library + "/steamapps/appmanifest_" + app + ".acf",
                  "\"AppState\"\n{\n\t\"appid\"\t\t\"" + app + "\"\n\t\"Universe\"\t\t\"1\"\n\t\"name\"\t\t\"" + name +
                      "\"\n\t\"StateFlags\"\t\t\"4\"\n\t\"installdir\"\t\t\"" + installdir +
                      "\"\n\t\"InstalledDepots\"\n\t{\n\t\t\"" + app +
                      "1\"\n\t\t{\n\t\t\t\"manifest\"\t\t\"42\"\n"
                      "\t\t}\n\t}\n}\n");
    }

    LocatorEnvironment Environment() const
    {
        LocatorEnvironment environment;
        environment.home = Home();
        environment.winePrefix = winePrefix;
        environment.steamRoots = {Home() + "/.steam/steam", Steam()};
        // dataHome and configHome are fixed under Home, so the running user's XDG variables never
        // reach the search; OpenJKDF2 folders are looked for under the first and Lutris settings
        // under the second.
        environment.dataHome = Home() + "/.local/share";
        environment.configHome = Home() + "/.config";
        // Maps a variable name such as OPENJKDF2_ROOT to a folder; a name present here replaces
        // that engine's per-user data folder.
        environment.engineRoots = engineRoots;
        // A single GOG folder in the home, which the Minigalaxy case fills.
        environment.gogFolders = {Home() + "/GOG Games"};
        return environment;
    }

    std::string winePrefix;
    // Public, like winePrefix, so a case's lay function can set it before Environment is read.
    std::map<std::string, std::string> engineRoots;

private:
    ScratchFolder dir_;
};

struct LocateCase {
    const char* name;
    std::function<void(Machine&)> lay;
    // Expected path with {root} standing for the test's folder; nullptr: not found.
    const char* path;
    const char* foundIn;
    // Most cases search for Jedi Knight; a case overrides this to search for Mysteries of the
    // Sith.
    const GameKey* game = &kJediKnightKey;
};

void PrintTo(const LocateCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string Expand(std::string text, const Machine& machine)
{
    const std::string mark = "{root}";
    for (size_t at; (at = text.find(mark)) != std::string::npos;)
        text.replace(at, mark.size(), machine.Root());
    return text;
}

class LocateGameTest : public ::testing::TestWithParam<LocateCase> {};

TEST_P(LocateGameTest, FindsTheContainer)
{
    const LocateCase& c = GetParam();
    Machine machine;
    c.lay(machine);
    const std::optional<GameLocation> location = LocateGame(*c.game, machine.Environment());
    if (c.path == nullptr) {
        EXPECT_FALSE(location) << location->path;
        return;
    }
    ASSERT_TRUE(location);
    EXPECT_EQ(location->path, Expand(c.path, machine));
    // A substring match lets a case pin only part of foundIn, for example just "GOG entry
    // 1422440177".
    EXPECT_THAT(location->foundIn, HasSubstr(Expand(c.foundIn, machine)));
}

const LocateCase kLocateCases[] = {
    {"ThirtyTwoBitViewWins",
     [](Machine& m) {
         // Both views hold the key; the Wow6432Node path is the one returned.
         m.Prefix(m.Wine(), Section(kJk64, R"("Install Path"="C:\\Games\\Native")") +
                                Section(kJk32, R"("Install Path"="C:\\Games\\Jedi Knight")"));
     },
     "{root}/home/.wine/drive_c/Games/Jedi Knight/Resource/Res2.gob",
     "Wine prefix {root}/home/.wine, 32-bit registry view"},
    {"NativeViewWhenNo32BitKey", [](Machine& m) { m.Prefix(m.Wine(), Section(kJk64, R"("Install Path"="C:\\JK")")); },
     "{root}/home/.wine/drive_c/JK/Resource/Res2.gob", "native registry view"},
    {"KeyAndValueNamesIgnoreCase",
     [](Machine& m) {
         m.Prefix(m.Wine(), Section(R"(SOFTWARE\\wow6432node\\lucasarts entertainment company\\JEDIKNIGHT\\V1.0)",
                                    R"("INSTALL PATH"="C:\\JK")"));
     },
     "{root}/home/.wine/drive_c/JK/Resource/Res2.gob", "32-bit registry view"},
    {"WineEscapes",
     [](Machine& m) {
         // \x00e9 is é (four digits because a hex digit follows), \101 is A,
         // \" a quote, \\ a backslash; the string ends at the unescaped quote.
         m.Prefix(m.Wine(), Section(kJk32, R"("Install Path"="C:\\D\x00e9cor \"\101\"\\x\xe9" ; comment)"));
     },
     "{root}/home/.wine/drive_c/D\xC3\xA9"
     "cor \"A\"/x\xC3\xA9/Resource/Res2.gob",
     "32-bit"},
    {"ExpandStringTakenAsWritten",
     [](Machine& m) { m.Prefix(m.Wine(), Section(kJk32, R"("Install Path"=str(2):"%SystemDrive%\\JK")")); },
     "/%SystemDrive%/JK/Resource/Res2.gob", "32-bit"},
    {"StringStoredAsHexBytes",
     [](Machine& m) {
         // "C:\J" as UTF-16LE over a continued line, then a NUL and junk after it.
         m.Prefix(m.Wine(), Section(kJk32, "\"Install Path\"=hex(2):43,00,3a,00,\\\n  5c,00,4a,00,00,00,58,00"));
     },
     "{root}/home/.wine/drive_c/J/Resource/Res2.gob", "32-bit"},
    {"StringEndsAtNul", [](Machine& m) { m.Prefix(m.Wine(), Section(kJk32, R"("Install Path"="C:\\JK\0\\junk")")); },
     "{root}/home/.wine/drive_c/JK/Resource/Res2.gob", "32-bit"},
    {"MissingValueGivesTheSuffixFromTheRoot", [](Machine& m) { m.Prefix(m.Wine(), Section(kJk32, R"("Other"="x")")); },
     "/Resource/Res2.gob", "Wine prefix {root}/home/.wine, 32-bit registry view"},
    {"ValueElsewhereBeatsAMissingValue",
     [](Machine& m) {
         m.Prefix(m.Wine(), Section(kJk32, ""));
         // The empty section in ~/.wine is a key without its value; the Proton prefix's real path
         // ranks above the "/Resource/Res2.gob" that would otherwise come back.
         m.Prefix(m.Proton(m.Steam(), "32380"), Section(kJk32, R"("Install Path"="C:\\JK")"));
     },
     "{root}/home/.local/share/Steam/steamapps/compatdata/32380/pfx/drive_c/JK/Resource/Res2.gob",
     "Proton prefix {root}/home/.local/share/Steam/steamapps/compatdata/32380/pfx"},
    {"ValueOfAnotherTypeDoesNotNameTheGame",
     [](Machine& m) { m.Prefix(m.Wine(), Section(kJk32, R"("Install Path"=dword:00000001)")); }, nullptr, nullptr},
    {"PrefixWithoutTheGameIsSkipped",
     [](Machine& m) {
         // The WINEPREFIX prefix holds only the other game's key, so it gives no find and ~/.wine
         // answers.
         m.winePrefix = m.Root() + "/other";
         m.Prefix(m.winePrefix, Section(kMots32, R"("Install Path"="C:\\MotS")"));
         m.Prefix(m.Wine(), Section(kJk32, R"("Install Path"="C:\\JK")"));
     },
     "{root}/home/.wine/drive_c/JK/Resource/Res2.gob", "Wine prefix {root}/home/.wine"},
    {"WinePrefixVariableComesFirst",
     [](Machine& m) {
         // Both prefixes name the game; the WINEPREFIX one is searched first and wins.
         m.winePrefix = m.Root() + "/other";
         m.Prefix(m.winePrefix, Section(kJk32, R"("Install Path"="C:\\First")"));
         m.Prefix(m.Wine(), Section(kJk32, R"("Install Path"="C:\\Second")"));
     },
     "{root}/other/drive_c/First/Resource/Res2.gob", "Wine prefix {root}/other"},
    {"SecondSteamLibraryFromLibraryFolders",
     [](Machine& m) {
         const std::string library = m.Root() + "/games/Steam Library";
         // The first root's libraryfolders.vdf lists itself and a library outside the home; the
         // game is only in the second.
         WriteText(
             m.Steam() + "/steamapps/libraryfolders.vdf",
             "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + m.Steam() +
                 "\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"228980\"\t\t\"1\"\n\t\t}\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" +
                 library + "\"\n\t}\n}\n");
         m.Prefix(m.Proton(m.Steam(), "228980"), "");  // a prefix without the game
         m.Prefix(m.Proton(library, "32390"), Section(kMots32, R"("Install Path"="C:\\MotS")"));
     },
     "{root}/games/Steam Library/steamapps/compatdata/32390/pfx/drive_c/MotS/Resource/JKMRES.GOO",
     "Proton prefix {root}/games/Steam Library/steamapps/compatdata/32390/pfx", &kMysteriesOfTheSithKey},
    {"OtherDriveThroughItsLink",
     [](Machine& m) {
         // d: is lower case and resolves through a dosdevices link made after Prefix, to a folder
         // outside the prefix.
         m.Prefix(m.Wine(), Section(kJk32, R"("Install Path"="d:\\LucasArts\\JK")"));
         fs::create_directories(m.Root() + "/disk");
         fs::create_symlink(m.Root() + "/disk", m.Wine() + "/dosdevices/d:");
     },
     "{root}/disk/LucasArts/JK/Resource/Res2.gob", "32-bit"},
    {"ComponentsMatchedIgnoringCase",
     [](Machine& m) {
         m.Prefix(m.Wine(), Section(kJk32, R"("Install Path"="C:\\GAMES\\jedi knight")"));
         // On-disk names differ in case from the registry's; the found path takes the disk's
         // spelling.
         m.File(m.Wine() + "/drive_c/Games/Jedi Knight/resource/res2.GOB");
     },
     "{root}/home/.wine/drive_c/Games/Jedi Knight/resource/res2.GOB", "32-bit"},
    {"MissingFileIsStillReported",
     [](Machine& m) {
         m.Prefix(m.Wine(), Section(kJk32, R"("Install Path"="C:\\GAMES\\Gone")"));
         // Games exists, Gone does not: the result mixes the disk's "Games" with the registry's
         // "Gone", and a path whose file is missing is still returned.
         fs::create_directories(m.Wine() + "/drive_c/Games");
     },
     "{root}/home/.wine/drive_c/Games/Gone/Resource/Res2.gob", "32-bit"},
    {"NotARegistryFileIsSkipped",
     [](Machine& m) {
         m.Prefix(m.Wine(), "");
         // Overwriting system.reg without the header stops it being read, so nothing is found.
         WriteText(m.Wine() + "/system.reg", Section(kJk32, R"("Install Path"="C:\\JK")"));
     },
     nullptr, nullptr},
    {"GogEntryNamedForTheGame",
     [](Machine& m) {
         // GOG's entry names the game: its folder is the game's even before the file is looked at.
         m.Prefix(m.Wine(), Section(std::string(kGog32) + "1422440133",
                                    "\"gameName\"=\"STAR WARS\\x2122 Jedi Knight: Dark Forces II\"\n"
                                    "\"path\"=\"C:\\\\GOG Games\\\\Star Wars - Jedi Knight\""));
     },
     "{root}/home/.wine/drive_c/GOG Games/Star Wars - Jedi Knight/Resource/Res2.gob",
     "Wine prefix {root}/home/.wine, 32-bit registry view, GOG entry 1422440133"},
    {"GogEntryHoldingTheContainer",
     [](Machine& m) {
         // The entry's gameName does not name the game and its value name is in capitals, but the
         // folder it names holds Resource/Res2.gob, so the entry counts; the result takes the
         // disk's "JK" over the registry's "jk".
         m.Prefix(m.Wine(),
                  Section(std::string(kGog64) + "2", "\"PATH\"=\"C:\\\\Games\\\\jk\"\n\"gameName\"=\"Bundle\""));
         m.File(m.Wine() + "/drive_c/Games/JK/Resource/Res2.gob");
     },
     "{root}/home/.wine/drive_c/Games/JK/Resource/Res2.gob", "native registry view, GOG entry 2"},
    {"GogEntryOfAnotherGameIsPassedOver",
     [](Machine& m) {
         // An entry naming another game whose folder holds no container gives nothing.
         m.Prefix(m.Wine(),
                  Section(std::string(kGog32) + "3", "\"path\"=\"C:\\\\Games\\\\DF\"\n\"gameName\"=\"Dark Forces\""));
     },
     nullptr, nullptr},
    {"MysteriesOfTheSithGogEntry",
     [](Machine& m) {
         // Both entries are present; the Mysteries of the Sith search takes the entry whose
         // gameName names it and passes over the other.
         m.Prefix(m.Wine(),
                  Section(std::string(kGog32) + "1422440133",
                          "\"gameName\"=\"STAR WARS Jedi Knight: Dark Forces II\"\n\"path\"=\"C:\\\\JK\"") +
                      Section(std::string(kGog32) + "1422440177",
                              "\"gameName\"=\"Jedi Knight - Mysteries of the Sith\"\n\"path\"=\"C:\\\\MotS\""));
     },
     "{root}/home/.wine/drive_c/MotS/Resource/JKMRES.GOO", "GOG entry 1422440177", &kMysteriesOfTheSithKey},
    {"GogGamesFolderInAPrefix",
     [](Machine& m) {
         m.Prefix(m.Wine(), "");
         // With an empty registry, the GOG Games folder on the prefix's drive C is still searched,
         // and resource names match in any case.
         m.File(m.Wine() + "/drive_c/GOG Games/Jedi Knight/RESOURCE/res2.GOB");
     },
     "{root}/home/.wine/drive_c/GOG Games/Jedi Knight/RESOURCE/res2.GOB",
     "GOG folder {root}/home/.wine/drive_c/GOG Games"},
    {"GalaxyGamesFolderInALutrisPrefix",
     [](Machine& m) {
         // A prefix under ~/Games with GOG Galaxy's Games folder inside Program Files (x86) on its
         // drive C.
         m.Prefix(m.Home() + "/Games/gog-galaxy", "");
         m.File(
             m.Home() +
             "/Games/gog-galaxy/drive_c/Program Files (x86)/GOG Galaxy/Games/Star Wars Jedi Knight/Resource/Res2.gob");
     },
     "{root}/home/Games/gog-galaxy/drive_c/Program Files (x86)/GOG Galaxy/Games/Star Wars Jedi "
     "Knight/Resource/Res2.gob",
     "GOG folder {root}/home/Games/gog-galaxy/drive_c/Program Files (x86)/GOG Galaxy/Games"},
    {"GalaxyLibraryOnAnotherDriveOfAPrefix",
     [](Machine& m) {
         m.Prefix(m.Wine(), "");
         // Galaxy's config.json inside the prefix names a library on D:, reached through the
         // dosdevices/d: link; foundIn keeps the Windows spelling of the library.
         WriteText(m.Wine() + "/drive_c/ProgramData/GOG.com/Galaxy/config.json", R"({"libraryPath":"D:\\GOG"})");
         fs::create_directories(m.Root() + "/disk");
         fs::create_symlink(m.Root() + "/disk", m.Wine() + "/dosdevices/d:");
         m.File(m.Root() + "/disk/GOG/JK/Resource/Res2.gob");
     },
     "{root}/disk/GOG/JK/Resource/Res2.gob", "GOG Galaxy library D:\\GOG"},
    {"SteamDefaultFolderInAPrefix",
     [](Machine& m) {
         m.Prefix(m.Wine(), "");
         // Steam installed inside the prefix: its manifest and game sit under drive_c, and foundIn
         // names that library and the app.
         const std::string steam = m.Wine() + "/drive_c/Program Files (x86)/Steam";
         m.Manifest(steam, "32380", "Star Wars Jedi Knight: Dark Forces II", "Jedi Knight");
         m.File(steam + "/steamapps/common/Jedi Knight/Resource/Res2.gob");
     },
     "{root}/home/.wine/drive_c/Program Files (x86)/Steam/steamapps/common/Jedi Knight/Resource/Res2.gob",
     "Steam library {root}/home/.wine/drive_c/Program Files (x86)/Steam, app 32380"},
    {"MinigalaxyGogGames", [](Machine& m) { m.File(m.Home() + "/GOG Games/Jedi Knight/Resource/Res2.gob"); },
     "{root}/home/GOG Games/Jedi Knight/Resource/Res2.gob", "GOG folder {root}/home/GOG Games"},
    {"NothingInstalled", [](Machine&) {}, nullptr, nullptr},
};

// Each case's name becomes the test's name, so names must be unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, LocateGameTest, ::testing::ValuesIn(kLocateCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The one install named by the game's key, GOG's entry (in other letter
// cases) and GOG's folder is one find.
TEST(SearchGames, ListsAnInstallFoundThroughSeveralPlacesOnce)
{
    Machine machine;
    // The install is named three ways, by the game's key, by a GOG entry in other letter cases and
    // by the GOG Games folder, so all three lead to one file.
    machine.Prefix(
        machine.Wine(),
        Section(kJk32, R"("Install Path"="C:\\gog games\\JEDI KNIGHT")") +
            Section(std::string(kGog32) + "1422440133",
                    "\"gameName\"=\"Jedi Knight: Dark Forces II\"\n\"path\"=\"c:\\\\GOG GAMES\\\\jedi knight\""));
    machine.File(machine.Wine() + "/drive_c/GOG Games/Jedi Knight/Resource/Res2.gob");
    const GameSearch search = SearchGame(kJediKnightKey, machine.Environment());
    // The three routes collapse into one find, reported under the 32-bit registry view it was
    // reached through.
    ASSERT_EQ(search.finds.size(), 1u);
    // Neither registry spelling survives: the path is spelled as on disk.
    EXPECT_EQ(search.finds[0].path, machine.Wine() + "/drive_c/GOG Games/Jedi Knight/Resource/Res2.gob");
    EXPECT_THAT(search.finds[0].foundIn, HasSubstr("32-bit registry view"));
}

TEST(ReadWineRegistrySubkeys, ReadsEachDirectSubkeysValues)
{
    std::istringstream registry(
        "WINE REGISTRY Version 2\n\n" +
        Section(R"(Software\\GOG.com\\Games\\1)", "\"path\"=\"C:\\\\A\"\n\"gameName\"=\"One\"") +
        Section(R"(software\\gog.com\\games\\2)", R"("PATH"=dword:00000001)") +
        Section(R"(Software\\GOG.com\\Games\\2\\Deeper)", R"("path"="C:\\Deep")") +
        Section(R"(Software\\GOG.com\\Games)", R"("path"="C:\\Parent")") +
        Section(R"(Software\\GOG.com\\GamesToo\\3)", R"("path"="C:\\Other")"));
    // The parent key is given with single backslashes while the file doubles them. Only direct
    // children come back, in file order and matched in any case ("software\\gog.com\\games\\2");
    // the grandchild Deeper, the parent itself and the sibling GamesToo, which shares a prefix
    // with the parent's name, are left out.
    const std::vector<RegistrySubkey> subkeys =
        ReadWineRegistrySubkeys(registry, R"(Software\GOG.com\Games)", {"path", "gameName"});
    ASSERT_EQ(subkeys.size(), 2u);
    EXPECT_EQ(subkeys[0].name, "1");
    EXPECT_EQ(subkeys[0].values[0].value, "C:\\A");
    EXPECT_EQ(subkeys[0].values[1].value, "One");
    EXPECT_EQ(subkeys[1].name, "2");
    // Subkey 2's PATH is a dword, so it is WrongType rather than a string, and it has no gameName,
    // so that value is ValueMissing.
    EXPECT_EQ(subkeys[1].values[0].status, RegistryString::Status::WrongType);
    EXPECT_EQ(subkeys[1].values[1].status, RegistryString::Status::ValueMissing);
}

TEST(WineToUnixPath, MapsDrivesUncAndRelativeParts)
{
    Machine machine;
    const std::string prefix = machine.Wine();
    machine.Prefix(prefix, "");
    struct Case {
        std::string windows;
        std::string unix;
    };
    for (const Case& c : {
             // Q: has no dosdevices link and stays under dosdevices/q: unresolved; a path with no
             // drive maps onto the Unix root, which is how a missing registry value ends up as
             // "/Resource/Res2.gob".
             Case{R"(C:\Games\..\JK\.\x)", prefix + "/drive_c/JK/x"},
             Case{R"(c:/JK)", prefix + "/drive_c/JK"},
             Case{R"(Z:\tmp)", "/tmp"},
             Case{R"(Q:\JK)", prefix + "/dosdevices/q:/JK"},
             Case{R"(\\server\share\JK)", prefix + "/dosdevices/unc/server/share/JK"},
             Case{R"(\Resource\Res2.gob)", "/Resource/Res2.gob"},
         }) {
        SCOPED_TRACE(c.windows);
        EXPECT_EQ(WineToUnixPath(prefix, c.windows), c.unix);
    }
}

TEST(WineToUnixPath, PrefixWithoutDosdevicesUsesDriveC)
{
    ScratchFolder dir;
    fs::create_directories(dir / "pfx/drive_c");
    // A prefix with no dosdevices folder still maps C: to its drive_c.
    EXPECT_EQ(WineToUnixPath(dir / "pfx", R"(C:\JK)"), (dir / "pfx") + "/drive_c/JK");
}

TEST(FindWinePrefixes, ListsEachPrefixOnceInSearchOrder)
{
    Machine machine;
    machine.Prefix(machine.Wine(), "");
    machine.Prefix(machine.Proton(machine.Steam(), "32390"), "");
    machine.Prefix(machine.Proton(machine.Steam(), "32380"), "");
    // A pfx folder without system.reg is not a prefix.
    fs::create_directories(machine.Steam() + "/steamapps/compatdata/999/pfx");  // no system.reg: not a prefix
    fs::create_directories(machine.Home() + "/.steam");
    // The link makes both Steam roots one folder; the prefixes are reported once, through the
    // link, in ascending app order, and WINEPREFIX naming ~/.wine adds no second entry.
    fs::create_symlink(machine.Steam(), machine.Home() + "/.steam/steam");  // as Steam links it
    machine.winePrefix = machine.Wine();

    std::vector<std::string> found;
    for (const WinePrefix& prefix : FindWinePrefixes(machine.Environment()))
        found.push_back(prefix.kind + " " + prefix.path);
    EXPECT_EQ(found, (std::vector<std::string>{
                         "Wine prefix " + machine.Wine(),
                         "Proton prefix " + machine.Home() + "/.steam/steam/steamapps/compatdata/32380/pfx",
                         "Proton prefix " + machine.Home() + "/.steam/steam/steamapps/compatdata/32390/pfx",
                     }));
}

// The Steam names of the two games, as the store gives them.
constexpr const char* kJkSteamName = "STAR WARS\u2122 Jedi Knight: Dark Forces II";
// These names carry a trademark sign; the manifests below use them with apps 32380 and 32390.
constexpr const char* kMotsSteamName = "STAR WARS\u2122 Jedi Knight: Mysteries of the Sith\u2122";

struct HomeCase {
    const char* name;
    std::function<void(Machine&)> lay;
    // Each game's finds in order, as "path | foundIn" with {root} for the test's folder.
    std::vector<std::string> jediKnight;
    std::vector<std::string> mysteriesOfTheSith;
};

void PrintTo(const HomeCase& c, std::ostream* out)
{
    *out << c.name;
}

class SearchGamesTest : public ::testing::TestWithParam<HomeCase> {};

TEST_P(SearchGamesTest, FindsEachContainerInOrder)
{
    const HomeCase& c = GetParam();
    Machine machine;
    c.lay(machine);
    // One GameSearch comes back per key, in the order the keys are given: Jedi Knight first, then
    // Mysteries of the Sith.
    const std::vector<GameSearch> searches =
        SearchGames({kJediKnightKey, kMysteriesOfTheSithKey}, machine.Environment());
    ASSERT_EQ(searches.size(), 2u);
    const std::vector<std::string>* expected[] = {&c.jediKnight, &c.mysteriesOfTheSith};
    for (size_t game = 0; game < 2; ++game) {
        SCOPED_TRACE(game == 0 ? "Jedi Knight" : "Mysteries of the Sith");
        std::vector<std::string> finds;
        // Each find is flattened to "path | foundIn", so the whole ranked list is checked in one
        // comparison.
        for (const GameLocation& find : searches[game].finds)
            finds.push_back(find.path + " | " + find.foundIn);
        std::vector<std::string> want;
        for (const std::string& line : *expected[game])
            want.push_back(Expand(line, machine));
        EXPECT_EQ(finds, want);
    }
}

const HomeCase kHomeCases[] = {
    // A replace stopped halfway left the game under its backup's name: it is
    // there, before a registry path whose file is gone.
    {"InterruptedReplaceIsThere",
     [](Machine& m) {
         m.Prefix(m.Wine(), Section(kJk32, R"("Install Path"="C:\\Gone")"));
         m.Manifest(m.Steam(), "32380", kJkSteamName, "Star Wars Jedi Knight");
         const std::string container = m.Steam() + "/steamapps/common/Star Wars Jedi Knight/Resource/Res2.gob";
         // Only the .bak and .tmp files exist, yet the find reports the container's own name,
         // Res2.gob, from the Steam library.
         m.File(container + ".bak");
         m.File(container + ".tmp");
     },
     {"{root}/home/.local/share/Steam/steamapps/common/Star Wars Jedi Knight/Resource/Res2.gob | "
      "Steam library {root}/home/.local/share/Steam, app 32380",
      "{root}/home/.wine/drive_c/Gone/Resource/Res2.gob | Wine prefix {root}/home/.wine, 32-bit registry view"},
     {}},
    {"SteamManifestWithoutRegistry",
     [](Machine& m) {
         m.Manifest(m.Steam(), "32380", kJkSteamName, "Star Wars Jedi Knight");
         m.File(m.Steam() + "/steamapps/common/Star Wars Jedi Knight/Resource/Res2.gob");
         m.Manifest(m.Steam(), "32390", kMotsSteamName, "Mysteries of the Sith");
         // Each manifest matches its own game by name; the second game's folder and file are
         // spelled in other cases.
         m.File(m.Steam() + "/steamapps/common/Mysteries of the Sith/RESOURCE/jkmres.goo");
     },
     {"{root}/home/.local/share/Steam/steamapps/common/Star Wars Jedi Knight/Resource/Res2.gob | "
      "Steam library {root}/home/.local/share/Steam, app 32380"},
     {"{root}/home/.local/share/Steam/steamapps/common/Mysteries of the Sith/RESOURCE/jkmres.goo | "
      "Steam library {root}/home/.local/share/Steam, app 32390"}},
    {"ManifestFoundByNameInASecondLibrary",
     [](Machine& m) {
         const std::string library = m.Root() + "/games/SteamLibrary";
         // Only the second library holds the game; its manifest uses app id 9000 and a name unlike
         // the store's, and is still matched.
         WriteText(m.Steam() + "/steamapps/libraryfolders.vdf",
                   "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + library + "\"\n\t}\n}\n");
         // Another release of the game under an app id of its own.
         m.Manifest(library, "9000", "Jedi Knight: Dark Forces II (1997)", "JK");
         m.File(library + "/steamapps/common/JK/Resource/Res2.gob");
     },
     {"{root}/games/SteamLibrary/steamapps/common/JK/Resource/Res2.gob | "
      "Steam library {root}/games/SteamLibrary, app 9000"},
     {}},
    {"ManifestWithoutItsFilesFindsNothing",
     [](Machine& m) {
         m.Manifest(m.Steam(), "32380", kJkSteamName, "Star Wars Jedi Knight");
         // A manifest whose folder lacks the container gives no find, unlike a registry path with
         // a missing file.
         fs::create_directories(m.Steam() + "/steamapps/common/Star Wars Jedi Knight/Resource");
     },
     {},
     {}},
    {"LowerCaseEngineFolders",
     [](Machine& m) {
         m.File(m.Home() + "/.local/share/OpenJKDF2/openjkdf2/resource/res2.gob");
         // OpenJKDF2's lower-case game folders under the data home each give one game its find.
         m.File(m.Home() + "/.local/share/OpenJKDF2/openjkmots/resource/jkmres.goo");
     },
     {"{root}/home/.local/share/OpenJKDF2/openjkdf2/resource/res2.gob | "
      "OpenJKDF2 data folder {root}/home/.local/share/OpenJKDF2/openjkdf2"},
     {"{root}/home/.local/share/OpenJKDF2/openjkmots/resource/jkmres.goo | "
      "OpenJKDF2 data folder {root}/home/.local/share/OpenJKDF2/openjkmots"}},
    {"EngineVariableReplacesThePerUserFolder",
     [](Machine& m) {
         // With OPENJKDF2_ROOT set, only that folder is searched for Jedi Knight; the per-user
         // folder is not, though it holds a container too.
         m.engineRoots["OPENJKDF2_ROOT"] = m.Root() + "/jk";
         m.File(m.Root() + "/jk/RESOURCE/RES2.GOB");
         m.File(m.Home() + "/.local/share/OpenJKDF2/openjkdf2/resource/res2.gob");
     },
     {"{root}/jk/RESOURCE/RES2.GOB | OPENJKDF2_ROOT folder {root}/jk"},
     {}},
    {"LutrisGameSettingsNameThePrefix",
     [](Machine& m) {
         m.Prefix(m.Root() + "/lutris/jk", Section(kJk32, R"("Install Path"="C:\\JK")"));
         m.File(m.Root() + "/lutris/jk/drive_c/JK/Resource/Res2.gob");
         // The prefix comes from the game section's prefix (in single quotes), not the system
         // section's /wrong.
         WriteText(m.Home() + "/.config/lutris/games/jedi-knight-1700000000.yml",
                   "game:\n  exe: " + m.Root() + "/lutris/jk/drive_c/JK/JK.EXE\n  prefix: '" + m.Root() +
                       "/lutris/jk'\nsystem:\n  prefix: /wrong\nwine:\n  version: lutris-7.2\n");
     },
     {"{root}/lutris/jk/drive_c/JK/Resource/Res2.gob | Lutris prefix {root}/lutris/jk, 32-bit registry view"},
     {}},
    {"LutrisDefaultFolderAndFlatpakSettings",
     [](Machine& m) {
         // A prefix in Lutris's default ~/Games folder is found without any settings; the second
         // game's prefix lies elsewhere and is named, in double quotes, by the Flatpak Lutris
         // settings.
         m.Prefix(m.Home() + "/Games/jedi-knight", Section(kJk32, R"("Install Path"="C:\\JK")"));
         m.File(m.Home() + "/Games/jedi-knight/drive_c/JK/Resource/Res2.gob");
         m.Prefix(m.Root() + "/elsewhere", Section(kMots32, R"("Install Path"="C:\\MotS")"));
         m.File(m.Root() + "/elsewhere/drive_c/MotS/Resource/JKMRES.GOO");
         WriteText(m.Home() + "/.var/app/net.lutris.Lutris/config/lutris/games/mots.yml",
                   "game:\n  prefix: \"" + m.Root() + "/elsewhere\"\n");
     },
     {"{root}/home/Games/jedi-knight/drive_c/JK/Resource/Res2.gob | "
      "Lutris prefix {root}/home/Games/jedi-knight, 32-bit registry view"},
     {"{root}/elsewhere/drive_c/MotS/Resource/JKMRES.GOO | Lutris prefix {root}/elsewhere, 32-bit registry view"}},
    {"HeroicFlatpakSettingsAndDefaultPrefixes",
     [](Machine& m) {
         // A Proton prefix of Heroic's: the registry is in its pfx folder.
         m.Prefix(m.Root() + "/heroic/Jedi Knight/pfx", Section(kJk32, R"("Install Path"="C:\\JK")"));
         // Heroic's Flatpak GamesConfig marks this game as Proton, so the registry is read from
         // winePrefix's pfx subfolder, and foundIn names that pfx folder.
         m.File(m.Root() + "/heroic/Jedi Knight/pfx/drive_c/JK/Resource/Res2.gob");
         WriteText(m.Home() + "/.var/app/com.heroicgameslauncher.hgl/config/heroic/GamesConfig/1422202582.json",
                   "{\n  \"1422202582\": {\n    \"wineVersion\": {\"type\": \"proton\"},\n    \"winePrefix\": \"" +
                       m.Root() + "/heroic/Jedi Knight\"\n  }\n}\n");
         // A prefix in Heroic's default prefixes folder, found without any settings.
         m.Prefix(m.Home() + "/Games/Heroic/Prefixes/default/Mysteries of the Sith",
                  Section(kMots32, R"("Install Path"="C:\\MotS")"));
         m.File(m.Home() + "/Games/Heroic/Prefixes/default/Mysteries of the Sith/drive_c/MotS/Resource/JKMRES.GOO");
     },
     {"{root}/heroic/Jedi Knight/pfx/drive_c/JK/Resource/Res2.gob | "
      "Heroic prefix {root}/heroic/Jedi Knight/pfx, 32-bit registry view"},
     {"{root}/home/Games/Heroic/Prefixes/default/Mysteries of the Sith/drive_c/MotS/Resource/JKMRES.GOO | "
      "Heroic prefix {root}/home/Games/Heroic/Prefixes/default/Mysteries of the Sith, 32-bit registry view"}},
    {"BottlesNativeAndFlatpak",
     [](Machine& m) {
         // Each bottle folder is a prefix, under both the native data folder and the Flatpak one.
         const std::string native = m.Home() + "/.local/share/bottles/bottles/Games";
         m.Prefix(native, Section(kJk32, R"("Install Path"="C:\\JK")"));
         m.File(native + "/drive_c/JK/Resource/Res2.gob");
         const std::string flatpak = m.Home() + "/.var/app/com.usebottles.bottles/data/bottles/bottles/MotS";
         m.Prefix(flatpak, Section(kMots32, R"("Install Path"="C:\\MotS")"));
         m.File(flatpak + "/drive_c/MotS/Resource/JKMRES.GOO");
     },
     {"{root}/home/.local/share/bottles/bottles/Games/drive_c/JK/Resource/Res2.gob | "
      "Bottles prefix {root}/home/.local/share/bottles/bottles/Games, 32-bit registry view"},
     {"{root}/home/.var/app/com.usebottles.bottles/data/bottles/bottles/MotS/drive_c/MotS/Resource/JKMRES.GOO | "
      "Bottles prefix {root}/home/.var/app/com.usebottles.bottles/data/bottles/bottles/MotS, 32-bit registry view"}},
    {"TheGamesOwnProtonPrefixComesFirst",
     [](Machine& m) {
         // Both prefixes hold the game; the one under app 32380 is ranked first although 1000 is
         // the smaller number.
         for (const char* app : {"1000", "32380"}) {
             m.Prefix(m.Proton(m.Steam(), app), Section(kJk32, R"("Install Path"="C:\\JK")"));
             m.File(m.Proton(m.Steam(), app) + "/drive_c/JK/Resource/Res2.gob");
         }
     },
     {"{root}/home/.local/share/Steam/steamapps/compatdata/32380/pfx/drive_c/JK/Resource/Res2.gob | "
      "Proton prefix {root}/home/.local/share/Steam/steamapps/compatdata/32380/pfx, 32-bit registry view",
      "{root}/home/.local/share/Steam/steamapps/compatdata/1000/pfx/drive_c/JK/Resource/Res2.gob | "
      "Proton prefix {root}/home/.local/share/Steam/steamapps/compatdata/1000/pfx, 32-bit registry view"},
     {}},
    {"SeveralAtOnce",
     [](Machine& m) {
         // Ranked: containers that exist in the order of the places, then a
         // registry's path with no file, then a key without its value.
         m.Prefix(m.Wine(), Section(kJk64, "") + Section(kJk32, R"("Install Path"="C:\\Gone")") +
                                Section(kMots32, R"("Install Path"="C:\\MotS")"));
         // The Jedi Knight ranking traced: Steam, OpenJKDF2 and ~/Games/jk hold files and keep the
         // place order, then ~/.wine's 32-bit path to the missing Gone folder, last its native key
         // with no value, as "/Resource/Res2.gob". For Mysteries of the Sith, ~/.wine's file comes
         // before the OpenJKDF2 folder.
         m.File(m.Wine() + "/drive_c/MotS/Resource/JKMRES.GOO");
         m.Prefix(m.Home() + "/Games/jk", Section(kJk32, R"("Install Path"="C:\\JK")"));
         m.File(m.Home() + "/Games/jk/drive_c/JK/Resource/Res2.gob");
         m.File(m.Home() + "/.local/share/OpenJKDF2/openjkdf2/Resource/Res2.gob");
         m.Manifest(m.Steam(), "32380", kJkSteamName, "Star Wars Jedi Knight");
         m.File(m.Steam() + "/steamapps/common/Star Wars Jedi Knight/Resource/Res2.gob");
         m.File(m.Home() + "/.local/share/OpenJKDF2/openjkmots/resource/jkmres.goo");
     },
     {"{root}/home/.local/share/Steam/steamapps/common/Star Wars Jedi Knight/Resource/Res2.gob | "
      "Steam library {root}/home/.local/share/Steam, app 32380",
      "{root}/home/.local/share/OpenJKDF2/openjkdf2/Resource/Res2.gob | "
      "OpenJKDF2 data folder {root}/home/.local/share/OpenJKDF2/openjkdf2",
      "{root}/home/Games/jk/drive_c/JK/Resource/Res2.gob | Lutris prefix {root}/home/Games/jk, 32-bit registry view",
      "{root}/home/.wine/drive_c/Gone/Resource/Res2.gob | Wine prefix {root}/home/.wine, 32-bit registry view",
      "/Resource/Res2.gob | Wine prefix {root}/home/.wine, native registry view"},
     {"{root}/home/.wine/drive_c/MotS/Resource/JKMRES.GOO | Wine prefix {root}/home/.wine, 32-bit registry view",
      "{root}/home/.local/share/OpenJKDF2/openjkmots/resource/jkmres.goo | "
      "OpenJKDF2 data folder {root}/home/.local/share/OpenJKDF2/openjkmots"}},
    {"APrefixReachedTwiceIsReadOnce",
     [](Machine& m) {
         // One prefix reached three ways, as WINEPREFIX, as Lutris's default folder and through a
         // Lutris settings file; it is read once and labelled by the way listed first, as a Wine
         // prefix.
         m.Prefix(m.Home() + "/Games/jk", Section(kJk32, R"("Install Path"="C:\\JK")"));
         m.File(m.Home() + "/Games/jk/drive_c/JK/Resource/Res2.gob");
         m.winePrefix = m.Home() + "/Games/jk";
         WriteText(m.Home() + "/.config/lutris/games/jk.yml", "game:\n  prefix: " + m.Home() + "/Games/jk\n");
     },
     {"{root}/home/Games/jk/drive_c/JK/Resource/Res2.gob | Wine prefix {root}/home/Games/jk, 32-bit registry view"},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Homes, SearchGamesTest, ::testing::ValuesIn(kHomeCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(SearchGames, NamesEveryPlaceLookedInOrder)
{
    Machine machine;
    machine.Prefix(machine.Wine(), "");
    // Prefixes with no game key are still named as places looked in.
    machine.Prefix(machine.Proton(machine.Steam(), "570"), "");
    machine.Prefix(machine.Home() + "/Games/other", "");
    // Only the Mysteries of the Sith data folder exists, so it appears in that game's list alone;
    // places that do not exist, such as ~/GOG Games here, are never listed.
    fs::create_directories(machine.Home() + "/.local/share/OpenJKDF2/openjkmots");
    const std::vector<GameSearch> searches =
        SearchGames({kJediKnightKey, kMysteriesOfTheSithKey}, machine.Environment());
    const std::string home = machine.Home();
    const std::vector<std::string> shared = {
        "Wine prefix " + home + "/.wine",
        "Proton prefix " + home + "/.local/share/Steam/steamapps/compatdata/570/pfx",
        "Steam library " + home + "/.local/share/Steam",
    };
    std::vector<std::string> jk = shared;
    jk.push_back("Lutris prefix " + home + "/Games/other");
    std::vector<std::string> mots = shared;
    mots.push_back("OpenJKDF2 data folder " + home + "/.local/share/OpenJKDF2/openjkmots");
    mots.push_back("Lutris prefix " + home + "/Games/other");
    EXPECT_TRUE(searches[0].finds.empty());
    EXPECT_EQ(searches[0].looked, jk);
    EXPECT_EQ(searches[1].looked, mots);
}

TEST(MayHoldAnyKey, SearchesTheKeysNamesIgnoringCase)
{
    const std::vector<std::string> keys = {
        R"(Software\Wow6432Node\LucasArts Entertainment Company\JediKnight\v1.0)",
        R"(Software\LucasArts Entertainment Company LLC\Mysteries of the Sith\v1.0)"};
    struct Case {
        const char* what;
        std::string text;
        bool may;
    };
    // True whenever a key's name appears as Wine writes it, in any letter case; a name cut short,
    // one letter off or an empty text gives false.
    for (const Case& c : {
             Case{"as Wine writes it", "x\n[Software\\\\LucasArts Entertainment Company\\\\JediKnight] 1\n", true},
             Case{"in other letter case", "[software\\\\LUCASARTS ENTERTAINMENT COMPANY LLC\\\\x]", true},
             Case{"at the very start and end", "LucasArts Entertainment Company", true},
             Case{"cut short at the end", "LucasArts Entertainment Compan", false},
             Case{"one letter off", "LucasArts Entertainment Kompany LucasArts Entertainment", false},
             Case{"other games only", "[Software\\\\Valve\\\\Steam]\n\"SteamPath\"=\"c:/steam\"\n", false},
             Case{"empty", "", false},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MayHoldAnyKey(c.text, keys), c.may);
    }
    // At every offset of a longer text, where the search goes sixteen places
    // at a time, and up to its very end; a text with one letter changed is
    // ruled out everywhere.
    const std::string name = "lUCASARTS ENTERTAINMENT COMPANy";
    // The name lands at every offset from 0 to 69 with 0, 1 or 17 bytes after it; the filler has
    // the name's words in another order, so only the name itself can match. The name is 31
    // characters long, so at 40 bytes before, character 9 (the space) becomes '_'.
    for (size_t before = 0; before < 70; ++before) {
        for (size_t after : {size_t(0), size_t(1), size_t(17)}) {
            SCOPED_TRACE(testing::Message() << before << " bytes before, " << after << " after");
            const std::string filler = "Company entertainment lucasarts\n";
            std::string text;
            while (text.size() < before)
                text += filler;
            text.resize(before);
            EXPECT_TRUE(MayHoldAnyKey(text + name + std::string(after, 'y'), keys));
            std::string off = name;
            off[before % off.size()] = '_';
            EXPECT_FALSE(MayHoldAnyKey(text + off + std::string(after, 'y'), keys));
        }
    }
    // A key with no part Wine writes as it is cannot be ruled out by a search.
    EXPECT_TRUE(MayHoldAnyKey("anything", {"\xC3\xA9t\xC3\xA9\\\xC3\xA9"}));
    // The key's first part can be searched and "anything" lacks it, so this text is ruled out.
    EXPECT_FALSE(MayHoldAnyKey("anything", {"Software\\\xC3\xA9"}));
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
public:
    void Set(const char* name, const char* value)
    {
        // The old value is saved before the change; a null value unsets the variable.
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        // Walking back through the saved values gives a variable set twice the value it had before
        // the first Set.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(LocatorEnvironment, DefaultsComeFromTheProcess)
{
    ScopedEnvironment scoped;
    scoped.Set("HOME", "/home/player");
    scoped.Set("WINEPREFIX", "/games/wine");
    // With XDG_DATA_HOME unset, dataHome becomes HOME's .local/share, while a set XDG_CONFIG_HOME
    // is taken as it stands.
    scoped.Set("XDG_DATA_HOME", nullptr);
    scoped.Set("XDG_CONFIG_HOME", "/cfg");
    scoped.Set("OPENJKDF2_ROOT", nullptr);
    scoped.Set("OPENJKMOTS_ROOT", "/games/mots");
    const LocatorEnvironment environment = LocatorEnvironment::FromProcess();
    EXPECT_EQ(environment.home, "/home/player");
    EXPECT_EQ(environment.winePrefix, "/games/wine");
    EXPECT_EQ(environment.dataHome, "/home/player/.local/share");
    EXPECT_EQ(environment.configHome, "/cfg");
    // Only engine variables that are set appear; the unset OPENJKDF2_ROOT has no entry.
    EXPECT_EQ(environment.engineRoots, (std::map<std::string, std::string>{{"OPENJKMOTS_ROOT", "/games/mots"}}));
    EXPECT_EQ(environment.steamRoots,
              (std::vector<std::string>{"/home/player/.steam/steam", "/home/player/.local/share/Steam",
                                        "/home/player/.var/app/com.valvesoftware.Steam/.local/share/Steam"}));
}

}  // namespace
}  // namespace texmend
