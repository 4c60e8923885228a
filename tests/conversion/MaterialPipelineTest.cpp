// Materials converted on worker threads land at the places they are queued
// with, each exactly as converting it alone gives it, each failure with the
// entry it belongs to; and the length a material's headers tell ahead is the
// length converting it gives.
#include <gtest/gtest.h>

#include <atomic>

#include "ContainerBuilder.h"
#include "common/Errors.h"
#include "conversion/MatEntry.h"
#include "conversion/MaterialPipeline.h"
#include "SampleEntries.h"
#include "ScratchFolder.h"
#include "formats/ByteIO.h"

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

PaletteSet DistinctPalettes()
{
    PaletteSet set{};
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
    std::vector<uint8_t> bytes;
    TGOB directory;
    PaletteSet palettes = DistinctPalettes();
    GamePalettes table{TGame::JediKnight, palettes};
    float radius = 1.5f;

    explicit Fixture(DataOrder order = DataOrder::Reversed) : bytes(builder.Build(order)) { Load(); }
    explicit Fixture(ContainerBuilder b) : builder(std::move(b)), bytes(builder.Build(DataOrder::Directory)) { Load(); }
    void Load()
    {
        MemorySource source(bytes, "test.gob");
        directory.LoadDirectory(source);
    }
    std::vector<uint8_t> Alone(size_t i) const
    {
        return ConvertMatEntry(builder.Data(i), builder.Name(i), table, radius);
    }
    bool IsMaterial(size_t i) const { return !builder.Data(i).empty() && IsMatEntryName(builder.Name(i)); }
};

// The place of each material in an output where they lie back to back, in
// directory order or in its reverse (so that no write lands next to the one
// before it).
std::vector<uint64_t> Places(const Fixture& f, bool reversed, uint64_t* end)
{
    std::vector<uint64_t> places(f.builder.EntryCount());
    uint64_t at = 0;
    for (size_t k = 0; k < f.builder.EntryCount(); ++k) {
        const size_t i = reversed ? f.builder.EntryCount() - 1 - k : k;
        if (f.IsMaterial(i)) {
            places[i] = at;
            at += f.Alone(i).size();
        }
    }
    *end = at;
    return places;
}

// Queues every material of `f` at `places`, waits for each and checks its
// length, then checks the output holds each one's bytes as converting it
// alone gives them, at its place, and nothing beyond `end`.
void ConvertsAsAlone(const Fixture& f, const std::vector<uint64_t>& places, uint64_t end, size_t workers)
{
    test::ScratchFolder dir;
    const std::string path = dir / "out.tmp";
    size_t materials = 0;
    {
        MemorySource source(f.bytes, "test.gob");
        ExclusiveFile output = ExclusiveFile::CreateForWriting(path);
        MaterialPipeline pipeline(source, output, f.directory, f.table, f.radius, workers);
        for (size_t i = 0; i < f.builder.EntryCount(); ++i) {
            if (f.IsMaterial(i))
                pipeline.Queue(i, places[i]);
        }
        for (size_t i = 0; i < f.builder.EntryCount(); ++i) {
            if (!f.IsMaterial(i))
                continue;
            const MaterialPipeline::Result result = pipeline.Wait(i, [] {});
            EXPECT_EQ(result.length, f.Alone(i).size()) << f.builder.Name(i);
            EXPECT_EQ(result.outcome.rewritten, f.builder.Name(i) != "mat\\col.mat") << f.builder.Name(i);
            ++materials;
        }
        EXPECT_EQ(pipeline.BytesWritten(), end);
    }
    const std::vector<uint8_t> written = test::ReadBytes(path);
    ASSERT_EQ(written.size(), end);
    for (size_t i = 0; i < f.builder.EntryCount(); ++i) {
        if (f.IsMaterial(i)) {
            const std::vector<uint8_t> alone = f.Alone(i);
            EXPECT_TRUE(std::equal(alone.begin(), alone.end(), written.begin() + std::ptrdiff_t(places[i])))
                << f.builder.Name(i);
        }
    }
}

