// The before/after preview: its after-pictures are what a real run writes,
// the materials it chooses, and it never changes the container (its sheets
// are tests/sheets').
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "formats/ByteIO.h"
#include "ContainerBuilder.h"
#include "ConversionTestUtil.h"
#include "common/Errors.h"
#include "platform/ExclusiveFile.h"
#include "formats/LEC_GOB.h"
#include "formats/LEC_MAT.h"
#include "conversion/Preview.h"
#include "conversion/SkipList.h"
#include "SampleArt.h"
#include "SampleContainer.h"
#include "SampleEntries.h"

using namespace texmend;
using namespace texmend::test;
using namespace texmend::samplegen;

namespace {

constexpr uint64_t kPaletteSeed = 11;

TPalette PaletteOf(const std::string& colormap)
{
    return MakeLevelPalette(colormap, kPaletteSeed);
}

// Width x height indices from the palettes' ramps; with `holes`, a few index-0 pixels.
std::vector<uint8_t> Indices(int w, int h, bool holes)
{
    std::vector<uint8_t> v;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool hole = holes && (x + 2 * y) % 5 == 0;
            v.push_back(hole ? uint8_t(0) : uint8_t(16 + (x * 29 + y * 13) % 240));
        }
    }
    return v;
}

struct MaterialCase {
    const char* name;
    const char* colormap;  // whose palette colours it
    int width, height, mipCount;
    bool transparent;
    bool secondTexture = false;  // the preview shows the first one only
};

struct GameCase {
    TGame game;
    std::vector<MaterialCase> materials;
};

const GameCase kGames[] = {
    {TGame::JediKnight,
     {
         {"mat\\01wall.mat", "01narsh", 16, 16, 2, false},  // 5-6-5
         {"mat\\10grate.mat", "10Cargo", 16, 8, 1, true},   // 1-5-5-5 with holes
         {"mat\\03odd.mat", "03house", 7, 5, 3, false},     // odd sizes
         {"mat\\04thin.mat", "04farm", 1, 9, 1, true},
         {"mat\\13rust.mat", "dflt", 8, 8, 1, false},  // level without a colormap
         {"mat\\06anim.mat", "06Baron", 4, 6, 1, false, true},
     }},
    {TGame::MysteriesOfTheSith,
     {
         {"mat\\10door.mat", "10Cargo", 9, 4, 2, false},
         {"mat\\13sith.mat", "54sith", 5, 7, 1, true},
         {"mat\\20far.mat", "dflt", 3, 3, 1, false},  // beyond the game's table
     }},
};

std::vector<uint8_t> MaterialBytes(const MaterialCase& m)
{
    std::vector<TextureSpec> textures{
        TextureSpec{m.width, m.height, m.transparent ? 1 : 0, m.mipCount, Indices(m.width, m.height, m.transparent)}};
    if (m.secondTexture)
        textures.push_back(TextureSpec{2, 2, 0, 1, std::vector<uint8_t>(4, 40)});
    return MakeTextureMat(textures);
}

void AddColormaps(ContainerBuilder& b, TGame game, std::string_view omit = {})
{
    const std::span<const std::string_view> table =
        game == TGame::JediKnight ? std::span<const std::string_view>(kJediKnightColormaps) : kMotsColormaps;
    for (std::string_view cmp : DistinctColormaps(table)) {
        if (cmp != omit)
            b.Add(ColormapEntryName(cmp), MakeCmpEntry(PaletteOf(std::string(cmp)), false));
    }
}

ContainerBuilder Container(const GameCase& g)
{
    ContainerBuilder b;
    b.Add("misc\\readme.txt", {'h', 'i'});
    for (const MaterialCase& m : g.materials)
        b.Add(m.name, MaterialBytes(m));
    AddColormaps(b, g.game);
    return b;
}

// The top level of the first texture of a material the run wrote, widened
// as a display does: 5 bits v to v << 3 | v >> 2, 6 bits v to v << 2 | v >> 4.
std::vector<PreviewPixel> RunPixels(const std::vector<uint8_t>& matBytes)
{
    ByteReader reader(matBytes, "converted");
    TMAT mat;
    mat.ReadFromStream(reader);
    const MATTexture& t = mat.Textures.at(0);
    auto five = [](int v) { return uint8_t(v << 3 | v >> 2); };
    std::vector<PreviewPixel> pixels;
    for (int i = 0; i < t.Header.Width * t.Header.Height; ++i) {
        const int w = t.Data[size_t(2 * i)] | t.Data[size_t(2 * i + 1)] << 8;
        if (t.Header.Transparent == 1) {
            pixels.push_back({Rgb{five(w >> 10 & 31), five(w >> 5 & 31), five(w & 31)}, (w & 0x8000) == 0});
        } else {
            const int g = w >> 5 & 63;
            pixels.push_back({Rgb{five(w >> 11), uint8_t(g << 2 | g >> 4), five(w & 31)}, false});
        }
    }
    return pixels;
}

