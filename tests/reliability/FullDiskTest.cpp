// A full disk, as a file size limit (ulimit -f): every write past it fails
// with EFBIG. Wherever the limit cuts the new container, texmend-cli ends with
// exit status 1 and the system's reason, the container and an old backup stay
// as they were, and no temporary file is left; with room enough it finishes.
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cstdio>
#include <sstream>

#include "CliRunner.h"
#include "SampleContainer.h"

namespace texmend::reliability {
namespace {

TEST(FullDisk, EveryFileSizeLimitEndsCleanlyOrFinishes)
{
    const samplegen::ContainerPlan plan(samplegen::Shape::Sample);
    const std::vector<uint8_t> old = plan.Build();
    const std::vector<uint8_t> olderBackup(1000, 'b');
    ScratchFolder folder;
    const fs::path container = folder.Path() / "Res2.gob";
    const std::vector<std::string> args{"convert", "--yes", "--quiet", "--no-skip-list", container.string()};

    WriteBytes(container, old);
    const CliResult first = RunCli(args);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::vector<uint8_t> converted = ReadBytes(container);
    const uint64_t size = converted.size();
    const uint64_t dataStart = plan.Directory().DataStart();

    const std::vector<uint64_t> limits{
        0, 1, 15, 16, dataStart - 1, dataStart, dataStart + 1, size / 4, size / 2, 3 * size / 4, size - 1, size};
    int survived = 0;
    for (uint64_t limit : limits) {
        SCOPED_TRACE("file size limit " + std::to_string(limit));
        fs::remove_all(folder.Path());
        fs::create_directories(folder.Path());
        WriteBytes(container, old);
        WriteBytes(folder.Path() / "Res2.gob.bak", olderBackup);
        const FolderPicture before = Picture(folder.Path());

        const CliResult r = RunCli(args, FileSizeLimit(limit));
        const int failuresBefore =
            ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        if (limit < size) {
            EXPECT_EQ(r.exitCode, 1) << "signal " << r.signal << ": " << r.err;
            EXPECT_EQ(r.out, "");
            EXPECT_NE(r.err.find("texmend-cli: " + container.string()), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("Res2.gob.tmp: write failed: File too large"), std::string::npos) << r.err;
            EXPECT_EQ(Differences(before, Picture(folder.Path())), "");
        } else {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_TRUE(SameBytes(container, converted));
            EXPECT_TRUE(SameBytes(folder.Path() / "Res2.gob.bak", old));
            EXPECT_FALSE(fs::exists(folder.Path() / "Res2.gob.tmp"));
        }
        if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() == failuresBefore) {
            ++survived;
        }
    }
    std::printf("[ full disk] %d of %zu file size limits survived (new container %llu bytes)\n", survived,
                limits.size(), static_cast<unsigned long long>(size));
    RecordProperty("limits_tried", int(limits.size()));
    RecordProperty("limits_survived", survived);
}

// A small file system of its own (a tmpfs, where the system lets the tests
// mount one): a disk really full, told against the disk with the space
// free and needed, never against a material or the backup, for a first run
// and for one that converts the backup again.
class SmallDisk {
public:
    explicit SmallDisk(uint64_t bytes) : path_(folder_.Path() / "disk")
    {
        fs::create_directory(path_);
        const std::string options = "size=" + std::to_string(bytes);
        mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            umount2(path_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }
    const fs::path& Path() const { return path_; }

private:
    ScratchFolder folder_;
    fs::path path_;
    bool mounted_ = false;
};

TEST(FullDisk, ARealFullDiskIsToldAgainstTheDisk)
{
    const samplegen::ContainerPlan plan(samplegen::Shape::Sample);
    const std::vector<uint8_t> original = plan.Build();
    ScratchFolder scratch;
    const fs::path direct = scratch.Path() / "Res2.gob";
    WriteBytes(direct, original);
    ASSERT_EQ(RunCli({"convert", "--yes", "--quiet", "--no-skip-list", "--no-backup", direct.string()}).exitCode, 0);
    const std::vector<uint8_t> converted = ReadBytes(direct);

    struct Case {
        const char* what;
        bool again;  // the converted container beside its backup
    };
    for (const Case c : {Case{"a first run", false}, Case{"converting again", true}}) {
        SCOPED_TRACE(c.what);
        const uint64_t room = (c.again ? original.size() + converted.size() : original.size()) + converted.size() / 2;
        SmallDisk disk(room);
        if (!disk.Mounted())
            GTEST_SKIP() << "cannot mount a small file system here (needs root)";
        const fs::path container = disk.Path() / "Res2.gob";
        WriteBytes(container, c.again ? converted : original);
        if (c.again)
            WriteBytes(disk.Path() / "Res2.gob.bak", original);
        const FolderPicture before = Picture(disk.Path());

        const CliResult r = RunCli({"convert", "--yes", "--quiet", "--no-skip-list", container.string()});
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_EQ(r.out, "");
        const std::string start = "texmend-cli: Not enough space on the disk that holds \"" + disk.Path().string() +
                                  "\": the new Res2.gob needs ";
        EXPECT_EQ(r.err.rfind(start, 0), 0u) << r.err;
        EXPECT_NE(r.err.find(" KB is free. Res2.gob was not changed.\n"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("entry"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(".bak"), std::string::npos) << r.err;
        EXPECT_EQ(Differences(before, Picture(disk.Path())), "");
    }
}

}  // namespace
}  // namespace texmend::reliability
