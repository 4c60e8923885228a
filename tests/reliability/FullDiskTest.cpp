// A full disk, as a file size limit (ulimit -f): every write past it fails
// with EFBIG. Wherever the limit cuts the new container, texmend-cli ends with
// exit status 1 and the system's reason, the container and an old backup stay
// as they were, and no temporary file is left; with room enough it finishes.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace texmend::reliability
