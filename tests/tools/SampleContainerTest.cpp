/*
 * Checks the generated sample and game-shaped containers by reading them back through TGOB, TCMP
 * and TMAT. The SampleContainer fixture loads the default sample's directory once per suite and
 * shares it between its tests. The other tests build ContainerPlan objects, whose summary,
 * directory and entry lengths are read without generating all the data, and generate only the
 * entries they look at. The checks cover layout, colormaps, byte-exact material round trips, the
 * variety of textures the conversion meets, seeds, scaling, the HD shape and the limit of 32-bit
 * offsets.
 */
#include "SampleContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>

#include "formats/ByteSource.h"
#include "common/Errors.h"
#include "TestFiles.h"

namespace texmend::samplegen {
namespace {

// Offset and Length are taken from the directory as they are, so the entry must lie inside `gob`.
std::span<const uint8_t> EntryBytes(const std::vector<uint8_t>& gob, const TGOBEntry& e)
{
    return std::span<const uint8_t>(gob).subspan(size_t(e.Offset), size_t(e.Length));
}

bool EndsWithMat(const std::string& name)
{
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".mat") == 0;
}

// The level a material's name gives: its first two characters when they
// are digits; anything else here stands for level 0.
int LevelOf(const std::string& name)
{
    // rfind gives npos when there is no backslash, and npos + 1 wraps to 0, so the whole name is
    // used. Example: "mat\01wall.mat" gives 1 and "mat\dflt.mat" gives 0.
    const std::string file = name.substr(name.rfind('\\') + 1);
    if (file.size() >= 2 && isdigit(uint8_t(file[0])) && isdigit(uint8_t(file[1]))) {
        return (file[0] - '0') * 10 + (file[1] - '0');
    }
    return 0;
}

// The demo container, generated once for all tests of this suite.
class SampleContainer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Only a pointer to DefaultSample's bytes is kept, so those bytes must outlive the suite.
        // The directory is on the heap so that all tests share it, and TearDownTestSuite frees it.
        bytes_ = &test::DefaultSample();
        MemorySource source(*bytes_, "sample.gob");
        gob_ = new TGOB;
        gob_->LoadDirectory(source);
    }
    static void TearDownTestSuite() { delete gob_; }
    static const std::vector<uint8_t>& Bytes() { return *bytes_; }
    static const TGOB& Gob() { return *gob_; }

    static TMAT ReadMaterial(const TGOBEntry& e, size_t* consumed = nullptr)
    {
        ByteReader reader(EntryBytes(Bytes(), e), e.NameString());
        TMAT mat;
        mat.ReadFromStream(reader);
        // consumed is the reader's position after the material, so callers can see whether any
        // bytes remain in the entry.
        if (consumed)
            *consumed = reader.Position();
        return mat;
    }

private:
    static inline const std::vector<uint8_t>* bytes_ = nullptr;
    static inline TGOB* gob_ = nullptr;
};

TEST_F(SampleContainer, IsSmallAndLaidOutLikeTheGamesContainers)
{
    // The sample must stay under 2 MiB.
    EXPECT_LT(Bytes().size(), 2u * 1024 * 1024);
    const auto& entries = Gob().Entries;
    ASSERT_FALSE(entries.empty());
    // Data back to back from the end of the directory, in directory order.
    uint64_t expected = Gob().DataStart();
    for (const auto& e : entries) {
        EXPECT_EQ(uint64_t(e.Offset), expected) << e.NameString();
        expected += uint64_t(e.Length);
    }
    EXPECT_EQ(expected, Bytes().size());
}

