#include "ExclusiveFile.h"
#include "FileLock.h"
#include "PlatformError.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <array>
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

namespace texmend {
namespace {

using test::ReadText;
using test::ScratchFolder;
using test::WriteText;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

std::string OpenError(const std::string& path)
{
    try {
        ExclusiveFile::OpenForReading(path);
    } catch (const PlatformError& e) {
        return e.what();
    }
    return "(opened)";
}

TEST(ExclusiveFile, SecondOpenOfAHeldFileIsRefusedUntilTheFirstCloses)
{
    ScratchFolder dir;
    const std::string container = dir / "Res2.gob";
    WriteText(container, "data");
    {
        const ExclusiveFile first = ExclusiveFile::OpenForReading(container);
        try {
            ExclusiveFile::OpenForReading(container);
            FAIL() << "expected the second open to be refused";
        } catch (const FileInUseError& e) {
            EXPECT_EQ(std::string(e.what()), container + ": the file is in use by another program");
        }
        EXPECT_THROW(FileLock::Acquire(container), FileInUseError);
    }
    EXPECT_NO_THROW(ExclusiveFile::OpenForReading(container));
}

TEST(ExclusiveFile, MovedHandleKeepsTheHold)
{
    ScratchFolder dir;
    WriteText(dir / "f", "data");
    ExclusiveFile first = ExclusiveFile::OpenForReading(dir / "f");
    ExclusiveFile moved = std::move(first);
    EXPECT_FALSE(first.IsOpen());  // NOLINT(bugprone-use-after-move): the moved-from state is the contract
    EXPECT_THROW(ExclusiveFile::OpenForReading(dir / "f"), FileInUseError);
    moved.Close();
    EXPECT_NO_THROW(ExclusiveFile::OpenForReading(dir / "f"));
}

TEST(ExclusiveFile, RefusesWhatIsNotARegularFile)
{
    ScratchFolder dir;
    fs::create_directory(dir / "folder");
    EXPECT_EQ(OpenError(dir / "folder"), (dir / "folder") + ": is a folder, not a file");
    EXPECT_EQ(OpenError("/dev/null"), "/dev/null: is a device, not a file");
    EXPECT_EQ(OpenError(dir / "missing"), (dir / "missing") + ": cannot be read: No such file or directory");
    try {
        ExclusiveFile::CreateForWriting(dir / "folder");
        FAIL() << "expected an error";
    } catch (const PlatformError& e) {
        EXPECT_EQ(std::string(e.what()), (dir / "folder") + ": cannot create the file: a folder of that name exists");
    }
}

TEST(ExclusiveFile, FifoIsRefusedWithoutWaitingForAWriter)
{
    ScratchFolder dir;
    const std::string fifo = dir / "Res2.gob";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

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
    EXPECT_EQ(opening.get(), fifo + ": is a pipe, not a file");
}

TEST(ExclusiveFile, WritesReadsAndKeepsItsPosition)
{
    ScratchFolder dir;
    const std::string path = dir / "Res2.gob.tmp";
    {
        ExclusiveFile out = ExclusiveFile::CreateForWriting(path);
        EXPECT_EQ(out.Path(), path);
        out.Write(Bytes("0123456789"));
        out.WriteAt(2, Bytes("ab"));
        EXPECT_EQ(out.Position(), 10u);  // a positioned write leaves the position alone
        out.Write(Bytes("XY"));
        EXPECT_EQ(out.Size(), 12u);
        out.Sync();
        out.Close();
        EXPECT_NO_THROW(out.Close());  // closing twice is harmless
    }
    EXPECT_EQ(ReadText(path), "01ab456789XY");

    const ExclusiveFile in = ExclusiveFile::OpenForReading(path);
    std::array<uint8_t, 4> buffer{};
    in.ReadAt(8, buffer);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "89XY");
    try {
        in.ReadAt(10, buffer);
        FAIL() << "expected a short read";
    } catch (const PlatformError& e) {
        EXPECT_EQ(std::string(e.what()),
                  path + ": unexpected end of file: 4 bytes wanted at offset 10, only 2 there");
    }
}

TEST(ExclusiveFile, CreateReplacesALinkInsteadOfWritingThroughIt)
{
    ScratchFolder dir;
    WriteText(dir / "Res2.gob", "the container");
    fs::create_symlink(dir / "Res2.gob", dir / "Res2.gob.tmp");

    ExclusiveFile out = ExclusiveFile::CreateForWriting(dir / "Res2.gob.tmp");
    out.Write(Bytes("new"));
    out.Close();

    EXPECT_EQ(ReadText(dir / "Res2.gob"), "the container");
    EXPECT_FALSE(fs::is_symlink(dir / "Res2.gob.tmp"));
    EXPECT_EQ(ReadText(dir / "Res2.gob.tmp"), "new");
}

TEST(ExclusiveFile, CreateTakesTheModelFilesPermissions)
{
    ScratchFolder dir;
    WriteText(dir / "Res2.gob", "x");
    fs::permissions(dir / "Res2.gob", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ExclusiveFile out = ExclusiveFile::CreateForWriting(dir / "Res2.gob.tmp", dir / "Res2.gob");
    out.Close();
    EXPECT_EQ(fs::status(dir / "Res2.gob.tmp").permissions(), fs::status(dir / "Res2.gob").permissions());
}

// Runs `body` in a child process and returns what it wrote to the pipe, so that
// process-wide settings (resource limits, signal dispositions) stay there.
std::string InChild(const std::function<std::string()>& body)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return "(no pipe)";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        const std::string result = body();
        const ssize_t ignored = write(pipeFds[1], result.data(), result.size());
        (void)ignored;
        _exit(0);
    }
    close(pipeFds[1]);
    std::string result;
    char buffer[512];
    ssize_t got;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        result.append(buffer, static_cast<size_t>(got));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        return "(child killed by signal " + std::to_string(WTERMSIG(status)) + ")";
    return result;
}

TEST(ExclusiveFile, WritePastTheFileSizeLimitFailsClearly)
{
    ScratchFolder dir;
    const std::string path = dir / "Res2.gob.tmp";
    const std::string result = InChild([&] {
        IgnoreFileSizeSignal();
        const rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            ExclusiveFile out = ExclusiveFile::CreateForWriting(path);
            out.Write(std::vector<uint8_t>(4096, 0x55));  // the first 1000 bytes go through
            return std::string("(write succeeded)");
        } catch (const PlatformError& e) {
            return std::string(e.what());
        }
    });
    EXPECT_EQ(result, path + ": write failed: File too large");
    EXPECT_EQ(fs::file_size(path), 1000u);
}

}  // namespace
}  // namespace texmend
