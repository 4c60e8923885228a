// Converting a container that is already converted: the run starts again
// from the backup it was made from, or, with no such backup, leaves
// everything as it is.
#include <gtest/gtest.h>

#include "BackupFixtures.h"
#include "ConversionTestUtil.h"
#include "ContainerBuilder.h"
#include "common/Errors.h"
#include "conversion/Preview.h"
#include "formats/LEC_GOB.h"
#include "platform/FileLock.h"
#include "platform/PlatformError.h"
#include "SampleArt.h"
#include "SampleEntries.h"

using namespace texmend;
using namespace texmend::test;
using namespace texmend::samplegen;

namespace {

// The text that ConvertingBackup is expected to receive when the second run starts from
// Res2.gob.bak.
const char* kNotice = "Res2.gob is already converted; converting its backup Res2.gob.bak again";
// The message expected for a converted container whose only material is a colour one and which has
// no backup to start from.
const char* kNothingLeft = "Res2.gob is already converted; nothing is left to convert";

// Each case converts the original once at radius 1.0 with a backup. It then converts again with
// different options and expects the second run to work from the backup rather than from the
// already converted bytes.
TEST(ConvertAgain, StartsFromTheBackupWhicheverOptionsTheSecondRunHas)
{
    struct Case {
        const char* what;
        float radius;
        bool keepBackup;
        const char* skip;  // this run's skip list
    };
    const Case cases[] = {
        {"another radius", 0.5f, true, ""},
        {"the same radius", 1.0f, true, ""},
        {"without Backup", 2.0f, false, ""},
        {"with a skip list", 0.5f, true, "mat\\01wall.mat"},
    };
    // Built once, then written fresh into a new folder for each case, so every case starts from
    // identical bytes.
    const std::vector<uint8_t> original = Original().Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const std::string container = folder.File("Res2.gob");
        WriteBytes(container, original);
        RunSetup first(container, 1.0f);
        ASSERT_EQ(first.Go(), RunOutcome::Finished);
        const std::vector<uint8_t> firstResult = ReadBytes(container);

        RunSetup again(container, c.radius);
        again.skipList = SkipList::FromText(c.skip);
        // Had the run asked about the backup, this answer would decline it and the outcome would
        // differ. Together with the empty `questions` check, this shows that no question was
        // asked.
        again.host.overwriteBackup = false;  // nothing is overwritten, so nothing may be asked
        again.host.keepBackup = c.keepBackup;
        EXPECT_EQ(again.Go(), RunOutcome::FinishedFromBackup);
        EXPECT_TRUE(again.host.questions.empty());
        EXPECT_EQ(again.host.busy, (std::vector<bool>{true, false}));
        // Four materials are counted from the backup, even though the container on disk was
        // already converted.
        EXPECT_EQ(again.matCount, 4) << "the backup's materials are counted";
        EXPECT_EQ(again.host.finished, "Finished converting 4 MAT textures");
        // An empty skip text gives false. With "mat\\01wall.mat" skipped, one 8-bit texture is
        // converted and one is skipped; otherwise both are converted.
        const bool skips = *c.skip != '\0';
        EXPECT_EQ(again.host.figures.converted, skips ? 1 : 2);
        EXPECT_EQ(again.host.figures.copied, 2) << "the 16-bit and the colour material";
        EXPECT_EQ(again.host.figures.skipped, skips ? 1 : 0);

        // Even with keepBackup off, the backup still holds the original.
        EXPECT_EQ(ReadBytes(container + ".bak"), original);
        EXPECT_EQ(ReadBytes(container), ConvertedDirectly(folder, original, c.radius, c.skip));
        // Only the case that repeats the first run's radius of 1.0 must reproduce the first
        // conversion byte for byte.
        if (c.radius == 1.0f) {
            EXPECT_EQ(ReadBytes(container), firstResult);
        }
        EXPECT_TRUE(NoTemporaryLeft(container));
    }
}

