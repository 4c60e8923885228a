// texmend-cli detect: what game detection finds, with HOME pointed at a
// folder the test lays out.
#include <gtest/gtest.h>

#include "CliHarness.h"

namespace texmend::cli::test {
namespace {

// What detect prints of `text` after `indent`: the line when it fits in 79
// columns, else each part between ", " on a line, the later ones indented
// two more. Paths are never broken.
std::string Parts(const std::string& indent, const std::string& text)
{
    if (indent.size() + text.size() <= 79)
        return indent + text + "\n";
    std::string out;
    size_t start = 0;
    for (std::string lead = indent;; lead = indent + "  ") {
        const size_t comma = text.find(", ", start);
        out += lead + text.substr(start, comma - start) + "\n";
        if (comma == std::string::npos)
            return out;
        start = comma + 2;
    }
}

// "found in <where>" on a line when it fits, else on a line of its own with
// `where` below it.
std::string FoundIn(const std::string& indent, const std::string& where)
{
    if (indent.size() + 9 + where.size() <= 79)
        return indent + "found in " + where + "\n";
    return indent + "found in\n" + Parts(indent + "  ", where);
}

TEST(CliDetect, AnEmptyHomeFindsNothing)
{
    ScratchFolder folder;
    fs::create_directory(folder.Path() / "home");
    const ProgramRun r = RunCli(folder.Path(), {"detect"}, HomeOnly(folder.Path() / "home"));
    EXPECT_EQ(r.exitCode, 0);
    // Every place is named, so that the player sees where the game could go.
    const std::string home = (folder.Path() / "home").string();
    const auto places = [&](const std::string& engineFolder) {
        return Parts("  ", "Wine prefix $WINEPREFIX (not set)") + Parts("  ", "Wine prefix " + home + "/.wine") +
               Parts("  ", "Steam folder " + home + "/.steam/steam") +
               Parts("  ", "Steam folder " + home + "/.local/share/Steam") +
               Parts("  ", "Steam folder " + home + "/.var/app/com.valvesoftware.Steam/.local/share/Steam") +
               Parts("  ", "GOG folder " + home + "/GOG Games") +
               Parts("  ", "OpenJKDF2 data folder " + home + "/.local/share/OpenJKDF2/" + engineFolder) +
               Parts("  ", "Lutris settings " + home + "/.config/lutris/games") +
               Parts("  ", "Lutris settings " + home + "/.local/share/lutris/games") +
               Parts("  ", "Heroic settings " + home + "/.config/heroic/GamesConfig") +
               Parts("  ", "Lutris and Heroic prefixes " + home + "/Games") +
               Parts("  ", "Bottles " + home + "/.local/share/bottles/bottles") +
               Parts("  ", "the launchers' Flatpaks " + home + "/.var/app");
    };
    EXPECT_EQ(r.out, "Jedi Knight: not found; none of these places exists:\n" + places("openjkdf2") +
                         "Mysteries of the Sith: not found; none of these places exists:\n" + places("openjkmots") +
                         "To use a copy not found, give its path: texmend-cli convert \".../Res2.gob\"\n");
    EXPECT_EQ(r.err, "");
}

TEST(CliDetect, AWinePrefixNamesEachGameAndWhereItWasFound)
{
    ScratchFolder folder;
    const fs::path home = folder.Path() / "home";
    const fs::path prefix = home / ".wine";
    fs::create_directories(prefix / "drive_c" / "JK" / "Resource");
    fs::create_directories(prefix / "dosdevices");
    fs::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
    WriteText((prefix / "system.reg").string(),
              "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n" +
                  RegistrySection(R"(Software\\Wow6432Node\\LucasArts Entertainment Company\\JediKnight\\v1.0)",
                                  R"("Install Path"="C:\\JK")") +
                  RegistrySection(
                      R"(Software\\Wow6432Node\\LucasArts Entertainment Company LLC\\Mysteries of the Sith\\v1.0)",
                      R"("Install Path"="C:\\MotS")"));
    WriteText((prefix / "drive_c" / "JK" / "Resource" / "Res2.gob").string(), "GOB ");

    const ProgramRun r = RunCli(folder.Path(), {"detect"}, HomeOnly(home));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    // "<game>: <container>", where it was found below, and a note when the file is not there.
    const std::string jkPath = (prefix / "drive_c" / "JK" / "Resource" / "Res2.gob").string();
    const std::string motsPath = (prefix / "drive_c" / "MotS" / "Resource" / "JKMRES.GOO").string();
    const std::string where = "Wine prefix " + prefix.string() + ", 32-bit registry view";
    EXPECT_EQ(r.out, "Jedi Knight: " + jkPath + "\n" + FoundIn("  ", where) + "Mysteries of the Sith: " + motsPath +
                         " - no such file\n" + FoundIn("  ", where));
}

// Short paths fit the console as one line each.
TEST(CliDetect, ShortPlacesStayOnOneLine)
{
    EXPECT_EQ(Parts("  ", "Wine prefix /h/.wine, 32-bit registry view"),
              "  Wine prefix /h/.wine, 32-bit registry view\n");
    EXPECT_EQ(FoundIn("  ", "Wine prefix /h/.wine"), "  found in Wine prefix /h/.wine\n");
}

// Writes `text` to `path`, making its folders first.
void WriteTextAt(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    WriteText(path.string(), text);
}

// Every find of each game in order, the first being the one used, and a note
// on each whose file is missing.
TEST(CliDetect, ListsEveryFindFirstTheOneUsed)
{
    ScratchFolder folder;
    const fs::path home = folder.Path() / "home";
    const fs::path prefix = home / ".wine";
    fs::create_directories(prefix / "drive_c");
    fs::create_directories(prefix / "dosdevices");
    fs::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
    WriteText((prefix / "system.reg").string(),
              "WINE REGISTRY Version 2\n\n" +
                  RegistrySection(R"(Software\\Wow6432Node\\LucasArts Entertainment Company\\JediKnight\\v1.0)",
                                  R"("Install Path"="C:\\Gone")"));
    // Jedi Knight in a Steam library that no registry names.
    const fs::path steam = home / ".local/share/Steam";
    WriteTextAt(steam / "steamapps/appmanifest_32380.acf",
                "\"AppState\"\n{\n\t\"appid\"\t\"32380\"\n\t\"name\"\t\"STAR WARS Jedi Knight: Dark Forces II\"\n"
                "\t\"installdir\"\t\"Star Wars Jedi Knight\"\n}\n");
    WriteTextAt(steam / "steamapps/common/Star Wars Jedi Knight/Resource/Res2.gob", "GOB ");
    // Mysteries of the Sith in the engine's data folder, in lower case.
    const fs::path mots = home / ".local/share/OpenJKDF2/openjkmots";
    WriteTextAt(mots / "resource/jkmres.goo", "GOB ");

    const ProgramRun r = RunCli(folder.Path(), {"detect"}, HomeOnly(home));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "Jedi Knight: " + (steam / "steamapps/common/Star Wars Jedi Knight/Resource/Res2.gob").string() +
                         "\n" + FoundIn("  ", "Steam library " + steam.string() + ", app 32380") +
                         "  also found, not used: " + (prefix / "drive_c/Gone/Resource/Res2.gob").string() +
                         " - no such file\n" +
                         FoundIn("  ", "Wine prefix " + prefix.string() + ", 32-bit registry view") +
                         "Mysteries of the Sith: " + (mots / "resource/jkmres.goo").string() + "\n" +
                         FoundIn("  ", "OpenJKDF2 data folder " + mots.string()));
}

TEST(CliDetect, NamesEveryPlaceItLookedWhenItFindsNothing)
{
    ScratchFolder folder;
    const fs::path home = folder.Path() / "home";
    const fs::path prefix = home / ".wine";
    fs::create_directories(prefix);
    WriteText((prefix / "system.reg").string(),
              "WINE REGISTRY Version 2\n\n" + RegistrySection(R"(Software\\Wine)", ""));
    const fs::path library = folder.Path() / "SteamLibrary";
    fs::create_directories(library);
    const fs::path steam = home / ".steam/steam";
    WriteTextAt(steam / "steamapps/libraryfolders.vdf",
                "\"libraryfolders\" { \"1\" { \"path\" \"" + library.string() + "\" } }");
    fs::create_directories(home / ".local/share/OpenJKDF2/openjkdf2");

    const ProgramRun r = RunCli(folder.Path(), {"detect"}, HomeOnly(home));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    const std::string shared = Parts("  ", "Wine prefix " + prefix.string()) +
                               Parts("  ", "Steam library " + steam.string()) +
                               Parts("  ", "Steam library " + library.string());
    EXPECT_EQ(r.out, "Jedi Knight: not found; looked in\n" + shared +
                         Parts("  ", "OpenJKDF2 data folder " + (home / ".local/share/OpenJKDF2/openjkdf2").string()) +
                         "Mysteries of the Sith: not found; looked in\n" + shared +
                         "To use a copy not found, give its path: texmend-cli convert \".../Res2.gob\"\n");
}

}  // namespace
}  // namespace texmend::cli::test
