// What GO checks before a run starts, in order: free space where the
// containers are, the game boxes, then (for each game) the blur radius.
#include <gtest/gtest.h>

#include "ContainerBuilder.h"
#include "SampleEntries.h"
#include "conversion/ContainerRun.h"
#include "forms/FormTexts.h"
#include "FormsTestSupport.h"

using namespace texmend;
using namespace texmend::formstest;
using forms::MainControl;

namespace {

std::string FolderOf(const std::string& file)
{
    return file.substr(0, file.find_last_of("/\\"));
}

// Each game's new container needs its figure on the volume that holds it;
// both on one volume need the sum.
TEST(GoButton, SpaceNeededWhereTheContainersAre)
{
    struct Case {
        bool jk, mots;
        int64_t free;
        bool enough;
    };
    const Case cases[] = {
        {true, false, 76'035'282, false}, {true, false, 76'035'283, true},  {false, true, 125'427'119, false},
        {false, true, 125'427'120, true}, {true, true, 201'462'402, false}, {true, true, 201'462'403, true},
        {true, false, -1, false},
    };
    GameFolder folder;
    folder.WriteJK();
    folder.WriteMots();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.jk << c.mots << " free " << c.free);
        Window window(folder, true, true);
        window.view.checked[MainControl::JKCheckBox] = c.jk;
        window.view.checked[MainControl::MOTSCheckBox] = c.mots;
        folder.freeSpace = c.free;
        folder.spaceAsked.clear();
        EXPECT_EQ(window.logic.HasEnoughDiskSpace(), c.enough);
        // Asked once for the shared volume, where the first container is.
        EXPECT_EQ(folder.spaceAsked, std::vector<std::string>{FolderOf(c.jk ? folder.JKPath() : folder.MotsPath())});
    }
}

// Games on two volumes each need their own figure on their own volume; a
// volume whose free space is unknown has too little.
TEST(GoButton, SpaceOnSeparateVolumes)
{
    GameFolder folder;
    folder.WriteJK();
    folder.WriteMots();
    auto services = folder.Services(true, true);
    int64_t jkFree = 76'035'283;
    int64_t motsFree = 125'427'120;
    const std::string jkFolder = FolderOf(folder.JKPath());
    services.sameVolume = [](const std::string& a, const std::string& b) { return a == b; };
    services.freeDiskSpace = [&](const std::string& path) { return path == jkFolder ? jkFree : motsFree; };
    Window window(services);
    EXPECT_TRUE(window.logic.HasEnoughDiskSpace());
    motsFree -= 1;
    EXPECT_FALSE(window.logic.HasEnoughDiskSpace());
    motsFree = -1;
    EXPECT_FALSE(window.logic.HasEnoughDiskSpace());
    motsFree = 125'427'120;
    jkFree -= 1;
    EXPECT_FALSE(window.logic.HasEnoughDiskSpace());
}

// A container that is not there is left alone by its run: it needs no room,
// and the other game's volume alone decides.
TEST(GoButton, MissingContainerNeedsNoSpace)
{
    GameFolder folder;
    folder.WriteMots();
    Window window(folder, true, true);
    folder.freeSpace = 125'427'120;
    EXPECT_TRUE(window.logic.HasEnoughDiskSpace());
    EXPECT_EQ(folder.spaceAsked, std::vector<std::string>{FolderOf(folder.MotsPath())});
}

// Where the volume has no hard links and the old container is kept, its copy
// needs room too; unkept, or with hard links, it needs none.
TEST(GoButton, SpaceForTheBackupsCopyWithoutHardLinks)
{
    GameFolder folder;
    const int64_t size = int64_t(folder.WriteJK().size());
    struct Case {
        bool hardLinks, keepBackup;
        int64_t needed;
    };
    for (const Case& c :
         {Case{false, true, 76'035'283 + size}, Case{false, false, 76'035'283}, Case{true, true, 76'035'283}}) {
        SCOPED_TRACE(testing::Message() << "hard links " << c.hardLinks << ", backup " << c.keepBackup);
        folder.hardLinks = c.hardLinks;
        Window window(folder, true, false);
        window.view.checked[MainControl::BackupCheckBox] = c.keepBackup;
        folder.freeSpace = c.needed - 1;
        EXPECT_FALSE(window.logic.HasEnoughDiskSpace());
        folder.freeSpace = c.needed;
        EXPECT_TRUE(window.logic.HasEnoughDiskSpace());
    }
}

