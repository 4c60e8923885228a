// Converting a container that is already converted: the run starts again
// from the backup it was made from, or, with no such backup, leaves
// everything as it is.
#include <gtest/gtest.h>

#include "ConversionTestUtil.h"
#include "ContainerBuilder.h"
#include "common/Errors.h"
#include "formats/LEC_GOB.h"
#include "platform/FileLock.h"
#include "platform/PlatformError.h"
#include "SampleArt.h"
#include "SampleEntries.h"

using namespace texmend;
using namespace texmend::test;
using namespace texmend::samplegen;

namespace {

std::vector<uint8_t> Ramp(int w, int h)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            pixels.push_back(uint8_t(16 + (x * 37 + y * 11) % 200));
    }
    return pixels;
}

std::vector<uint8_t> EightBit(int w, int h)
{
    return MakeTextureMat({TextureSpec{w, h, 0, 1, Ramp(w, h)}});
}

// A Jedi Knight container whose two 8-bit textures change with the radius,
// with a material that the game already ships at 16 bits and other entries.
ContainerBuilder Original(const std::vector<uint8_t>& wall = EightBit(16, 16))
{
    ContainerBuilder b;
    for (std::string_view cmp : DistinctColormaps(kJediKnightColormaps))
        b.Add(ColormapEntryName(cmp), MakeCmpEntry(MakeLevelPalette(cmp, 3), false));
    b.Add("mat\\01wall.mat", wall);
    b.Add("mat\\02door.mat", EightBit(8, 8));
    TMAT hud = TextureMaterial({TextureSpec{4, 4, 0, 1, std::vector<uint8_t>(16, 9)}});
    hud.SetColorFormat565();
    hud.Textures[0].Data.assign(32, 0x5A);
    b.Add("mat\\hud.mat", SerializeMat(hud));
    b.Add("mat\\red.mat", MakeColorMat({40, 41}));
    b.Add("misc\\readme.txt", {'h', 'i'});
    return b;
}

struct RunSetup {
    std::string container;
    PaletteSet palettes{};
    int32_t matCount = 0;
    SkipList skipList;
    ScriptedHost host;

    explicit RunSetup(std::string path, float radius = 1.0f) : container(std::move(path)) { host.radius = radius; }
    RunOutcome Go() { return host.Convert(container, TGame::JediKnight, RunContext{palettes, matCount, &skipList}); }
};

// The original converted directly, in a folder of its own.
std::vector<uint8_t> ConvertedDirectly(const ScratchFolder& folder, const std::vector<uint8_t>& original, float radius,
                                       const std::string& skip = "")
{
    const std::string path = folder.File("direct-" + std::to_string(radius) + (skip.empty() ? "" : "-skip") + ".gob");
    WriteBytes(path, original);
    RunSetup r(path, radius);
    r.skipList = SkipList::FromText(skip);
    r.host.keepBackup = false;
    EXPECT_EQ(r.Go(), RunOutcome::Finished);
    return ReadBytes(path);
}

const char* kNotice = "Res2.gob is already converted; converting its backup Res2.gob.bak again";
const char* kNothingLeft = "Res2.gob is already converted; nothing is left to convert";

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
        again.host.overwriteBackup = false;  // nothing is overwritten, so nothing may be asked
        again.host.keepBackup = c.keepBackup;
        EXPECT_EQ(again.Go(), RunOutcome::FinishedFromBackup);
        EXPECT_TRUE(again.host.questions.empty());
        EXPECT_EQ(again.host.busy, (std::vector<bool>{true, false}));
        EXPECT_EQ(again.matCount, 4) << "the backup's materials are counted";
        EXPECT_EQ(again.host.finished, "Finished converting 4 MAT textures");
        const bool skips = *c.skip != '\0';
        EXPECT_EQ(again.host.figures.converted, skips ? 1 : 2);
        EXPECT_EQ(again.host.figures.copied, 2) << "the 16-bit and the colour material";
        EXPECT_EQ(again.host.figures.skipped, skips ? 1 : 0);

        EXPECT_EQ(ReadBytes(container + ".bak"), original);
        EXPECT_EQ(ReadBytes(container), ConvertedDirectly(folder, original, c.radius, c.skip));
        if (c.radius == 1.0f) {
            EXPECT_EQ(ReadBytes(container), firstResult);
        }
        EXPECT_FALSE(fs::exists(container + ".tmp"));
    }
}