std::vector<uint8_t> EntryOf(const std::string& container, const std::string& name)
{
    const std::vector<uint8_t> bytes = ReadBytes(container);
    MemorySource source(bytes, container);
    TGOB directory;
    directory.LoadDirectory(source);
    const TGOBEntry& e = directory.Entries.at(size_t(directory.FindEntry(name)));
    return std::vector<uint8_t>(bytes.begin() + e.Offset, bytes.begin() + e.Offset + e.Length);
}

TEST(Preview, AfterPicturesAreThePixelsARealRunWrites)
{
    const std::vector<float> radii = {1.0f, 2.5f};
    for (const GameCase& g : kGames) {
        ScratchFolder folder;
        const std::string original = folder.File("original.gob");
        Container(g).WriteFile(original);

        TexturePreviewer previewer(original, g.game);
        std::vector<MaterialPreview> previews;
        for (const MaterialCase& m : g.materials)
            previews.push_back(previewer.Preview(previewer.FindMaterial(m.name), radii));

        for (size_t r = 0; r < radii.size(); ++r) {
            const std::string converted = folder.File("converted" + std::to_string(r) + ".gob");
            fs::copy_file(original, converted);
            PaletteSet palettes{};
            int32_t matCount = 0;
            ScriptedHost host;
            host.radius = radii[r];
            host.keepBackup = false;
            ASSERT_EQ(host.Convert(converted, g.game, palettes, matCount), RunOutcome::Finished);

            for (size_t i = 0; i < g.materials.size(); ++i) {
                const MaterialCase& m = g.materials[i];
                const MaterialPreview& p = previews[i];
                SCOPED_TRACE(std::string(m.name) + " at radius " + std::to_string(radii[r]));
                ASSERT_EQ(p.after.size(), radii.size());
                EXPECT_EQ(p.after[r].width, m.width);
                EXPECT_EQ(p.after[r].height, m.height);
                EXPECT_EQ(p.after[r].pixels, RunPixels(EntryOf(converted, m.name)));
            }
        }

        for (size_t i = 0; i < g.materials.size(); ++i) {
            const MaterialCase& m = g.materials[i];
            const MaterialPreview& p = previews[i];
            SCOPED_TRACE(m.name);
            EXPECT_EQ(p.material.name, m.name);
            EXPECT_EQ(p.material.colormap, m.colormap);
            EXPECT_EQ(p.material.transparent, m.transparent);
            EXPECT_EQ(p.radii, radii);
            // Before: the indices through the level's palette, black see-through
            // in a transparent texture.
            const TPalette palette = PaletteOf(m.colormap);
            const std::vector<uint8_t> indices = Indices(m.width, m.height, m.transparent);
            ASSERT_EQ(p.before.pixels.size(), indices.size());
            for (size_t k = 0; k < indices.size(); ++k) {
                const uint8_t* c = palette.data() + 3 * indices[k];
                EXPECT_EQ(p.before.pixels[k], (PreviewPixel{Rgb{c[0], c[1], c[2]}, m.transparent && indices[k] == 0}))
                    << "pixel " << k;
            }
            // The blur shows, and holes stay holes.
            EXPECT_NE(p.after[1].pixels, p.before.pixels);
            for (size_t k = 0; k < indices.size(); ++k) {
                if (m.transparent && indices[k] == 0) {
                    EXPECT_TRUE(p.after[1].pixels[k].transparent) << "pixel " << k;
                }
            }
        }
    }
}

