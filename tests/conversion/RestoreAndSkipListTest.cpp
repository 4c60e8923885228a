/*
 * Tests restoring a container from its backup, and the skip list: how its text splits into lines,
 * how names match, which places are searched for it, how adding or removing a name edits its text,
 * and how an edit lands on disk. Each case works in a fresh ScratchFolder, and a ScriptedHost
 * answers the questions a call asks and records them and any refusals. Comparing a Snapshot of the
 * folder taken before a call with one taken after shows that a declined, refused or failing call
 * left every file as it was.
 */
#include <gtest/gtest.h>

#include "conversion/BackupRestore.h"
#include "BackupFixtures.h"
#include "ConversionTestUtil.h"
#include "conversion/SkipList.h"
#include "common/Errors.h"
#ifndef _WIN32
#include "WriteProtect.h"
#endif

using namespace texmend;
using namespace texmend::test;

namespace {

TEST(RestoreBackup, Outcomes)
{
    // One restore scenario: whether the container and its ".bak" exist, how the host answers the
    // question, and the outcome expected.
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
    ScratchFolder scratch;
    // The backup holds the Mysteries of the Sith original and the container holds that original
    // converted at radius 1.0. Both are built once, in their own scratch folder, and reused by
    // every case.
    const std::vector<uint8_t> kOld = MotsOriginal();
    const std::vector<uint8_t> kNew = ConvertedDirectly(scratch, kOld, 1.0f, "", TGame::MysteriesOfTheSith);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so that no container or backup left by an earlier case
        // changes the outcome.
        ScratchFolder folder;
        const std::string p = folder.File("JKMRES.GOO");
        if (c.container)
            WriteBytes(p, kNew);
        if (c.backup)
            WriteBytes(p + ".bak", kOld);
        // Taken before the call, so that outcomes other than Restored can be checked to change
        // nothing.
        const auto before = Snapshot(folder.Path());
        ScriptedHost host;
        host.confirmRestore = c.confirm;

        EXPECT_EQ(RestoreBackup(p, TGame::MysteriesOfTheSith, host), c.outcome);
        if (c.outcome == RestoreOutcome::Restored) {
            // A restore asks exactly one question and names the game in it.
            EXPECT_EQ(host.questions, std::vector<std::string>{"Restore Mysteries of the Sith backup file?"});
            EXPECT_EQ(ReadBytes(p), kOld);
            // The backup is moved over the container rather than copied, so no ".bak" remains
            // after a restore.
            EXPECT_FALSE(fs::exists(p + ".bak"));
            // A second restore finds no backup.
            EXPECT_EQ(RestoreBackup(p, TGame::MysteriesOfTheSith, host), RestoreOutcome::NoBackup);
        } else {
            EXPECT_EQ(Snapshot(folder.Path()), before);
        }
        if (c.outcome == RestoreOutcome::NoBackup) {
            // Only the no-backup outcome reports a refusal. A declined restore asks the question
            // and reports nothing.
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
    // CR, LF and CR LF each end a line, and a final break adds no empty line. "a\r\r\nb" gives
    // "a", "", "b" because the lone CR ends "a" and the CR LF then ends an empty line. Spaces stay
    // part of a line, a NUL ends the reading, and duplicates keep their places.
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
        EXPECT_EQ(SkipList::FromText(c.text).lines, c.lines);
}

TEST(SkipList, ComparisonIgnoresCaseOnly)
{
    // Names match whole and ignore only letter case. The bytes 0xC9 and 0xE9 count as one letter
    // in two cases, and a trailing space is part of a name.
    const SkipList list = SkipList::FromText("MAT\\Water.MAT\nmat\\glass.mat \nmat\\\xC9T\xC9.mat\n");
    EXPECT_TRUE(list.InSkipList("mat\\water.mat"));
    EXPECT_FALSE(list.InSkipList("water.mat"));
    EXPECT_FALSE(list.InSkipList("mat\\glass.mat"));
    EXPECT_TRUE(list.InSkipList("mat\\glass.mat "));
    EXPECT_TRUE(list.InSkipList("mat\\\xE9t\xE9.mat"));
    // An empty list matches nothing, not even an empty name.
    EXPECT_FALSE(SkipList{}.InSkipList(""));
}

TEST(SkipList, FromFileReadsBytesAsTheyAre)
{
    ScratchFolder folder;
    // Bytes written raw, so the CR LF reaches the reader as it stands.
    WriteBytes(folder.File("SkipList.txt"), {'a', '\r', '\n', 'b'});
    EXPECT_EQ(SkipList::FromFile(folder.File("SkipList.txt")).lines, (std::vector<std::string>{"a", "b"}));
    // A missing file is an IoError, not an empty list.
    EXPECT_THROW(SkipList::FromFile(folder.File("missing.txt")), IoError);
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
    // On Windows there is no share place, an empty configuration folder gives no user place, and
    // with no folders at all the bare file name remains.
    const Case cases[] = {
        {{"C:\\Games", "", "C:\\Texmend"}, {"C:\\Games\\SkipList.txt", "C:\\Texmend\\SkipList.txt"}},
        // The player's own in %APPDATA%\Texmend (made when the program's
        // folder refuses it) before the program's.
        {{"C:\\Games", "C:\\Users\\me\\AppData\\Roaming", "C:\\Program Files\\Texmend"},
         {"C:\\Games\\SkipList.txt", "C:\\Users\\me\\AppData\\Roaming\\Texmend\\SkipList.txt",
          "C:\\Program Files\\Texmend\\SkipList.txt"}},
        {{"C:\\Texmend", "", "C:\\Texmend"}, {"C:\\Texmend\\SkipList.txt"}},
        {{"", "", ""}, {"SkipList.txt"}},
    };
#else
    // The order is working folder, then configuration folder plus "texmend", then the program's
    // folder, then "share/texmend" beside it. So "/usr/bin" gives "/usr/share/texmend". An empty
    // working folder gives the relative "SkipList.txt", and an empty program folder gives neither
    // of the last two places.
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

#ifdef _WIN32
// The break a new line gets when the text has no break of its own to copy, as in the "empty text"
// cases.
const std::string kBreak = "\r\n";
#else
const std::string kBreak = "\n";
#endif

// Adding and removing a name change only the lines that match it, keep every
// other byte, and end a new line as the text's lines end.
TEST(SkipList, TextEdits)
{
    struct Case {
        const char* what;
        std::string text, name, added, removed;
    };
    const std::string nul("\0", 1);
    // Each case gives the text, a name, the whole text after adding that name and the whole text
    // after removing it. Adding a name that already matches, or removing one that matches nothing,
    // returns the text unchanged. When the last line has no break, one is added before the new
    // name.
    const Case cases[] = {
        {"LF", "a\nb\n", "c", "a\nb\nc\n", "a\nb\n"},
        {"LF, removing", "a\nb\nc\n", "B", "a\nb\nc\n", "a\nc\n"},
        {"CR LF", "a\r\nb\r\n", "c", "a\r\nb\r\nc\r\n", "a\r\nb\r\n"},
        {"CR LF, removing", "a\r\nb\r\nc\r\n", "b", "a\r\nb\r\nc\r\n", "a\r\nc\r\n"},
        {"lone CR", "a\rb\r", "c", "a\rb\rc\r", "a\rb\r"},
        {"lone CR, removing", "a\rb\r", "a", "a\rb\r", "b\r"},
        {"no final break", "a\nb", "c", "a\nb\nc\n", "a\nb"},
        {"no final break, removing it", "a\nb", "b", "a\nb", "a\n"},
        {"no final break, CR LF", "a\r\nb", "c", "a\r\nb\r\nc\r\n", "a\r\nb"},
        {"duplicates all go", "b\na\nb\n", "b", "b\na\nb\n", "a\n"},
        {"blank lines stay", "a\n\n\nb\n", "c", "a\n\n\nb\nc\n", "a\n\n\nb\n"},
        {"blank lines stay, removing", "a\n\n\nb\n", "b", "a\n\n\nb\n", "a\n\n\n"},
        {"mixed breaks: the first one's kind", "a\nb\r\nc\rd", "e", "a\nb\r\nc\rd\ne\n", "a\nb\r\nc\rd"},
        {"mixed breaks kept around a removal", "a\nb\r\nc\rd\n", "b", "a\nb\r\nc\rd\n", "a\nc\rd\n"},
        {"case-different match", "MAT\\Water.MAT\r\n", "mat\\water.mat", "MAT\\Water.MAT\r\n", ""},
        {"Latin-1 letters match across case", "mat\\\xC9T\xC9.mat\n", "MAT\\\xE9t\xE9.MAT", "mat\\\xC9T\xC9.mat\n", ""},
        {"Latin-1 bytes kept as they are", "\xE9t\xE9\n", "\xC0", "\xE9t\xE9\n\xC0\n", "\xE9t\xE9\n"},
        {"spaces count", "a \n", "a", "a \na\n", "a \n"},
        {"empty text", "", "a", "a" + kBreak, ""},
        {"one line without a break", "a", "b", "a" + kBreak + "b" + kBreak, "a"},
        {"a name after a NUL is not read, so it is added before the NUL", "a\n" + nul + "b\n", "b",
         "a\nb\n" + nul + "b\n", "a\n" + nul + "b\n"},
        {"bytes after a NUL stay", "a" + nul + "x", "b", "a" + kBreak + "b" + kBreak + nul + "x", "a" + nul + "x"},
        {"removing before a NUL", "a\nb" + nul + "\nb\n", "b", "a\nb" + nul + "\nb\n", "a\n" + nul + "\nb\n"},
        {"a byte order mark stays",
         "\xEF\xBB\xBF"
         "a\r\n",
         "a",
         "\xEF\xBB\xBF"
         "a\r\n",
         "\xEF\xBB\xBF"},
        {"a byte order mark stays, adding",
         "\xEF\xBB\xBF"
         "a\r\n",
         "b",
         "\xEF\xBB\xBF"
         "a\r\nb\r\n",
         "\xEF\xBB\xBF"
         "a\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both edits start from the original text, not from each other's result.
        const std::string added = SkipListTextAdding(c.text, c.name);
        const std::string removed = SkipListTextRemoving(c.text, c.name);
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(removed, c.removed);
        // What the reader makes of the results: the name in use, or not, and
        // every other line as it was.
        const std::vector<std::string> lines = SkipList::FromText(c.text).lines;
        // Each result is also read back: removing must take out exactly the lines that match, and
        // adding a name not yet present must append it as the last line.
        EXPECT_TRUE(SkipList::FromText(added).InSkipList(c.name));
        EXPECT_FALSE(SkipList::FromText(removed).InSkipList(c.name));
        std::vector<std::string> others;
        for (const std::string& line : lines) {
            if (!SkipList::FromText(line).InSkipList(c.name))
                others.push_back(line);
        }
        EXPECT_EQ(SkipList::FromText(removed).lines, others);
        if (!SkipList::FromText(c.text).InSkipList(c.name)) {
            std::vector<std::string> more = lines;
            more.push_back(c.name);
            EXPECT_EQ(SkipList::FromText(added).lines, more);
        }
    }
    // A name holding a line break would become two lines, so adding it throws.
    EXPECT_THROW(SkipListTextAdding("a\n", "b\nc"), Error);
    // The reader skips a leading byte order mark, while the edits keep it in the text.
    EXPECT_EQ(SkipList::FromText("\xEF\xBB\xBF"
                                 "a\n")
                  .lines,
              std::vector<std::string>{"a"});
}

// A player's folders in a scratch folder: working, configuration and the
// program's (bin, with share/texmend beside it).
SkipListFolders FoldersIn(const ScratchFolder& folder)
{
    // The program folder is "bin", so the shared copy is looked for in "share/texmend" beside it.
    return {folder.File("work"), folder.File("config"), folder.File("bin")};
}

TEST(SkipListFile, EditsTheListItReadInPlace)
{
    ScratchFolder folder;
    const SkipListFolders folders = FoldersIn(folder);
    const std::string list = folder.File("work/SkipList.txt");
    WriteText(list, "a\r\n\r\nb\r\nA\r\n");
    // The second argument holds names to add and names to remove. Removing "a" takes out both "a"
    // and "A", and "c" is added with the list's CR LF. The returned path is the file that was
    // written.
    EXPECT_EQ(EditSkipListFile(list, folders, {{"c"}, {"a"}}), list);
    EXPECT_EQ(ReadText(list), "\r\nb\r\nc\r\n");
    // Nothing but the list, and no temporary file left.
    EXPECT_EQ(Snapshot(folder.Path()).size(), 2u);

    // An edit that changes nothing leaves the list alone.
    EXPECT_EQ(EditSkipListFile(list, folders, {{"B"}, {"z"}}), list);
    EXPECT_EQ(ReadText(list), "\r\nb\r\nc\r\n");
}

TEST(SkipListFile, TheFirstEditWithoutAListMakesTheUsersOwnAndItsFolder)
{
    ScratchFolder folder;
    const SkipListFolders folders = FoldersIn(folder);
    const std::string user = UserSkipListPath(folders);
#ifdef _WIN32
    // On Windows the user's own list lives in the program folder, which the edit does not create,
    // so the test makes it.
    EXPECT_EQ(user, folder.File("bin/SkipList.txt"));
    fs::create_directories(folder.Path() / "bin");
#else
    EXPECT_EQ(user, folder.File("config/texmend/SkipList.txt"));
#endif
    // With no list path, the edit creates the user's own list, and on Linux its "texmend" folder
    // too.
    EXPECT_EQ(EditSkipListFile("", folders, {{"mat\\water.mat"}, {}}), user);
    EXPECT_EQ(ReadText(user), "mat\\water.mat" + kBreak);
    // The next edit finds it where the program looks for the list first.
    EXPECT_EQ(FirstSkipList(SkipListPlaces({"", folders.configHome, folders.program})), user);
    // With neither a configuration folder nor a program folder, there is no place for a user's own
    // list.
    EXPECT_EQ(UserSkipListPath({"w", "", ""}), "");
}

#ifndef _WIN32
TEST(SkipListFile, ASystemWideCopyIsCopiedToTheUsersOwnWithTheEdit)
{
    ScratchFolder folder;
    const SkipListFolders folders = FoldersIn(folder);
    const std::string system = folder.File("share/texmend/SkipList.txt");
    WriteText(system, "a\nb\n");
    fs::create_directories(folder.Path() / "bin");
    // Only the shared copy exists, so it is the list found first.
    ASSERT_EQ(FirstSkipList(SkipListPlaces(folders)), system);
    WriteProtect protect(folder.Path() / "share/texmend");
    if (!protect.Protected())
        GTEST_SKIP() << "cannot write-protect a folder here";

    // A shared copy that cannot be written is not touched. Its text, with the edit applied, goes
    // to the user's own list, which from then on is found before it.
    EXPECT_EQ(EditSkipListFile(system, folders, {{"c"}, {"a"}}), UserSkipListPath(folders));
    EXPECT_EQ(ReadText(UserSkipListPath(folders)), "b\nc\n");
    EXPECT_EQ(ReadText(system), "a\nb\n");
    EXPECT_EQ(FirstSkipList(SkipListPlaces(folders)), UserSkipListPath(folders));
}

// A list that cannot be written, where the player's own would not be read in
// its place: an error naming it, and every file as it was.
TEST(SkipListFile, AListThatCannotBeWrittenIsAnErrorAndStaysAsItWas)
{
    ScratchFolder folder;
    const SkipListFolders folders = FoldersIn(folder);
    const std::string list = folder.File("work/SkipList.txt");
    WriteText(list, "a\r\nb");
    const FolderSnapshot before = Snapshot(folder.Path());
    // The working folder comes first among the places, so a user's own list would not be read in
    // place of this one. Writing it must therefore fail rather than fall back.
    WriteProtect protect(folder.Path() / "work");
    if (!protect.Protected())
        GTEST_SKIP() << "cannot write-protect a folder here";

    try {
        EditSkipListFile(list, folders, {{"c"}, {}});
        ADD_FAILURE() << "no error";
    } catch (const AccessDeniedError& e) {
        // The error names the list that could not be written.
        EXPECT_NE(std::string(e.what()).find(list), std::string::npos) << e.what();
    }
    EXPECT_EQ(Snapshot(folder.Path()), before);
}

TEST(SkipListFile, AListThatIsALinkStaysOne)
{
    ScratchFolder folder;
    const std::string real = folder.File("dotfiles/SkipList.txt");
    WriteText(real, "a\n");
    fs::create_directories(folder.Path() / "work");
    const std::string list = folder.File("work/SkipList.txt");
    fs::create_symlink(real, list);
    // The edit writes through the link into its target and leaves the link in place.
    EXPECT_EQ(EditSkipListFile(list, FoldersIn(folder), {{"b"}, {}}), list);
    EXPECT_TRUE(fs::is_symlink(list));
    EXPECT_EQ(ReadText(real), "a\nb\n");
}
#endif

}  // namespace
}  // namespace texmend