// The host hears of the choice before the run starts, and only when it goes ahead.
struct NoticeHost : ScriptedHost {
    // Notices and busy changes share one ordered list, so the test can check that the notice comes
    // before "busy".
    std::vector<std::string> events;
    void ConvertingBackup(TGame, const std::string& notice) override { events.push_back("again: " + notice); }
    void SetBusy(bool b) override { events.push_back(b ? "busy" : "idle"); }
    // Replaces the base Record, so `figures`, `finished` and `refusals` stay at their defaults for
    // this host.
    void Record(const RunResult& result) override
    {
        if (result.outcome == RunOutcome::NothingToConvert)
            events.push_back("nothing: " + result.message);
        if (result.outcome == RunOutcome::RadiusRefused)
            events.push_back("refused: " + result.message);
    }
};

// A run refused over its radius must not announce the backup or touch any file. A later valid run
// announces it exactly once, before going busy.
TEST(ConvertAgain, TellsTheHostOnceBeforeTheRun)
{
    ScratchFolder folder;
    const std::string container = folder.File("Res2.gob");
    WriteBytes(container, Original().Build());
    RunSetup first(container);
    ASSERT_EQ(first.Go(), RunOutcome::Finished);
    const auto converted = Snapshot(folder.Path());

    PaletteSet palettes{};
    int32_t count = 0;
    NoticeHost host;
    // With no radius, the run is refused with the "not a real number" message, before the notice
    // could be sent.
    host.radius = std::nullopt;
    EXPECT_EQ(host.Convert(container, TGame::JediKnight, palettes, count), RunOutcome::RadiusRefused);
    EXPECT_EQ(host.events, std::vector<std::string>{"refused: Gaussian blur radius is not a real number."});
    EXPECT_EQ(Snapshot(folder.Path()), converted);

    host.events.clear();
    host.radius = 0.5f;
    EXPECT_EQ(host.Convert(container, TGame::JediKnight, palettes, count), RunOutcome::FinishedFromBackup);
    EXPECT_EQ(host.events, (std::vector<std::string>{std::string("again: ") + kNotice, "busy", "idle"}));
}

