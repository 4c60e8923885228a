// A second copy of the program on a container that a run holds: convert and
// restore both refuse at once with "in use" and touch nothing, and the first
// run then finishes as if alone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "CliRunner.h"
#include "platform/FileLock.h"
#include "TestContainers.h"

namespace texmend::reliability {
namespace {

class SecondCopyTest : public ::testing::Test {
protected:
    SecondCopyTest()
    {
        WriteBytes(container_, old_);
        WriteBytes(backup_, olderBackup_);
    }

    std::vector<std::string> Convert() const
    {
        return {"convert", "--yes", "--quiet", "--no-skip-list", container_.string()};
    }
    std::vector<std::string> Restore() const { return {"restore", "--yes", container_.string()}; }

    // Both commands of a second copy refuse, and the folder stays as it is.
    void ExpectSecondCopyRefused()
    {
        const FolderPicture before = Picture(folder_.Path());
        for (const auto& args : {Convert(), Restore()}) {
            SCOPED_TRACE(args.front());
            const CliResult r = RunCli(args);
            EXPECT_EQ(r.exitCode, 1) << r.err;
            EXPECT_EQ(r.err, "texmend-cli: " + InUseMessage(container_.string()) + "\n");
            EXPECT_EQ(Differences(before, Picture(folder_.Path())), "");
        }
    }

    ScratchFolder folder_;
    fs::path container_ = folder_.Path() / "Res2.gob";
    fs::path backup_ = folder_.Path() / "Res2.gob.bak";
    std::vector<uint8_t> old_ = SmallJediKnightContainer().Build();
    std::vector<uint8_t> olderBackup_ = std::vector<uint8_t>(500, 'b');
};

TEST_F(SecondCopyTest, RefusesAContainerAnotherProgramHolds)
{
    {
        const FileLock held = FileLock::Acquire(container_.string());
        ASSERT_TRUE(held.Held());
        ExpectSecondCopyRefused();
    }
    // Once let go, the container converts.
    const CliResult r = RunCli(Convert());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(SameBytes(backup_, old_));
}

// A first copy is stopped at a moment of its run while a second one tries.
class SecondCopyDuringARunTest : public SecondCopyTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SecondCopyDuringARunTest, IsRefusedAndTheFirstRunFinishes)
{
    const pid_t first = StartCli(Convert(), StopAt(GetParam()));
    int status = 0;
    ASSERT_TRUE(WaitUntilStopped(first, &status)) << "the run never reached " << GetParam();
    ExpectSecondCopyRefused();
    kill(first, SIGCONT);
    status = WaitFor(first);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(SameBytes(backup_, old_));
    EXPECT_FALSE(SameBytes(container_, old_));
    EXPECT_FALSE(fs::exists(folder_.Path() / "Res2.gob.tmp"));
}

INSTANTIATE_TEST_SUITE_P(Moments, SecondCopyDuringARunTest,
                         ::testing::Values("write:1:before",    // the temporary file just created
                                           "fsync:1:before",    // the new container complete
                                           "fsync:2:before",    // the backup made
                                           "rename:1:before"),  // the new container about to move in
                         [](const auto& param) {
                             std::string name = param.param;
                             for (char& c : name) {
                                 if (c == ':')
                                     c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace texmend::reliability