// A kept material is copied unchanged by a run with the skip list in use, so
// the game goes on showing its picture before in every radius column.
TEST(Preview, AKeptMaterialShowsWhatARunWithTheSkipListLeaves)
{
    const GameCase& g = kGames[0];
    const std::string kept = "mat\\10grate.mat";
    ScratchFolder folder;
    const std::string original = folder.File("original.gob");
    Container(g).WriteFile(original);
    const std::string converted = folder.File("converted.gob");
    fs::copy_file(original, converted);
    PaletteSet palettes{};
    int32_t matCount = 0;
    const SkipList skipList = SkipList::FromText("MAT\\10GRATE.MAT\n");
    ScriptedHost host;
    host.radius = 2.5f;
    ASSERT_EQ(host.Convert(converted, g.game, palettes, matCount, &skipList), RunOutcome::Finished);
    EXPECT_EQ(EntryOf(converted, kept), EntryOf(original, kept));

    const std::vector<float> radii = {1.0f, 2.5f};
    TexturePreviewer previewer(original, g.game);
    const MaterialPreview converting = previewer.Preview(previewer.FindMaterial(kept), radii);
    const MaterialPreview keeping = previewer.Preview(previewer.FindMaterial(kept), radii, true);
    EXPECT_FALSE(converting.kept);
    EXPECT_TRUE(keeping.kept);
    EXPECT_EQ(keeping.before.pixels, converting.before.pixels);
    EXPECT_EQ(keeping.radii, radii);
    ASSERT_EQ(keeping.after.size(), radii.size());
    for (const PreviewPicture& after : keeping.after) {
        EXPECT_EQ(after.width, keeping.before.width);
        EXPECT_EQ(after.height, keeping.before.height);
        EXPECT_EQ(after.pixels, keeping.before.pixels);
    }
}

// A converted container holds no material left to convert: the preview reads
// the backup it was made from, and says so; anything else reads the container.
TEST(Preview, AConvertedContainerIsPreviewedFromTheBackupItWasMadeFrom)
{
    const GameCase& g = kGames[0];
    ScratchFolder folder;
    const std::string path = folder.File("Res2.gob");
    Container(g).WriteFile(path);
    EXPECT_EQ(ChoosePreviewContainer(path).readPath, path);
    EXPECT_EQ(ChoosePreviewContainer(path).notice, "");

    PaletteSet palettes{};
    int32_t matCount = 0;
    ScriptedHost host;
    ASSERT_EQ(host.Convert(path, g.game, palettes, matCount), RunOutcome::Finished);
    ASSERT_TRUE(fs::exists(path + ".bak"));
    const PreviewContainer chosen = ChoosePreviewContainer(path);
    EXPECT_EQ(chosen.readPath, path + ".bak");
    EXPECT_EQ(chosen.notice,
              "Res2.gob is already converted: showing its backup, Res2.gob.bak, the original it was made from");
    EXPECT_TRUE(TexturePreviewer(path, g.game).Candidates().empty());
    EXPECT_EQ(TexturePreviewer(chosen.readPath, g.game).Candidates().size(), g.materials.size());

    // A backup the container was not made from (here: another container), a
    // malformed one, or none: the container itself.
    Container(kGames[1]).WriteFile(path + ".bak");
    EXPECT_EQ(ChoosePreviewContainer(path).readPath, path);
    WriteBytes(path + ".bak", {'G', 'O', 'B'});
    EXPECT_EQ(ChoosePreviewContainer(path).readPath, path);
    EXPECT_EQ(ChoosePreviewContainer(folder.File("missing.gob")).readPath, folder.File("missing.gob"));
}

TEST(Preview, ReadsWithoutChangingOrLockingTheContainer)
{
    ScratchFolder folder;
    const std::string path = folder.File("Res2.gob");
    Container(kGames[0]).WriteFile(path);
    const auto before = Snapshot(folder.Path());
    {
#ifndef _WIN32
        // A run holds this lock; the preview must not need it. (Windows gives a
        // run's handle no sharing at all, so there nothing can read meanwhile.)
        ExclusiveFile held = ExclusiveFile::OpenForReading(path);
#endif
        TexturePreviewer previewer(path, TGame::JediKnight);
        const auto candidates = previewer.Candidates();
        EXPECT_EQ(candidates.size(), kGames[0].materials.size());
        const std::vector<float> radii = {1.0f};
        for (const PreviewCandidate& c : candidates)
            previewer.Preview(c.entryIndex, radii);
    }
    EXPECT_EQ(Snapshot(folder.Path()), before);
}

// Five material entries a run copies as they are: a colour material, one
// already at 16 bits, one cut short, an empty entry and one without pixels.
// The cut one is a copy of all but the last byte: shrinking the vector in
// place instead lets GCC 12 in the sanitizer build see the resize inlined
// here and report a false -Wstringop-overflow.
void AddMaterialsARunCopies(ContainerBuilder& b)
{
    b.Add("mat\\col.mat", MakeColorMat({1, 2}));
    TMAT done = TextureMaterial({TextureSpec{4, 4, 0, 1, std::vector<uint8_t>(16, 9)}});
    done.SetColorFormat565();
    done.Textures[0].Data.assign(32, 0x5A);
    b.Add("mat\\done.mat", SerializeMat(done));
    const std::vector<uint8_t> whole = MakeTextureMat({TextureSpec{4, 4, 0, 1, Indices(4, 4, false)}});
    b.Add("mat\\cut.mat", std::vector<uint8_t>(whole.begin(), whole.end() - 1));
    b.AddEmpty("mat\\empty.mat");
    b.Add("mat\\nopix.mat", MakeTextureMat({TextureSpec{4, 4, 0, 0, {}}}));
}