TEST_F(SampleContainer, HoldsEveryJediKnightColormap)
{
    std::map<std::string, TPalette> palettes;
    for (std::string_view colormap : kJediKnightColormaps) {
        // Empty names in the table are skipped. Repeated names share one map slot, so the 14 below
        // counts distinct names.
        if (colormap.empty())
            continue;
        // Looked up as the game's table spells it ("06Baron").
        const std::string name = "misc\\cmp\\" + std::string(colormap) + ".cmp";
        const int32_t index = Gob().FindEntry(name);
        ASSERT_GE(index, 0) << name;
        const TGOBEntry& e = Gob().Entries[size_t(index)];
        // Every colormap entry must have the full length kCmpFullSize.
        EXPECT_EQ(size_t(e.Length), kCmpFullSize) << name;
        ByteReader reader(EntryBytes(Bytes(), e), name);
        TCMP cmp;
        cmp.ReadFromStream(reader);
        // Index 0 must be the only black colour in each palette.
        EXPECT_EQ(cmp.Palette[0] | cmp.Palette[1] | cmp.Palette[2], 0) << name << ": index 0 black";
        for (size_t i = 1; i < 256; ++i) {
            EXPECT_NE(cmp.Palette[i * 3] | cmp.Palette[i * 3 + 1] | cmp.Palette[i * 3 + 2], 0)
                << name << ": only index 0 is black, not " << i;
        }
        palettes[std::string(colormap)] = cmp.Palette;
    }
    EXPECT_EQ(palettes.size(), 14u);
    // Each level has its own colours.
    std::set<TPalette> distinct;
    for (const auto& [name, palette] : palettes)
        distinct.insert(palette);
    // A set of palettes as large as the map means that no two colormaps share a palette.
    EXPECT_EQ(distinct.size(), palettes.size());
}

TEST_F(SampleContainer, EveryMaterialReadsWholeAndWritesBackByteForByte)
{
    int materials = 0;
    for (const auto& e : Gob().Entries) {
        const std::string name = e.NameString();
        if (!EndsWithMat(name))
            continue;
        ++materials;
        size_t consumed = 0;
        const TMAT mat = ReadMaterial(e, &consumed);
        // Reading must stop exactly at the entry's end, and writing the material must give back
        // its bytes unchanged.
        EXPECT_EQ(consumed, size_t(e.Length)) << name << ": no bytes after the last texture";
        const auto original = EntryBytes(Bytes(), e);
        EXPECT_EQ(SerializeMat(mat), std::vector<uint8_t>(original.begin(), original.end())) << name;
    }
    // The sample must hold at least 30 materials, empty ones included.
    EXPECT_GE(materials, 30);
}

TEST_F(SampleContainer, ShowsWhatTheConversionMeets)
{
    bool transparentWithHoles = false, colorMaterial = false, animated = false, nonSquare = false,
         levelWithoutColormap = false, nameWithoutLevel = false, emptyEntry = false;
    std::set<int32_t> mipCounts, sides;
    std::set<int> levels;
    for (const auto& e : Gob().Entries) {
        const std::string name = e.NameString();
        if (e.Length == 0)
            emptyEntry = true;
        // Empty entries are noted above and then skipped along with non-materials. Colour
        // materials are only noted; their textures are not checked.
        if (!EndsWithMat(name) || e.Length == 0)
            continue;
        const TMAT mat = ReadMaterial(e);
        if (mat.Header.MatType == kMatTypeColor) {
            colorMaterial = true;
            continue;
        }
        ASSERT_EQ(mat.Header.MatType, kMatTypeTexture) << name;
        EXPECT_EQ(mat.Header.BitsPerPixel, 8) << name;
        EXPECT_EQ(mat.Header.ColorMode, 0) << name;
        // A material with two to four textures counts as animated.
        if (mat.Textures.size() >= 2 && mat.Textures.size() <= 4)
            animated = true;
        const int level = LevelOf(name);
        levels.insert(level);
        // The test treats levels 5 and 13 as levels without a colormap.
        if (level == 5 || level == 13)
            levelWithoutColormap = true;
        // A name whose file part does not start with a digit has no level, and LevelOf puts it
        // under level 0.
        if (!isdigit(uint8_t(name[name.rfind('\\') + 1])))
            nameWithoutLevel = true;
        for (const auto& t : mat.Textures) {
            mipCounts.insert(t.Header.MipCount);
            sides.insert(t.Header.Width);
            sides.insert(t.Header.Height);
            if (t.Header.Width != t.Header.Height)
                nonSquare = true;
            // Holes are pixels of value 0. A transparent texture needs some holes but not only
            // holes, and an opaque texture none.
            const auto holes = std::count(t.Data.begin(), t.Data.end(), uint8_t{0});
            if (t.Header.Transparent == 1) {
                // Holes and something around them.
                EXPECT_GT(holes, 0) << name;
                EXPECT_LT(size_t(holes), t.Data.size()) << name;
                transparentWithHoles = true;
            } else {
                EXPECT_EQ(holes, 0) << name << ": an opaque texture never uses black";
            }
        }
    }
    EXPECT_TRUE(transparentWithHoles);
    EXPECT_TRUE(colorMaterial);
    EXPECT_TRUE(animated);
    EXPECT_TRUE(nonSquare);
    EXPECT_TRUE(levelWithoutColormap);
    EXPECT_TRUE(nameWithoutLevel);
    EXPECT_TRUE(emptyEntry);
    // Only mip counts 1 and 4 may appear, and sides run from 16 to 128 pixels. At least 15 levels
    // must appear, level 0 included.
    EXPECT_EQ(mipCounts, (std::set<int32_t>{1, 4}));
    EXPECT_EQ(*sides.begin(), 16);
    EXPECT_EQ(*sides.rbegin(), 128);
    EXPECT_GE(levels.size(), 15u);
}