// A container whose new one will be longer than the game table's figure
// needs what the run's plan forecasts for it.
TEST(GoButton, SpaceForTheForecastWhenItPassesTheTable)
{
    GameFolder folder;
    // Two 8-bit textures of 4096 x 4800: 39 MB now, 79 MB at 16 bits.
    const std::vector<uint8_t> pixels(4096 * 4800, 7);
    samplegen::ContainerBuilder container;
    container.Add("mat\01big.mat", samplegen::MakeTextureMat({samplegen::TextureSpec{4096, 4800, 0, 1, pixels},
                                                              samplegen::TextureSpec{4096, 4800, 0, 1, pixels}}));
    WriteBytes(folder.JKPath(), container.Build());
    const std::optional<SpaceForecast> forecast = ForecastSpace(folder.JKPath());
    ASSERT_TRUE(forecast);
    ASSERT_GT(forecast->newContainer, uint64_t(GameRecordOf(TGame::JediKnight).spaceNeeded));

    Window window(folder, true, false);
    folder.freeSpace = int64_t(forecast->newContainer) - 1;
    EXPECT_FALSE(window.logic.HasEnoughDiskSpace());
    folder.freeSpace = int64_t(forecast->newContainer);
    EXPECT_TRUE(window.logic.HasEnoughDiskSpace());
    // And its copy, as the backup, where the volume has no hard links.
    folder.hardLinks = false;
    Window withoutLinks(folder, true, false);
    EXPECT_FALSE(withoutLinks.logic.HasEnoughDiskSpace());
    folder.freeSpace = int64_t(forecast->newContainer + forecast->oldContainer);
    EXPECT_TRUE(withoutLinks.logic.HasEnoughDiskSpace());
}

// With no box checked the working folder's volume is measured, so an unknown
// free space is still reported first; a refusal resets nothing.
TEST(GoButton, NoGameSelected)
{
    struct Case {
        bool gamesFound;
        int64_t free;
        const char* message;
    };
    const Case cases[] = {
        {false, -1, forms::kNotEnoughSpace},
        {false, 0, forms::kNoGamesSelected},
        {true, -1, forms::kNotEnoughSpace},
        {true, 0, forms::kNoGamesSelected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gamesFound << " free " << c.free);
        GameFolder folder;
        folder.WriteJK();
        folder.WriteMots();
        Window window(folder, c.gamesFound, c.gamesFound);
        window.view.checked[MainControl::JKCheckBox] = false;
        window.view.checked[MainControl::MOTSCheckBox] = false;
        folder.freeSpace = c.free;
        window.logic.FCancelRequested = true;
        window.logic.FMatCount = 5;

        window.logic.GOButtonClick();
        EXPECT_EQ(window.view.boxes, (std::vector<SeenBox>{{BoxKind::Warning, c.message}}));
        EXPECT_EQ(folder.spaceAsked, std::vector<std::string>{folder.Path()});
        EXPECT_TRUE(window.logic.FCancelRequested);
        EXPECT_EQ(window.logic.FMatCount, 5);
    }
}

TEST(GoButton, TooLittleSpaceTouchesNothing)
{
    GameFolder folder;
    const auto jk = folder.WriteJK();
    folder.freeSpace = 76'035'282;
    Window window(folder, true, false);
    window.logic.GOButtonClick();
    EXPECT_EQ(window.view.boxes, (std::vector<SeenBox>{{BoxKind::Warning, forms::kNotEnoughSpace}}));
    EXPECT_EQ(ReadBytes(folder.JKPath()), jk);
    EXPECT_EQ(window.view.caption, forms::kIdleCaption);
    EXPECT_EQ(window.view.eventsProcessed, 0);
}

// A radius that is no number, or that is zero as a 32-bit float, is refused
// once for the click, before either game's run and any file is touched (a
// refusal is not a Cancel), and the focus goes to the box.
TEST(GoButton, RadiusRefused)
{
    struct Case {
        const char* radius;
        const char* message;
    };
    const Case cases[] = {
        {"abc", kRadiusNotANumber}, {"", kRadiusNotANumber}, {"1e39", kRadiusNotANumber}, {"nan", kRadiusNotANumber},
        {"inf", kRadiusNotANumber}, {"0", kRadiusZero},      {"0.0", kRadiusZero},        {"1e-50", kRadiusZero},
    };
    GameFolder folder;
    const auto jk = folder.WriteJK();
    const auto mots = folder.WriteMots();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        Window window(folder, true, true);
        window.view.blur = c.radius;
        window.logic.GOButtonClick();
        EXPECT_EQ(window.view.boxes, (std::vector<SeenBox>{{BoxKind::Error, c.message}}));
        EXPECT_TRUE(window.view.blurFocused);
        EXPECT_TRUE(window.view.steps.empty()) << "no run started";
        EXPECT_FALSE(window.logic.FBusy);
        EXPECT_EQ(ReadBytes(folder.JKPath()), jk);
        EXPECT_EQ(ReadBytes(folder.MotsPath()), mots);
        EXPECT_TRUE(NoTemporaryLeft(folder.JKPath()));
        EXPECT_FALSE(Exists(folder.JKPath() + ".bak"));
    }
}

// The window's locale decides the decimal separator.
TEST(GoButton, RadiusInTheUsersLocale)
{
    GameFolder folder;
    folder.WriteJK(2);
    Window window(folder, true, false);
    window.view.separator = ',';
    window.view.checked[MainControl::BackupCheckBox] = false;
    window.view.blur = "1.5";
    window.logic.GOButtonClick();
    EXPECT_EQ(window.view.boxes, (std::vector<SeenBox>{{BoxKind::Error, kRadiusNotANumber}}));

    window.view.boxes.clear();
    window.view.blur = "1,5";
    window.logic.GOButtonClick();
    EXPECT_TRUE(window.view.boxes.empty());
    EXPECT_EQ(window.view.caption, "Finished converting 2 MAT textures");
}

}  // namespace
