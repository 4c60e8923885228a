// Restore: the question when a backup is there, the error when it is not,
// for each checked game in turn, Jedi Knight first.
#include <gtest/gtest.h>

#include "forms/FormTexts.h"
#include "FormsTestSupport.h"

using namespace texmend;
using namespace texmend::formstest;
using forms::MainControl;

namespace {

const std::vector<uint8_t> kNew = {'n', 'e', 'w'};
const std::vector<uint8_t> kOld = {'o', 'l', 'd', '!'};

TEST(Restore, Question)
{
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        GameFolder folder;
        WriteBytes(folder.JKPath(), kNew);
        WriteBytes(folder.JKPath() + ".bak", kOld);
        folder.freeSpace = -1;  // Restore does not look at the free space
        Window window(folder, true, false);
        window.view.answers = {yes};
        window.logic.RestoreButtonClick();
        EXPECT_EQ(window.view.boxes, (std::vector<SeenBox>{{BoxKind::Question, "Restore Jedi Knight backup file?"}}));
        EXPECT_EQ(ReadBytes(folder.JKPath()), yes ? kOld : kNew);
        EXPECT_EQ(Exists(folder.JKPath() + ".bak"), !yes);
    }
}

// Jedi Knight first, then Mysteries of the Sith; a second Restore finds no
// backup left.
TEST(Restore, BothGamesInTurn)
{
    GameFolder folder;
    WriteBytes(folder.JKPath(), kNew);
    WriteBytes(folder.JKPath() + ".bak", kOld);
    WriteBytes(folder.MotsPath(), kNew);
    Window window(folder, true, true);
    window.view.answers = {true};
    window.logic.RestoreButtonClick();
    EXPECT_EQ(window.view.boxes,
              (std::vector<SeenBox>{{BoxKind::Question, "Restore Jedi Knight backup file?"},
                                    {BoxKind::Error, "Cannot find Mysteries of the Sith backup file."}}));
    EXPECT_EQ(ReadBytes(folder.JKPath()), kOld);
    EXPECT_EQ(ReadBytes(folder.MotsPath()), kNew);

    window.view.boxes.clear();
    window.logic.RestoreButtonClick();
    EXPECT_EQ(window.view.boxes,
              (std::vector<SeenBox>{{BoxKind::Error, "Cannot find Jedi Knight backup file."},
                                    {BoxKind::Error, "Cannot find Mysteries of the Sith backup file."}}));
}

// The backup takes the container's name also when the container is gone.
TEST(Restore, ContainerMissing)
{
    GameFolder folder;
    WriteBytes(folder.JKPath() + ".bak", kOld);
    Window window(folder, true, false);
    window.view.answers = {true};
    window.logic.RestoreButtonClick();
    EXPECT_EQ(window.view.boxes.size(), 1u);
    EXPECT_EQ(ReadBytes(folder.JKPath()), kOld);
    EXPECT_FALSE(Exists(folder.JKPath() + ".bak"));
}

// Only checked games are restored; with none checked, the warning GO gives.
TEST(Restore, OnlyCheckedGames)
{
    GameFolder folder;
    WriteBytes(folder.JKPath(), kNew);
    WriteBytes(folder.JKPath() + ".bak", kOld);
    WriteBytes(folder.MotsPath(), kNew);
    WriteBytes(folder.MotsPath() + ".bak", kOld);
    Window window(folder, true, true);
    window.view.checked[MainControl::JKCheckBox] = false;
    window.view.answers = {true};
    window.logic.RestoreButtonClick();
    EXPECT_EQ(window.view.boxes,
              (std::vector<SeenBox>{{BoxKind::Question, "Restore Mysteries of the Sith backup file?"}}));
    EXPECT_EQ(ReadBytes(folder.JKPath()), kNew);
    EXPECT_EQ(ReadBytes(folder.MotsPath()), kOld);

    window.view.boxes.clear();
    window.view.checked[MainControl::MOTSCheckBox] = false;
    window.logic.RestoreButtonClick();
    EXPECT_EQ(window.view.boxes, (std::vector<SeenBox>{{BoxKind::Warning, forms::kNoGamesSelected}}));
    EXPECT_EQ(ReadBytes(folder.JKPath()), kNew);
}

}  // namespace
