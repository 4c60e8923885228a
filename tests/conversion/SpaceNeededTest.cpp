// The space a run needs beside the container, told before it starts: the
// new container's length as the run will write it (from the backup where the
// run starts from it), and the old container again where the backup is a
// copy.
#include <gtest/gtest.h>

#include "ConversionTestUtil.h"
#include "SampleContainer.h"
#include "conversion/ContainerRun.h"

using namespace texmend;
using namespace texmend::test;

namespace {

uint64_t Converted(const std::string& path, bool keepBackup = false)
{
    ScriptedHost host;
    host.keepBackup = keepBackup;
    PaletteSet palettes{};
    int32_t matCount = 0;
    EXPECT_EQ(host.Convert(path, TGame::JediKnight, palettes, matCount), RunOutcome::Finished);
    return fs::file_size(path);
}

TEST(ForecastSpace, IsWhatTheRunWritesPlusTheBackupsCopy)
{
    ScratchFolder folder;
    const std::string container = folder.File("Res2.gob");
    const std::vector<uint8_t> original = samplegen::ContainerPlan(samplegen::Shape::Sample, 2).Build();
    WriteBytes(container, original);
    const std::optional<SpaceForecast> forecast = ForecastSpace(container);

    const uint64_t written = Converted(container, true);
    ASSERT_TRUE(forecast);
    EXPECT_EQ(forecast->newContainer, written);
    EXPECT_EQ(forecast->oldContainer, original.size());
    // Converting again starts from the backup: the same length again.
    EXPECT_EQ(ForecastSpace(container)->newContainer, written);
    EXPECT_EQ(ForecastSpace(container)->oldContainer, written);
    // Finishing an interrupted replace puts the backup back first.
    fs::rename(container, container + ".tmp");
    EXPECT_EQ(ForecastSpace(container)->newContainer, written);
    EXPECT_EQ(ForecastSpace(container)->oldContainer, original.size());
}

TEST(ForecastSpace, NothingToTellWhenNoFileIsAContainer)
{
    ScratchFolder folder;
    const std::string container = folder.File("Res2.gob");
    EXPECT_FALSE(ForecastSpace(container));
    WriteText(container, "not a container");
    EXPECT_FALSE(ForecastSpace(container));
}

}  // namespace