TEST_F(SampleContainer, SameSeedSameBytesOtherSeedOtherTextures)
{
    EXPECT_EQ(MakeSampleContainer(), Bytes());
    // Another seed draws the same entries anew: the size stays equal while the bytes differ.
    const std::vector<uint8_t> other = MakeSampleContainer(kDefaultSeed + 1);
    EXPECT_EQ(other.size(), Bytes().size());  // the same entries, drawn anew
    EXPECT_NE(other, Bytes());
}

TEST_F(SampleContainer, SummaryCountsWhatIsThere)
{
    const ContainerSummary s = ContainerPlan(Shape::Sample).Summary();
    EXPECT_EQ(s.Bytes, Bytes().size());
    EXPECT_EQ(s.Entries, Gob().Entries.size());
    uint64_t materials = 0, pixels = 0;
    for (const auto& e : Gob().Entries) {
        // Both counts skip empty and non-material entries, and the summary must agree with what
        // the bytes hold.
        if (!EndsWithMat(e.NameString()) || e.Length == 0)
            continue;
        ++materials;
        for (const auto& t : ReadMaterial(e).Textures)
            pixels += t.Data.size();
    }
    EXPECT_EQ(s.Materials, materials);
    EXPECT_EQ(s.TexturePixels, pixels);
}

TEST(SampleContainerFile, WrittenThroughAPartFileThatIsRenamed)
{
    test::ScratchFolder folder;
    const std::string path = folder.File("sample.gob");
    // The returned summary must match the file in both byte count and entry count.
    const ContainerSummary s = WriteContainer(path, Shape::Sample);
    EXPECT_EQ(ReadBytes(path), test::DefaultSample());
    EXPECT_EQ(s.Bytes, std::filesystem::file_size(path));
    // No ".part" file may be left beside the finished container.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    TGOB gob;
    gob.LoadDirectory(path);
    EXPECT_EQ(uint64_t(gob.Count()), s.Entries);
}

TEST(SampleContainerFile, FailureLeavesNoPartFile)
{
    test::ScratchFolder folder;
    // A folder where the container should go: the final rename fails.
    const std::string path = folder.File("taken");
    // The non-empty folder at the target path makes the write throw IoError. The part file must be
    // removed, and the folder must be kept with its content.
    std::filesystem::create_directory(path);
    std::filesystem::create_directory(path + "/inside");
    EXPECT_THROW(WriteContainer(path, Shape::Sample), IoError);
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
}

