// A replace an older version was stopped in, or a power cut stopped: no
// container, its backup (the original) and a finished temporary file beside
// it. A run puts the backup back, converts it and keeps it as the backup; a
// restore puts it back; either removes the temporary file. A backup that is
// no container is left where it is.
#include <gtest/gtest.h>

#include "ConversionTestUtil.h"
#include "SampleContainer.h"
#include "common/Errors.h"
#include "conversion/BackupRestore.h"
#include "platform/FileReplace.h"
#include "platform/FileStatus.h"

using namespace texmend;
using namespace texmend::test;

namespace {

struct NoticeHost : ScriptedHost {
    std::vector<std::string> notices;
    void ConvertingBackup(TGame, const std::string& notice) override { notices.push_back(notice); }
};

class InterruptedReplace : public ::testing::Test {
protected:
    void SetUp() override
    {
        original_ = samplegen::ContainerPlan(samplegen::Shape::Sample).Build();
        // What converting it makes, in a folder of its own.
        const std::string direct = folder_.File("direct.gob");
        WriteBytes(direct, original_);
        EXPECT_EQ(Convert(direct, false), RunOutcome::Finished);
        converted_ = ReadBytes(direct);

        // The stop between the two renames: the original moved to the
        // backup, the new container finished beside it.
        WriteBytes(container_ + ".bak", original_);
        WriteBytes(container_ + ".tmp", converted_);
        ASSERT_TRUE(IsInterruptedReplace(container_));
    }

    RunOutcome Convert(const std::string& path, bool keepBackup)
    {
        host_.keepBackup = keepBackup;
        PaletteSet palettes{};
        int32_t matCount = 0;
        return host_.Convert(path, TGame::JediKnight, palettes, matCount);
    }

    ScratchFolder folder_;
    const std::string container_ = folder_.File("Res2.gob");
    std::vector<uint8_t> original_, converted_;
    NoticeHost host_;
};

// The backup is kept whatever the Backup box says: it is the only original.
TEST_F(InterruptedReplace, ConvertingPutsTheBackupBackConvertsItAndKeepsIt)
{
    for (const bool keepBackup : {true, false}) {
        SCOPED_TRACE(keepBackup ? "Backup ticked" : "Backup not ticked");
        WriteBytes(container_ + ".bak", original_);
        WriteBytes(container_ + ".tmp", converted_);
        host_.notices.clear();
        host_.questions.clear();

        EXPECT_EQ(Convert(container_, keepBackup), RunOutcome::Finished);
        EXPECT_EQ(ReadBytes(container_), converted_);
        EXPECT_EQ(ReadBytes(container_ + ".bak"), original_);
        EXPECT_FALSE(PathExists(container_ + ".tmp"));
        EXPECT_EQ(host_.notices, std::vector<std::string>{"Res2.gob was missing; converting its backup Res2.gob.bak"});
        EXPECT_TRUE(host_.questions.empty());
        fs::remove(container_);
    }
}

// Cancelled, the run leaves the original at the container's name: the game
// is whole and found again, and the next run converts it.
TEST_F(InterruptedReplace, CancelledLeavesTheOriginalInPlace)
{
    host_.cancelAtEntry = 3;
    EXPECT_EQ(Convert(container_, true), RunOutcome::Cancelled);
    EXPECT_EQ(ReadBytes(container_), original_);
    EXPECT_FALSE(PathExists(container_ + ".tmp"));

    host_.cancelAtEntry = -1;
    EXPECT_EQ(Convert(container_, true), RunOutcome::Finished);
    EXPECT_EQ(ReadBytes(container_), converted_);
    EXPECT_EQ(ReadBytes(container_ + ".bak"), original_);
}

// Nothing is touched for a radius the run refuses, nor for a backup that is
// no container: the error names it.
TEST_F(InterruptedReplace, RefusalsTouchNothing)
{
    host_.radius = 0.0f;
    EXPECT_EQ(Convert(container_, true), RunOutcome::RadiusRefused);
    EXPECT_TRUE(IsInterruptedReplace(container_));
    EXPECT_EQ(ReadBytes(container_ + ".tmp"), converted_);

    host_.radius = 1.0f;
    const std::vector<uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 'G', 'O', 'B'};
    WriteBytes(container_ + ".bak", text);
    try {
        Convert(container_, true);
        FAIL() << "expected an error";
    } catch (const FormatError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(container_ + ".bak: ", 0), 0u) << e.what();
    }
    EXPECT_EQ(ReadBytes(container_ + ".bak"), text);
    EXPECT_EQ(ReadBytes(container_ + ".tmp"), converted_);
    EXPECT_FALSE(PathExists(container_));
}

TEST_F(InterruptedReplace, RestorePutsTheBackupBackAndRemovesTheTemporaryFile)
{
    EXPECT_EQ(RestoreBackup(container_, TGame::JediKnight, host_), RestoreOutcome::Restored);
    EXPECT_EQ(ReadBytes(container_), original_);
    EXPECT_FALSE(PathExists(container_ + ".bak"));
    EXPECT_FALSE(PathExists(container_ + ".tmp"));
}

}  // namespace
