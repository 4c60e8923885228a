// Runs started by GO on containers made in the test: progress, the finished
// and cancelled captions, Cancel, the boxes read while a run goes on, the
// backup question, errors, and closing the window during a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "common/Utf8Path.h"
#include "formats/ByteSource.h"
#include "formats/LEC_GOB.h"
#include "forms/FormTexts.h"
#include "ContainerBuilder.h"
#include "FormsTestSupport.h"
#include "SampleEntries.h"
#include "SamplePacks.h"
#include "common/Utf8Path.h"

using namespace texmend;
using namespace texmend::formstest;
using forms::MainControl;

namespace {

std::string ProgressText(const char* game, int index, int count)
{
    return std::string(game) + " - processing file " + std::to_string(index) + " of " + std::to_string(count);
}

bool Saw(const FakeMainView& view, const std::string& caption)
{
    return std::any_of(view.steps.begin(), view.steps.end(),
                       [&](const ProgressStep& step) { return step.caption == caption; });
}

// Calls `action` once, when the run has reached entry `position`.
void AtEntry(FakeMainView& view, int32_t position, std::function<void()> action)
{
    view.duringEvents = [&view, position, action = std::move(action), done = false]() mutable {
        if (done || view.progressPosition < position)
            return;
        done = true;
        action();
    };
}

// Both games: the bar counts each container's entries, the caption names the
// game and the entry, and the end shows the materials of both.
TEST(Run, BothGames)
{
    GameFolder folder;
    const auto jk = folder.WriteJK(6);
    const auto mots = folder.WriteMots(4);
    const int jkCount = EntryCount(folder.JKPath());
    const int motsCount = EntryCount(folder.MotsPath());
    Window window(folder, true, true);
    window.logic.GOButtonClick();

    EXPECT_TRUE(window.view.boxes.empty());
    std::vector<ProgressStep> expected;
    for (int i = 1; i <= jkCount; ++i)
        expected.push_back({ProgressText("Jedi Knight", i, jkCount), i, jkCount, true});
    expected.push_back({"Finished converting 6 MAT textures", 0, jkCount, false});
    for (int i = 1; i <= motsCount; ++i)
        expected.push_back({ProgressText("Mysteries of the Sith", i, motsCount), i, motsCount, true});
    expected.push_back({"Finished converting 10 MAT textures", 0, motsCount, false});
    EXPECT_EQ(window.view.steps, expected);
    EXPECT_EQ(window.logic.FMatCount, 10);
    EXPECT_FALSE(window.logic.FBusy);

    // The old containers are the backups; the new ones took their names.
    EXPECT_EQ(ReadBytes(folder.JKPath() + ".bak"), jk);
    EXPECT_EQ(ReadBytes(folder.MotsPath() + ".bak"), mots);
    EXPECT_NE(ReadBytes(folder.JKPath()), jk);
    EXPECT_NE(ReadBytes(folder.MotsPath()), mots);
    EXPECT_TRUE(NoTemporaryLeft(folder.JKPath()));
    EXPECT_TRUE(NoTemporaryLeft(folder.MotsPath()));
}

// A material the game reads but the run cannot convert is copied as it was;
// once the finished caption shows, a warning names it and why.
TEST(Run, MaterialsCopiedUnchangedAreNamedAfterTheRun)
{
    GameFolder folder;
    std::vector<uint8_t> bytes = folder.WriteJK(6);
    MemorySource source(bytes, "Res2.gob");
    TGOB gob;
    gob.LoadDirectory(source);
    const std::string damaged = MaterialNames(6).at(2);
    const TGOBEntry& entry = gob.Entries.at(size_t(gob.FindEntry(damaged)));
    bytes[size_t(entry.Offset) + 3] = 0;  // "MAT\0": not a header the game reads
    WriteBytes(folder.JKPath(), bytes);

    Window window(folder, true, false);
    window.logic.GOButtonClick();
    EXPECT_EQ(window.view.steps.back().caption, "Finished converting 6 MAT textures");
    const std::vector<SeenBox> expected = {
        {BoxKind::Warning, "Res2.gob: 1 material copied unchanged: " + damaged +
                               ": not a material the game reads: it does not begin with \"MAT \" and version 0x32. "
                               "The game shows these as before."}};
    EXPECT_EQ(window.view.boxes, expected);
    EXPECT_FALSE(window.logic.FBusy);
}

// A material that Res1hi.gob holds too is the one the game shows: after
// the run, a warning says how many stay as they were and where they are.
TEST(Run, MaterialsTheGameTakesFromAnEarlierContainerAreCountedAfterTheRun)
{
    GameFolder folder;
    folder.WriteJK(6);
    samplegen::ContainerBuilder hi;
    hi.Add(MaterialNames(6).at(1), samplegen::MakeColorMat({3}));
    hi.Add(MaterialNames(6).at(4), samplegen::MakeColorMat({4}));
    hi.WriteFile(PathToUtf8(PathFromUtf8(folder.JKPath()).parent_path() / "Res1hi.gob"));

    Window window(folder, true, false);
    window.logic.GOButtonClick();
    EXPECT_EQ(window.view.steps.back().caption, "Finished converting 6 MAT textures");
    const std::vector<SeenBox> expected = {
        {BoxKind::Warning,
         "Res2.gob: 2 materials stay as they were in the game, which shows the copies in Res1hi.gob instead."}};
    EXPECT_EQ(window.view.boxes, expected);

    // A cancelled run changed nothing and says nothing of them.
    AtEntry(window.view, 2, [&] { window.logic.CancelButtonClick(); });
    window.logic.GOButtonClick();
    EXPECT_EQ(window.view.caption, forms::kCancelledCaption);
    EXPECT_EQ(window.view.boxes, expected);
}

// A texture an installed pack replaces is left for the pack unless the
// player says otherwise: GO asks first (closing the question is No), and a
// box says what was left once the run has finished; the stored
// ConvertPackTextures converts them without asking.
TEST(Run, TexturesAPackReplacesAreLeftUnlessThePlayerSaysConvert)
{
    enum class Mode { AnsweredNo, AnsweredYes, Stored };
    for (const Mode mode : {Mode::AnsweredNo, Mode::AnsweredYes, Mode::Stored}) {
        SCOPED_TRACE(int(mode));
        GameFolder folder;
        const std::vector<uint8_t> original = folder.WriteJK(6);
        const std::string wall = MaterialNames(6).at(0);
        const std::string jk = folder.Path() + "/JK";
        samplegen::WritePack(
            jk, "jknup",
            samplegen::PackMetadataJson(
                "jknup", {{samplegen::PackSignature(EntryBytes(folder.JKPath(), wall), 0, 1,
                                                    EntryBytes(folder.JKPath(), "misc\\cmp\\dflt.cmp"))}}));
        samplegen::WritePack(jk, "broken", "[]");
        forms::StoredOptions stored;
        if (mode == Mode::Stored)
            stored.convertPackTextures = true;
        Window window(folder, true, false, stored);
        if (mode == Mode::AnsweredYes)
            window.view.answers.push_back(true);
        window.logic.GOButtonClick();

        const bool converted = mode != Mode::AnsweredNo;
        EXPECT_EQ(window.view.steps.back().caption, "Finished converting 6 MAT textures");
        EXPECT_EQ(EntryBytes(folder.JKPath(), wall) == EntryBytes(folder.JKPath() + ".bak", wall), !converted);
        EXPECT_NE(EntryBytes(folder.JKPath(), MaterialNames(6).at(1)),
                  EntryBytes(folder.JKPath() + ".bak", MaterialNames(6).at(1)));
        const SeenBox question = {BoxKind::Question,
                                  "The texture pack jknup replaces 1 texture of Res2.gob. Convert "
                                  "it too? No leaves it as it is, for the pack."};
        const std::string broken =
            PathToUtf8(PathFromUtf8(folder.Path()) / "JK" / "jkgm" / "materials" / "broken" / "metadata.json") +
            ": line 1, column 1: the metadata is not a JSON object; the texture pack broken is passed over.";
        std::vector<SeenBox> expected;
        if (mode == Mode::AnsweredNo) {
            expected = {question,
                        {BoxKind::Warning,
                         "Res2.gob: 1 texture left as it is: the texture pack jknup replaces it.\n" + broken}};
        } else if (mode == Mode::AnsweredYes) {
            expected = {question};
        }
        EXPECT_EQ(window.view.boxes, expected);
        EXPECT_EQ(ReadBytes(folder.JKPath() + ".bak"), original);
    }
}

// Cancel during the Jedi Knight run: its container as it was, no temporary
// file, no Mysteries of the Sith run. The next GO starts over.
TEST(Run, CancelStopsBothGames)
{
    GameFolder folder;
    const auto jk = folder.WriteJK();
    const auto mots = folder.WriteMots();
    Window window(folder, true, true);
    AtEntry(window.view, 3, [&] { window.logic.CancelButtonClick(); });
    window.logic.GOButtonClick();

    EXPECT_EQ(window.view.caption, forms::kCancelledCaption);
    EXPECT_EQ(window.view.progressPosition, 0);
    EXPECT_FALSE(window.logic.FBusy);
    EXPECT_EQ(ReadBytes(folder.JKPath()), jk);
    EXPECT_EQ(ReadBytes(folder.MotsPath()), mots);
    EXPECT_TRUE(NoTemporaryLeft(folder.JKPath()));
    EXPECT_FALSE(Exists(folder.JKPath() + ".bak"));
    EXPECT_FALSE(Saw(window.view, ProgressText("Mysteries of the Sith", 1, EntryCount(folder.MotsPath()))));

    window.view.duringEvents = nullptr;
    window.logic.GOButtonClick();
    EXPECT_FALSE(window.logic.FCancelRequested);
    EXPECT_EQ(window.view.caption, "Finished converting 10 MAT textures");
}

// Cancel pressed while idle changes nothing, and the next GO clears it.
TEST(Run, CancelWhileIdleIsForgottenByGO)
{
    GameFolder folder;
    folder.WriteJK();
    Window window(folder, true, false);
    window.logic.CancelButtonClick();
    EXPECT_EQ(window.view.caption, forms::kIdleCaption);
    window.logic.GOButtonClick();
    EXPECT_EQ(window.view.caption, "Finished converting 6 MAT textures");
}

// The second game's box and the radius are read again after the first run.
TEST(Run, SecondGameReadsTheBoxesAgain)
{
    struct Case {
        const char* name;
        bool motsChecked;
        const char* radius;
        std::vector<SeenBox> boxes;
        bool motsConverted;
    };
    const Case cases[] = {
        {"MotS unchecked", false, "1", {}, false},
        {"radius no longer a number", true, "x", {{BoxKind::Error, kRadiusNotANumber}}, false},
        {"radius changed", true, "3", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder folder;
        const auto jk = folder.WriteJK();
        const auto mots = folder.WriteMots();
        Window window(folder, true, true);
        AtEntry(window.view, 2, [&] {
            window.view.checked[MainControl::MOTSCheckBox] = c.motsChecked;
            window.view.blur = c.radius;
        });
        window.logic.GOButtonClick();
        EXPECT_EQ(window.view.boxes, c.boxes);
        EXPECT_NE(ReadBytes(folder.JKPath()), jk);
        EXPECT_EQ(ReadBytes(folder.MotsPath()) != mots, c.motsConverted);
        EXPECT_EQ(window.view.caption,
                  "Finished converting " + std::to_string(c.motsConverted ? 10 : 6) + " MAT textures");
    }
}

// Backup is read when the new container is complete: the box's state at the
// end decides. Skip List is read for each material.
TEST(Run, OptionsAreReadWhenTheRunNeedsThem)
{
    for (const bool backupAtEnd : {false, true}) {
        for (const bool skipAtEnd : {false, true}) {
            SCOPED_TRACE(testing::Message() << "backup " << backupAtEnd << ", skip " << skipAtEnd);
            GameFolder folder;
            const std::vector<std::string> names = MaterialNames(6);
            // Matched ignoring case.
            std::string first = names[0];
            std::string last = names[5];
            std::transform(last.begin(), last.end(), last.begin(), [](char ch) { return char(std::toupper(ch)); });
            WriteText(folder.SkipListPath(), first + "\r\n" + last + "\r\n");
            const auto jk = folder.WriteJK(6);
            const auto before0 = EntryBytes(folder.JKPath(), names[0]);
            const auto before5 = EntryBytes(folder.JKPath(), names[5]);
            Window window(folder, true, false);
            window.view.checked[MainControl::BackupCheckBox] = !backupAtEnd;
            window.view.checked[MainControl::SkipCheckBox] = !skipAtEnd;
            // Once the first material is done: the next entry has started.
            AtEntry(window.view, EntryIndex(folder.JKPath(), names[0]) + 2, [&] {
                window.view.checked[MainControl::BackupCheckBox] = backupAtEnd;
                window.view.checked[MainControl::SkipCheckBox] = skipAtEnd;
            });
            window.logic.GOButtonClick();
            EXPECT_EQ(window.view.caption, "Finished converting 6 MAT textures");
            EXPECT_EQ(Exists(folder.JKPath() + ".bak"), backupAtEnd);
            // Entry 0 was met before the change, entry 5 after it.
            EXPECT_EQ(EntryBytes(folder.JKPath(), names[0]) == before0, !skipAtEnd);
            EXPECT_EQ(EntryBytes(folder.JKPath(), names[5]) == before5, skipAtEnd);
        }
    }
}

// While a run is in progress GO and Restore do nothing (no second run, no
// box); Help opens its window and the run waits until it is closed.
TEST(Run, GOAndRestoreDoNothingWhileBusy)
{
    GameFolder folder;
    folder.WriteJK();
    Window window(folder, true, false);
    bool wasBusy = false;
    int eventsDuringHelp = -1;
    AtEntry(window.view, 2, [&] {
        wasBusy = window.logic.FBusy;
        // Unguarded, these would say there is no space and no backup.
        folder.freeSpace = -1;
        window.logic.GOButtonClick();
        window.logic.RestoreButtonClick();
        const int before = window.view.eventsProcessed;
        window.view.duringHelp = [&] { eventsDuringHelp = window.view.eventsProcessed - before; };
        window.logic.HelpButtonClick();
    });
    window.logic.GOButtonClick();
    EXPECT_TRUE(wasBusy);
    EXPECT_TRUE(window.view.boxes.empty());
    EXPECT_EQ(window.view.helpShown, 1);
    EXPECT_EQ(eventsDuringHelp, 0);
    EXPECT_EQ(window.view.caption, "Finished converting 6 MAT textures");
    EXPECT_FALSE(Exists(folder.JKPath() + ".bak.bak"));
}

// The question before an existing backup is replaced: Yes goes on; No
// changes nothing (the window's Esc and close button answer No).
TEST(Run, BackupQuestion)
{
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        GameFolder folder;
        const auto jk = folder.WriteJK();
        const std::vector<uint8_t> oldBackup = {'o', 'l', 'd'};
        WriteBytes(folder.JKPath() + ".bak", oldBackup);
        Window window(folder, true, false);
        window.view.answers = {yes};
        window.logic.GOButtonClick();
        EXPECT_EQ(window.view.boxes,
                  (std::vector<SeenBox>{{BoxKind::Question, "Jedi Knight backup file exists. Overwrite?"}}));
        if (yes) {
            EXPECT_EQ(ReadBytes(folder.JKPath() + ".bak"), jk);
            EXPECT_NE(ReadBytes(folder.JKPath()), jk);
            EXPECT_EQ(window.view.caption, "Finished converting 6 MAT textures");
        } else {
            EXPECT_EQ(ReadBytes(folder.JKPath() + ".bak"), oldBackup);
            EXPECT_EQ(ReadBytes(folder.JKPath()), jk);
            EXPECT_EQ(window.view.caption, forms::kIdleCaption);
        }
        EXPECT_TRUE(NoTemporaryLeft(folder.JKPath()));
        EXPECT_FALSE(window.logic.FBusy);
    }
}

// GO again at another radius: the run starts from the backup the container
// was made from, asks nothing, says so in the caption, and leaves the
// backup as it is; the result is the original converted at the new radius.
// GO once more with the backup gone: nothing is left to convert.
TEST(Run, ConvertingAgainStartsFromTheBackup)
{
    GameFolder folder;
    const auto original = folder.WriteJK();
    Window first(folder, true, false);
    first.view.blur = "0.5";
    first.logic.GOButtonClick();
    const auto atHalf = ReadBytes(folder.JKPath());

    GameFolder direct;
    direct.WriteJK();
    Window reference(direct, true, false);
    reference.view.blur = "2";
    reference.logic.GOButtonClick();

    Window again(folder, true, false);
    again.view.blur = "2";
    again.logic.GOButtonClick();
    const std::string notice = "Res2.gob is already converted; converting its backup Res2.gob.bak again";
    EXPECT_TRUE(again.view.boxes.empty());
    // The caption says it short; its tooltip is the whole notice.
    EXPECT_TRUE(Saw(again.view, "Converting the original, Res2.gob.bak, again"));
    EXPECT_EQ(again.view.toolTips[MainControl::ProgressLabel], notice);
    EXPECT_FALSE(Saw(again.view, ProgressText("Jedi Knight", 1, EntryCount(folder.JKPath()))));
    EXPECT_EQ(again.view.caption, "Finished converting 6 MAT textures");
    EXPECT_EQ(ReadBytes(folder.JKPath() + ".bak"), original);
    EXPECT_EQ(ReadBytes(folder.JKPath()), ReadBytes(direct.JKPath()));
    EXPECT_NE(ReadBytes(folder.JKPath()), atHalf);
    EXPECT_FALSE(again.logic.FBusy);

    std::remove((folder.JKPath() + ".bak").c_str());
    const auto converted = ReadBytes(folder.JKPath());
    Window nothing(folder, true, false);
    nothing.logic.GOButtonClick();
    EXPECT_TRUE(nothing.view.boxes.empty());
    EXPECT_EQ(nothing.view.caption, "Res2.gob: nothing left to convert");
    EXPECT_EQ(nothing.view.toolTips[MainControl::ProgressLabel],
              "Res2.gob is already converted; nothing is left to convert");
    EXPECT_EQ(ReadBytes(folder.JKPath()), converted);
    EXPECT_FALSE(Exists(folder.JKPath() + ".bak"));
    EXPECT_FALSE(nothing.logic.FBusy);
}

// GO over a converted container into which a mod was merged since: the
// window asks, naming what changed and what Yes does; No changes nothing,
// Yes converts the backup again and keeps the changed container.
TEST(Run, AContainerChangedSinceIsConvertedAgainOnlyOnYes)
{
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        GameFolder folder;
        const auto original = folder.WriteJK();
        Window first(folder, true, false);
        first.logic.GOButtonClick();
        const auto converted = ReadBytes(folder.JKPath());
        samplegen::ContainerBuilder changed = samplegen::ContainerBuilder::FromContainer(converted);
        changed.Add("misc\\mod.txt", {'m', 'o', 'd'});
        changed.Remove(changed.IndexOf("misc\\readme.txt"));
        const auto changedBytes = changed.Build();
        WriteBytes(folder.JKPath(), changedBytes);

        Window again(folder, true, false);
        again.view.answers = {yes};
        again.logic.GOButtonClick();
        EXPECT_EQ(again.view.boxes,
                  (std::vector<SeenBox>{
                      {BoxKind::Question,
                       "Res2.gob was changed since it was converted from Res2.gob.bak: misc\\mod.txt added, "
                       "misc\\readme.txt removed.\n\nConvert Res2.gob.bak again? Yes converts the backup again and "
                       "keeps the changed container as Res2.gob.replaced; No leaves both files as they are."}}));
        EXPECT_EQ(ReadBytes(folder.JKPath() + ".bak"), original);
        EXPECT_EQ(ReadBytes(folder.JKPath()), yes ? converted : changedBytes);
        EXPECT_EQ(Exists(folder.JKPath() + ".replaced"), yes);
        if (yes) {
            EXPECT_EQ(ReadBytes(folder.JKPath() + ".replaced"), changedBytes);
            EXPECT_EQ(again.view.caption, "Finished converting 6 MAT textures");
        }
        EXPECT_FALSE(again.logic.FBusy);
    }
}