// Each case prepares a container that has nothing left to convert. The run must then ask nothing,
// never go busy or start, and leave every file in the folder unchanged.
TEST(ConvertAgain, NothingLeftToConvertLeavesEveryFileAsItWas)
{
    struct Case {
        const char* what;
        std::function<void(const ScratchFolder&, const std::string& container)> prepare;
        const char* skip;
    };
    // Leaves a converted container with keepBackup off, which the cases then pair with a `.bak`
    // the container was not converted from.
    const auto convertedWithout = [](const ScratchFolder&, const std::string& container) {
        WriteBytes(container, Original().Build());
        RunSetup r(container);
        r.host.keepBackup = false;
        ASSERT_EQ(r.Go(), RunOutcome::Finished);
    };
    // The first four cases pair a converted container with no backup or with one that it was not
    // made from. The rest are containers that hold no 8-bit texture to convert at all.
    const Case cases[] = {
        {"converted without a backup", convertedWithout, ""},
        {"its backup is a copy of it",
         [&](const ScratchFolder& f, const std::string& c) {
             convertedWithout(f, c);
             fs::copy_file(c, c + ".bak");
         },
         ""},
        {"its backup is not a container",
         [&](const ScratchFolder& f, const std::string& c) {
             convertedWithout(f, c);
             WriteBytes(c + ".bak", {'o', 'l', 'd'});
         },
         ""},
        {"its backup is a folder",
         [&](const ScratchFolder& f, const std::string& c) {
             convertedWithout(f, c);
             fs::create_directory(c + ".bak");
         },
         ""},
        {"the 8-bit textures left are skipped",
         [&](const ScratchFolder&, const std::string& c) { WriteBytes(c, Original().Build()); },
         "mat\\01wall.mat\nMAT\\02DOOR.MAT"},
        {"a container of no entries",
         [&](const ScratchFolder&, const std::string& c) { ContainerBuilder().WriteFile(c); }, ""},
        {"a container of no texture to convert",
         [&](const ScratchFolder&, const std::string& c) {
             ContainerBuilder b;
             b.Add("mat\\red.mat", MakeColorMat({1}));
             b.Add("misc\\x.txt", {'x'});
             b.WriteFile(c);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        // Constructed before prepare, so `r.container` names the path that prepare writes to.
        RunSetup r(folder.File("Res2.gob"));
        c.prepare(folder, r.container);
        const auto before = Snapshot(folder.Path());
        r.skipList = SkipList::FromText(c.skip);
        EXPECT_EQ(r.Go(), RunOutcome::NothingToConvert);
        EXPECT_TRUE(r.host.questions.empty());
        // Empty `busy` and `started` still at -1 show the run ended before SetBusy or RunStarted.
        EXPECT_TRUE(r.host.busy.empty());
        EXPECT_EQ(r.host.started, -1);
        EXPECT_EQ(Snapshot(folder.Path()), before);
    }
}

TEST(ConvertAgain, NothingLeftIsToldInTheHostsWords)
{
    ScratchFolder folder;
    ContainerBuilder b;
    b.Add("mat\\red.mat", MakeColorMat({1}));
    b.WriteFile(folder.File("Res2.gob"));
    PaletteSet palettes{};
    int32_t count = 0;
    NoticeHost host;
    EXPECT_EQ(host.Convert(folder.File("Res2.gob"), TGame::JediKnight, palettes, count), RunOutcome::NothingToConvert);
    EXPECT_EQ(host.events, std::vector<std::string>{std::string("nothing: ") + kNothingLeft});
}

// A `.bak` that the container was not converted from must not be replaced while the host declines.
// The first attempt is refused and leaves the folder unchanged; the second, agreed, attempt
// overwrites it with the original.
TEST(ConvertAgain, ABackupItWasNotMadeFromIsOnlyReplacedWhenTheHostAgrees)
{
    const std::vector<uint8_t> original = Original().Build();
    struct Case {
        const char* what;
        std::function<void(const std::string& container)> makeBackup;
    };
    const Case cases[] = {
        {"an unconverted copy", [&](const std::string& c) { WriteBytes(c + ".bak", original); }},
        {"not a container",
         [&](const std::string& c) {
             WriteBytes(c + ".bak", {'o', 'l', 'd'});
         }},
        // What a run stopped between making the backup and replacing the
        // container leaves: the container under a second name.
        {"the container itself",
         [&](const std::string& c) {
             // The hard link makes `.bak` the very file of the container. Where the filesystem
             // refuses links, the original's bytes are written instead.
             std::error_code ec;
             fs::create_hard_link(c, c + ".bak", ec);
             if (ec)
                 WriteBytes(c + ".bak", original);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        RunSetup r(folder.File("Res2.gob"));
        WriteBytes(r.container, original);
        c.makeBackup(r.container);
        // The first Go declines the overwrite; the same RunSetup then runs a second time with the
        // answer switched to yes.
        r.host.overwriteBackup = false;
        const auto before = Snapshot(folder.Path());
        EXPECT_EQ(r.Go(), RunOutcome::BackupDeclined);
        EXPECT_EQ(r.host.questions, std::vector<std::string>{"Jedi Knight backup file exists. Overwrite?"});
        EXPECT_EQ(Snapshot(folder.Path()), before);

        r.host.overwriteBackup = true;
        EXPECT_EQ(r.Go(), RunOutcome::Finished);
        // The container was unconverted, so the replaced backup holds the original bytes.
        EXPECT_EQ(ReadBytes(r.container + ".bak"), original);
    }
}

TEST(ConvertAgain, ADamagedMaterialOfTheBackupIsCopiedAndNamed)
{
    // The wall texture of the backup runs past its entry; the door still
    // shows that the container was made from it.
    std::vector<uint8_t> wall = EightBit(16, 16);
    // Ten bytes are cut off the wall texture, so its data runs past its own entry while the door
    // stays whole.
    wall.resize(wall.size() - 10);
    ScratchFolder folder;
    const std::string container = folder.File("Res2.gob");
    const std::vector<uint8_t> backup = Original(wall).Build();
    WriteBytes(container, backup);
    RunSetup first(container);
    ASSERT_EQ(first.Go(), RunOutcome::Finished);

    RunSetup again(container);
    ASSERT_EQ(again.Go(), RunOutcome::FinishedFromBackup);
    // The damaged wall is not converted but listed by name; only the door is converted.
    ASSERT_EQ(again.host.figures.notConverted.size(), 1u);
    EXPECT_EQ(again.host.figures.notConverted[0].entry, "mat\\01wall.mat");
    EXPECT_EQ(again.host.figures.converted, 1);
    EXPECT_EQ(ReadBytes(container + ".bak"), backup);
    TGOB gob;
    gob.LoadDirectory(container);
    // The wall entry's bytes in the new container must equal the damaged bytes exactly, showing it
    // was copied unchanged.
    const TGOBEntry& e = gob.Entries[size_t(gob.FindEntry("mat\\01wall.mat"))];
    const std::vector<uint8_t> now = ReadBytes(container);
    EXPECT_EQ(std::vector<uint8_t>(now.begin() + e.Offset, now.begin() + e.Offset + e.Length), wall);
}

TEST(ConvertAgain, CancelAndTheContainersHoldDuringTheRun)
{
    ScratchFolder folder;
    const std::string container = folder.File("Res2.gob");
    WriteBytes(container, Original().Build());
    RunSetup first(container);
    ASSERT_EQ(first.Go(), RunOutcome::Finished);
    const auto before = Snapshot(folder.Path());

    // Another copy of the program may take neither file while the run reads the backup.
    RunSetup again(container, 0.5f);
    int refused = 0;
    // On every entry started, this tries to lock both the container and its backup, and counts
    // each refusal.
    again.host.onEntry = [&](int32_t) {
        for (const std::string& path : {container, container + ".bak"}) {
            try {
                FileLock::Acquire(path);
            } catch (const FileInUseError&) {
                ++refused;
            }
        }
    };
    // Cancel is requested once entry 3 starts. Both files are expected to be refused at each of
    // the four entries started before then, giving 2 * 4 = 8.
    again.host.cancelAtEntry = 3;
    EXPECT_EQ(again.Go(), RunOutcome::Cancelled);
    EXPECT_EQ(refused, 2 * 4);
    // After the cancel, no temporary file and no changed container or backup remain.
    EXPECT_EQ(Snapshot(folder.Path()), before);
}

}  // namespace

namespace {

// The original converted once, with its backup, in `folder`; returns the conversion.
std::vector<uint8_t> ConvertedWithBackup(const std::string& container, const std::vector<uint8_t>& original)
{
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
    // returning void.
    WriteBytes(container, original);
    RunSetup first(container);
    EXPECT_EQ(first.Go(), RunOutcome::Finished);
    return ReadBytes(container);
}

// A 16-bit material as a mod would ship it.
std::vector<uint8_t> ModMaterial()
{
    // A 4×4 texture switched to the 565 colour format needs two bytes per pixel, so its data is 16
    // × 2 = 32 bytes.
    TMAT mod = TextureMaterial({TextureSpec{4, 4, 0, 1, std::vector<uint8_t>(16, 3)}});
    mod.SetColorFormat565();
    mod.Textures[0].Data.assign(32, 0x21);
    return SerializeMat(mod);
}

// A converted container into which something was merged since: the run
// never rebuilds it from the backup without a Yes, names what changed, and
// on Yes keeps it beside the new one.
TEST(ConvertAgain, AContainerChangedSinceIsRebuiltOnlyOnYesAndThenKept)
{
    // Each case edits the converted container while `.bak` keeps the original. The run must ask
    // once, naming the change. On No it changes nothing; on Yes it converts the backup again and
    // keeps the edited container as `.replaced`.
    struct Case {
        const char* what;
        std::function<void(ContainerBuilder&)> change;
        const char* changes;
    };
    const Case cases[] = {
        {"an entry added", [](ContainerBuilder& b) { b.Add("mat\\mod.mat", ModMaterial()); }, "mat\\mod.mat added"},
        {"an entry removed", [](ContainerBuilder& b) { b.Remove(b.IndexOf("misc\\readme.txt")); },
         "misc\\readme.txt removed"},
        {"an entry edited",
         [](ContainerBuilder& b) {
             b.SetData(b.IndexOf("misc\\readme.txt"), {'m', 'o', 'd'});
         },
         "misc\\readme.txt edited"},
        {"a converted texture replaced by another",
         [](ContainerBuilder& b) { b.SetData(b.IndexOf("mat\\02door.mat"), ModMaterial()); }, "mat\\02door.mat edited"},
        {"an entry moved", [](ContainerBuilder& b) { b.Move(b.IndexOf("mat\\red.mat"), 0); }, "mat\\red.mat moved"},
        {"several",
         [](ContainerBuilder& b) {
             b.Add("mat\\mod.mat", ModMaterial());
             b.SetData(b.IndexOf("mat\\hud.mat"), ModMaterial());
             b.Remove(b.IndexOf("misc\\readme.txt"));
         },
         "mat\\hud.mat edited, mat\\mod.mat added, misc\\readme.txt removed"},
    };
    const std::vector<uint8_t> original = Original().Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const std::string container = folder.File("Res2.gob");
        // Starts from the bytes of the first conversion, so the only differences from what the
        // backup would produce are the case's change.
        ContainerBuilder changed = ContainerBuilder::FromContainer(ConvertedWithBackup(container, original));
        c.change(changed);
        const std::vector<uint8_t> changedBytes = changed.Build();
        WriteBytes(container, changedBytes);
        const auto before = Snapshot(folder.Path());

        RunSetup no(container, 2.0f);
        EXPECT_EQ(no.Go(), RunOutcome::ChangedDeclined);
        // In "several", the changes are applied as add, edit, remove, but the expected text lists
        // hud, mod, readme, which is ordered by entry name.
        EXPECT_EQ(no.host.changes, c.changes);
        EXPECT_EQ(no.host.keptAt, container + ".replaced");
        // The changed-container question replaces the backup overwrite question instead of being
        // added to it.
        ASSERT_EQ(no.host.questions.size(), 1u) << "the overwrite question is not asked as well";
        EXPECT_EQ(no.host.questions[0], std::string("Res2.gob was changed since it was converted from Res2.gob.bak: ") +
                                            c.changes +
                                            ".\n\nConvert Res2.gob.bak again? Yes converts the backup again and "
                                            "keeps the changed container as Res2.gob.replaced; No leaves both "
                                            "files as they are.");
        EXPECT_TRUE(no.host.busy.empty());
        EXPECT_EQ(Snapshot(folder.Path()), before);

        RunSetup yes(container, 2.0f);
        yes.host.convertChanged = true;
        ASSERT_EQ(yes.Go(), RunOutcome::FinishedFromBackup);
        // The edited container is kept byte for byte, and the new container equals a direct
        // conversion of the original at the same radius.
        EXPECT_EQ(ReadBytes(container + ".replaced"), changedBytes);
        EXPECT_EQ(ReadBytes(container + ".bak"), original);
        EXPECT_EQ(ReadBytes(container), ConvertedDirectly(folder, original, 2.0f));
        EXPECT_TRUE(NoTemporaryLeft(container));
    }
}

// A container kept before is never replaced by the next one kept; at most
// ten changed entries are named.
TEST(ConvertAgain, KeepsEachChangedContainerUnderANameOfItsOwn)
{
    const std::vector<uint8_t> original = Original().Build();
    ScratchFolder folder;
    const std::string container = folder.File("Res2.gob");
    ContainerBuilder changed = ContainerBuilder::FromContainer(ConvertedWithBackup(container, original));
    // Twelve entries are added, but only ten are expected to be named, followed by "and 2 more".
    for (int i = 0; i < 12; ++i)
        changed.Add("mat\\mod" + std::to_string(i) + ".mat", ModMaterial());
    WriteBytes(container, changed.Build());
    // A `.replaced` already exists, so the kept container is expected at `.replaced2` and the
    // older file is left untouched.
    WriteBytes(container + ".replaced", {'k', 'e', 'p', 't'});

    RunSetup r(container);
    r.host.convertChanged = true;
    ASSERT_EQ(r.Go(), RunOutcome::FinishedFromBackup);
    EXPECT_EQ(r.host.keptAt, container + ".replaced2");
    EXPECT_EQ(r.host.changes,
              "mat\\mod0.mat added, mat\\mod1.mat added, mat\\mod2.mat added, mat\\mod3.mat added, mat\\mod4.mat "
              "added, mat\\mod5.mat added, mat\\mod6.mat added, mat\\mod7.mat added, mat\\mod8.mat added, "
              "mat\\mod9.mat added, and 2 more");
    EXPECT_EQ(ReadBytes(container + ".replaced"), (std::vector<uint8_t>{'k', 'e', 'p', 't'}));
    EXPECT_EQ(ReadBytes(container + ".replaced2"), changed.Build());
}

// A backup that cannot be read is said to be so, not hidden behind
// "already converted"; a container of no entries has nothing to convert.
TEST(ConvertAgain, SaysWhenTheBackupCannotBeReadOrTheContainerIsEmpty)
{
    const std::vector<uint8_t> original = Original().Build();
    struct Case {
        const char* what;
        std::function<void(const std::string& container)> prepare;
        const char* message;
    };
    const Case cases[] = {
        {"a backup cut short",
         [&](const std::string& c) {
             ConvertedWithBackup(c, original);
             std::vector<uint8_t> cut = original;
             // Keeping only the header and one directory entry leaves a directory that claims more
             // than the file holds.
             cut.resize(kGobHeaderSize + kGobEntrySize);
             WriteBytes(c + ".bak", cut);
         },
         "Res2.gob has nothing left to convert, and its backup Res2.gob.bak cannot be read: it is cut short "
         "(its directory runs past the end of the file)"},
        {"an empty backup",
         [&](const std::string& c) {
             ConvertedWithBackup(c, original);
             WriteBytes(c + ".bak", {});
         },
         "Res2.gob has nothing left to convert, and its backup Res2.gob.bak cannot be read: it is empty"},
        {"a container of no entries", [&](const std::string& c) { ContainerBuilder().WriteFile(c); },
         "Res2.gob holds no entries; nothing to convert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const std::string container = folder.File("Res2.gob");
        c.prepare(container);
        const auto before = Snapshot(folder.Path());
        // A fresh palette set and count for each case, so one case's loaded table cannot affect
        // the next.
        PaletteSet palettes{};
        int32_t count = 0;
        NoticeHost host;
        EXPECT_EQ(host.Convert(container, TGame::JediKnight, palettes, count), RunOutcome::NothingToConvert);
        EXPECT_EQ(host.events, std::vector<std::string>{std::string("nothing: ") + c.message});
        EXPECT_EQ(Snapshot(folder.Path()), before);
    }
}

}  // namespace

namespace {

// The container is taken by another program between the run's last entry
// and the replace: the run fails, the container is as it was, and its
// message names no temporary file, since none is left.
TEST(ConvertAgain, AFailedReplaceNamesNoFileThatIsGone)
{
    // The test relies on KeepBackup being asked after the last entry has been converted. Taking
    // the lock there holds the container while the run tries to replace it.
    struct HoldAtTheEnd : ScriptedHost {
        std::string path;
        // Kept as a member so the lock outlives KeepBackup and lasts until Release below.
        FileLock held;
        bool KeepBackup() override
        {
            held = FileLock::Acquire(path);
            return true;
        }
    };
    ScratchFolder folder;
    const std::string container = folder.File("Res2.gob");
    WriteBytes(container, Original().Build());
    const auto before = Snapshot(folder.Path());
    PaletteSet palettes{};
    int32_t count = 0;
    HoldAtTheEnd host;
    host.path = container;
    // The run is expected to throw IoError; reaching FAIL means it returned normally.
    try {
        host.Convert(container, TGame::JediKnight, palettes, count);
        FAIL() << "the replace went ahead";
    } catch (const IoError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("in use"), std::string::npos) << message;
        // No ".tmp" name may appear, because the message says the new file was already removed.
        EXPECT_EQ(message.find(".tmp"), std::string::npos) << message;
        EXPECT_NE(message.find("the new one was removed"), std::string::npos) << message;
    }
    // Released before the snapshot, which must match the folder from before the run.
    host.held.Release();
    EXPECT_EQ(Snapshot(folder.Path()), before);
}

// The preview reads the backup only where converting again would start
// from it: a container changed since is shown as it is.
TEST(ConvertAgain, ThePreviewFollowsTheSameCheck)
{
    ScratchFolder folder;
    const std::string container = folder.File("Res2.gob");
    ContainerBuilder changed = ContainerBuilder::FromContainer(ConvertedWithBackup(container, Original().Build()));
    // Straight after a conversion with a backup, the preview reads `.bak`. Once an entry has been
    // added to the container, the preview reads the container itself.
    EXPECT_EQ(ChoosePreviewContainer(container).readPath, container + ".bak");
    changed.Add("mat\\mod.mat", ModMaterial());
    WriteBytes(container, changed.Build());
    EXPECT_EQ(ChoosePreviewContainer(container).readPath, container);
}

}  // namespace
