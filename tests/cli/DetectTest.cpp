// texmend-cli detect: what game detection finds, with HOME pointed at a
// folder the test lays out.
#include <gtest/gtest.h>

#include "CliHarness.h"

namespace texmend::cli::test {
namespace {

RunSettings HomeOnly(const fs::path& home)
{
    RunSettings settings;
    settings.environment = {{"HOME", home.string()},          {"WINEPREFIX", std::nullopt},
                            {"XDG_DATA_HOME", std::nullopt},  {"XDG_CONFIG_HOME", std::nullopt},
                            {"OPENJKDF2_ROOT", std::nullopt}, {"OPENJKMOTS_ROOT", std::nullopt}};
    return settings;
}

TEST(CliDetect, AnEmptyHomeFindsNothing)
{
    ScratchFolder folder;
    fs::create_directory(folder.Path() / "home");
    const ProgramRun r = RunCli(folder.Path(), {"detect"}, HomeOnly(folder.Path() / "home"));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out,
              "Jedi Knight: not found\n"
              "  nowhere to look: no Wine prefix, Steam library or OpenJKDF2 data folder exists\n"
              "Mysteries of the Sith: not found\n"
              "  nowhere to look: no Wine prefix, Steam library or OpenJKDF2 data folder exists\n");
    EXPECT_EQ(r.err, "");
}

// Section names as Wine writes them in system.reg (backslashes doubled).
std::string Section(const std::string& key, const std::string& values)
{
    return "[" + key + "] 1700000000\n#time=1d9f0e1c2b3a4d5\n" + values + "\n\n";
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
                  Section(R"(Software\\Wow6432Node\\LucasArts Entertainment Company\\JediKnight\\v1.0)",
                          R"("Install Path"="C:\\JK")") +
                  Section(R"(Software\\Wow6432Node\\LucasArts Entertainment Company LLC\\Mysteries of the Sith\\v1.0)",
                          R"("Install Path"="C:\\MotS")"));
    WriteText((prefix / "drive_c" / "JK" / "Resource" / "Res2.gob").string(), "GOB ");

    const ProgramRun r = RunCli(folder.Path(), {"detect"}, HomeOnly(home));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    const size_t lineEnd = r.out.find('\n');
    ASSERT_NE(lineEnd, std::string::npos) << r.out;
    const std::string jk = r.out.substr(0, lineEnd), mots = r.out.substr(lineEnd + 1);
    // "<game>: <container> (<where it was found>)", and a note when the file is not there.
    const std::string jkPath = (prefix / "drive_c" / "JK" / "Resource" / "Res2.gob").string();
    EXPECT_EQ(jk.rfind("Jedi Knight: " + jkPath + " (", 0), 0u) << jk;
    EXPECT_NE(jk.find(prefix.string()), std::string::npos) << jk;
    EXPECT_EQ(jk.back(), ')') << jk;
    const std::string motsPath = (prefix / "drive_c" / "MotS" / "Resource" / "JKMRES.GOO").string();
    EXPECT_EQ(mots.rfind("Mysteries of the Sith: " + motsPath + " (", 0), 0u) << mots;
    EXPECT_TRUE(mots.ends_with(") - no such file\n")) << mots;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;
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
                  Section(R"(Software\\Wow6432Node\\LucasArts Entertainment Company\\JediKnight\\v1.0)",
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
                         " (Steam library " + steam.string() +
                         ", app 32380)\n"
                         "  also found, not used: " +
                         (prefix / "drive_c/Gone/Resource/Res2.gob").string() + " (Wine prefix " + prefix.string() +
                         ", 32-bit registry view) - no such file\n"
                         "Mysteries of the Sith: " +
                         (mots / "resource/jkmres.goo").string() + " (OpenJKDF2 data folder " + mots.string() + ")\n");
}

TEST(CliDetect, NamesEveryPlaceItLookedWhenItFindsNothing)
{
    ScratchFolder folder;
    const fs::path home = folder.Path() / "home";
    const fs::path prefix = home / ".wine";
    fs::create_directories(prefix);
    WriteText((prefix / "system.reg").string(), "WINE REGISTRY Version 2\n\n" + Section(R"(Software\\Wine)", ""));
    const fs::path library = folder.Path() / "SteamLibrary";
    fs::create_directories(library);
    const fs::path steam = home / ".steam/steam";
    WriteTextAt(steam / "steamapps/libraryfolders.vdf",
                "\"libraryfolders\" { \"1\" { \"path\" \"" + library.string() + "\" } }");
    fs::create_directories(home / ".local/share/OpenJKDF2/openjkdf2");

    const ProgramRun r = RunCli(folder.Path(), {"detect"}, HomeOnly(home));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    const std::string shared = "  looked in Wine prefix " + prefix.string() + "\n" + "  looked in Steam library " +
                               steam.string() + "\n" + "  looked in Steam library " + library.string() + "\n";
    EXPECT_EQ(r.out, "Jedi Knight: not found\n" + shared + "  looked in OpenJKDF2 data folder " +
                         (home / ".local/share/OpenJKDF2/openjkdf2").string() + "\n" +
                         "Mysteries of the Sith: not found\n" + shared);
}

}  // namespace
}  // namespace texmend::cli::test
