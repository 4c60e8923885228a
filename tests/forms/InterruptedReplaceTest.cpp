// A replace an older version was stopped in (no container; its backup and the
// finished temporary file beside it), as both windows meet it: the game is
// found by detection and the player told what happened; GO converts the
// backup again and keeps it, Restore puts it back; either removes the
// temporary file.
#include <gtest/gtest.h>

#include "conversion/RunTexts.h"
#include "forms/FormTexts.h"
#include "FormsTestSupport.h"
#include "platform/FileReplace.h"
#include "platform/GameLocator.h"

using namespace texmend;
using namespace texmend::formstest;
using forms::MainControl;

namespace {

class InterruptedReplace : public ::testing::Test {
protected:
    void SetUp() override
    {
        original_ = folder_.WriteJK(6);
        {
            Window converting(folder_, true, false);
            converting.logic.GOButtonClick();
        }
        converted_ = ReadBytes(folder_.JKPath());
        // The stop between the two renames of an older version.
        std::filesystem::rename(folder_.JKPath(), folder_.JKPath() + ".tmp");
        ASSERT_EQ(ReadBytes(folder_.JKPath() + ".bak"), original_);
        ASSERT_TRUE(IsInterruptedReplace(folder_.JKPath()));
    }

    // The window's services with the games found by detection itself, in
    // the engine's data folder that names the Jedi Knight install.
    forms::MainFormServices DetectingServices()
    {
        forms::MainFormServices services = folder_.Services(false, false);
        LocatorEnvironment environment;
        environment.engineRoots[kJediKnightKey.engineVariable] = folder_.Path() + "/JK";
        services.readGamePath = [environment](const GameKey& key) {
            // Windows' own registry is searched too, and may name the other game.
            if (key.key != kJediKnightKey.key)
                return std::string();
            const std::optional<GameLocation> location = LocateGame(key, environment);
            return location ? location->path : std::string();
        };
        return services;
    }

    GameFolder folder_;
    std::vector<uint8_t> original_, converted_;
};

TEST_F(InterruptedReplace, FoundAndTheWindowSaysWhatGoAndRestoreDo)
{
    Window window(DetectingServices());
    // The same file, whichever separators detection joined it with.
    EXPECT_EQ(std::filesystem::path(window.logic.FJKPath), std::filesystem::path(folder_.JKPath()));
    EXPECT_TRUE(window.view.enabled[MainControl::JKCheckBox]);
    EXPECT_TRUE(window.view.checked[MainControl::JKCheckBox]);
    EXPECT_EQ(
        window.view.boxes,
        (std::vector<SeenBox>{{BoxKind::Warning, InterruptedReplaceNotice(window.logic.FJKPath, "GO", "Restore")}}));
    EXPECT_NE(window.view.boxes[0].text.find("Res2.gob.bak beside it is the original game file"), std::string::npos);
    // Its volume is measured like any container's.
    folder_.spaceAsked.clear();
    EXPECT_TRUE(window.logic.HasEnoughDiskSpace());
    EXPECT_FALSE(folder_.spaceAsked.empty());
}

// Without a question, and keeping the backup even with Backup unticked.
TEST_F(InterruptedReplace, GoConvertsTheBackupAgainAndKeepsIt)
{
    Window window(DetectingServices());
    window.view.boxes.clear();
    window.view.checked[MainControl::BackupCheckBox] = false;
    window.logic.GOButtonClick();

    EXPECT_TRUE(window.view.boxes.empty());
    EXPECT_EQ(ReadBytes(folder_.JKPath()), converted_);
    EXPECT_EQ(ReadBytes(folder_.JKPath() + ".bak"), original_);
    EXPECT_FALSE(Exists(folder_.JKPath() + ".tmp"));
    ASSERT_FALSE(window.view.steps.empty());
    EXPECT_EQ(window.view.steps.front().caption, "Res2.gob was missing: converting Res2.gob.bak");
    EXPECT_EQ(window.view.caption, "Finished converting 6 MAT textures");
}

// The preview shows the textures GO converts: the backup's.
TEST_F(InterruptedReplace, ThePreviewShowsTheBackup)
{
    Window window(DetectingServices());
    window.view.boxes.clear();
    bool shown = false;
    window.view.duringPreview = [&](forms::TPreviewForm& preview, const std::string&) {
        shown = true;
        EXPECT_EQ(preview.ContainerPath(), window.logic.FJKPath + ".bak");
        EXPECT_EQ(preview.Materials().size(), 6u);
        EXPECT_EQ(preview.Notice(), "Res2.gob is missing: showing Res2.gob.bak");
    };
    window.logic.Label1Click();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(window.view.boxes.empty());
}

TEST_F(InterruptedReplace, RestorePutsTheBackupBack)
{
    Window window(DetectingServices());
    window.view.boxes.clear();
    window.view.answers = {true};
    window.logic.RestoreButtonClick();

    EXPECT_EQ(window.view.boxes, (std::vector<SeenBox>{{BoxKind::Question, "Restore Jedi Knight backup file?"}}));
    EXPECT_EQ(ReadBytes(folder_.JKPath()), original_);
    EXPECT_FALSE(Exists(folder_.JKPath() + ".bak"));
    EXPECT_FALSE(Exists(folder_.JKPath() + ".tmp"));
}

}  // namespace
