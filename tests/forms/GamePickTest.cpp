// The player points a game box at the game: a container file, the game's
// folder or its Resource folder, checked before it is used, and remembered
// from one start to the next.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "conversion/GameContainer.h"
#include "forms/FormTexts.h"
#include "FormsTestSupport.h"

using namespace texmend;
using namespace texmend::formstest;
using forms::MainControl;

namespace {

namespace fs = std::filesystem;

// One way of pointing Jedi Knight's box somewhere: lay builds the folder and gives the path the
// dialog returns, container gives the expected result.
struct PickCase {
    const char* name;
    // Lays out the folder (Jedi Knight's container not detected) and gives the path picked.
    std::function<std::string(GameFolder&)> lay;
    // The container the box points at afterwards; nullptr: refused.
    std::function<std::string(GameFolder&)> container;
    const char* problem = "";  // part of the error shown when refused
};

// Lets GoogleTest name a failing case instead of dumping its bytes.
void PrintTo(const PickCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string JKFolder(GameFolder& folder)
{
    // Two levels above Res2.gob: the game's own folder, .../JK.
    return (fs::path(folder.JKPath()).parent_path().parent_path()).string();
}

// The first four cases are accepted and end with the box on a container; the other five are
// refused with an error naming the problem.
const PickCase kPickCases[] = {
    {"TheContainerItself",
     [](GameFolder& f) {
         f.WriteJK();
         return f.JKPath();
     },
     [](GameFolder& f) { return f.JKPath(); }},
    {"TheGamesFolder",
     [](GameFolder& f) {
         f.WriteJK();
         return JKFolder(f);
     },
     [](GameFolder& f) { return f.JKPath(); }},
    {"TheResourceFolder",
     [](GameFolder& f) {
         f.WriteJK();
         return fs::path(f.JKPath()).parent_path().string();
     },
     [](GameFolder& f) { return f.JKPath(); }},
    {"NamesInOtherLetterCases",
     [](GameFolder& f) {
         const std::vector<uint8_t> bytes = f.WriteJK();
         // The folder is rebuilt with RESOURCE and res2.GOB spelled in other cases, and the box
         // must end on that spelling.
         fs::remove_all(JKFolder(f));
         WriteBytes(JKFolder(f) + "/RESOURCE/res2.GOB", bytes);
         return JKFolder(f);
     },
     [](GameFolder& f) { return JKFolder(f) + "/RESOURCE/res2.GOB"; }},
    {"AFileOfAnotherName",
     [](GameFolder& f) {
         // The text starts with "GOB ", yet the file is refused: its name is not Res2.gob.
         WriteText(f.Path() + "/readme.txt", "GOB ");
         return f.Path() + "/readme.txt";
     },
     nullptr, "is not Jedi Knight's container: pick Res2.gob"},
    {"TheOtherGamesContainer",
     [](GameFolder& f) {
         f.WriteMots();
         return f.MotsPath();
     },
     nullptr, "is the container of Mysteries of the Sith, not of Jedi Knight"},
    {"ANameThatIsNoContainer",
     [](GameFolder& f) {
         // Right name, but the first bytes are not "GOB ".
         WriteText(f.JKPath(), "PK\x03\x04 a zip file, not a container");
         return f.JKPath();
     },
     nullptr, "it does not begin with \"GOB \""},
    {"AFolderWithoutTheGame",
     [](GameFolder& f) {
         fs::create_directories(f.Path() + "/Empty/Resource");
         return f.Path() + "/Empty";
     },
     nullptr, "holds no Res2.gob, neither itself nor in a Resource folder"},
    {"NothingThere", [](GameFolder& f) { return f.Path() + "/Gone"; }, nullptr, "no such file or folder"},
};

class PickGameTest : public ::testing::TestWithParam<PickCase> {};

TEST_P(PickGameTest, PointsTheBoxAtTheGameOrSaysWhyNot)
{
    const PickCase& c = GetParam();
    GameFolder folder;
    const std::string picked = c.lay(folder);
    // Services that find neither game, so before the pick the Jedi Knight box is disabled.
    Window window(folder, false, false);
    ASSERT_FALSE(window.view.enabled[MainControl::JKCheckBox]);
    window.view.picks.push_back(picked);
    window.logic.PickGameButtonClick(TGame::JediKnight);

    ASSERT_EQ(window.view.picksAsked.size(), 1u);
    EXPECT_EQ(window.view.picksAsked[0].containerName, "Res2.gob");
    // No container yet, so the dialog has no folder to start in.
    EXPECT_EQ(window.view.picksAsked[0].startFolder, "");
    // FormClose comes before the checks so that what the form saves is in settings.stored.
    window.logic.FormClose();
    if (c.container == nullptr) {
        ASSERT_EQ(window.view.boxes.size(), 1u);
        EXPECT_EQ(window.view.boxes[0].kind, BoxKind::Error);
        // The error must name both the problem and the file or folder picked.
        EXPECT_NE(window.view.boxes[0].text.find(c.problem), std::string::npos) << window.view.boxes[0].text;
        EXPECT_NE(window.view.boxes[0].text.find(fs::path(picked).filename().string()), std::string::npos)
            << "names what was picked: " << window.view.boxes[0].text;
        EXPECT_EQ(window.logic.FJKPath, "");
        EXPECT_FALSE(window.view.enabled[MainControl::JKCheckBox]);
        EXPECT_EQ(window.view.toolTips[MainControl::JKCheckBox], forms::GameNotFoundToolTip(TGame::JediKnight));
        EXPECT_EQ(window.settings.stored.jkPath, "");
        return;
    }
    const std::string container = c.container(folder);
    EXPECT_TRUE(window.view.boxes.empty());
    // equivalent rather than equal, since the form may spell the path its own way.
    EXPECT_TRUE(fs::equivalent(window.logic.FJKPath, container)) << window.logic.FJKPath;
    EXPECT_TRUE(window.view.enabled[MainControl::JKCheckBox]);
    EXPECT_TRUE(window.view.checked[MainControl::JKCheckBox]);
    EXPECT_EQ(window.view.toolTips[MainControl::JKCheckBox], window.logic.FJKPath);
    EXPECT_EQ(window.settings.stored.jkPath, window.logic.FJKPath);
    EXPECT_EQ(window.settings.stored.motsPath, "");
}

INSTANTIATE_TEST_SUITE_P(Picks, PickGameTest, ::testing::ValuesIn(kPickCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The choice outlives the program: the next start uses it before detection,
// which may find another copy, and GO converts it.
TEST(PickGame, IsRememberedAcrossARestartAndConverted)
{
    GameFolder folder;
    folder.WriteJK();
    // Two copies of the game: the chosen one with 3 materials and the one detection finds at
    // MotsPath.
    const std::vector<uint8_t> mine = MakeGameContainer(TGame::MysteriesOfTheSith, 3);
    const std::string chosen = folder.Path() + "/Chosen/Resource/JKMRES.GOO";
    WriteBytes(chosen, mine);
    folder.WriteMots();  // the copy detection finds

    forms::StoredOptions stored;
    {
        Window first(folder, true, true);
        EXPECT_EQ(first.logic.FMotsPath, folder.MotsPath());
        // The game's folder is picked, and the form finds Chosen/Resource/JKMRES.GOO inside it.
        first.view.picks.push_back(folder.Path() + "/Chosen");
        first.logic.PickGameButtonClick(TGame::MysteriesOfTheSith);
        // The dialog opens where the box's container is.
        EXPECT_TRUE(fs::equivalent(first.view.picksAsked.at(0).startFolder, fs::path(folder.MotsPath()).parent_path()));
        EXPECT_TRUE(fs::equivalent(first.logic.FMotsPath, chosen));
        // Closing through the title bar lets the form save, and the store's state is kept for the
        // next window.
        EXPECT_TRUE(first.view.Close());
        stored = first.settings.stored;
    }
    ASSERT_TRUE(stored.motsPath.has_value());
    EXPECT_TRUE(fs::equivalent(*stored.motsPath, chosen));
    EXPECT_EQ(stored.jkPath, "") << "a game detected is not stored";

    // A new window from the stored options, as at the next start.
    Window second(folder, true, true, stored);
    EXPECT_EQ(second.logic.FJKPath, folder.JKPath());
    EXPECT_EQ(second.logic.FMotsPath, *stored.motsPath);
    EXPECT_TRUE(second.view.checked[MainControl::MOTSCheckBox]);
    EXPECT_EQ(second.view.toolTips[MainControl::MOTSCheckBox], *stored.motsPath);

    // Only Mysteries of the Sith is converted; the scripted Yes answers GO's question.
    second.view.checked[MainControl::JKCheckBox] = false;
    second.view.answers = {true};
    second.logic.GOButtonClick();
    EXPECT_TRUE(Exists(chosen + ".bak")) << "the chosen copy was converted";
    EXPECT_FALSE(Exists(folder.MotsPath() + ".bak")) << "the detected copy was left alone";
}

// A chosen copy that is not there at the next start (a drive not plugged
// in) gives way to detection, and stays remembered for when it is back.
TEST(PickGame, AChosenCopyThatIsGoneGivesWayToDetection)
{
    GameFolder folder;
    folder.WriteJK();
    forms::StoredOptions stored;
    stored.jkPath = folder.Path() + "/Unplugged/Resource/Res2.gob";
    // The stored path does not exist, while detection finds the container at JKPath.
    Window window(folder, true, false, stored);
    EXPECT_EQ(window.logic.FJKPath, folder.JKPath());
    EXPECT_TRUE(window.view.boxes.empty());
    window.logic.FormClose();
    // The stored choice is written back unchanged after close, so it is still there next time.
    EXPECT_EQ(window.settings.stored.jkPath, *stored.jkPath);
}

// Cancelling the dialog changes nothing; a run in progress ignores the button.
TEST(PickGame, CancelledOrDuringARunChangesNothing)
{
    GameFolder folder;
    folder.WriteJK();
    Window window(folder, true, false);
    // No pick is scripted, so the dialog answers "", a cancel.
    window.logic.PickGameButtonClick(TGame::MysteriesOfTheSith);  // no pick scripted: cancelled
    EXPECT_EQ(window.view.picksAsked.size(), 1u);
    EXPECT_EQ(window.logic.FMotsPath, "");
    EXPECT_TRUE(window.view.boxes.empty());

    // Each time the run processes events the button is clicked again; no second dialog may open.
    window.view.duringEvents = [&] { window.logic.PickGameButtonClick(TGame::MysteriesOfTheSith); };
    window.logic.GOButtonClick();
    EXPECT_EQ(window.view.picksAsked.size(), 1u) << "no dialog during the run";
}

}  // namespace
