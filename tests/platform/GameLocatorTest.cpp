/*
 * Tests locating a game's resource container under Wine and Proton on a scratch home. Machine lays
 * out prefixes (drive_c, dosdevices links, system.reg), Steam libraries and game files inside a
 * TempDir, and Environment() hands the search a home, a WINEPREFIX value and Steam roots that all
 * point into it. Each LocateCase lays a fresh Machine, runs LocateGame and compares the single
 * location it returns, with {root} expanded, against the expected path and part of the foundIn
 * text. Separate tests cover parsing libraryfolders.vdf, mapping Windows paths through a prefix,
 * the order of found prefixes and the defaults read from the process, whose variables
 * ScopedEnvironment puts back.
 */
#include "GameLocator.h"
#include "SteamLibraries.h"
#include "TempDir.h"
#include "WinePrefixes.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

namespace texmend {
namespace {

using test::TempDir;
using test::WriteText;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

// Section names as Wine writes them in system.reg (backslashes doubled).
constexpr const char* kJk32 = R"(Software\\Wow6432Node\\LucasArts Entertainment Company\\JediKnight\\v1.0)";
// The same key without Wow6432Node, read as the native registry view; kMots32 belongs to the other
// game and checks that a prefix holding only it is not taken for Jedi Knight.
constexpr const char* kJk64 = R"(Software\\LucasArts Entertainment Company\\JediKnight\\v1.0)";
constexpr const char* kMots32 =
    R"(Software\\Wow6432Node\\LucasArts Entertainment Company LLC\\Mysteries of the Sith\\v1.0)";

// One section as it appears in system.reg: the bracketed key followed by a number, a #time line,
// the caller's value lines and a blank line. Sections are plain strings, so several are joined
// with + to put them in one file, and an empty values string gives a key with no values.
std::string Section(const std::string& key, const std::string& values)
{
    return "[" + key + "] 1700000000\n#time=1d9f0e1c2b3a4d5\n" + values + "\n\n";
}

// A home folder with Wine and Proton prefixes and Steam libraries, built by each test.
class Machine {
public:
    // The home exists from construction, so a case that lays nothing still searches a real, empty
    // home.
    Machine() { fs::create_directories(Home()); }

    // Every other path is built from Root, so expected paths written with {root} match them after
    // Expand.
    std::string Root() const { return dir_.Path(); }
    std::string Home() const { return dir_ / "home"; }
    std::string Wine() const { return Home() + "/.wine"; }
    // This is the second Steam root in Environment; the first, ~/.steam/steam, exists only when a
    // test links it here.
    std::string Steam() const { return Home() + "/.local/share/Steam"; }
    std::string Proton(const std::string& library, const std::string& app) const
    {
        return library + "/steamapps/compatdata/" + app + "/pfx";
    }

    // A prefix as wineboot leaves it: drive_c, dosdevices/c: -> ../drive_c, z: -> /.
    void Prefix(const std::string& prefix, const std::string& registry) const
    {
        // The c: link is relative, so it resolves to this prefix's own drive_c wherever the prefix
        // sits; z: points at /, so Z: paths land on the Unix root. Calling Prefix twice for one
        // folder throws, because create_symlink refuses an existing link.
        fs::create_directories(prefix + "/drive_c");
        fs::create_directories(prefix + "/dosdevices");
        fs::create_symlink("../drive_c", prefix + "/dosdevices/c:");
        fs::create_symlink("/", prefix + "/dosdevices/z:");
        // The version header and a Software\\Wine section come before the caller's sections;
        // NotARegistryFileIsSkipped overwrites the file without this header to show that it is
        // required.
        WriteText(prefix + "/system.reg",
                  "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n" +
                      Section(R"(Software\\Wine)", R"("Version"="wine-9.0")") + registry);
    }

    // Every container is written with the same four bytes; the cases only need the file to exist.
    void File(const std::string& path) const { WriteText(path, "GOB "); }

    LocatorEnvironment Environment() const
    {
        LocatorEnvironment environment;
        environment.home = Home();
        // Empty unless a case sets the public winePrefix before the search reads Environment.
        environment.winePrefix = winePrefix;
        // ~/.steam/steam comes first; when it is a link to the second root, FindWinePrefixes
        // reports prefixes through the link's spelling and lists each only once.
        environment.steamRoots = {Home() + "/.steam/steam", Steam()};
        return environment;
    }

