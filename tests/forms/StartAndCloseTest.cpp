// Start-up (settings, games, skip list, in this order) and closing (the
// settings saved), through a scripted window.
#include <gtest/gtest.h>

#include <filesystem>

#include "formats/ByteSource.h"
#include "forms/FormTexts.h"
#include "FormsTestSupport.h"

using namespace texmend;
using namespace texmend::formstest;
using forms::GameNotFoundToolTip;
using forms::MainControl;
using forms::StoredOptions;

namespace {

TEST(StartUp, GamesFoundAreEnabledCheckedAndShowTheirPath)
{
    struct Case {
        bool jk, mots;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "jk " << c.jk << ", mots " << c.mots);
        GameFolder folder;
        Window window(folder, c.jk, c.mots);
        EXPECT_EQ(window.logic.FJKPath, c.jk ? folder.JKPath() : "");
        EXPECT_EQ(window.logic.FMotsPath, c.mots ? folder.MotsPath() : "");
        EXPECT_EQ(window.view.enabled[MainControl::JKCheckBox], c.jk);
        EXPECT_EQ(window.view.checked[MainControl::JKCheckBox], c.jk);
        EXPECT_EQ(window.view.enabled[MainControl::MOTSCheckBox], c.mots);
        EXPECT_EQ(window.view.checked[MainControl::MOTSCheckBox], c.mots);
        // A greyed box says why, and how to point it at the game.
        EXPECT_EQ(window.view.toolTips[MainControl::JKCheckBox],
                  c.jk ? folder.JKPath() : GameNotFoundToolTip(TGame::JediKnight));
        EXPECT_EQ(window.view.toolTips[MainControl::MOTSCheckBox],
                  c.mots ? folder.MotsPath() : GameNotFoundToolTip(TGame::MysteriesOfTheSith));
        // Whether the containers exist is left to the runs.
        EXPECT_TRUE(window.view.boxes.empty());
    }
}