// The games' shapes are checked through their plans: sizes are decided
// before any data is generated, and a sample of entries is generated.
struct GameShapeCase {
    Shape shape;
    std::span<const std::string_view> colormaps;
    // Inclusive ranges for the plan's summary.
    uint64_t entriesMin, entriesMax, pixelsMin, pixelsMax, bytesMin, bytesMax;
};

class GameShapes : public ::testing::TestWithParam<GameShapeCase> {};

TEST_P(GameShapes, SizedLikeTheGamesContainers)
{
    const GameShapeCase c = GetParam();
    const ContainerPlan plan(c.shape);
    const ContainerSummary& s = plan.Summary();
    EXPECT_GE(s.Entries, c.entriesMin);
    EXPECT_LE(s.Entries, c.entriesMax);
    EXPECT_GE(s.TexturePixels, c.pixelsMin);
    EXPECT_LE(s.TexturePixels, c.pixelsMax);
    EXPECT_GE(s.Bytes, c.bytesMin);
    EXPECT_LE(s.Bytes, c.bytesMax);

    for (std::string_view colormap : DistinctColormaps(c.colormaps)) {
        EXPECT_GE(plan.Directory().FindEntry("misc\\cmp\\" + std::string(colormap) + ".cmp"), 0) << colormap;
    }
    // DataStart plus every planned length must equal the summary's byte count, and none of it
    // needs entry data.
    uint64_t total = plan.Directory().DataStart();
    for (size_t i = 0; i < plan.EntryCount(); ++i)
        total += plan.Length(i);
    EXPECT_EQ(total, s.Bytes);
}

TEST_P(GameShapes, SampledEntriesComeOutAsPlanned)
{
    const ContainerPlan plan(GetParam().shape);
    int textures = 0, transparent = 0;
    // Only every 53rd entry, starting at 0, is generated. With 3300 entries that is 63 entries.
    for (size_t i = 0; i < plan.EntryCount(); i += 53) {
        const std::string& name = plan.Name(i);
        const std::vector<uint8_t> data = plan.EntryData(i);
        ASSERT_EQ(data.size(), plan.Length(i)) << name;
        if (!EndsWithMat(name))
            continue;
        ByteReader reader(data, name);
        TMAT mat;
        mat.ReadFromStream(reader);
        EXPECT_EQ(reader.Position(), data.size()) << name;
        EXPECT_EQ(SerializeMat(mat), data) << name;
        for (const auto& t : mat.Textures) {
            ++textures;
            if (t.Header.Transparent == 1)
                ++transparent;
            EXPECT_TRUE(t.Header.MipCount == 1 || t.Header.MipCount == 4) << name;
            for (int32_t side : {t.Header.Width, t.Header.Height}) {
                EXPECT_GE(side, 16) << name;
                EXPECT_LE(side, 256) << name;
            }
        }
    }
    // The sample must hold at least 20 textures. The two checks below want more than a sixth and
    // less than a half of them transparent: with 60 textures, 11 to 29 transparent ones pass.
    EXPECT_GE(textures, 20);
    // About a third transparent.
    EXPECT_GT(transparent * 6, textures);
    EXPECT_LT(transparent * 2, textures);
}

INSTANTIATE_TEST_SUITE_P(Shapes, GameShapes,
                         ::testing::Values(GameShapeCase{Shape::JediKnight, kJediKnightColormaps, 3300, 3900,
                                                         18'000'000, 22'000'000, 52'000'000, 60'000'000},
                                           GameShapeCase{Shape::Mots, kMotsColormaps, 4200, 5000, 36'000'000,
                                                         42'000'000, 80'000'000, 92'000'000}),
                         [](const ::testing::TestParamInfo<GameShapeCase>& p) {
                             // The instantiated tests are named after ShapeName.
                             return std::string(ShapeName(p.param.shape));
                         });