TEST(MaterialPipeline, WritesEachMaterialAtItsPlaceAsConvertingItAloneDoes)
{
    // Entries and places in directory order go out in batches (one read and
    // one write for materials that follow each other); reversed, one by one.
    // One worker, two, and more workers than batches.
    for (const bool reversed : {false, true}) {
        for (const size_t workers : {1, 2, 15}) {
            SCOPED_TRACE(std::string(reversed ? "reversed" : "in directory order") + ", " + std::to_string(workers) +
                         " workers");
            Fixture f(reversed ? DataOrder::Reversed : DataOrder::Directory);
            uint64_t end = 0;
            const std::vector<uint64_t> places = Places(f, reversed, &end);
            ConvertsAsAlone(f, places, end, workers);
        }
    }
}

// A high-resolution pack's materials among small ones: a batch's new bytes
// are written in pieces (a large texture's pixels by themselves), and
// batches that would hold too much at once wait for each other.
TEST(MaterialPipeline, LargeTexturesWithManyWorkersConvertAsAlone)
{
    ContainerBuilder b;
    const int sides[] = {16, 1024, 32, 512, 512, 64, 1024, 16, 700};
    for (int i = 0; i < int(std::size(sides)); ++i) {
        const int side = sides[i];
        const int frames = side == 512 ? 3 : 1;
        std::vector<TextureSpec> textures;
        for (int frame = 0; frame < frames; ++frame) {
            std::vector<uint8_t> pixels(size_t(side) * size_t(side));
            for (size_t p = 0; p < pixels.size(); ++p)
                pixels[p] = uint8_t(p * 7 + p / size_t(side) * 13 + size_t(i + frame));
            textures.push_back(TextureSpec{side, side, i % 2, side == 700 ? 1 : 4, pixels});
        }
        b.Add("mat\\" + std::to_string(10 + i) + "hd" + std::to_string(i) + ".mat", MakeTextureMat(textures));
    }
    Fixture f(std::move(b));
    uint64_t held = 0;
    for (size_t i = 0; i < f.builder.EntryCount(); ++i)
        held += MaterialBatchMemory(f.builder.Data(i).size());
    ASSERT_GT(held, MaterialPipeline::kInFlightMemory) << "all at once would hold more than a run may";
    f.radius = 2.0f;
    uint64_t end = 0;
    const std::vector<uint64_t> places = Places(f, false, &end);
    ConvertsAsAlone(f, places, end, 15);
}

// Counts the reads workers make (from several threads).
class CountingSource : public MemorySource {
public:
    using MemorySource::MemorySource;
    std::atomic<int> reads{0};

protected:
    void ReadWithin(uint64_t offset, std::span<uint8_t> dst) override
    {
        ++reads;
        MemorySource::ReadWithin(offset, dst);
    }
};

// The run queues a few materials ahead and one more each time it has waited
// for one: the materials queued meanwhile still go to the workers in
// batches, not one by one.
TEST(MaterialPipeline, MaterialsQueuedAsOthersAreDoneStillGoInBatches)
{
    ContainerBuilder b;
    constexpr int kMaterials = 256;
    for (int i = 0; i < kMaterials; ++i)
        b.Add("mat\\" + std::to_string(10 + i % 12) + "m" + std::to_string(i) + ".mat", Texture(8, 8, 1, i));
    Fixture f(std::move(b));
    uint64_t end = 0;
    const std::vector<uint64_t> places = Places(f, false, &end);
    CountingSource source(f.bytes, "test.gob");
    test::ScratchFolder dir;
    ExclusiveFile output = ExclusiveFile::CreateForWriting(dir / "out.tmp");
    MaterialPipeline pipeline(source, output, f.directory, f.table, f.radius, 4);
    constexpr size_t kAhead = 40;
    size_t queued = 0;
    for (; queued < kAhead; ++queued)
        pipeline.Queue(queued, places[queued]);
    for (size_t i = 0; i < size_t(kMaterials); ++i) {
        EXPECT_EQ(pipeline.Wait(i, [] {}).length, f.Alone(i).size());
        if (queued < size_t(kMaterials)) {
            pipeline.Queue(queued, places[queued]);
            ++queued;
        }
    }
    // 32 materials to a batch at most; a batch is cut short only when the
    // run waits for one of its own.
    EXPECT_LE(source.reads.load(), 2 * kMaterials / 32) << "reads for " << kMaterials << " materials";
}