    std::string winePrefix;

private:
    TempDir dir_;
};

struct LocateCase {
    const char* name;
    // Runs on a fresh Machine before the search, so cases never share files.
    std::function<void(Machine&)> lay;
    // Expected path with {root} standing for the test's folder; nullptr: not found.
    const char* path;
    const char* foundIn;
    // Defaults to Jedi Knight; only the second Steam library case searches for Mysteries of the
    // Sith.
    const GameKey* game = &kJediKnightKey;
};

void PrintTo(const LocateCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string Expand(std::string text, const Machine& machine)
{
    // Replaces every {root}, for example "{root}/home/.wine" with root /tmp/a becomes
    // "/tmp/a/home/.wine".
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
    // foundIn is matched as a substring, so a case can pin just the part it is about, such as
    // "32-bit".
    EXPECT_THAT(location->foundIn, HasSubstr(Expand(c.foundIn, machine)));
}

const LocateCase kLocateCases[] = {
    {"ThirtyTwoBitViewWins",
     [](Machine& m) {
         // Both registry views hold the key with different paths; the Wow6432Node value is the one
         // expected.
         m.Prefix(m.Wine(), Section(kJk64, R"("Install Path"="C:\\Games\\Native")") +
                                Section(kJk32, R"("Install Path"="C:\\Games\\Jedi Knight")"));
     },
     "{root}/home/.wine/drive_c/Games/Jedi Knight/Resource/Res2.gob",
     "Wine prefix {root}/home/.wine, 32-bit registry view"},
    {"NativeViewWhenNo32BitKey",
     [](Machine& m) { m.Prefix(m.Wine(), Section(kJk64, R"("Install Path"="C:\\JK")")); },
     "{root}/home/.wine/drive_c/JK/Resource/Res2.gob", "native registry view"},
    {"KeyAndValueNamesIgnoreCase",
     [](Machine& m) {
         // Key and value names in other letter cases still match, while the path keeps its own
         // spelling.
         m.Prefix(m.Wine(),
                  Section(R"(SOFTWARE\\wow6432node\\lucasarts entertainment company\\JEDIKNIGHT\\V1.0)",
                          R"("INSTALL PATH"="C:\\JK")"));
     },
     "{root}/home/.wine/drive_c/JK/Resource/Res2.gob", "32-bit registry view"},
    {"WineEscapes",
     [](Machine& m) {
         // \x00e9 is é (four digits because a hex digit follows), \101 is A,
         // \" a quote, \\ a backslash; the string ends at the unescaped quote.
         m.Prefix(m.Wine(), Section(kJk32, R"("Install Path"="C:\\D\x00e9cor \"\101\"\\x\xe9" ; comment)"));
     },
     "{root}/home/.wine/drive_c/D\xC3\xA9" "cor \"A\"/x\xC3\xA9/Resource/Res2.gob", "32-bit"},
    {"ExpandStringTakenAsWritten",
     [](Machine& m) { m.Prefix(m.Wine(), Section(kJk32, R"("Install Path"=str(2):"%SystemDrive%\\JK")")); },
     "/%SystemDrive%/JK/Resource/Res2.gob", "32-bit"},
    {"StringStoredAsHexBytes",
     [](Machine& m) {
         // "C:\J" as UTF-16LE over a continued line, then a NUL and junk after it.
         m.Prefix(m.Wine(), Section(kJk32, "\"Install Path\"=hex(2):43,00,3a,00,\\\n  5c,00,4a,00,00,00,58,00"));
     },
     "{root}/home/.wine/drive_c/J/Resource/Res2.gob", "32-bit"},
    {"StringEndsAtNul",
     [](Machine& m) { m.Prefix(m.Wine(), Section(kJk32, R"("Install Path"="C:\\JK\0\\junk")")); },
     "{root}/home/.wine/drive_c/JK/Resource/Res2.gob", "32-bit"},
    {"MissingValueGivesTheSuffixFromTheRoot",
     [](Machine& m) { m.Prefix(m.Wine(), Section(kJk32, R"("Other"="x")")); },
     "/Resource/Res2.gob", "Wine prefix {root}/home/.wine, 32-bit registry view"},
    {"ValueElsewhereBeatsAMissingValue",
     [](Machine& m) {
         // The Wine prefix holds the key but no Install Path; it is searched first, yet a real
         // value in the Proton prefix is preferred over the bare "/Resource/Res2.gob" that a
         // missing value gives.
         m.Prefix(m.Wine(), Section(kJk32, ""));
         m.Prefix(m.Proton(m.Steam(), "32380"), Section(kJk32, R"("Install Path"="C:\\JK")"));
     },
     "{root}/home/.local/share/Steam/steamapps/compatdata/32380/pfx/drive_c/JK/Resource/Res2.gob",
     "Proton prefix {root}/home/.local/share/Steam/steamapps/compatdata/32380/pfx"},
    {"ValueOfAnotherTypeDoesNotNameTheGame",
     [](Machine& m) { m.Prefix(m.Wine(), Section(kJk32, R"("Install Path"=dword:00000001)")); }, nullptr,
     nullptr},
    {"PrefixWithoutTheGameIsSkipped",
     [](Machine& m) {
         // WINEPREFIX names a prefix holding only the other game's key; it is passed over and
         // ~/.wine answers.
         m.winePrefix = m.Root() + "/other";
         m.Prefix(m.winePrefix, Section(kMots32, R"("Install Path"="C:\\MotS")"));
         m.Prefix(m.Wine(), Section(kJk32, R"("Install Path"="C:\\JK")"));
     },
     "{root}/home/.wine/drive_c/JK/Resource/Res2.gob", "Wine prefix {root}/home/.wine"},
    {"WinePrefixVariableComesFirst",
     [](Machine& m) {
         // Both prefixes hold the key; the WINEPREFIX one is searched before ~/.wine and wins.
         m.winePrefix = m.Root() + "/other";
         m.Prefix(m.winePrefix, Section(kJk32, R"("Install Path"="C:\\First")"));
         m.Prefix(m.Wine(), Section(kJk32, R"("Install Path"="C:\\Second")"));
     },
     "{root}/other/drive_c/First/Resource/Res2.gob", "Wine prefix {root}/other"},
    {"SecondSteamLibraryFromLibraryFolders",
     [](Machine& m) {
         // A library outside the home, known only from the first root's libraryfolders.vdf; its
         // compatdata prefixes are searched too.
         const std::string library = m.Root() + "/games/Steam Library";
         WriteText(m.Steam() + "/steamapps/libraryfolders.vdf",
                   "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + m.Steam() +
                       "\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"228980\"\t\t\"1\"\n\t\t}\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" +
                       library + "\"\n\t}\n}\n");
         // The first library's prefix holds no game key, so the find must come from the second
         // library.
         m.Prefix(m.Proton(m.Steam(), "228980"), "");  // a prefix without the game
         m.Prefix(m.Proton(library, "32390"), Section(kMots32, R"("Install Path"="C:\\MotS")"));
     },
     "{root}/games/Steam Library/steamapps/compatdata/32390/pfx/drive_c/MotS/Resource/JKMRES.GOO",
     "Proton prefix {root}/games/Steam Library/steamapps/compatdata/32390/pfx", &kMysteriesOfTheSithKey},
    {"OtherDriveThroughItsLink",
     [](Machine& m) {
         // A lower-case drive letter goes through the prefix's dosdevices/d: link, which is made
         // after Prefix so it points at a folder outside the prefix.
         m.Prefix(m.Wine(), Section(kJk32, R"("Install Path"="d:\\LucasArts\\JK")"));
         fs::create_directories(m.Root() + "/disk");
         fs::create_symlink(m.Root() + "/disk", m.Wine() + "/dosdevices/d:");
     },
     "{root}/disk/LucasArts/JK/Resource/Res2.gob", "32-bit"},
    {"ComponentsMatchedIgnoringCase",
     [](Machine& m) {
         m.Prefix(m.Wine(), Section(kJk32, R"("Install Path"="C:\\GAMES\\jedi knight")"));
         // The registry spells the folders in capitals and the disk in mixed case; the result
         // keeps the disk's spelling.
         m.File(m.Wine() + "/drive_c/Games/Jedi Knight/resource/res2.GOB");
     },
     "{root}/home/.wine/drive_c/Games/Jedi Knight/resource/res2.GOB", "32-bit"},
    {"MissingFileIsStillReported",
     [](Machine& m) {
         m.Prefix(m.Wine(), Section(kJk32, R"("Install Path"="C:\\GAMES\\Gone")"));
         // Games exists and Gone does not: the existing part takes its on-disk spelling (GAMES
         // becomes Games) and the rest keeps the registry's, and a path whose file is missing is
         // still returned.
         fs::create_directories(m.Wine() + "/drive_c/Games");
     },
     "{root}/home/.wine/drive_c/Games/Gone/Resource/Res2.gob", "32-bit"},
    {"NotARegistryFileIsSkipped",
     [](Machine& m) {
         m.Prefix(m.Wine(), "");
         // The file is overwritten without the registry header, so the prefix is not read even
         // though the section names the game.
         WriteText(m.Wine() + "/system.reg", Section(kJk32, R"("Install Path"="C:\\JK")"));
     },
     nullptr, nullptr},
    {"NothingInstalled", [](Machine&) {}, nullptr, nullptr},
};

// Test names come from each case's name, so names must be unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, LocateGameTest, ::testing::ValuesIn(kLocateCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ParseLibraryFolders, ReadsBothLayoutsAndEscapes)
{
    const std::string current = R"(// written by Steam
"libraryfolders"
{
	"0"
	{
		"path"		"/home/me/.local/share/Steam"
		"label"		""
		"apps"
		{
			"32380"		"123"
		}
	}
	"1"
	{
		"Path"		"D:\\Steam \"Games\""
	}
}
)";
    EXPECT_EQ(ParseLibraryFolders(current),
              (std::vector<std::string>{"/home/me/.local/share/Steam", R"(D:\Steam "Games")"}));

    // Older layout: numbered keys hold the paths directly; TimeNextStatsReport and ContentStatsID
    // are not numbers and are skipped.
    const std::string older = "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1700000000\"\n"
                              "\t\"ContentStatsID\"\t\t\"-42\"\n\t\"1\"\t\t\"/mnt/games/SteamLibrary\"\n}\n";
    EXPECT_EQ(ParseLibraryFolders(older), std::vector<std::string>{"/mnt/games/SteamLibrary"});

    // Input cut off before its closing braces still gives the paths read up to that point.
    EXPECT_EQ(ParseLibraryFolders("\"libraryfolders\" { \"0\" { \"path\" \"/a\" "),
              std::vector<std::string>{"/a"});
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
             // Covers "." and ".." being resolved, a lower-case drive with forward slashes, Z:
             // through its link to /, Q: with no link kept under dosdevices/q:, a UNC path under
             // dosdevices/unc, and a path with no drive taken from the Unix root.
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
    TempDir dir;
    fs::create_directories(dir / "pfx/drive_c");
    // With no dosdevices folder, drive C falls back to the prefix's drive_c.
    EXPECT_EQ(WineToUnixPath(dir / "pfx", R"(C:\JK)"), (dir / "pfx") + "/drive_c/JK");
}

TEST(FindWinePrefixes, ListsEachPrefixOnceInSearchOrder)
{
    Machine machine;
    machine.Prefix(machine.Wine(), "");
    machine.Prefix(machine.Proton(machine.Steam(), "32390"), "");
    machine.Prefix(machine.Proton(machine.Steam(), "32380"), "");
    // Without system.reg this folder is not taken as a prefix and must not appear in the list.
    fs::create_directories(machine.Steam() + "/steamapps/compatdata/999/pfx");  // no system.reg: not a prefix
    fs::create_directories(machine.Home() + "/.steam");
    // Both Steam roots now name the same folder: its prefixes are listed once, under the first
    // root's spelling, 32380 before 32390 even though 32390 was laid out first, and ~/.wine once
    // although WINEPREFIX names it too.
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

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
public:
    // The old value is recorded before any change; a null value unsets the variable.
    void Set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        // Restoring in reverse order means a variable Set twice ends up with the value it had
        // before the first Set.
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
    // With XDG_DATA_HOME unset, the second Steam root is built from HOME's .local/share; the third
    // is the Flatpak Steam folder under .var/app.
    scoped.Set("XDG_DATA_HOME", nullptr);
    const LocatorEnvironment environment = LocatorEnvironment::FromProcess();
    EXPECT_EQ(environment.home, "/home/player");
    EXPECT_EQ(environment.winePrefix, "/games/wine");
    EXPECT_EQ(environment.steamRoots,
              (std::vector<std::string>{"/home/player/.steam/steam", "/home/player/.local/share/Steam",
                                        "/home/player/.var/app/com.valvesoftware.Steam/.local/share/Steam"}));
}

}  // namespace
}  // namespace texmend
