// Materials converted ahead on worker threads come back in directory order,
// each exactly as converting it alone gives it, and each failure with the
// entry it belongs to.
#include <gtest/gtest.h>

#include "ContainerBuilder.h"
#include "common/Errors.h"
#include "conversion/MatEntry.h"
#include "conversion/MaterialPipeline.h"
#include "SampleEntries.h"

using namespace texmend;
using namespace texmend::samplegen;

namespace {

std::vector<uint8_t> Texture(int w, int h, int mips, int seed)
{
    std::vector<uint8_t> pixels(size_t(w * h));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 31 + size_t(seed) * 17);
    return MakeTextureMat({TextureSpec{w, h, seed % 2, mips, pixels}});
}

TPaletteSet DistinctPalettes()
{
    TPaletteSet set{};
    for (size_t slot = 0; slot < set.size(); ++slot) {
        for (size_t i = 0; i < set[slot].size(); ++i)
            set[slot][i] = uint8_t(slot * 5 + i);
    }
    return set;
}

// Materials of many sizes and levels among other entries; sizes vary so that
// workers finish out of order.
ContainerBuilder MixedContainer()
{
    ContainerBuilder b;
    for (int i = 0; i < 40; ++i) {
        const int side = 4 << (i % 5);
        b.Add("mat\\" + std::to_string(10 + i % 12) + "m" + std::to_string(i) + ".mat",
              Texture(side, side / 2 + 1, 1 + i % 3, i));
        if (i % 4 == 0)
            b.Add("cog\\c" + std::to_string(i) + ".cog", {'c', uint8_t(i)});
        if (i % 9 == 0)
            b.AddEmpty("mat\\empty" + std::to_string(i) + ".mat");
    }
    b.Add("mat\\col.mat", MakeColorMat({1, 2, 3}));
    return b;
}

struct Fixture {
    ContainerBuilder builder = MixedContainer();
    std::vector<uint8_t> bytes = builder.Build(DataOrder::Reversed);
    TGOB directory;
    TPaletteSet palettes = DistinctPalettes();
    float radius = 1.5f;

    Fixture()
    {
        MemorySource source(bytes, "test.gob");
        directory.LoadDirectory(source);
    }
    std::vector<uint8_t> Alone(size_t i) const
    {
        return ConvertMatEntry(builder.Data(i), builder.Name(i), TGame::JediKnight, palettes, radius);
    }
    bool IsMaterial(size_t i) const { return !builder.Data(i).empty() && IsMatEntryName(builder.Name(i)); }
};

TEST(MaterialPipeline, HandsBackEachMaterialAsConvertingItAloneDoes)
{
    const std::pair<const char*, MaterialPipeline::Limits> cases[] = {
        {"one at a time", {1, 1}},
        {"a few small ones ahead", {3, 600}},
        {"as a run has it", MaterialPipeline::kDefaultLimits},
    };
    const TSkipList skipList = TSkipList::FromText("mat\\12m2.mat\nmat\\15m29.mat\n");
    Fixture f;
    for (const auto& [what, limits] : cases) {
        SCOPED_TRACE(what);
        MemorySource source(f.bytes, "test.gob");
        MaterialPipeline pipeline(source, f.directory, TGame::JediKnight, f.palettes, f.radius, &skipList, limits);
        int taken = 0;
        for (size_t i = 0; i < f.builder.EntryCount(); ++i) {
            pipeline.ReadAhead(i);
            if (!f.IsMaterial(i))
                continue;
            // Skip-listed entries are not read ahead, but converted when asked for.
            ASSERT_EQ(pipeline.Take(i, [] {}), f.Alone(i)) << f.builder.Name(i);
            ++taken;
        }
        EXPECT_EQ(taken, 41);
    }
}

TEST(MaterialPipeline, FailuresComeWithTheirOwnEntry)
{
    Fixture f;
    ContainerBuilder b = MixedContainer();
    auto bad = Texture(8, 8, 1, 0);
    bad.resize(bad.size() - 10);
    const size_t badIndex = b.EntryCount();
    b.Add("mat\\01bad.mat", bad);
    b.Add("mat\\01after.mat", Texture(4, 4, 1, 1));
    b.Add("mat\\01cut.mat", Texture(4, 4, 1, 2));
    const std::vector<uint8_t> whole = b.Build();
    TGOB directory;
    {
        MemorySource all(whole, "test.gob");
        directory.LoadDirectory(all);
    }
    // The file ends inside the last material: its read fails long before it is asked for.
    const std::span<const uint8_t> cut(whole.data(), whole.size() - 5);
    MemorySource source(cut, "test.gob");
    MaterialPipeline pipeline(source, directory, TGame::JediKnight, f.palettes, f.radius, nullptr);
    for (size_t i = 0; i < badIndex; ++i) {
        if (f.IsMaterial(i)) {
            ASSERT_EQ(pipeline.Take(i, [] {}), f.Alone(i)) << f.builder.Name(i);
        }
    }
    try {
        pipeline.Take(badIndex, [] {});
        ADD_FAILURE() << "the malformed material was converted";
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("entry \"mat\\01bad.mat\""), std::string::npos) << e.what();
    }
    EXPECT_NO_THROW(pipeline.Take(badIndex + 1, [] {}));
    EXPECT_THROW(pipeline.Take(badIndex + 2, [] {}), FormatError);
}

TEST(MaterialPipeline, StopsWithWorkStillQueued)
{
    Fixture f;
    f.radius = 40.0f;
    MemorySource source(f.bytes, "test.gob");
    {
        MaterialPipeline pipeline(source, f.directory, TGame::JediKnight, f.palettes, f.radius, nullptr);
        pipeline.ReadAhead(0);
    }  // returns once the workers are joined: queued materials are dropped, not converted
    SUCCEED();
}

}  // namespace