TEST(ContainerPlan, HdShapeHoldsTexturesOf512And1024PixelsASide)
{
    const ContainerPlan plan(Shape::Hd);
    EXPECT_EQ(ParseShape("hd"), std::optional<Shape>(Shape::Hd));
    EXPECT_GE(plan.Summary().TexturePixels, 40'000'000u);
    EXPECT_LE(plan.Summary().Bytes, 60'000'000u);
    int largest = 0, textures = 0;
    for (size_t i = 0; i < plan.EntryCount(); ++i) {
        const std::string& name = plan.Name(i);
        // Names containing "dcol" are skipped. Every other material's textures must have a longer
        // side of 512 to 1024 pixels.
        if (!EndsWithMat(name) || name.find("dcol") != std::string::npos)
            continue;
        const std::vector<uint8_t> data = plan.EntryData(i);
        ByteReader reader(data, name);
        TMAT mat;
        mat.ReadFromStream(reader);
        for (const auto& t : mat.Textures) {
            ++textures;
            EXPECT_GE(std::max(t.Header.Width, t.Header.Height), 512) << name;
            EXPECT_LE(std::max(t.Header.Width, t.Header.Height), 1024) << name;
            largest = std::max(largest, t.Header.Width * t.Header.Height);
        }
    }
    EXPECT_GE(textures, 48);
    // A largest area of 1024 * 1024, with sides of at most 1024, means at least one texture is
    // exactly 1024 by 1024.
    EXPECT_EQ(largest, 1024 * 1024);
}

TEST(ContainerPlan, ScaleMultipliesEntriesButNotColormaps)
{
    const ContainerPlan one(Shape::JediKnight, 1);
    const ContainerPlan four(Shape::JediKnight, 4);
    const uint64_t colormaps = DistinctColormaps(kJediKnightColormaps).size();
    // Colormaps appear once at any scale while every other entry is repeated. Taking the colormaps
    // out of both counts therefore gives exactly 4 times, and the bytes lie strictly between 3 and
    // 5 times.
    EXPECT_EQ(four.Summary().Entries - colormaps, 4 * (one.Summary().Entries - colormaps));
    EXPECT_EQ(four.Summary().Materials, 4 * one.Summary().Materials);
    EXPECT_GT(four.Summary().Bytes, 3 * one.Summary().Bytes);
    EXPECT_LT(four.Summary().Bytes, 5 * one.Summary().Bytes);
    // Names stay unique.
    std::set<std::string> names;
    for (size_t i = 0; i < four.EntryCount(); ++i)
        names.insert(four.Name(i));
    EXPECT_EQ(names.size(), four.EntryCount());

    const ContainerPlan sample(Shape::Sample, 2);
    std::set<std::string> sampleNames;
    for (size_t i = 0; i < sample.EntryCount(); ++i)
        sampleNames.insert(sample.Name(i));
    EXPECT_EQ(sampleNames.size(), sample.EntryCount());
    // Copies stay apart by name; the scale-2 sample holds "mat\01brick_2.mat".
    EXPECT_TRUE(sampleNames.count("mat\\01brick_2.mat"));
}

TEST(ContainerPlan, RefusesWhatTheFormatCannotHold)
{
    // Scale 0 is refused with std::invalid_argument, a different exception from the size limit's
    // Error.
    EXPECT_THROW(ContainerPlan(Shape::Sample, 0), std::invalid_argument);
    // Thirty Mysteries of the Sith containers pass 2 GB.
    EXPECT_THROW(ContainerPlan(Shape::Mots, 30), Error);
}

TEST(ShapeNames, RoundTrip)
{
    for (Shape s : {Shape::Sample, Shape::JediKnight, Shape::Mots}) {
        // Each listed shape must parse back from its name, while "JK" and the empty string must
        // not parse.
        EXPECT_EQ(ParseShape(ShapeName(s)), s);
    }
    EXPECT_EQ(ParseShape("JK"), std::nullopt);
    EXPECT_EQ(ParseShape(""), std::nullopt);
}

}  // namespace
}  // namespace texmend::samplegen
