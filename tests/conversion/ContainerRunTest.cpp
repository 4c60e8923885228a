/*
 * Tests of converting a whole game container: each test writes a GOB container into a scratch
 * folder with ContainerBuilder, runs ScriptedHost::Convert through RunFixture or a RunContext,
 * then reloads the written directory and compares every entry with either its original bytes or
 * ConvertMatEntry of them. Colormaps get tagged palettes whose red channel encodes their position
 * in the game's list of distinct colormap names, so the top five bits of a converted material's
 * first 16-bit word show which colormap coloured it. The tests cover the layout of the new
 * container, the buffers, palette sources, both games' slots, skip lists, backups, cancelling,
 * refused radii and failures that must leave the folder as it was. The last tests cover malformed
 * materials and real game files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>
#include <thread>

#include "formats/ByteIO.h"
#include "ConversionTestUtil.h"
#include "ContainerBuilder.h"
#include "common/Errors.h"
#include "formats/LEC_GOB.h"
#include "formats/LEC_MAT.h"
#include "conversion/LevelPalettes.h"
#include "conversion/MatEntry.h"
#include "conversion/Preview.h"
#include "SampleEntries.h"

using namespace texmend;
using namespace texmend::test;
using namespace texmend::samplegen;

namespace {

// Each colormap gets its own red value, so the red of a converted pixel tells
// which colormap coloured it: index i is (10 * id + 5, i, 200).
std::vector<std::string> Colormaps(TGame game)
{
    // Names keep the order in which they first appear in the game's table, so a colormap's id is
    // its position among the distinct names; AddColormaps and ColormapId both number them this
    // way.
    std::vector<std::string> names;
    // Null slots in the table are skipped, and a name met a second time is dropped, so it keeps
    // its first position as its id.
    auto add = [&](const char* n) {
        if (n && std::find(names.begin(), names.end(), n) == names.end())
            names.push_back(n);
    };
    for (const char* n : GameRecordOf(game).paletteNames)
        add(n);
    return names;
}

// A name that is not in the list gives names.size(), one past the last id, because std::find then
// returns the end iterator.
int ColormapId(TGame game, const std::string& name)
{
    const auto names = Colormaps(game);
    return int(std::find(names.begin(), names.end(), name) - names.begin());
}

// Every index of the palette gets the same red, so whichever pixel a material holds, its converted
// red shows the colormap: id 20 gives red 205, id 21 gives 215.
TPalette TaggedPalette(int id)
{
    TPalette p{};
    // Entries are three bytes, red, green and blue, in index order; green equals the index, so
    // different pixel indices still give different colours.
    for (int i = 0; i < 256; ++i) {
        p[size_t(3 * i)] = uint8_t(10 * id + 5);
        p[size_t(3 * i + 1)] = uint8_t(i);
        p[size_t(3 * i + 2)] = 200;
    }
    return p;
}

// The tag of each colormap is its index in the full list, not a count of those added, so leaving
// one out with omit does not shift the ids, or the expected reds, of the others.
void AddColormaps(ContainerBuilder& b, TGame game, const std::string& omit = "")
{
    const auto names = Colormaps(game);
    for (size_t id = 0; id < names.size(); ++id) {
        if (names[id] == omit)
            continue;
        b.Add("misc\\cmp\\" + names[id] + ".cmp", MakeCmpEntry(TaggedPalette(int(id)), false));
    }
}

// Holds w * h pixels of one index, handed to MakeTextureMat with mips levels.
std::vector<uint8_t> UniformTextureMat(int w, int h, int mips, uint8_t index)
{
    return MakeTextureMat({TextureSpec{w, h, 0, mips, std::vector<uint8_t>(size_t(w * h), index)}});
}

// A 4x4 material already in 5-6-5 format: its 32 bytes are two per pixel for the 16 pixels, and
// the tests expect the run to copy it as it is.
std::vector<uint8_t> SixteenBitMat()
{
    TMAT m = TextureMaterial({TextureSpec{4, 4, 0, 1, std::vector<uint8_t>(16, 9)}});
    m.SetColorFormat565();
    m.Textures[0].Data.assign(32, 0x5A);
    return SerializeMat(m);
}

// Bytes from a multiplicative hash of the index, so neighbouring chunks differ and an entry
// written at the wrong offset, or with a buffer out of order, fails the byte comparison.
std::vector<uint8_t> BigBlob(size_t n)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t((i * 2654435761u) >> 13);
    return v;
}

// Material entries and the colormap each must be coloured with.
struct MatCase {
    const char* name;
    const char* colormap;  // nullptr: passes through byte for byte
};

// Each name with the colormap the run must pick for it. The names probe level numbers out of
// range, negative, not numeric and led by a blank, as well as upper case and the default material.
// Every entry gets the same 8x4 two-level texture, so only the colormap tells them apart.
const MatCase kJediKnightMats[] = {
    {"mat\\01wall.mat", "01narsh"}, {"mat\\17sar.mat", "17Sarris"}, {"mat\\05none.mat", "dflt"},
    {"mat\\13none.mat", "dflt"},    {"mat\\99far.mat", "dflt"},     {"mat\\-1neg.mat", "dflt"},
    {"mat\\xa.mat", "10Cargo"},     {"mat\\ 7sp.mat", "01narsh"},   {"mat\\dflt.mat", "dflt"},
    {"MAT\\14UP.MAT", "15Maw"},     {"mat\\5x.mat", "dflt"},
};

// Besides the table's materials, the container holds entries that must come out byte for byte: a
// model, an empty and a colour material, a material already at 16 bits, a name ending in .bak, a
// name with bytes after a NUL and a 200000-byte sound, then the colormaps.
ContainerBuilder JediKnightContainer()
{
    ContainerBuilder b;
    b.Add("3do\\crate.3do", {'3', 'd', 'o'});
    for (const auto& m : kJediKnightMats)
        b.Add(m.name, UniformTextureMat(8, 4, 2, 7));
    b.AddEmpty("mat\\empty.mat");
    auto colour = MakeColorMat({1, 2, 3});
    colour.insert(colour.end(), {0xDE, 0xAD});  // trailing bytes survive: it is not rewritten
    b.Add("mat\\col.mat", colour);
    b.Add("mat\\done16.mat", SixteenBitMat());
    b.Add("mat\\x.mat.bak", UniformTextureMat(2, 2, 1, 3));
    // The length argument keeps the NUL and the four bytes after it in the 17-byte name (12
    // characters, the NUL, then junk). Building the string from the pointer alone would stop at
    // the NUL.
    b.Add(std::string("cog\\door.cog\0junk", 17), {'c', 'o', 'g'});
    b.Add("sound\\big.wav", BigBlob(200000));
    AddColormaps(b, TGame::JediKnight);
    return b;
}

// The eleven table entries plus two of the other entries named as materials: the run must report
// 13.
constexpr int32_t kJediKnightMatCount = int32_t(std::size(kJediKnightMats)) + 2;

// Declaration order matters here: folder is built before container, whose initializer asks folder
// for a path.
struct RunFixture {
    ScratchFolder folder;
    std::string container = folder.File("Res2.gob");
    PaletteSet palettes{};
    int32_t matCount = 0;
    SkipList skipList;
    ScriptedHost host;

    // palettes, matCount and skipList are handed to the run, which fills the first two; the tests
    // read them afterwards.
    RunOutcome Run(TGame game = TGame::JediKnight)
    {
        return host.Convert(container, game, palettes, matCount, &skipList);
    }
};

// Parses a converted material and joins its first two pixel bytes, little-endian, into one 5-6-5
// word; the top five bits (>> 11) are the red, that is the tagged red >> 3.
uint16_t FirstWord(const std::vector<uint8_t>& matBytes)
{
    ByteReader r(matBytes, "converted");
    TMAT m;
    m.ReadFromStream(r);
    return uint16_t(m.Textures.at(0).Data.at(0) | (m.Textures[0].Data[1] << 8));
}

// The original stores its data in reverse order. The output must place every entry right after the
// previous one, starting at DataStart and in directory order, keep the header and whole names,
// copy the other entries byte for byte, and colour each material from the colormap of the table.
TEST(ContainerRun, WritesTheNewContainerInDirectoryOrder)
{
    RunFixture f;
    const ContainerBuilder b = JediKnightContainer();
    const auto original = b.Build(DataOrder::Reversed);
    WriteBytes(f.container, original);
    f.host.radius = 0.1f;  // leaves uniform textures as they are

    ASSERT_EQ(f.Run(), RunOutcome::Finished);
    EXPECT_EQ(f.matCount, kJediKnightMatCount);
    EXPECT_EQ(f.host.finished, "Finished converting " + std::to_string(kJediKnightMatCount) + " MAT textures");
    // busy must be raised once and lowered once around the whole run.
    EXPECT_EQ(f.host.busy, (std::vector<bool>{true, false}));
    EXPECT_EQ(f.host.started, int32_t(b.EntryCount()));
    // Captions number files from 1, and started counts every entry, whether a material or not.
    EXPECT_EQ(f.host.captions.front(), "Jedi Knight - processing file 1 of " + std::to_string(b.EntryCount()));
    EXPECT_TRUE(NoTemporaryLeft(f.container));
    // With keepBackup left at its default, the .bak must hold the original bytes exactly.
    EXPECT_EQ(ReadBytes(f.container + ".bak"), original);

    const auto written = ReadBytes(f.container);
    TGOB in, out;
    {
        MemorySource src(original, "in");
        in.LoadDirectory(src);
        MemorySource dst(written, "out");
        out.LoadDirectory(dst);
    }
    ASSERT_EQ(out.Count(), in.Count());
    EXPECT_EQ(out.Header, in.Header);
    // Walks the expected layout: each entry starts where the previous one ended, and the last must
    // end at the end of the file.
    uint64_t expectedOffset = out.DataStart();
    for (int32_t i = 0; i < out.Count(); ++i) {
        const auto& e = out.Entries[size_t(i)];
        const auto& s = in.Entries[size_t(i)];
        SCOPED_TRACE(s.NameString());
        EXPECT_EQ(e.Name, s.Name);  // whole, bytes after the NUL included
        EXPECT_EQ(uint64_t(e.Offset), expectedOffset);
        expectedOffset += uint64_t(e.Length);
        const std::vector<uint8_t> before(original.begin() + s.Offset, original.begin() + s.Offset + s.Length);
        const std::vector<uint8_t> after(written.begin() + e.Offset, written.begin() + e.Offset + e.Length);
        const auto match = std::find_if(std::begin(kJediKnightMats), std::end(kJediKnightMats),
                                        [&](const MatCase& m) { return s.NameString() == m.name; });
        if (match == std::end(kJediKnightMats)) {
            EXPECT_EQ(after, before);
            continue;
        }
        // A 76-byte header, one 40-byte record and 24 bytes of texture header, then two bytes for
        // each of the 32 + 8 pixels of the 8x4 and 4x2 levels: 220 bytes.
        ASSERT_EQ(after.size(), 76u + 40 + 24 + 2 * (32 + 8));
        const int id = ColormapId(TGame::JediKnight, match->colormap);
        // Example: a colormap with id 3 has red 35, and 35 >> 3 = 4 must be the top five bits of
        // the word.
        EXPECT_EQ(FirstWord(after) >> 11, (10 * id + 5) >> 3) << "coloured with the wrong colormap";
    }
    EXPECT_EQ(expectedOffset, written.size());
}

TEST(ContainerRun, EntriesLargerThanTheBuffersAndThousandsOfSmallOnes)
{
    // The run reads and writes through buffers of a megabyte: entries that
    // span several of them, and many that share one, must each land whole at
    // the offset the new directory gives them.
    ContainerBuilder b;
    // 2500000 bytes span three buffers of a megabyte.
    b.Add("sound\\huge.wav", BigBlob(2500000));
    // 3000 small entries of 1 to 700 bytes, with a material added at every fiftieth, 60 in all.
    // Its leading number i % 20 picks varied colormaps, and its width runs from 16 to 79.
    for (int i = 0; i < 3000; ++i) {
        b.Add("misc\\s" + std::to_string(i) + ".txt", BigBlob(size_t(1 + i % 700)));
        if (i % 50 == 0)
            b.Add("mat\\" + std::to_string(i % 20) + "t" + std::to_string(i) + ".mat",
                  UniformTextureMat(16 + i % 64, 8, 3, uint8_t(i)));
    }
    // 1024 x 512 pixels at two bytes each convert to exactly 1048576 bytes of pixels, one buffer's
    // worth.
    b.Add("mat\\big.mat", UniformTextureMat(1024, 512, 1, 9));
    // Exactly 1048576 bytes, so the container ends with an entry the size of one buffer.
    b.Add("3do\\last.3do", BigBlob(1048576));
    AddColormaps(b, TGame::JediKnight);
    // The same container is tried with its data in directory order and reversed; the output layout
    // must come out the same either way.
    for (const DataOrder order : {DataOrder::Directory, DataOrder::Reversed}) {
        SCOPED_TRACE(order == DataOrder::Directory ? "data in directory order" : "data reversed");
        RunFixture f;
        b.WriteFile(f.container, order);
        f.host.keepBackup = false;
        ASSERT_EQ(f.Run(), RunOutcome::Finished);

        TGOB out;
        out.LoadDirectory(f.container);
        const auto written = ReadBytes(f.container);
        uint64_t expectedOffset = out.DataStart();
        for (size_t i = 0; i < b.EntryCount(); ++i) {
            const auto& e = out.Entries[i];
            ASSERT_EQ(uint64_t(e.Offset), expectedOffset) << b.Name(i);
            expectedOffset += uint64_t(e.Length);
            const std::vector<uint8_t> after(written.begin() + e.Offset, written.begin() + e.Offset + e.Length);
            // host.radius stays at its default, which these expectations take to be 1.0.
            const std::vector<uint8_t> expected =
                IsMatEntryName(b.Name(i))
                    ? ConvertMatEntry(b.Data(i), b.Name(i), GamePalettes(TGame::JediKnight, f.palettes), 1.0f)
                    : b.Data(i);
            ASSERT_EQ(after, expected) << b.Name(i);
        }
        EXPECT_EQ(expectedOffset, written.size());
    }
}

// A palette source of the caller's own: each material's palette by its whole
// name, read from no colormap (the container holds none).
class ByNamePalettes final : public PaletteSource {
public:
    // Records how many entries the directory held, so the test can check that the run called Load
    // with the container's directory.
    void Load(const TGOB& directory, ByteSource&) override { loadedEntries = directory.Entries.size(); }
    // Chooses by the whole entry name rather than a level number: only mat\01wall.mat gets the
    // first palette.
    const TPalette& MaterialPalette(const std::string& entryName) const override
    {
        return entryName == "mat\\01wall.mat" ? first : second;
    }
    std::string PaletteName(const std::string& entryName) const override
    {
        return entryName == "mat\\01wall.mat" ? "first" : "second";
    }
    std::vector<const TPalette*> DistinctPalettes() const override { return {&first, &second}; }

    // Ids 20 and 21 of TaggedPalette, giving reds 205 and 215.
    TPalette first = TaggedPalette(20);
    TPalette second = TaggedPalette(21);
    size_t loadedEntries = 0;
};

TEST(ContainerRun, MaterialsTakeTheirPalettesFromTheSourceTheCallerGives)
{
    // No colormap at all: the game's table would refuse this container, the
    // caller's source does not need one. Level names would give 01narsh and
    // dflt; the source gives other palettes.
    ContainerBuilder b;
    b.Add("mat\\01wall.mat", UniformTextureMat(8, 4, 2, 7));
    b.Add("mat\\grate.mat", UniformTextureMat(4, 4, 1, 9));
    b.Add("cog\\door.cog", {'c', 'o', 'g'});
    ScratchFolder folder;
    const std::string container = folder.File("Res2.gob");
    WriteBytes(container, b.Build());

    {
        // The preview reads the same source.
        TexturePreviewer preview(container, std::make_unique<ByNamePalettes>());
        // There are two candidates, one for each material, in directory order and named by
        // PaletteName.
        const std::vector<PreviewCandidate> candidates = preview.Candidates();
        ASSERT_EQ(candidates.size(), 2u);
        EXPECT_EQ(candidates[0].colormap, "first");
        EXPECT_EQ(candidates[1].colormap, "second");
        const float radius = 0.1f;
        // Candidate 1 is mat\grate.mat. Its before image takes red 215 from the second palette,
        // whatever its pixel index.
        EXPECT_EQ(preview.Preview(1, {&radius, 1}).before.At(0, 0).color.r, 215);
    }

    ByNamePalettes source;
    int32_t matCount = 0;
    ScriptedHost host;
    host.radius = 0.1f;
    // This overload takes the caller's source and the count, with no PaletteSet.
    ASSERT_EQ(host.Convert(container, TGame::JediKnight, RunContext{source, matCount}), RunOutcome::Finished);
    // Load saw the whole directory, all three entries.
    EXPECT_EQ(source.loadedEntries, b.EntryCount());

    TGOB out;
    out.LoadDirectory(container);
    const std::vector<uint8_t> written = ReadBytes(container);
    for (size_t i = 0; i < b.EntryCount(); ++i) {
        const TGOBEntry& e = out.Entries[i];
        const std::vector<uint8_t> after(written.begin() + e.Offset, written.begin() + e.Offset + e.Length);
        const bool material = IsMatEntryName(b.Name(i));
        EXPECT_EQ(after, material ? ConvertMatEntry(b.Data(i), b.Name(i), source, 0.1f) : b.Data(i)) << b.Name(i);
    }
    // Red 205 and 215 (5-6-5: 25 and 26) tell the two palettes apart.
    EXPECT_EQ(FirstWord(std::vector<uint8_t>(written.begin() + out.Entries[0].Offset,
                                             written.begin() + out.Entries[0].Offset + out.Entries[0].Length)) >>
                  11,
              205 >> 3);
    EXPECT_EQ(FirstWord(std::vector<uint8_t>(written.begin() + out.Entries[1].Offset,
                                             written.begin() + out.Entries[1].Offset + out.Entries[1].Length)) >>
                  11,
              215 >> 3);
}

// The Mysteries of the Sith run loads its colormaps into its own slots, 32 for 10Cargo and 35 for
// 54sith, and a Jedi Knight slot preset to 0x33 must survive it.
TEST(ContainerRun, MysteriesOfTheSithUsesItsOwnSlots)
{
    RunFixture f;
    f.container = f.folder.File("JKMRES.GOO");
    ContainerBuilder b;
    b.Add("mat\\10door.mat", UniformTextureMat(4, 4, 1, 1));
    b.Add("mat\\13sith.mat", UniformTextureMat(4, 4, 1, 1));
    AddColormaps(b, TGame::MysteriesOfTheSith);
    b.WriteFile(f.container);
    f.palettes[5].fill(0x33);
    f.host.radius = 0.1f;

    ASSERT_EQ(f.Run(TGame::MysteriesOfTheSith), RunOutcome::Finished);
    // The last caption numbers the last file: N of N.
    EXPECT_EQ(f.host.captions.back(), "Mysteries of the Sith - processing file " + std::to_string(b.EntryCount()) +
                                          " of " + std::to_string(b.EntryCount()));
    EXPECT_EQ(f.palettes[32], TaggedPalette(ColormapId(TGame::MysteriesOfTheSith, "10Cargo")));
    EXPECT_EQ(f.palettes[35], TaggedPalette(ColormapId(TGame::MysteriesOfTheSith, "54sith")));
    EXPECT_EQ(f.palettes[5][0], 0x33) << "a Mysteries of the Sith run left Jedi Knight's slots alone";
    TGOB out;
    out.LoadDirectory(f.container);
    const auto written = ReadBytes(f.container);
    const auto& e = out.Entries[0];
    const std::vector<uint8_t> door(written.begin() + e.Offset, written.begin() + e.Offset + e.Length);
    // mat\10door.mat must be coloured with 10Cargo.
    EXPECT_EQ(FirstWord(door) >> 11, (10 * ColormapId(TGame::MysteriesOfTheSith, "10Cargo") + 5) >> 3);
}

// Slots 5 and 30 are preset and must keep their markers after a Jedi Knight run, while slots 1, 2
// and 7 must end up holding the same palette.
TEST(ContainerRun, JediKnightLeavesLevelsWithoutColormapUnloaded)
{
    RunFixture f;
    JediKnightContainer().WriteFile(f.container);
    f.palettes[5].fill(0x11);
    f.palettes[30].fill(0x22);
    ASSERT_EQ(f.Run(), RunOutcome::Finished);
    EXPECT_EQ(f.palettes[5][0], 0x11);
    EXPECT_EQ(f.palettes[30][0], 0x22);
    EXPECT_EQ(f.palettes[1], f.palettes[2]);
    EXPECT_EQ(f.palettes[1], f.palettes[7]);
}

// The list names the wall in upper case, which must match, and the door followed by a trailing
// blank, which must not.
TEST(ContainerRun, SkipListedMaterialsPassThroughAndStillCount)
{
    for (bool use : {true, false}) {
        SCOPED_TRACE(use ? "skip list in use" : "skip list not in use");
        RunFixture f;
        ContainerBuilder b;
        const auto wall = UniformTextureMat(4, 4, 1, 1);
        b.Add("mat\\01wall.mat", wall);
        b.Add("mat\\01door.mat", wall);
        AddColormaps(b, TGame::JediKnight);
        b.WriteFile(f.container);
        f.skipList = SkipList::FromText("MAT\\01WALL.MAT\nmat\\01door.mat \n");
        f.host.useSkipList = use;

        ASSERT_EQ(f.Run(), RunOutcome::Finished);
        // Both entries count as materials, whether they are skipped or converted.
        EXPECT_EQ(f.matCount, 2);
        EXPECT_EQ(f.host.skipQuestions, 3) << "asked as the run is planned, and again for every material entry";
        TGOB out;
        out.LoadDirectory(f.container);
        // An unchanged length shows the wall was copied, which happens only while the list is in
        // use.
        EXPECT_EQ(out.Entries[0].Length == int32_t(wall.size()), use);
        EXPECT_NE(out.Entries[1].Length, int32_t(wall.size())) << "a trailing blank does not match";
    }
}

TEST(ContainerRun, SwitchingTheSkipListDuringTheRunCountsFromTheNextMaterial)
{
    // The new container is planned with the answer given as the run starts;
    // the box switched during the run changes what follows, whatever is
    // already converted ahead. A 16-bit material, a cog, a material off the
    // list and materials of other sizes among them keep the places honest.
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "switched off at entry 4" : "switched on at entry 4");
        RunFixture f;
        ContainerBuilder b;
        AddColormaps(b, TGame::JediKnight);
        const size_t firstMat = b.EntryCount();
        std::string list;
        for (int i = 0; i < 8; ++i) {
            const std::string name = "mat\01m" + std::to_string(i) + ".mat";
            // Widths cycle through 4, 8 and 16 and levels through 1 and 2, so entries of different
            // sizes sit around the switch point.
            b.Add(name, UniformTextureMat(4 << (i % 3), 4, 1 + i % 2, uint8_t(i)));
            // Every material but the eighth is on the list.
            if (i != 7)
                list += name + "\n";
            if (i == 2)
                b.Add("cog\a.cog", {'a'});
            if (i == 5)
                b.Add("mat\01sixteen.mat", SixteenBitMat());
        }
        b.WriteFile(f.container);
        const std::vector<uint8_t> original = ReadBytes(f.container);
        f.skipList = SkipList::FromText(list);
        f.host.useSkipList = first;
        // switchAt counts the colormaps ahead of the materials. Entries firstMat to firstMat + 2
        // are the first three materials and firstMat + 3 is the cog, so the switch lands on the
        // fourth material.
        const int32_t switchAt = int32_t(firstMat + 4);
        // onEntry is called with each entry's index as the run reaches it, and the flag flips
        // once, at switchAt.
        f.host.onEntry = [&](int32_t i) {
            if (i == switchAt) {
                // Time for the workers to write every material of the first
                // plan: the second must leave nothing of them behind.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                f.host.useSkipList = !first;
            }
        };

        ASSERT_EQ(f.Run(), RunOutcome::Finished);
        TGOB in, out;
        in.LoadDirectory(std::string(f.container + ".bak"));
        out.LoadDirectory(f.container);
        const std::vector<uint8_t> written = ReadBytes(f.container);
        ASSERT_EQ(out.Count(), in.Count());
        // Rebuilds the expected container from the backup's directory and the original bytes, with
        // end tracking where the next entry must start.
        uint64_t end = uint64_t(in.DataStart());
        for (size_t i = 0; i < size_t(in.Count()); ++i) {
            const std::string name = in.Entries[i].NameString();
            const std::vector<uint8_t> before(original.begin() + in.Entries[i].Offset,
                                              original.begin() + in.Entries[i].Offset + in.Entries[i].Length);
            // An entry is skipped when it is on the list and the flag in force at its index says
            // so. Example with first = true: the second material, before switchAt, is copied,
            // while the fourth, at switchAt, is converted.
            const bool skipped = f.skipList.InSkipList(name) && (int32_t(i) < switchAt ? first : !first);
            const std::vector<uint8_t> expected =
                IsMatEntryName(name) && !skipped
                    ? ConvertMatEntry(before, name, GamePalettes(TGame::JediKnight, f.palettes), 1.0f)
                    : before;
            EXPECT_EQ(uint64_t(out.Entries[i].Offset), end) << name;
            ASSERT_EQ(size_t(out.Entries[i].Length), expected.size()) << name;
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), written.begin() + out.Entries[i].Offset)) << name;
            end += expected.size();
        }
        EXPECT_EQ(written.size(), end) << "nothing left past the last entry";
    }
}

// Each row gives whether an old .bak exists, the answers to the overwrite question and to the
// backup box, the outcome, what .bak must then hold and whether the container changed.
TEST(ContainerRun, BackupChoices)
{
    struct Case {
        const char* what;
        bool oldBackup, overwrite, keep;
        RunOutcome outcome;
        const char* backupHolds;  // "original", "old backup" or "none"
        bool converted;
    };
    const Case cases[] = {
        {"keep a backup", false, true, true, RunOutcome::Finished, "original", true},
        {"no backup", false, true, false, RunOutcome::Finished, "none", true},
        {"old backup overwritten", true, true, true, RunOutcome::Finished, "original", true},
        {"old backup untouched without Backup", true, true, false, RunOutcome::Finished, "old backup", true},
        {"old backup kept, run declined", true, false, true, RunOutcome::BackupDeclined, "old backup", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunFixture f;
        const auto original = JediKnightContainer().Build();
        WriteBytes(f.container, original);
        const std::vector<uint8_t> oldBackup = {'o', 'l', 'd'};
        if (c.oldBackup)
            WriteBytes(f.container + ".bak", oldBackup);
        f.host.overwriteBackup = c.overwrite;
        f.host.keepBackup = c.keep;

        EXPECT_EQ(f.Run(), c.outcome);
        // The overwrite question is asked only when a .bak already exists, and then exactly once.
        EXPECT_EQ(f.host.questions.size(), c.oldBackup ? 1u : 0u);
        if (c.oldBackup) {
            EXPECT_EQ(f.host.questions[0], "Jedi Knight backup file exists. Overwrite?");
        }
        const std::string holds = c.backupHolds;
        if (holds == "none") {
            EXPECT_FALSE(fs::exists(f.container + ".bak"));
        }
        if (holds == "original") {
            EXPECT_EQ(ReadBytes(f.container + ".bak"), original);
        }
        if (holds == "old backup") {
            EXPECT_EQ(ReadBytes(f.container + ".bak"), oldBackup);
        }
        // A converted container is one whose bytes differ from the original.
        EXPECT_EQ(ReadBytes(f.container) != original, c.converted);
        EXPECT_TRUE(NoTemporaryLeft(f.container));
    }
}

// Cancelling at the first, a middle and the last entry must leave every file in the folder exactly
// as in the snapshot, the old backup included.
TEST(ContainerRun, CancelLeavesEverythingAsItWas)
{
    const auto original = JediKnightContainer().Build();
    const int32_t count = int32_t(JediKnightContainer().EntryCount());
    for (int at : {0, count / 2, count - 1}) {
        SCOPED_TRACE("cancel at entry " + std::to_string(at));
        RunFixture f;
        WriteBytes(f.container, original);
        WriteBytes(f.container + ".bak", {'o', 'l', 'd'});
        const auto before = Snapshot(f.folder.Path());
        f.host.cancelAtEntry = at;

        EXPECT_EQ(f.Run(), RunOutcome::Cancelled);
        EXPECT_TRUE(f.host.cancelled);
        // The last entry reported is the one cancelled at: the run goes no further.
        EXPECT_EQ(f.host.lastEntry, at);
        // A container whose directory cannot be read fails before the run starts.
        EXPECT_TRUE(f.host.busy.empty() || f.host.busy == (std::vector<bool>{true, false}));
        EXPECT_EQ(Snapshot(f.folder.Path()), before);
    }
}

// With no file at the path, the run returns NoContainer without raising busy or creating anything
// in the folder.
TEST(ContainerRun, MissingContainerDoesNothing)
{
    RunFixture f;
    EXPECT_EQ(f.Run(), RunOutcome::NoContainer);
    EXPECT_TRUE(f.host.busy.empty());
    EXPECT_TRUE(fs::is_empty(f.folder.Path()));
}

TEST(ContainerRun, RadiusRefusals)
{
    // Both zero cases get the same message, since -0.0f compares equal to 0.0f. Each refusal
    // leaves the folder unchanged, reports exactly one message and comes before busy is raised.
    const std::pair<std::optional<float>, const char*> cases[] = {
        {std::nullopt, "Gaussian blur radius is not a real number."},
        {0.0f, "Gaussian blur radius must not be zero."},
        {-0.0f, "Gaussian blur radius must not be zero."},
    };
    for (const auto& [radius, message] : cases) {
        RunFixture f;
        JediKnightContainer().WriteFile(f.container);
        const auto before = Snapshot(f.folder.Path());
        f.host.radius = radius;
        EXPECT_EQ(f.Run(), RunOutcome::RadiusRefused);
        EXPECT_EQ(f.host.refusals, std::vector<std::string>{message});
        EXPECT_TRUE(f.host.busy.empty());
        EXPECT_EQ(Snapshot(f.folder.Path()), before);
    }
}

// Each case prepares a bad container or path. The run must throw an Error whose text starts with
// the container path, contains the case's message and belongs to the named kind, and the folder
// must be left as it was.
TEST(ContainerRun, FailuresChangeNothing)
{
    struct Case {
        const char* what;
        std::function<void(RunFixture&)> prepare;
        const char* message;
        const char* kind;  // the error's kind, kept when the run names the container and entry
    };
    // Builds the usual container, lets the case damage its bytes, then writes them out.
    auto withBytes = [](std::function<void(std::vector<uint8_t>&)> damage) {
        return [damage](RunFixture& f) {
            auto bytes = JediKnightContainer().Build();
            damage(bytes);
            WriteBytes(f.container, bytes);
        };
    };
    // The truncated case cuts the file to 16 + 136 * 3 = 424 bytes. Another case writes 1 << 30 =
    // 1073741824 into the word at 16 + 4, the size the message must quote. Words 0, 4 and 8 hold
    // the tag, the version and the directory offset that the messages name.
    const std::vector<Case> cases = {
        {"truncated container", withBytes([](auto& v) { v.resize(16 + 136 * 3); }), "not a GOB container", "format"},
        {"entry data outside the file", withBytes([](auto& v) { StoreI32LE(v.data() + 16 + 4, 1 << 30); }),
         "entry \"3do\\crate.3do\": data (1073741824 bytes", "format"},
        {"not a game container", withBytes([](auto& v) { std::memcpy(v.data(), "GOB\0", 4); }),
         "not a game container Texmend can rewrite: it does not begin with \"GOB \"", "format"},
        {"another version", withBytes([](auto& v) { StoreI32LE(v.data() + 4, 21); }),
         "not a game container Texmend can rewrite: its version is 21, not 20", "format"},
        {"directory elsewhere", withBytes([](auto& v) { StoreI32LE(v.data() + 8, 16); }),
         "not a game container Texmend can rewrite: its directory is said to start at offset 16, not 12", "format"},
        {"missing colormap",
         [](RunFixture& f) {
             ContainerBuilder b;
             b.Add("mat\\01wall.mat", UniformTextureMat(4, 4, 1, 1));
             AddColormaps(b, TGame::JediKnight, "15Maw");
             b.WriteFile(f.container);
         },
         "colormap \"misc\\cmp\\15Maw.cmp\" of level 14 is missing", "format"},
        {"short colormap",
         [](RunFixture& f) {
             ContainerBuilder b;
             b.Add("mat\\01wall.mat", UniformTextureMat(4, 4, 1, 1));
             AddColormaps(b, TGame::JediKnight, "09Fuel");
             b.Add("misc\\cmp\\09Fuel.cmp", std::vector<uint8_t>(831, 1));
             b.WriteFile(f.container);
         },
         "colormap \"misc\\cmp\\09Fuel.cmp\" holds 831 bytes", "format"},
        {"temporary name taken by a folder",
         [](RunFixture& f) {
             JediKnightContainer().WriteFile(f.container);
             fs::create_directory(f.container + ".tmp");
         },
         ".tmp", "io"},
        {"container is a folder", [](RunFixture& f) { fs::create_directory(f.container); }, "Res2.gob", "io"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunFixture f;
        c.prepare(f);
        // The snapshot is taken after preparing, so only what the run itself changes is compared.
        const auto before = Snapshot(f.folder.Path());
        try {
            f.Run();
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find(c.message), std::string::npos) << m;
            // rfind from position 0 can match only at the start, so this checks that the message
            // begins with the container path.
            EXPECT_EQ(m.rfind(f.container, 0), 0u) << "names the container first: " << m;
            // FormatError is tried before IoError, and an Error of neither class counts as plain.
            const char* kind = dynamic_cast<const FormatError*>(&e) ? "format"
                               : dynamic_cast<const IoError*>(&e)   ? "io"
                                                                    : "plain";
            EXPECT_STREQ(kind, c.kind) << m;
        }
        // A container whose directory cannot be read fails before the run starts.
        EXPECT_TRUE(f.host.busy.empty() || f.host.busy == (std::vector<bool>{true, false}));
        EXPECT_EQ(Snapshot(f.folder.Path()), before);
    }
}

// The game reads a material's textures by its texture count, takes bit 0 of
// a texture's transparency word, and draws what it cannot read no worse for
// being copied: the run does the same, and a material it cannot convert is
// copied as it was and named, while the rest of the container is converted.
TEST(ContainerRun, MaterialsAreReadAsTheGameReadsThem)
{
    // Every third pixel is index 0, and the others are 20 + i.
    std::vector<uint8_t> pixels(64);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i % 3 == 0 ? 0 : 20 + i);  // holes among colours
    // a is 8x8 with one level. b is 4x2 with two levels, 8 + 2 = 10 pixels, the 10 bytes the
    // cut-short message names.
    const TextureSpec a{8, 8, 0, 1, pixels}, b{4, 2, 0, 2, std::vector<uint8_t>(8, 9)};
    const std::vector<uint8_t> one = MakeTextureMat({a}), two = MakeTextureMat({a, b});
    // The offset is the 76-byte header, one 40-byte record, then 8 bytes into the texture header,
    // so it holds only for materials with one record, which is why the cases apply it only to one.
    const size_t transparency = 76 + 40 + 8;  // the first texture's word
    // The header claims one record while the material holds two textures, and Records is cut to
    // that one record's 40 bytes.
    TMAT moreTextures = TextureMaterial({a, b});
    moreTextures.Header.RecordCount = 1;
    moreTextures.Records.resize(40);
    // Three bytes short of the end of b's pixels.
    std::vector<uint8_t> cut = two;
    cut.resize(cut.size() - 3);
    // Setting word 8 to 3 makes the material type 3, and a palette's worth of bytes follows the
    // textures.
    std::vector<uint8_t> withPalette = WithWord(one, 8, 3);
    withPalette.resize(withPalette.size() + kPaletteSize, 0x40);
    std::vector<uint8_t> top(32 * 32);
    for (size_t i = 0; i < top.size(); ++i)
        top[i] = uint8_t(i * 7);
    // Records the game sizes by bit 3 of their first word: a colour record
    // (24 bytes) before the texture records, between them, or alone.
    const std::vector<uint8_t> colourRecord = {0, 0, 0,    0,    42, 0, 0,    0,    0, 0, 0x80, 0x3F,
                                               0, 0, 0x80, 0x3F, 0,  0, 0x80, 0x3F, 0, 0, 0x80, 0x3F};
    // Inserts the 24-byte record at texture-record slot at and raises RecordCount to match.
    const auto withColourRecord = [&](const std::vector<TextureSpec>& textures, size_t at) {
        TMAT m = TextureMaterial(textures);
        m.Records.insert(m.Records.begin() + std::ptrdiff_t(at * kMatTextureRecordSize), colourRecord.begin(),
                         colourRecord.end());
        ++m.Header.RecordCount;
        return SerializeMat(m);
    };
    // Two colour records and no texture record, yet a's texture still follows.
    TMAT colourRecordsOnly = TextureMaterial({a});
    colourRecordsOnly.Records = colourRecord;
    colourRecordsOnly.Records.insert(colourRecordsOnly.Records.end(), colourRecord.begin(), colourRecord.end());
    colourRecordsOnly.Header.RecordCount = 2;

    enum class Then { Converted, CopiedAndNamed, PassedThrough };
    struct Case {
        const char* what;
        std::vector<uint8_t> mat;
        Then then;
        size_t textures = 0;    // converted: how many the new material holds
        int32_t asIfWord = -1;  // converted: converts as the same material with this transparency word
        const char* reason = "";
        // Converted: its header and these first bytes of records as they
        // were, then the textures of this material of texture records alone.
        size_t recordBytes = 0;
        std::vector<uint8_t> sameTexturesAs = {};
    };
    // Transparency is read by bit 0: 2 converts as 0, while 3, -1 and 0xFF all have bit 0 set and
    // convert as 1. Word 16 is the texture count the material claims, and word transparency - 8 is
    // the first texture's width.
    const Case cases[] = {
        {"2 records, 1 texture", WithWord(two, 16, 1), Then::Converted, 1},
        {"1 record, 2 textures", SerializeMat(moreTextures), Then::Converted, 2},
        {"transparency 0", WithWord(one, transparency, 0), Then::Converted, 1},
        {"transparency 1", WithWord(one, transparency, 1), Then::Converted, 1},
        {"transparency 2", WithWord(one, transparency, 2), Then::Converted, 1, 0},
        {"transparency 3", WithWord(one, transparency, 3), Then::Converted, 1, 1},
        {"transparency -1", WithWord(one, transparency, -1), Then::Converted, 1, 1},
        {"transparency 0xFF", WithWord(one, transparency, 0xFF), Then::Converted, 1, 1},
        {"1 mipmap level", MakeTextureMat({TextureSpec{32, 32, 0, 1, top}}), Then::Converted, 1},
        {"4 mipmap levels", MakeTextureMat({TextureSpec{32, 32, 0, 4, top}}), Then::Converted, 1},
        {"5 mipmap levels", MakeTextureMat({TextureSpec{32, 32, 1, 5, top}}), Then::Converted, 1},
        {"cut short", cut, Then::CopiedAndNamed, 0, -1, "texture 1 pixel data (10 bytes) runs past the end"},
        {"foreign header", WithWord(one, 0, 0x2054414E), Then::CopiedAndNamed, 0, -1, "does not begin with \"MAT \""},
        {"another version", WithWord(one, 4, 0x33), Then::CopiedAndNamed, 0, -1, "version 0x32"},
        {"more textures than the entry holds", WithWord(one, 16, 3), Then::CopiedAndNamed, 0, -1,
         "texture 1 header runs past the end"},
        {"a zero width with pixels", WithWord(one, transparency - 8, 0), Then::CopiedAndNamed, 0, -1,
         "width and height must be at least 1"},
        {"too short for a header", std::vector<uint8_t>(one.begin(), one.begin() + 50), Then::CopiedAndNamed, 0, -1,
         "material header (76 bytes) runs past the end"},
        {"a palette after its textures (type 3)", withPalette, Then::PassedThrough},
        {"a colour record first", withColourRecord({a}, 0), Then::Converted, 1, -1, "", 24 + 40, one},
        {"a colour record between texture records", withColourRecord({a, b}, 1), Then::Converted, 2, -1, "",
         40 + 24 + 40, two},
        {"24-byte records only", SerializeMat(colourRecordsOnly), Then::Converted, 1, -1, "", 48, one},
        {"a colour material", MakeColorMat({1, 2, 3}), Then::PassedThrough},
    };
    // The odd material sits between ordinary materials and a sound, so each case also shows that
    // the neighbours and their offsets stay intact.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunFixture f;
        ContainerBuilder builder;
        builder.Add("mat\\01wall.mat", UniformTextureMat(8, 4, 2, 7));
        builder.Add("mat\\02odd.mat", c.mat);
        builder.Add("sound\\after.wav", BigBlob(5000));
        builder.Add("mat\\03last.mat", UniformTextureMat(4, 4, 3, 8));
        AddColormaps(builder, TGame::JediKnight);
        builder.WriteFile(f.container);
        ASSERT_EQ(f.Run(), RunOutcome::Finished);

        TGOB out;
        out.LoadDirectory(f.container);
        const auto written = ReadBytes(f.container);
        uint64_t at = out.DataStart();
        std::vector<uint8_t> odd;
        for (size_t i = 0; i < builder.EntryCount(); ++i) {
            const TGOBEntry& e = out.Entries[i];
            ASSERT_EQ(uint64_t(e.Offset), at) << builder.Name(i);
            at += uint64_t(e.Length);
            const std::vector<uint8_t> bytes(written.begin() + e.Offset, written.begin() + e.Offset + e.Length);
            if (i == 1) {
                odd = bytes;
            } else if (IsMatEntryName(builder.Name(i))) {
                EXPECT_EQ(bytes, ConvertMatEntry(builder.Data(i), builder.Name(i),
                                                 GamePalettes(TGame::JediKnight, f.palettes), 1.0f))
                    << builder.Name(i);
            } else {
                EXPECT_EQ(bytes, builder.Data(i)) << builder.Name(i);
            }
        }
        EXPECT_EQ(at, written.size());
        // A material that could not be read is counted neither as converted nor as copied; only
        // materials passed through count as copied.
        EXPECT_EQ(f.host.figures.converted, c.then == Then::Converted ? 3 : 2);
        EXPECT_EQ(f.host.figures.copied, c.then == Then::PassedThrough ? 1 : 0);

        if (c.then == Then::Converted) {
            ByteReader reader(odd, "converted");
            TMAT mat;
            mat.ReadFromStream(reader);
            EXPECT_EQ(reader.Remaining(), 0u);
            EXPECT_EQ(mat.Header.BitsPerPixel, 16);
            EXPECT_EQ(mat.Textures.size(), c.textures);
            // The converted records must equal the original bytes after the 76-byte header, for as
            // many bytes as the converted material's records occupy.
            const std::span<const uint8_t> records(c.mat.data() + 76, mat.Records.size());
            EXPECT_TRUE(std::equal(records.begin(), records.end(), mat.Records.begin())) << "records as they were";
            if (c.asIfWord >= 0) {
                // Packed exactly as the same texture with a plain 0 or 1, its own word kept.
                const std::vector<uint8_t> plain =
                    ConvertMatEntry(WithWord(c.mat, transparency, c.asIfWord), "mat\\02odd.mat",
                                    GamePalettes(TGame::JediKnight, f.palettes), 1.0f);
                // The word sits at the same offset in both, as each holds one 40-byte record.
                EXPECT_EQ(odd, WithWord(plain, transparency, LoadI32LE(c.mat.data() + transparency)));
            }
            if (!c.sameTexturesAs.empty()) {
                const std::vector<uint8_t> plain = ConvertMatEntry(c.sameTexturesAs, "mat\\02odd.mat",
                                                                   GamePalettes(TGame::JediKnight, f.palettes), 1.0f);
                // The expected material is the plain conversion's header with word 12 taken from
                // the odd material, where the extra records change it. Then come the odd
                // material's own record bytes, then the plain conversion's bytes after its
                // textures * 40 bytes of texture records.
                std::vector<uint8_t> expected =
                    WithWord({plain.begin(), plain.begin() + 76}, 12, LoadI32LE(&c.mat[12]));
                expected.insert(expected.end(), c.mat.begin() + 76, c.mat.begin() + 76 + std::ptrdiff_t(c.recordBytes));
                expected.insert(expected.end(), plain.begin() + 76 + std::ptrdiff_t(c.textures * 40), plain.end());
                EXPECT_EQ(odd, expected);
            }
            EXPECT_TRUE(f.host.figures.notConverted.empty());
        } else {
            EXPECT_EQ(odd, c.mat) << "copied as it was";
            if (c.then == Then::CopiedAndNamed) {
                ASSERT_EQ(f.host.figures.notConverted.size(), 1u);
                EXPECT_EQ(f.host.figures.notConverted[0].entry, "mat\\02odd.mat");
                EXPECT_NE(f.host.figures.notConverted[0].reason.find(c.reason), std::string::npos)
                    << f.host.figures.notConverted[0].reason;
                // The report names the count, then each entry with its reason.
                EXPECT_EQ(NotConvertedReport(f.host.figures.notConverted),
                          "1 material copied unchanged: mat\\02odd.mat: " + f.host.figures.notConverted[0].reason);
            } else {
                EXPECT_TRUE(f.host.figures.notConverted.empty());
            }
        }
    }
}

TEST(ContainerRunRealData, RealMaterialsConvertAndOtherEntriesStayByteForByte)
{
    const fs::path real = TEXMEND_REALDATA_DIR;
    if (!fs::is_directory(real))
        GTEST_SKIP() << "real game files not found at " << real;
    RunFixture f;
    ContainerBuilder b;
    std::set<std::string> materials;
    for (const auto& e : fs::recursive_directory_iterator(real / "mat")) {
        if (e.path().extension() != ".mat")
            continue;
        const std::string name = "mat\\" + e.path().filename().string();
        // A material found in more than one subfolder is added once, under its file name.
        if (!materials.insert(name).second)
            continue;
        b.Add(name, ReadBytes(e.path().string()));
    }
    b.Add("misc\\readme.txt", ReadBytes((real / "SOURCES.txt").string()));
    const auto grey = ReadBytes((real / "cmp" / "synthetic_greyramp.cmp").string());
    // Every colormap is a grey ramp except dflt, 15Maw and 17Sarris, which get colormaps from real
    // game files.
    for (const auto& name : Colormaps(TGame::JediKnight)) {
        std::vector<uint8_t> cmp = grey;
        if (name == "dflt")
            cmp = ReadBytes((real / "cmp" / "tdir_dflt.cmp").string());
        if (name == "15Maw")
            cmp = ReadBytes((real / "cmp" / "15maw.cmp").string());
        if (name == "17Sarris")
            cmp = ReadBytes((real / "cmp" / "17sarris.cmp").string());
        b.Add("misc\\cmp\\" + name + ".cmp", cmp);
    }
    b.WriteFile(f.container);
    f.host.keepBackup = false;

    ASSERT_EQ(f.Run(), RunOutcome::Finished);
    EXPECT_EQ(f.matCount, int32_t(materials.size()));
    TGOB out;
    out.LoadDirectory(f.container);
    const auto written = ReadBytes(f.container);
    for (size_t i = 0; i < b.EntryCount(); ++i) {
        const auto& e = out.Entries[i];
        const std::vector<uint8_t> after(written.begin() + e.Offset, written.begin() + e.Offset + e.Length);
        SCOPED_TRACE(b.Name(i));
        if (materials.count(b.Name(i)) == 0) {
            EXPECT_EQ(after, b.Data(i));
            continue;
        }
        ByteReader r(after, b.Name(i));
        TMAT m;
        m.ReadFromStream(r);
        EXPECT_EQ(r.Remaining(), 0u);
        // Texture materials must come out at 16 bits, and any other kind passes through unchanged.
        if (m.Header.MatType == kMatTypeTexture) {
            EXPECT_EQ(m.Header.BitsPerPixel, 16);
        } else {
            EXPECT_EQ(after, b.Data(i));
        }
    }
}

}  // namespace
