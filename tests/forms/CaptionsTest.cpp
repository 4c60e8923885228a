// What the window says after GO, Cancel and Restore of each checked game: a
// game whose container is missing is named, a Cancel during the second game
// says what the first became, and Restore ends with a caption of its own.
#include <gtest/gtest.h>

#include <string>

#include "forms/FormTexts.h"
#include "FormsTestSupport.h"

using namespace texmend;
using namespace texmend::formstest;
using forms::MainControl;

namespace {

TEST(Captions, ACheckedGameWhoseContainerIsMissingIsNamed)
{
    struct Case {
        const char* name;
        bool jkThere, motsThere;
    };
    for (const Case c :
         {Case{"MotS missing", true, false}, Case{"JK missing", false, true}, Case{"both missing", false, false}}) {
        SCOPED_TRACE(c.name);
        GameFolder folder;
        if (c.jkThere)
            folder.WriteJK();
        if (c.motsThere)
            folder.WriteMots();
        Window window(folder, true, true);  // a stale key names both
        window.logic.GOButtonClick();

        std::string expected;
        if (!c.jkThere)
            expected = "Jedi Knight was not found at " + folder.JKPath() + ": not converted";
        if (!c.motsThere)
            expected += std::string(expected.empty() ? "" : "\n\n") + "Mysteries of the Sith was not found at " +
                        folder.MotsPath() + ": not converted";
        EXPECT_EQ(window.view.boxes, (std::vector<SeenBox>{{BoxKind::Warning, expected}}));
        // The game that was there says what became of it.
        if (c.jkThere || c.motsThere) {
            EXPECT_EQ(window.view.caption.rfind("Finished converting ", 0), 0u) << window.view.caption;
        } else {
            EXPECT_EQ(window.view.caption, forms::kIdleCaption);
        }
    }
}

// Cancel while the second game converts: the first is converted and says so.
TEST(Captions, CancelDuringTheSecondGameSaysWhatTheFirstBecame)
{
    GameFolder folder;
    folder.WriteJK();
    const std::vector<uint8_t> mots = folder.WriteMots();
    Window window(folder, true, true);
    window.view.duringEvents = [&] {
        if (window.view.caption.rfind("Mysteries of the Sith", 0) == 0)
            window.logic.CancelButtonClick();
    };
    window.logic.GOButtonClick();
    EXPECT_EQ(window.view.caption, "Jedi Knight converted, Mysteries of the Sith canceled");
    EXPECT_TRUE(Exists(folder.JKPath() + ".bak"));
    EXPECT_EQ(ReadBytes(folder.MotsPath()), mots);
    EXPECT_TRUE(window.view.boxes.empty());

    // A Cancel during the first game keeps the plain caption: nothing was done.
    GameFolder other;
    other.WriteJK();
    other.WriteMots();
    Window first(other, true, true);
    first.view.duringEvents = [&] { first.logic.CancelButtonClick(); };
    first.logic.GOButtonClick();
    EXPECT_EQ(first.view.caption, forms::kCancelledCaption);
}

TEST(Captions, RestoreEndsWithACaptionNamingTheGames)
{
    struct Case {
        const char* name;
        std::deque<bool> answers;  // to "Restore ... backup file?" for each game
        const char* caption;
    };
    for (const Case& c : {Case{"both", {true, true}, "Restored Jedi Knight and Mysteries of the Sith"},
                          Case{"only Mysteries of the Sith", {false, true}, "Restored Mysteries of the Sith"},
                          Case{"none", {false, false}, "Nothing was restored"}}) {
        SCOPED_TRACE(c.name);
        GameFolder folder;
        folder.WriteJK();
        folder.WriteMots();
        Window window(folder, true, true);
        window.logic.GOButtonClick();
        ASSERT_EQ(window.view.caption.rfind("Finished converting ", 0), 0u);
        window.view.answers = c.answers;
        window.logic.RestoreButtonClick();
        EXPECT_EQ(window.view.caption, c.caption);
        EXPECT_EQ(window.view.progressPosition, 0);
    }
}

// No backup for a game: its error is shown, and the caption names what was restored.
TEST(Captions, RestoreWithAMissingBackupNamesOnlyWhatWasRestored)
{
    GameFolder folder;
    folder.WriteJK();
    folder.WriteMots();
    Window converting(folder, true, false);
    converting.logic.GOButtonClick();
    Window window(folder, true, true);
    window.view.answers = {true, true};
    window.logic.RestoreButtonClick();
    EXPECT_EQ(window.view.caption, "Restored Jedi Knight");
    ASSERT_FALSE(window.view.boxes.empty());
    EXPECT_EQ(window.view.boxes.back(), (SeenBox{BoxKind::Error, BackupMissingMessage(TGame::MysteriesOfTheSith)}));
}

}  // namespace

namespace {

// "Use this radius" takes the preview's radius back to the main window, which
// GO then converts at; closing without it, or with a radius a run would
// refuse, leaves the main window's radius as it was.
TEST(PreviewRadius, UseThisRadiusTakesItBackToTheMainWindow)
{
    struct Case {
        const char* name;
        const char* typed;  // in the preview; nullptr: closed without the button
        bool accepted;
        const char* after;  // the main window's radius afterwards
    };
    for (const Case& c : {Case{"used", "2,5", true, "2,5"}, Case{"closed without it", nullptr, false, "1"},
                          Case{"refused radius", "0", false, "1"}, Case{"not a number", "abc", false, "1"}}) {
        SCOPED_TRACE(c.name);
        GameFolder folder;
        folder.WriteJK(2);
        Window window(folder, true, false);
        window.view.separator = ',';
        std::string opened;
        window.view.duringPreview = [&](forms::TPreviewForm& preview, const std::string& radius) {
            opened = radius;
            if (c.typed != nullptr) {
                EXPECT_EQ(preview.UseRadiusClick(c.typed, window.view.DecimalSeparator()), c.accepted);
            }
        };
        window.logic.Label1Click();
        EXPECT_EQ(opened, "1");
        EXPECT_EQ(window.view.blur, c.after);
    }
}

}  // namespace
