// Steam's library list and app manifests, read the same on both systems.
#include "platform/SteamLibraries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace texmend {
namespace {

TEST(ParseLibraryFolders, ReadsBothLayoutsAndEscapes)
{
    // Both the lowercase "path" and the capitalised "Path" key are expected to give a library,
    // with escaped backslashes and quotes unescaped. The label and the apps block must not be
    // taken as libraries.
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

    // In the older layout a library is a numbered key whose value is the path itself. The named
    // keys beside it must be left out, even though their values are numbers.
    const std::string older =
        "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1700000000\"\n"
        "\t\"ContentStatsID\"\t\t\"-42\"\n\t\"1\"\t\t\"/mnt/games/SteamLibrary\"\n}\n";
    EXPECT_EQ(ParseLibraryFolders(older), std::vector<std::string>{"/mnt/games/SteamLibrary"});

    // Input cut off partway is expected to still yield the paths read so far, not an error.
    EXPECT_EQ(ParseLibraryFolders("\"libraryfolders\" { \"0\" { \"path\" \"/a\" "), std::vector<std::string>{"/a"});
}

TEST(ParseAppManifest, ReadsTheTopLevelValues)
{
    // Only values directly under AppState count. The same keys inside the nested UserConfig block
    // must not override them, and key case differs, as with InstallDir.
    const AppManifest manifest = ParseAppManifest(R"("AppState"
{
	"appid"		"32380"
	"name"		"STAR WARS Jedi Knight: Dark Forces II"
	"InstallDir"		"Star Wars \"JK\""
	"UserConfig"
	{
		"name"		"not this one"
		"installdir"		"nor this"
	}
}
)");
    EXPECT_EQ(manifest.appId, "32380");
    EXPECT_EQ(manifest.name, "STAR WARS Jedi Knight: Dark Forces II");
    EXPECT_EQ(manifest.installDir, R"(Star Wars "JK")");
    // A manifest cut off before the name's value gives an empty name rather than failing.
    EXPECT_EQ(ParseAppManifest("\"AppState\" { \"name\" ").name, "");
}

}  // namespace
}  // namespace texmend