TEST(MaterialWorkerLimit, OnePerUsableProcessorUpToTheMostThatPay)
{
    const std::pair<size_t, size_t> cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 4}, {15, 4}, {128, 4}};
    for (const auto& [processors, workers] : cases)
        EXPECT_EQ(MaterialWorkerLimit(processors), workers) << processors << " processors";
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
    // The file ends inside the last material: its read fails long before it is waited for.
    const std::span<const uint8_t> cut(whole.data(), whole.size() - 5);
    MemorySource source(cut, "test.gob");
    test::ScratchFolder dir;
    ExclusiveFile output = ExclusiveFile::CreateForWriting(dir / "out.tmp");
    MaterialPipeline pipeline(source, output, directory, f.table, f.radius);
    for (size_t i = 0; i <= badIndex + 2; ++i) {
        if (i >= badIndex || f.IsMaterial(i))
            pipeline.Queue(i, 0);
    }
    for (size_t i = 0; i < badIndex; ++i) {
        if (f.IsMaterial(i)) {
            ASSERT_EQ(pipeline.Wait(i, [] {}).length, f.Alone(i).size()) << f.builder.Name(i);
        }
    }
    // A material that cannot be read as one is no failure: it goes through
    // as it was, with the reason, and its neighbours are converted.
    const MaterialPipeline::Result malformed = pipeline.Wait(badIndex, [] {});
    EXPECT_FALSE(malformed.outcome.rewritten);
    EXPECT_NE(malformed.outcome.notConverted.find("texture 0 pixel data (64 bytes) runs past the end"),
              std::string::npos)
        << malformed.outcome.notConverted;
    EXPECT_EQ(malformed.length, bad.size());
    EXPECT_TRUE(pipeline.Wait(badIndex + 1, [] {}).outcome.rewritten);
    EXPECT_THROW(pipeline.Wait(badIndex + 2, [] {}), FormatError);
}

TEST(MaterialPipeline, StopsWithWorkStillQueuedAndTakesWorkAgain)
{
    Fixture f;
    f.radius = 40.0f;
    MemorySource source(f.bytes, "test.gob");
    test::ScratchFolder dir;
    ExclusiveFile output = ExclusiveFile::CreateForWriting(dir / "out.tmp");
    MaterialPipeline pipeline(source, output, f.directory, f.table, f.radius);
    size_t last = 0;
    for (size_t i = 0; i < f.builder.EntryCount(); ++i) {
        if (f.IsMaterial(i)) {
            pipeline.Queue(i, 0);
            last = i;
        }
    }
    pipeline.Stop();  // returns once the workers are joined: queued materials are dropped
    pipeline.Queue(last, 0);
    EXPECT_EQ(pipeline.Wait(last, [] {}).length, f.Alone(last).size()) << "queued again after the stop";
}