TEST(Preview, CandidatesAreTheMaterialsARunConverts)
{
    ScratchFolder folder;
    const std::string path = folder.File("Res2.gob");
    ContainerBuilder b;
    b.Add("mat\\01a.mat", MakeTextureMat({TextureSpec{4, 2, 0, 1, Indices(4, 2, false)}}));
    AddMaterialsARunCopies(b);
    b.Add("misc\\01a.txt", {'x'});
    b.Add("3do\\mat\\12b.MAT", MakeTextureMat({TextureSpec{2, 3, 1, 1, Indices(2, 3, true)}}));
    AddColormaps(b, TGame::JediKnight);
    b.WriteFile(path);

    TexturePreviewer previewer(path, TGame::JediKnight);
    const auto candidates = previewer.Candidates();
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0].name, "mat\\01a.mat");
    EXPECT_EQ(candidates[0].entryIndex, 0u);
    EXPECT_EQ(candidates[0].level, 1);
    EXPECT_EQ(candidates[0].colormap, "01narsh");
    EXPECT_EQ(candidates[1].name, "3do\\mat\\12b.MAT");
    EXPECT_EQ(candidates[1].entryIndex, 7u);
    EXPECT_EQ(std::make_pair(candidates[1].width, candidates[1].height), std::make_pair(2, 3));
    EXPECT_TRUE(candidates[1].transparent);
}

