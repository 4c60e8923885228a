// The run's handles on POSIX: FIFOs, links, permission bits and resource
// limits.
#include "platform/ExclusiveFile.h"
#include "platform/FileLock.h"
#include "platform/PlatformError.h"
#include "PlatformTestSupport.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace texmend::test {
namespace {

namespace fs = std::filesystem;

// The device is refused by its kind; the missing path quotes the system's text for a missing file
// after "cannot be read: ", so the second expectation depends on the platform's exact wording.
TEST(ExclusiveFilePosix, RefusesDevicesAndGivesTheSystemsReason)
{
    ScratchFolder dir;
    EXPECT_EQ(OpenError("/dev/null"), "/dev/null: is a device, not a file");
    EXPECT_EQ(OpenError(dir / "missing"), (dir / "missing") + ": cannot be read: No such file or directory");
}

TEST(ExclusiveFilePosix, FifoIsRefusedWithoutWaitingForAWriter)
{
    ScratchFolder dir;
    const std::string fifo = dir / "Res2.gob";
    // Mode 0600 makes a named pipe; a plain blocking open of it for reading waits until some
    // writer opens the other end.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    // The open runs on its own thread so that a hang can be caught by a timeout instead of
    // stalling the whole test run.
    auto opening = std::async(std::launch::async, [&] {
        const std::string error = OpenError(fifo);
        FileLock::Acquire(fifo);  // must not block either
        return error;
    });
    if (opening.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // Let the blocked open go so the test can end, then fail.
        const int writer = open(fifo.c_str(), O_WRONLY);
        close(writer);
        FAIL() << "opening a FIFO blocked";
    }
    // get is only reached once the future is ready, so it returns at once.
    EXPECT_EQ(opening.get(), fifo + ": is a pipe, not a file");
}

TEST(ExclusiveFilePosix, CreateReplacesALinkInsteadOfWritingThroughIt)
{
    ScratchFolder dir;
    WriteText(dir / "Res2.gob", "the container");
    // The temporary name becomes a link to the container, so a create that followed the link would
    // overwrite the container's bytes.
    fs::create_symlink(dir / "Res2.gob", dir / "Res2.gob.tmp");

    ExclusiveFile out = ExclusiveFile::CreateForWriting(dir / "Res2.gob.tmp");
    out.Write(Bytes("new"));
    out.Close();

    EXPECT_EQ(ReadText(dir / "Res2.gob"), "the container");
    EXPECT_FALSE(fs::is_symlink(dir / "Res2.gob.tmp"));
    EXPECT_EQ(ReadText(dir / "Res2.gob.tmp"), "new");
}

TEST(ExclusiveFilePosix, CreateTakesTheModelFilesPermissions)
{
    ScratchFolder dir;
    WriteText(dir / "Res2.gob", "x");
    // Owner read and write plus group read differs from what a new file gets under the common 022
    // umask, so equal bits show they were copied.
    fs::permissions(dir / "Res2.gob", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ExclusiveFile out = ExclusiveFile::CreateForWriting(dir / "Res2.gob.tmp", dir / "Res2.gob");
    out.Close();
    EXPECT_EQ(fs::status(dir / "Res2.gob.tmp").permissions(), fs::status(dir / "Res2.gob").permissions());
}

// Runs `body` in a child process and returns what it wrote to the pipe, so that
// process-wide settings (resource limits, signal dispositions) stay there.
std::string InChild(const std::function<std::string()>& body)
{
    // Without a pipe, the returned sentinel makes the caller's comparison fail with readable text.
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return "(no pipe)";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        const std::string result = body();
        const ssize_t ignored = write(pipeFds[1], result.data(), result.size());
        (void)ignored;
        // _exit skips atexit handlers and static destructors, so the child does not run the
        // parent's teardown a second time.
        _exit(0);
    }
    // The parent closes its write end so that read returns zero once the child's copy closes at
    // exit.
    close(pipeFds[1]);
    std::string result;
    char buffer[512];
    ssize_t got;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        result.append(buffer, static_cast<size_t>(got));
    close(pipeFds[0]);
    int status = 0;
    // If the child did not exit normally, for example killed by a signal, the signal number is
    // reported instead of any partial output.
    waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        return "(child killed by signal " + std::to_string(WTERMSIG(status)) + ")";
    return result;
}

TEST(ExclusiveFilePosix, WritePastTheFileSizeLimitFailsClearly)
{
    ScratchFolder dir;
    const std::string path = dir / "Res2.gob.tmp";
    const std::string result = InChild([&] {
        IgnoreFileSizeSignal();
        const rlimit limit{1000, 1000};
        // The limit is set only in the child so the test process stays uncapped; a write past it
        // raises SIGXFSZ, which by default ends the process.
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            ExclusiveFile out = ExclusiveFile::CreateForWriting(path);
            // The write is partial and then fails, so Write must report the error rather than stop
            // silently.
            out.Write(std::vector<uint8_t>(4096, 0x55));  // the first 1000 bytes go through
            return std::string("(write succeeded)");
        } catch (const PlatformError& e) {
            return std::string(e.what());
        }
    });
    EXPECT_EQ(result, path + ": write failed: File too large");
    // Exactly 1000 bytes, the limit, reached the file before the write failed.
    EXPECT_EQ(fs::file_size(path), 1000u);
}

}  // namespace
}  // namespace texmend::test