TEST(MatEntryForecast, TellsTheLengthConvertingGives)
{
    Fixture f;
    MemorySource source(f.bytes, "test.gob");
    for (size_t i = 0; i < f.builder.EntryCount(); ++i) {
        if (!f.IsMaterial(i))
            continue;
        const TGOBEntry& e = f.directory.Entries[i];
        const MatEntryForecast forecast = ForecastMatEntry(source, uint64_t(e.Offset), uint64_t(e.Length));
        EXPECT_EQ(forecast.length, std::optional<uint64_t>(f.Alone(i).size())) << f.builder.Name(i);
    }

    // Shapes the game reads by its texture count and bit 0 of the transparency word.
    TMAT twoTextures = TextureMaterial(
        {TextureSpec{4, 4, 0, 2, std::vector<uint8_t>(16, 5)}, TextureSpec{2, 2, 1, 1, std::vector<uint8_t>(4, 6)}});
    const std::vector<uint8_t> pair = SerializeMat(twoTextures);
    twoTextures.Header.RecordCount = 1;
    twoTextures.Records.resize(kMatTextureRecordSize);
    TMAT colourFirst = TextureMaterial({TextureSpec{4, 4, 1, 2, std::vector<uint8_t>(16, 5)}});
    colourFirst.Records.insert(colourFirst.Records.begin(), kMatRecordSize, 0);  // a colour record, 24 bytes
    ++colourFirst.Header.RecordCount;
    const std::pair<const char*, std::vector<uint8_t>> gameShapes[] = {
        {"fewer textures than records", WithWord(pair, 16, 1)},
        {"more textures than records", SerializeMat(twoTextures)},
        {"a colour record before the texture record", SerializeMat(colourFirst)},
        {"transparency 3", WithWord(pair, 76 + 80 + 8, 3)},
    };
    for (const auto& [what, mat] : gameShapes) {
        MemorySource one(mat, "one.mat");
        MatEntryOutcome outcome;
        const size_t converted = ConvertMatEntry(mat, "mat\\01x.mat", f.table, f.radius, &outcome).size();
        EXPECT_TRUE(outcome.rewritten) << what << ": " << outcome.notConverted;
        EXPECT_EQ(ForecastMatEntry(one, 0, mat.size()).length, std::optional<uint64_t>(converted)) << what;
    }

    // Headers that do not hold together: no length, and converting copies
    // the material as it was and says why.
    const std::vector<uint8_t> good = Texture(8, 4, 2, 3);
    const size_t texture = 76 + 40;  // the first texture header
    const std::pair<const char*, std::vector<uint8_t>> broken[] = {
        {"shorter than its header", std::vector<uint8_t>(good.begin(), good.begin() + 40)},
        {"negative record count", WithWord(good, 12, -1)},
        {"negative texture count", WithWord(good, 16, -1)},
        {"more records than bytes", WithWord(good, 12, 1000)},
        {"more textures than bytes", WithWord(good, 16, 1000)},
        {"pixels past the end", WithWord(good, texture, 64)},
        {"a zero width", WithWord(good, texture, 0)},
        {"cut inside the pixels", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"a foreign header", WithWord(good, 0, 0x2042494D)},
        {"another version", WithWord(good, 4, 0x31)},
    };
    for (const auto& [what, mat] : broken) {
        MemorySource one(mat, "one.mat");
        const MatEntryForecast forecast = ForecastMatEntry(one, 0, mat.size());
        EXPECT_TRUE(forecast.rewritten) << what;
        EXPECT_FALSE(forecast.length) << what;
        MatEntryOutcome outcome;
        EXPECT_EQ(ConvertMatEntry(mat, "mat\\01x.mat", f.table, f.radius, &outcome), mat) << what;
        EXPECT_FALSE(outcome.rewritten) << what;
        EXPECT_NE(outcome.notConverted, "") << what;
    }
    // Trailing bytes are dropped from a rewritten material, kept in one that passes through.
    std::vector<uint8_t> longer = good;
    longer.insert(longer.end(), 7, 0xEE);
    MemorySource one(longer, "one.mat");
    EXPECT_EQ(ForecastMatEntry(one, 0, longer.size()).length,
              ConvertMatEntry(longer, "mat\\01x.mat", f.table, f.radius).size());
    const std::vector<uint8_t> colour = MakeColorMat({1, 2});
    MemorySource col(colour, "col.mat");
    EXPECT_FALSE(ForecastMatEntry(col, 0, colour.size()).rewritten);
    EXPECT_EQ(ForecastMatEntry(col, 0, colour.size()).length, std::optional<uint64_t>(colour.size()));
}

}  // namespace
