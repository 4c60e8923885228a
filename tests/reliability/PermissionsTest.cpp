// Files and folders the program may not or cannot change: a read-only
// container, a read-only folder, names of the temporary file and the backup
// taken by a folder or a link. Each ends with a clear message and nothing lost.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CliRunner.h"
#include "TestContainers.h"

namespace texmend::reliability {
namespace {

class PermissionsTest : public ::testing::Test {
protected:
    PermissionsTest() { WriteBytes(container_, old_); }

    CliResult Convert(const ChildOptions& options = {}) const
    {
        return RunCli({"convert", "--yes", "--quiet", "--no-skip-list", container_.string()}, options);
    }

    // Refused with a message holding `expected`, and the folder as it was.
    // `unreadable`, when given, is a file no one may read during the run: its
    // read permissions are taken away after the folder's picture and given
    // back before the second (this process, not root, could not read it).
    void ExpectRefused(const std::string& expected, const ChildOptions& options = {}, const fs::path& unreadable = {})
    {
        const FolderPicture before = Picture(folder_.Path());
        const fs::perms permissions = unreadable.empty() ? fs::perms::none : fs::status(unreadable).permissions();
        if (!unreadable.empty())
            fs::permissions(unreadable, fs::perms::owner_write);
        const CliResult r = Convert(options);
        if (!unreadable.empty())
            fs::permissions(unreadable, permissions);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_EQ(r.err.rfind("texmend-cli: " + container_.string(), 0), 0u) << r.err;
        EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
        EXPECT_EQ(Differences(before, Picture(folder_.Path())), "");
    }

    // Permission bits do not stop root: then the run goes as nobody. False
    // when that cannot be done here.
    static bool AsUnprivilegedUser(ChildOptions& options)
    {
        if (geteuid() != 0)
            return true;
        options.uid = 65534;
        options.gid = 65534;
        return RunCli({"--version"}, options).exitCode == 0;
    }

    ScratchFolder folder_;
    fs::path container_ = folder_.Path() / "Res2.gob";
    std::vector<uint8_t> old_ = SmallJediKnightContainer().Build();
};

TEST_F(PermissionsTest, ReadOnlyContainerIsLeftAlone)
{
    fs::permissions(container_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ExpectRefused("Res2.gob: is read-only; make it writable to convert it");
}

TEST_F(PermissionsTest, ReadOnlyFolder)
{
    ChildOptions options;
    if (!AsUnprivilegedUser(options))
        GTEST_SKIP() << "cannot run the program as user 65534 here";
    fs::permissions(folder_.Path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // The folder is what the player must fix, not a file they never saw.
    ExpectRefused("Res2.gob: cannot create a file in the folder \"" + folder_.Path().string() + "\": Permission denied",
                  options);
}

TEST_F(PermissionsTest, UnreadableContainerSaysSo)
{
    ChildOptions options;
    if (!AsUnprivilegedUser(options))
        GTEST_SKIP() << "cannot run the program as user 65534 here";
    ExpectRefused("Res2.gob: cannot be read: Permission denied", options, container_);
}

TEST_F(PermissionsTest, TemporaryNameTakenByAFolder)
{
    fs::create_directory(folder_.Path() / "Res2.gob.tmp");
    WriteBytes(folder_.Path() / "Res2.gob.tmp" / "keep.txt", {'k'});
    ExpectRefused("Res2.gob.tmp: cannot create the file: a folder of that name exists");
}

TEST_F(PermissionsTest, BackupNameTakenByAFolder)
{
    // Found only at the very end, when the old container is to become the backup.
    fs::create_directory(folder_.Path() / "Res2.gob.bak");
    WriteBytes(folder_.Path() / "Res2.gob.bak" / "keep.txt", {'k'});
    ExpectRefused("The old container is unchanged at \"" + container_.string() + "\"");
}

TEST_F(PermissionsTest, TemporaryNameTakenByALinkIsNeverWrittenThrough)
{
    ScratchFolder elsewhere("elsewhere");
    const fs::path outside = elsewhere.Path() / "precious.txt";
    WriteBytes(outside, {'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'});
    fs::create_symlink(outside, folder_.Path() / "Res2.gob.tmp");

    const CliResult r = Convert();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(SameBytes(outside, {'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'}));
    EXPECT_TRUE(SameBytes(folder_.Path() / "Res2.gob.bak", old_));
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder_.Path() / "Res2.gob.tmp")));
}

}  // namespace
}  // namespace texmend::reliability