// A run that fails shows the error's text, ends the GO click (no second
// game), leaves the files as they were and the window ready for GO.
TEST(Run, ErrorEndsTheClick)
{
    GameFolder folder;
    std::vector<uint8_t> broken = MakeGameContainer(TGame::JediKnight, 6);
    broken.resize(broken.size() - 40);  // the last entry's data runs past the end
    WriteBytes(folder.JKPath(), broken);
    const auto mots = folder.WriteMots();
    Window window(folder, true, true);
    window.logic.GOButtonClick();

    ASSERT_EQ(window.view.boxes.size(), 1u);
    EXPECT_EQ(window.view.boxes[0].kind, BoxKind::Error);
    EXPECT_NE(window.view.boxes[0].text.find(folder.JKPath()), std::string::npos) << window.view.boxes[0].text;
    EXPECT_FALSE(window.logic.FBusy);
    EXPECT_EQ(window.view.progressPosition, 0);
    EXPECT_EQ(ReadBytes(folder.JKPath()), broken);
    EXPECT_EQ(ReadBytes(folder.MotsPath()), mots);
    EXPECT_TRUE(NoTemporaryLeft(folder.JKPath()));
    EXPECT_FALSE(Exists(folder.JKPath() + ".bak"));

    folder.WriteJK();
    window.logic.GOButtonClick();
    EXPECT_EQ(window.view.caption, "Finished converting 10 MAT textures");
}

