#include <gtest/gtest.h>

#include "conversion/BackupRestore.h"
#include "ConversionTestUtil.h"
#include "conversion/SkipList.h"

using namespace texmend;
using namespace texmend::test;

namespace {

TEST(RestoreBackup, Outcomes)
{
    struct Case {
        const char* what;
        bool container, backup, confirm;
        RestoreOutcome outcome;
    };
    const Case cases[] = {
        {"restored over the container", true, true, true, RestoreOutcome::Restored},
        {"restored without a container", false, true, true, RestoreOutcome::Restored},
        {"declined", true, true, false, RestoreOutcome::Declined},
        {"no backup", true, false, true, RestoreOutcome::NoBackup},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const std::string p = folder.File("JKMRES.GOO");
        if (c.container)
            WriteBytes(p, {'n', 'e', 'w'});
        if (c.backup)
            WriteBytes(p + ".bak", {'o', 'l', 'd'});
        const auto before = Snapshot(folder.Path());
        ScriptedHost host;
        host.confirmRestore = c.confirm;

        EXPECT_EQ(RestoreBackup(p, TGame::MysteriesOfTheSith, host), c.outcome);
        if (c.outcome == RestoreOutcome::Restored) {
            EXPECT_EQ(host.questions, std::vector<std::string>{"Restore Mysteries of the Sith backup file?"});
            EXPECT_EQ(ReadBytes(p), (std::vector<uint8_t>{'o', 'l', 'd'}));
            EXPECT_FALSE(fs::exists(p + ".bak"));
            // A second restore finds no backup.
            EXPECT_EQ(RestoreBackup(p, TGame::MysteriesOfTheSith, host), RestoreOutcome::NoBackup);
        } else {
            EXPECT_EQ(Snapshot(folder.Path()), before);
        }
        if (c.outcome == RestoreOutcome::NoBackup) {
            EXPECT_EQ(host.refusals, std::vector<std::string>{"Cannot find Mysteries of the Sith backup file."});
        }
    }
}

TEST(SkipList, LineRules)
{
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"\n", {""}},
        {"a\r\r\nb", {"a", "", "b"}},
        {" a \n", {" a "}},
        {std::string("a\nb\0c\nd", 7), {"a", "b"}},
        {"b\na\nb", {"b", "a", "b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TSkipList::FromText(c.text).Lines, c.lines);
}

TEST(SkipList, ComparisonIgnoresCaseOnly)
{
    const TSkipList list = TSkipList::FromText("MAT\\Water.MAT\nmat\\glass.mat \nmat\\\xC9T\xC9.mat\n");
    EXPECT_TRUE(list.InSkipList("mat\\water.mat"));
    EXPECT_FALSE(list.InSkipList("water.mat"));
    EXPECT_FALSE(list.InSkipList("mat\\glass.mat"));
    EXPECT_TRUE(list.InSkipList("mat\\glass.mat "));
    EXPECT_TRUE(list.InSkipList("mat\\\xE9t\xE9.mat"));
    EXPECT_FALSE(TSkipList{}.InSkipList(""));
}

TEST(SkipList, FromFileReadsBytesAsTheyAre)
{
    ScratchFolder folder;
    WriteBytes(folder.File("SkipList.txt"), {'a', '\r', '\n', 'b'});
    EXPECT_EQ(TSkipList::FromFile(folder.File("SkipList.txt")).Lines, (std::vector<std::string>{"a", "b"}));
    EXPECT_THROW(TSkipList::FromFile(folder.File("missing.txt")), IoError);
}

}  // namespace

namespace texmend {
namespace {

// Each place once, in order, written as the player knows it: the share
// folder of an installed program without "..", the working folder relative
// when it is given so, and a folder never counted twice (the Windows zip
// started from its own folder).
TEST(SkipList, PlacesLookedIn)
{
    struct Case {
        SkipListFolders folders;
        std::vector<std::string> places;
    };
#ifdef _WIN32
    const Case cases[] = {
        {{"C:\\Games", "", "C:\\Texmend"}, {"C:\\Games\\SkipList.txt", "C:\\Texmend\\SkipList.txt"}},
        {{"C:\\Texmend", "", "C:\\Texmend"}, {"C:\\Texmend\\SkipList.txt"}},
        {{"", "", ""}, {"SkipList.txt"}},
    };
#else
    const Case cases[] = {
        {{"/home/me", "/home/me/.config", "/usr/bin"},
         {"/home/me/SkipList.txt", "/home/me/.config/texmend/SkipList.txt", "/usr/bin/SkipList.txt",
          "/usr/share/texmend/SkipList.txt"}},
        {{"", "/home/me/.config", "/opt/texmend-1.0"},
         {"SkipList.txt", "/home/me/.config/texmend/SkipList.txt", "/opt/texmend-1.0/SkipList.txt",
          "/opt/share/texmend/SkipList.txt"}},
        {{"/opt/t", "", "/opt/t"}, {"/opt/t/SkipList.txt", "/opt/share/texmend/SkipList.txt"}},
        {{"/w", "", ""}, {"/w/SkipList.txt"}},
    };
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folders.working + " | " + c.folders.configHome + " | " + c.folders.program);
        EXPECT_EQ(SkipListPlaces(c.folders), c.places);
    }
}

}  // namespace
}  // namespace texmend
