// Restore: the question when a backup is there, the error when it is not,
// for each checked game in turn, Jedi Knight first.
#include <gtest/gtest.h>

#include "ContainerBuilder.h"
#include "forms/FormTexts.h"
#include "FormsTestSupport.h"

using namespace texmend;
using namespace texmend::formstest;
using forms::MainControl;

namespace {

// The game's original as a backup and its conversion in place.
std::vector<uint8_t> Old()
{
    return MakeGameContainer(TGame::JediKnight, 6);
}
std::vector<uint8_t> New()
{
    return ConvertedGameContainer(TGame::JediKnight, 6);
}
std::vector<uint8_t> OldMots()
{
    return MakeGameContainer(TGame::MysteriesOfTheSith, 4);
}
std::vector<uint8_t> NewMots()
{
    return ConvertedGameContainer(TGame::MysteriesOfTheSith, 4);
}

TEST(Restore, Question)
{
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        GameFolder folder;
        WriteBytes(folder.JKPath(), New());
        WriteBytes(folder.JKPath() + ".bak", Old());
        folder.freeSpace = -1;  // Restore does not look at the free space
        Window window(folder, true, false);
        window.view.answers = {yes};
        window.logic.RestoreButtonClick();
        EXPECT_EQ(window.view.boxes, (std::vector<SeenBox>{{BoxKind::Question, "Restore Jedi Knight backup file?"}}));
        EXPECT_EQ(ReadBytes(folder.JKPath()), yes ? Old() : New());
        EXPECT_EQ(Exists(folder.JKPath() + ".bak"), !yes);
    }
}

// Jedi Knight first, then Mysteries of the Sith; a second Restore finds no
// backup left.
TEST(Restore, BothGamesInTurn)
{
    GameFolder folder;
    WriteBytes(folder.JKPath(), New());
    WriteBytes(folder.JKPath() + ".bak", Old());
    WriteBytes(folder.MotsPath(), NewMots());
    Window window(folder, true, true);
    window.view.answers = {true};
    window.logic.RestoreButtonClick();
    EXPECT_EQ(window.view.boxes,
              (std::vector<SeenBox>{{BoxKind::Question, "Restore Jedi Knight backup file?"},
                                    {BoxKind::Error, "Cannot find Mysteries of the Sith backup file."}}));
    EXPECT_EQ(ReadBytes(folder.JKPath()), Old());
    EXPECT_EQ(ReadBytes(folder.MotsPath()), NewMots());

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
    WriteBytes(folder.JKPath() + ".bak", Old());
    Window window(folder, true, false);
    window.view.answers = {true};
    window.logic.RestoreButtonClick();
    EXPECT_EQ(window.view.boxes.size(), 1u);
    EXPECT_EQ(ReadBytes(folder.JKPath()), Old());
    EXPECT_FALSE(Exists(folder.JKPath() + ".bak"));
}

// Only checked games are restored; with none checked, the warning GO gives.
TEST(Restore, OnlyCheckedGames)
{
    GameFolder folder;
    WriteBytes(folder.JKPath(), New());
    WriteBytes(folder.JKPath() + ".bak", Old());
    WriteBytes(folder.MotsPath(), NewMots());
    WriteBytes(folder.MotsPath() + ".bak", OldMots());
    Window window(folder, true, true);
    window.view.checked[MainControl::JKCheckBox] = false;
    window.view.answers = {true};
    window.logic.RestoreButtonClick();
    EXPECT_EQ(window.view.boxes,
              (std::vector<SeenBox>{{BoxKind::Question, "Restore Mysteries of the Sith backup file?"}}));
    EXPECT_EQ(ReadBytes(folder.JKPath()), New());
    EXPECT_EQ(ReadBytes(folder.MotsPath()), OldMots());

    window.view.boxes.clear();
    window.view.checked[MainControl::MOTSCheckBox] = false;
    window.logic.RestoreButtonClick();
    EXPECT_EQ(window.view.boxes, (std::vector<SeenBox>{{BoxKind::Warning, forms::kNoGamesSelected}}));
    EXPECT_EQ(ReadBytes(folder.JKPath()), New());
}

}  // namespace

namespace {

// What Restore refuses is an error box, and every file stays as it was.
TEST(Restore, ABackupThatCannotBePutBackIsRefused)
{
    GameFolder folder;
    WriteBytes(folder.JKPath(), New());
    std::vector<uint8_t> cut = Old();
    cut.resize(100);
    WriteBytes(folder.JKPath() + ".bak", cut);
    Window window(folder, true, false);
    window.view.answers = {true};
    window.logic.RestoreButtonClick();
    EXPECT_EQ(window.view.boxes,
              (std::vector<SeenBox>{{BoxKind::Error,
                                     "Res2.gob.bak cannot be put back: it is cut short (its directory "
                                     "runs past the end of the file). Res2.gob was not changed."}}));
    EXPECT_EQ(ReadBytes(folder.JKPath()), New());
    EXPECT_EQ(ReadBytes(folder.JKPath() + ".bak"), cut);
}

// A container changed since its conversion: the window's question says what
// changed and what Yes does; No leaves both files, Yes keeps the container.
TEST(Restore, AContainerChangedSinceIsAskedAboutAndKept)
{
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        GameFolder folder;
        samplegen::ContainerBuilder changed = samplegen::ContainerBuilder::FromContainer(New());
        changed.Add("misc\\mod.txt", {'m', 'o', 'd'});
        const std::vector<uint8_t> changedBytes = changed.Build();
        WriteBytes(folder.JKPath(), changedBytes);
        WriteBytes(folder.JKPath() + ".bak", Old());
        Window window(folder, true, false);
        window.view.answers = {yes};
        window.logic.RestoreButtonClick();
        EXPECT_EQ(window.view.boxes,
                  (std::vector<SeenBox>{
                      {BoxKind::Question,
                       "Res2.gob was changed since it was converted from Res2.gob.bak: misc\\mod.txt added.\n\n"
                       "Restore Jedi Knight backup file? Yes puts Res2.gob.bak back and keeps the container now in "
                       "place as Res2.gob.replaced; No leaves both files as they are."}}));
        EXPECT_EQ(ReadBytes(folder.JKPath()), yes ? Old() : changedBytes);
        EXPECT_EQ(Exists(folder.JKPath() + ".bak"), !yes);
        EXPECT_EQ(Exists(folder.JKPath() + ".replaced"), yes);
        if (yes) {
            EXPECT_EQ(ReadBytes(folder.JKPath() + ".replaced"), changedBytes);
        }
    }
}

}  // namespace