// Closing the window during a run stops the run as Cancel does, then saves
// the settings and closes.
TEST(Run, ClosingDuringARun)
{
    GameFolder folder;
    const auto jk = folder.WriteJK();
    const auto mots = folder.WriteMots();
    Window window(folder, true, true);
    window.view.blur = "2";
    bool closedAtOnce = true;
    int savesDuringRun = -1;
    AtEntry(window.view, 3, [&] {
        closedAtOnce = window.view.Close();
        savesDuringRun = window.settings.saves;
    });
    window.logic.GOButtonClick();

    EXPECT_FALSE(closedAtOnce);  // not while the run was still going
    EXPECT_EQ(savesDuringRun, 0);
    EXPECT_TRUE(window.view.closed);
    EXPECT_EQ(window.settings.saves, 1);
    EXPECT_EQ(window.settings.stored.blurRadius, "2");
    EXPECT_FALSE(window.logic.FBusy);
    EXPECT_EQ(window.view.caption, forms::kCancelledCaption);
    EXPECT_EQ(ReadBytes(folder.JKPath()), jk);
    EXPECT_EQ(ReadBytes(folder.MotsPath()), mots);
    EXPECT_TRUE(NoTemporaryLeft(folder.JKPath()));
    EXPECT_FALSE(Exists(folder.JKPath() + ".bak"));
    EXPECT_FALSE(Saw(window.view, ProgressText("Mysteries of the Sith", 1, EntryCount(folder.MotsPath()))));
}

}  // namespace