// What is stored is applied; what is not (absent, or of the wrong type in the
// store) leaves the control as it was created.
TEST(StartUp, StoredOptionsAreApplied)
{
    // Stored values: nullptr / -1 for none.
    struct Case {
        const char* name;
        const char* storedBlur;
        int storedBackup, storedSkip;
        std::string blur;
        bool backup, skip;
    };
    const Case cases[] = {
        {"nothing stored", nullptr, -1, -1, "1", true, true},
        {"all three", "2,5", 0, 0, "2,5", false, false},
        {"not a number waits for GO", "abc", -1, -1, "abc", true, true},
        {"empty radius", "", 1, 0, "", true, false},
        {"only one flag", nullptr, -1, 0, "1", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoredOptions stored;
        if (c.storedBlur != nullptr)
            stored.blurRadius = c.storedBlur;
        if (c.storedBackup >= 0)
            stored.saveBackup = c.storedBackup != 0;
        if (c.storedSkip >= 0)
            stored.useSkipList = c.storedSkip != 0;
        GameFolder folder;
        Window window(folder, false, false, stored);
        EXPECT_EQ(window.view.blur, c.blur);
        EXPECT_EQ(window.view.checked[MainControl::BackupCheckBox], c.backup);
        EXPECT_EQ(window.view.checked[MainControl::SkipCheckBox], c.skip);
        EXPECT_TRUE(window.view.boxes.empty());
    }
}

// A store that fails is shown as an error, and start-up goes on: the games
// are still detected and the skip list loaded.
TEST(StartUp, AFailingStepIsShownAndTheNextStepsStillRun)
{
    GameFolder folder(false);
    FakeMainView view;
    FakeSettings settings;
    settings.loadError = "the store is broken";
    forms::TMainForm form(view, settings, folder.Services(true, false));
    view.logic = &form;
    form.FormCreate();
    EXPECT_EQ(view.boxes,
              (std::vector<SeenBox>{{BoxKind::Error, "the store is broken"},
                                    {BoxKind::Warning, forms::SkipListMissingMessage({folder.SkipListPath()})}}));
    EXPECT_TRUE(view.checked[MainControl::JKCheckBox]);
    EXPECT_EQ(view.blur, "1");
}

// Lines end at CR, LF or CR LF; a NUL ends the text; the last line break adds
// no line; blanks, empty lines and duplicates stay.
TEST(SkipList, LoadedFromTheWorkingFolderAsWritten)
{
    GameFolder folder;
    WriteText(folder.SkipListPath(), std::string("mat\\water.mat\r\n"
                                                 " mat\\glass.mat \r"
                                                 "\r\n"
                                                 "mat\\water.mat\n"
                                                 "MAT\\Lava.MAT\n") +
                                         std::string("\0mat\\after.mat\n", 15));
    Window window(folder, false, false);
    EXPECT_TRUE(window.view.boxes.empty());
    const std::vector<std::string> expected = {"mat\\water.mat", " mat\\glass.mat ", "", "mat\\water.mat",
                                               "MAT\\Lava.MAT"};
    EXPECT_EQ(window.logic.FSkipList.lines, expected);
    EXPECT_TRUE(window.logic.FSkipList.InSkipList("mat\\LAVA.mat"));
    EXPECT_FALSE(window.logic.FSkipList.InSkipList("lava.mat"));
}

// A missing list, or a folder of its name, is told once at start; start-up
// has done everything else and the list stays empty.
TEST(SkipList, MissingListIsAWarning)
{
    for (const bool folderOfThatName : {false, true}) {
        SCOPED_TRACE(folderOfThatName ? "a folder" : "no file");
        GameFolder folder(false);
        if (folderOfThatName)
            std::filesystem::create_directory(PathFromUtf8(folder.SkipListPath()));
        Window window(folder, true, false, {"3", std::nullopt, std::nullopt});
        EXPECT_EQ(window.view.boxes,
                  (std::vector<SeenBox>{{BoxKind::Warning, forms::SkipListMissingMessage({folder.SkipListPath()})}}));
        EXPECT_TRUE(window.logic.FSkipList.lines.empty());
        EXPECT_TRUE(window.view.checked[MainControl::JKCheckBox]);
        EXPECT_EQ(window.view.blur, "3");
    }
}

// No list anywhere is told at the first start only: an empty list and none
// skip the same, and the settings remember it was told.
TEST(SkipList, MissingListIsToldOnce)
{
    GameFolder folder(false);
    forms::StoredOptions stored;
    {
        Window first(folder, false, false);
        EXPECT_EQ(first.view.boxes.size(), 1u);
        first.logic.FormClose();
        stored = first.settings.stored;
    }
    EXPECT_EQ(stored.skipListWarned, true);
    Window second(folder, false, false, stored);
    EXPECT_TRUE(second.view.boxes.empty());
    second.logic.FormClose();
    EXPECT_EQ(second.settings.stored.skipListWarned, true);
}

// The list is looked for in the working folder, then (Linux) the user's
// configuration folder, beside the program and in the share folder of an
// installed program; (Windows) beside the program. The first one found is
// read and remembered; with none, the warning names every folder looked in.
TEST(SkipList, FoundInTheFirstPlaceThatHoldsOne)
{
    GameFolder folder(false);
    const std::filesystem::path root = PathFromUtf8(folder.Path());
    const std::string working = folder.SkipListPath();
    const std::string beside = PathToUtf8(root / "opt" / "bin" / "SkipList.txt");
#ifdef _WIN32
    const std::string own = PathToUtf8(root / "config" / "Texmend" / "SkipList.txt");
    const std::vector<std::string> places = {working, own, beside};
    const std::vector<std::string> made = {beside, own};
#else
    const std::string config = PathToUtf8(root / "config" / "texmend" / "SkipList.txt");
    const std::string shared = PathToUtf8(root / "opt" / "share" / "texmend" / "SkipList.txt");
    const std::vector<std::string> places = {working, config, beside, shared};
    const std::vector<std::string> made = {config};
#endif
    auto services = folder.Services(false, false);
    services.configHome = [root] { return PathToUtf8(root / "config"); };
    services.programFolder = [root] { return PathToUtf8(root / "opt" / "bin"); };

    // Each place holding a list, and every later place holding one too.
    for (size_t first = 0; first <= places.size(); ++first) {
        SCOPED_TRACE(first < places.size() ? places[first] : "none");
        for (const std::string& place : places)
            std::filesystem::remove(PathFromUtf8(place));
        for (size_t i = first; i < places.size(); ++i) {
            std::filesystem::create_directories(PathFromUtf8(places[i]).parent_path());
            WriteText(places[i], "mat\\from" + std::to_string(i) + ".mat\n");
        }
        Window window(services);
        if (first == places.size()) {
            ASSERT_EQ(window.view.boxes.size(), 1u);
            const std::string& text = window.view.boxes[0].text;
            EXPECT_EQ(window.view.boxes[0].kind, BoxKind::Warning);
            EXPECT_EQ(text, forms::SkipListMissingMessage(places, made));
            // Where the player's own will be made, whole on a line of its own.
            EXPECT_NE(text.find("\n" + made[0] + "\n"), std::string::npos) << text;
            // Each folder whole on a line of its own.
            for (const std::string& place : places) {
                const std::string line = "\n" + PathToUtf8(PathFromUtf8(place).parent_path()) + "\n";
                EXPECT_NE(text.find(line), std::string::npos) << text;
            }
            EXPECT_EQ(text.back(), '.');
            EXPECT_EQ(window.logic.skipListPath, "");
            EXPECT_TRUE(window.logic.FSkipList.lines.empty());
        } else {
            EXPECT_TRUE(window.view.boxes.empty());
            EXPECT_EQ(window.logic.skipListPath, places[first]);
            EXPECT_EQ(window.logic.FSkipList.lines,
                      std::vector<std::string>{"mat\\from" + std::to_string(first) + ".mat"});
        }
    }
}

#ifdef __linux__
// A list that is there but cannot be read is an error; the list stays empty.
TEST(SkipList, UnreadableListIsAnError)
{
    GameFolder folder(false);
    // Opens for reading but every read fails.
    std::filesystem::create_symlink("/proc/self/mem", PathFromUtf8(folder.SkipListPath()));
    Window window(folder, true, false);
    ASSERT_EQ(window.view.boxes.size(), 1u);
    EXPECT_EQ(window.view.boxes[0].kind, BoxKind::Error);
    EXPECT_TRUE(window.logic.FSkipList.lines.empty());
    EXPECT_TRUE(window.view.checked[MainControl::JKCheckBox]);
}
#endif

// What the window holds when it closes is what the next one starts with.
TEST(Closing, SavesWhatTheWindowHoldsForTheNextStart)
{
    struct Case {
        std::string blur;
        bool backup, skip;
    };
    for (const Case& c :
         {Case{"2,5", false, true}, Case{"abc", true, false}, Case{"", false, false}, Case{" @x = 1; ", true, true}}) {
        SCOPED_TRACE(c.blur);
        GameFolder folder;
        StoredOptions saved;
        {
            Window window(folder, false, false);
            window.view.blur = c.blur;
            window.view.checked[MainControl::BackupCheckBox] = c.backup;
            window.view.checked[MainControl::SkipCheckBox] = c.skip;
            EXPECT_EQ(window.settings.saves, 0);  // nothing is written before the end
            EXPECT_TRUE(window.view.Close());
            EXPECT_EQ(window.settings.saves, 1);
            saved = window.settings.stored;
        }
        Window again(folder, false, false, saved);
        EXPECT_EQ(again.view.blur, c.blur);
        EXPECT_EQ(again.view.checked[MainControl::BackupCheckBox], c.backup);
        EXPECT_EQ(again.view.checked[MainControl::SkipCheckBox], c.skip);
        EXPECT_TRUE(again.view.boxes.empty());
    }
}

}  // namespace