TEST(Preview, Errors)
{
    ScratchFolder folder;
    const std::string path = folder.File("Res2.gob");
    ContainerBuilder b;
    b.Add("mat\\01a.mat", MakeTextureMat({TextureSpec{4, 2, 0, 1, Indices(4, 2, false)}}));
    b.Add("3do\\mat\\01a.mat", MakeTextureMat({TextureSpec{2, 2, 0, 1, Indices(2, 2, false)}}));
    AddMaterialsARunCopies(b);
    b.Add("misc\\note.txt", {'x'});
    b.Add("res:colon.mat", MakeTextureMat({TextureSpec{2, 2, 0, 1, Indices(2, 2, false)}}));
    AddColormaps(b, TGame::JediKnight);
    b.WriteFile(path);
    const auto before = Snapshot(folder.Path());

    TexturePreviewer previewer(path, TGame::JediKnight);
    auto message = [&](const std::string& name, float radius = 1.0f) -> std::string {
        try {
            const std::vector<float> radii = {1.0f, radius};
            previewer.Preview(previewer.FindMaterial(name), radii);
        } catch (const Error& e) {
            return e.what();
        }
        return "no error";
    };
    const std::pair<std::string, std::string> cases[] = {
        {"mat\\nothing.mat", path + ": no entry named \"mat\\nothing.mat\""},
        {"01A.MAT", path + ": \"01A.MAT\" could be entry \"mat\\01a.mat\" or entry \"3do\\mat\\01a.mat\"; give the "
                           "whole name"},
        {"mat\\col.mat", path + ": entry \"mat\\col.mat\" is not a texture material; a run copies it unchanged"},
        {"done.mat", path + ": entry \"mat\\done.mat\" is already at 16 bits per pixel; a run copies it unchanged"},
        {"mat\\empty.mat", path + ": entry \"mat\\empty.mat\" is empty"},
        {"mat\\nopix.mat", path + ": entry \"mat\\nopix.mat\" has a first texture that holds no pixels"},
        {"misc\\note.txt", path + ": entry \"misc\\note.txt\" is not a material"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(message(name), expected) << name;
    EXPECT_EQ(message("mat\\cut.mat").rfind(path + ": entry \"mat\\cut.mat\": ", 0), 0u) << message("mat\\cut.mat");
    // Whole names find their entry in any letter case.
    EXPECT_EQ(previewer.FindMaterial("3DO\\MAT\\01A.MAT"), 1u);
    // A file name follows the last '\\' or ':', as the game splits names.
    EXPECT_EQ(previewer.FindMaterial("COLON.MAT"), 8u);
    // Radii the run refuses, with its own message.
    EXPECT_EQ(message("mat\\01a.mat", 0.0f), kRadiusZero);
    EXPECT_EQ(message("mat\\01a.mat", -0.0f), kRadiusZero);

    // A container that cannot be read as one.
    auto opening = [](const std::string& p, TGame game) -> std::string {
        try {
            TexturePreviewer failing(p, game);
        } catch (const Error& e) {
            return e.what();
        }
        return "no error";
    };
    EXPECT_EQ(opening(folder.File("missing.gob"), TGame::JediKnight), folder.File("missing.gob") + ": no such file");
    fs::create_directory(folder.File("folder.gob"));
    EXPECT_EQ(opening(folder.File("folder.gob"), TGame::JediKnight),
              folder.File("folder.gob") + ": is not a regular file");
    // The colormaps are Jedi Knight's: Mysteries of the Sith misses its own, as a run would.
    EXPECT_NE(
        opening(path, TGame::MysteriesOfTheSith).find("colormap \"misc\\cmp\\54sith.cmp\" of level 13 is missing"),
        std::string::npos);
    fs::remove(folder.File("folder.gob"));
    EXPECT_EQ(Snapshot(folder.Path()), before);
}

PreviewCandidate Candidate(size_t index, int32_t level, int32_t size, bool transparent = false)
{
    PreviewCandidate c;
    c.name = "mat\\" + std::to_string(index) + ".mat";
    c.entryIndex = index;
    c.level = level;
    c.width = c.height = size;
    c.transparent = transparent;
    return c;
}

std::vector<size_t> Indexes(const std::vector<PreviewCandidate>& chosen)
{
    std::vector<size_t> v;
    for (const auto& c : chosen)
        v.push_back(c.entryIndex);
    return v;
}

TEST(ChoosePreviewMaterials, SpreadOverTheContainerWithDifferentLevelsAndSizes)
{
    // 30 materials in runs of five of one level and size, one transparent.
    std::vector<PreviewCandidate> all;
    for (size_t i = 0; i < 30; ++i)
        all.push_back(Candidate(i, int32_t(i / 5), int32_t(8 << (i / 10)), i == 22));
    const auto chosen = ChoosePreviewMaterials(all, 6);
    // One from each fifth of the directory, the transparent one standing for its own.
    EXPECT_EQ(Indexes(chosen), (std::vector<size_t>{2, 7, 12, 17, 22, 27}));
    EXPECT_EQ(Indexes(ChoosePreviewMaterials(all, 6)), Indexes(chosen));

    // Within its stretch, a pick goes to a level and a size not shown yet.
    std::vector<PreviewCandidate> same;
    for (size_t i = 0; i < 12; ++i)
        same.push_back(Candidate(i, 1, 16));
    same[10].level = 4;
    same[4].width = 32;
    EXPECT_EQ(Indexes(ChoosePreviewMaterials(same, 3)), (std::vector<size_t>{1, 4, 10}));

    // After the transparent one, an opaque one.
    std::vector<PreviewCandidate> holes;
    for (size_t i = 0; i < 8; ++i)
        holes.push_back(Candidate(i, int32_t(i), 16, i != 7));
    EXPECT_EQ(Indexes(ChoosePreviewMaterials(holes, 2)), (std::vector<size_t>{3, 7}));

    EXPECT_EQ(ChoosePreviewMaterials(all, 40).size(), all.size());
    EXPECT_TRUE(ChoosePreviewMaterials(all, 0).empty());
    EXPECT_TRUE(ChoosePreviewMaterials({}, 6).empty());
}

TEST(ChoosePreviewMaterials, OnTheSampleContainer)
{
    ScratchFolder folder;
    const std::string path = folder.File("Res2.gob");
    WriteBytes(path, MakeSampleContainer());
    TexturePreviewer previewer(path, TGame::JediKnight);
    const auto chosen = ChoosePreviewMaterials(previewer.Candidates(), kDefaultPreviewCount);
    ASSERT_EQ(chosen.size(), size_t(kDefaultPreviewCount));
    std::set<int32_t> levels;
    std::set<std::pair<int32_t, int32_t>> sizes;
    int transparent = 0;
    for (const auto& c : chosen) {
        levels.insert(c.level);
        sizes.insert({c.width, c.height});
        transparent += c.transparent ? 1 : 0;
    }
    EXPECT_EQ(levels.size(), chosen.size());
    EXPECT_GE(sizes.size(), 3u);
    EXPECT_GE(transparent, 1);
}

}  // namespace