// The host hears of the choice before the run starts, and only when it goes ahead.
struct NoticeHost : ScriptedHost {
    std::vector<std::string> events;
    void ConvertingBackup(TGame, const std::string& notice) override { events.push_back("again: " + notice); }
    void SetBusy(bool b) override { events.push_back(b ? "busy" : "idle"); }
    void Record(const RunResult& result) override
    {
        if (result.outcome == RunOutcome::NothingToConvert)
            events.push_back("nothing: " + result.message);
        if (result.outcome == RunOutcome::RadiusRefused)
            events.push_back("refused: " + result.message);
    }
};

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
    host.radius = std::nullopt;
    EXPECT_EQ(host.Convert(container, TGame::JediKnight, RunContext{palettes, count, nullptr}),
              RunOutcome::RadiusRefused);
    EXPECT_EQ(host.events, std::vector<std::string>{"refused: Gaussian blur radius is not a real number."});
    EXPECT_EQ(Snapshot(folder.Path()), converted);

    host.events.clear();
    host.radius = 0.5f;
    EXPECT_EQ(host.Convert(container, TGame::JediKnight, RunContext{palettes, count, nullptr}),
              RunOutcome::FinishedFromBackup);
    EXPECT_EQ(host.events, (std::vector<std::string>{std::string("again: ") + kNotice, "busy", "idle"}));
}

TEST(ConvertAgain, NothingLeftToConvertLeavesEveryFileAsItWas)
{
    struct Case {
        const char* what;
        std::function<void(const ScratchFolder&, const std::string& container)> prepare;
        const char* skip;
    };
    const auto convertedWithout = [](const ScratchFolder&, const std::string& container) {
        WriteBytes(container, Original().Build());
        RunSetup r(container);
        r.host.keepBackup = false;
        ASSERT_EQ(r.Go(), RunOutcome::Finished);
    };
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
        RunSetup r(folder.File("Res2.gob"));
        c.prepare(folder, r.container);
        const auto before = Snapshot(folder.Path());
        r.skipList = SkipList::FromText(c.skip);
        EXPECT_EQ(r.Go(), RunOutcome::NothingToConvert);
        EXPECT_TRUE(r.host.questions.empty());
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
    EXPECT_EQ(host.Convert(folder.File("Res2.gob"), TGame::JediKnight, RunContext{palettes, count, nullptr}),
              RunOutcome::NothingToConvert);
    EXPECT_EQ(host.events, std::vector<std::string>{std::string("nothing: ") + kNothingLeft});
}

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
        r.host.overwriteBackup = false;
        const auto before = Snapshot(folder.Path());
        EXPECT_EQ(r.Go(), RunOutcome::BackupDeclined);
        EXPECT_EQ(r.host.questions, std::vector<std::string>{"Jedi Knight backup file exists. Overwrite?"});
        EXPECT_EQ(Snapshot(folder.Path()), before);

        r.host.overwriteBackup = true;
        EXPECT_EQ(r.Go(), RunOutcome::Finished);
        EXPECT_EQ(ReadBytes(r.container + ".bak"), original);
    }
}

TEST(ConvertAgain, ADamagedMaterialOfTheBackupIsCopiedAndNamed)
{
    // The wall texture of the backup runs past its entry; the door still
    // shows that the container was made from it.
    std::vector<uint8_t> wall = EightBit(16, 16);
    wall.resize(wall.size() - 10);
    ScratchFolder folder;
    const std::string container = folder.File("Res2.gob");
    WriteBytes(container, Original().Build());
    RunSetup first(container);
    ASSERT_EQ(first.Go(), RunOutcome::Finished);
    const std::vector<uint8_t> backup = Original(wall).Build();
    WriteBytes(container + ".bak", backup);

    RunSetup again(container);
    ASSERT_EQ(again.Go(), RunOutcome::FinishedFromBackup);
    ASSERT_EQ(again.host.figures.notConverted.size(), 1u);
    EXPECT_EQ(again.host.figures.notConverted[0].entry, "mat\\01wall.mat");
    EXPECT_EQ(again.host.figures.converted, 1);
    EXPECT_EQ(ReadBytes(container + ".bak"), backup);
    TGOB gob;
    gob.LoadDirectory(container);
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
    again.host.onEntry = [&](int32_t) {
        for (const std::string& path : {container, container + ".bak"}) {
            try {
                FileLock::Acquire(path);
            } catch (const FileInUseError&) {
                ++refused;
            }
        }
    };
    again.host.cancelAtEntry = 3;
    EXPECT_EQ(again.Go(), RunOutcome::Cancelled);
    EXPECT_EQ(refused, 2 * 4);
    EXPECT_EQ(Snapshot(folder.Path()), before);
}

}  // namespace
