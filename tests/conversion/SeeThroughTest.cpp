// A transparent texture's see-through texels are those the game draws
// see-through: palette index 0, whatever colour the palette gives it, and no
// other, in the converted container and in the preview's columns alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "ContainerBuilder.h"
#include "ConversionTestUtil.h"
#include "formats/ByteIO.h"
#include "formats/LEC_GOB.h"
#include "formats/LEC_MAT.h"
#include "conversion/LevelPalettes.h"
#include "conversion/MatEntry.h"
#include "conversion/Preview.h"
#include "imaging/Texmend_GaussianBlur.h"
#include "imaging/TextureConversion.h"
#include "SampleContainer.h"
#include "SampleEntries.h"

using namespace texmend;
using namespace texmend::test;
using namespace texmend::samplegen;

namespace {

// kSide is the side of every square test texture. kRadius is the blur radius given to the run
// (host.radius), to the preview, and to the reference alike.
constexpr int kSide = 16;
constexpr float kRadius = 2.0f;

// Index i is (i, 255 - i, 64 + i / 2): no colour is black, not even index 0.
TPalette NoBlackPalette()
{
    // Red, green and blue of index i sit at 3i, 3i+1 and 3i+2. For example index 0 is (0, 255, 64)
    // and index 255 is (255, 0, 191).
    TPalette p{};
    for (int i = 0; i < 256; ++i) {
        p[size_t(3 * i)] = uint8_t(i);
        p[size_t(3 * i + 1)] = uint8_t(255 - i);
        p[size_t(3 * i + 2)] = uint8_t(64 + i / 2);
    }
    return p;
}

// Sets each listed index of a copy to (0, 0, 0). Indices are not range-checked, so each must lie
// in 0..255.
TPalette WithBlack(TPalette p, std::initializer_list<int> indices)
{
    for (const int i : indices)
        p[size_t(3 * i)] = p[size_t(3 * i + 1)] = p[size_t(3 * i + 2)] = 0;
    return p;
}

// Holes (index 0) and index-63 pixels among ramp colours.
std::vector<uint8_t> Mixed()
{
    // k = (x + 2y) mod 7 picks the texel. 0 gives a hole, 3 gives index 63, and the rest give 100
    // plus (11x + 5y) mod 120, so indices 100..219. For example (0,0) is a hole, (3,0) is index 63
    // and (1,0) is index 111.
    std::vector<uint8_t> v;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const int k = (x + 2 * y) % 7;
            v.push_back(uint8_t(k == 0 ? 0 : k == 3 ? 63 : 100 + (x * 11 + y * 5) % 120));
        }
    }
    return v;
}

// One barely lit pixel (index 1) amid holes.
std::vector<uint8_t> LoneDimPixel()
{
    std::vector<uint8_t> v(size_t(kSide * kSide), 0);
    // The lone index-1 texel is at (7, 7), offset 7 * 16 + 7 = 119.
    v[size_t(7 * kSide + 7)] = 1;
    return v;
}

Rgb Colour(const TPalette& p, uint8_t i)
{
    return {p[3 * size_t(i)], p[3 * size_t(i) + 1], p[3 * size_t(i) + 2]};
}

// Reads the pixel-th 16-bit word low byte first: bytes 0x00, 0xFC give 0xFC00.
uint16_t WordAt(const std::vector<uint8_t>& data, size_t pixel)
{
    return uint16_t(data[2 * pixel] | data[2 * pixel + 1] << 8);
}

// The words a texture's top level converts to, the slow way: expanded,
// masked, blurred, the mask applied, packed pixel by pixel. The mask is the
// pixels of palette index 0; with `colourRule`, the rule the game does not
// follow instead: every pure black pixel of the palette's colours, and every
// one the blur makes pure black, is a hole.
std::vector<uint16_t> ReferenceWords(const MATTexture& texture, const TPalette& palette, bool colourRule)
{
    TImage24 image, mask;
    TextureToImage(texture, image, palette);
    // An opaque texture gets an all-white mask, so no texel is cut. With colourRule the mask is
    // black wherever a texel's palette colour is pure black. Otherwise BuildMask supplies the
    // game's rule.
    const bool transparent = texture.Header.HasTransparency();
    if (!transparent) {
        mask = image;
        mask.Fill({255, 255, 255});
    } else if (colourRule) {
        TextureToImage(texture, mask, palette);
        for (int y = 0; y < mask.Height(); ++y) {
            for (int x = 0; x < mask.Width(); ++x)
                mask.SetPixel(x, y, mask.GetPixel(x, y) == Rgb{0, 0, 0} ? Rgb{0, 0, 0} : Rgb{255, 255, 255});
        }
    } else {
        BuildMask(texture, mask);
    }
    // The blur runs before the mask is applied, so holes are decided from the unblurred texels.
    // Only the colour rule, below, also makes a pixel that the blur turned pure black into a hole.
    GBlur(image, double(kRadius));
    ApplyMask(image, mask);
    std::vector<uint16_t> words;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const Rgb c = image.GetPixel(x, y);
            const bool hole = mask.GetPixel(x, y) == Rgb{0, 0, 0} || (colourRule && c == Rgb{0, 0, 0});
            // Opaque textures pack every pixel as 5-6-5. Transparent ones write kSeeThroughWord
            // for holes and 1-5-5-5 for the rest.
            words.push_back(!transparent ? Pack565(c) : hole ? kSeeThroughWord : Pack1555(c));
        }
    }
    return words;
}

TEST(SeeThrough, OnlyPaletteIndexZeroIsSeeThroughInTheRunAndThePreview)
{
    struct Case {
        const char* what;
        TPalette palette;
        int transparent;
        std::vector<uint8_t> indices;
        bool asBefore;  // the words equal what the colour rule (pure black is a hole) gave
    };
    const TPalette rampWithHoles = WithBlack(NoBlackPalette(), {0});
    TPalette dim = rampWithHoles;
    // Index 1 becomes (1, 1, 1). Blurring the lone index-1 texel among black holes can then give
    // pure black, which the colour rule would cut and the game's rule keeps opaque.
    dim[3] = dim[4] = dim[5] = 1;
    // asBefore is true only where both rules give the same words: black at index 0 alone, or an
    // opaque texture, which has no holes under either rule.
    const Case cases[] = {
        {"black at index 0 only", rampWithHoles, 1, Mixed(), true},
        {"black at 0 and 63: index 63 stays opaque black", WithBlack(NoBlackPalette(), {0, 63}), 1, Mixed(), false},
        {"index 0 not black: see-through anyway", NoBlackPalette(), 1, Mixed(), false},
        {"an opaque texture: black is a colour", WithBlack(NoBlackPalette(), {0, 63}), 0, Mixed(), true},
        {"a pixel blurred to black stays opaque", dim, 1, LoneDimPixel(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const std::string container = folder.File("Res2.gob");
        ContainerBuilder builder;
        builder.Add("mat\\01hole.mat", MakeTextureMat({TextureSpec{kSide, kSide, c.transparent, 2, c.indices}}));
        // Every colormap name the game uses gets the case's palette, whichever colormap the
        // texture is drawn with. Null names are skipped, and the set adds a name that appears
        // twice only once.
        std::set<std::string> colormaps;
        for (const char* name : JKPaletteNames) {
            if (name != nullptr && colormaps.insert(name).second)
                builder.Add("misc\\cmp\\" + std::string(name) + ".cmp", MakeCmpEntry(c.palette, false));
        }
        builder.WriteFile(container);

        // The preview first, of the container as it is.
        MaterialPreview preview;
        {
            // The previewer lives in its own block, so it is destroyed before the run rewrites the
            // container it read.
            TexturePreviewer previewer(container, TGame::JediKnight);
            // Material 0 previewed at a single radius, so preview.after must hold exactly one
            // converted image.
            preview = previewer.Preview(0, std::vector<float>{kRadius});
        }

        ScriptedHost host;
        host.radius = kRadius;
        PaletteSet palettes{};
        int32_t matCount = 0;
        SkipList skipList;
        ASSERT_EQ(host.Convert(container, TGame::JediKnight, palettes, matCount, &skipList), RunOutcome::Finished);
        TGOB out;
        out.LoadDirectory(container);
        const std::vector<uint8_t> written = ReadBytes(container);
        // Entry 0 is the material, the first entry the builder added.
        const TGOBEntry& e = out.Entries[0];
        ByteReader reader(std::span<const uint8_t>(written).subspan(size_t(e.Offset), size_t(e.Length)), "converted");
        TMAT mat;
        mat.ReadFromStream(reader);
        ASSERT_EQ(mat.Textures.size(), 1u);
        const std::vector<uint8_t>& data = mat.Textures[0].Data;

        MATTexture original;
        // Rebuilds the 8-bit texture from the case's own fields, so both reference conversions
        // start from exactly what was written.
        original.Header = {kSide, kSide, c.transparent, 0, 0, 2};
        original.Data = c.indices;
        const std::vector<uint16_t> reference = ReferenceWords(original, c.palette, false);
        const std::vector<uint16_t> colourRule = ReferenceWords(original, c.palette, true);
        ASSERT_EQ(preview.before.pixels.size(), c.indices.size());
        ASSERT_EQ(preview.after.size(), 1u);
        for (size_t k = 0; k < c.indices.size(); ++k) {
            // The only texels expected see-through are index 0 of a transparent texture.
            const bool seeThrough = c.transparent == 1 && c.indices[k] == 0;
            const uint16_t word = WordAt(data, k);
            EXPECT_EQ(word, reference[k]) << "pixel " << k;
            if (c.transparent == 1) {
                // In a transparent texture the see-through word appears exactly at index-0 texels.
                // No texel coloured or blurred to black gains it, and none at index 0 loses it.
                EXPECT_EQ(word == kSeeThroughWord, seeThrough) << "pixel " << k << ", word " << word;
            }
            if (c.asBefore) {
                EXPECT_EQ(word, colourRule[k]) << "pixel " << k;
            }
            // The "now" preview shows each texel's palette colour, flagged transparent exactly
            // where it is see-through.
            EXPECT_EQ(preview.before.pixels[k], (PreviewPixel{Colour(c.palette, c.indices[k]), seeThrough}))
                << "\"now\" pixel " << k;
            const PreviewPixel& after = preview.after[0].pixels[k];
            EXPECT_EQ(after.transparent, seeThrough) << "converted pixel " << k;
            // The converted preview's colour is the written word unpacked in the texture's own
            // format.
            EXPECT_EQ(after.color, c.transparent == 1 ? Unpack1555(word) : Unpack565(word)) << "pixel " << k;
        }
        // Where the two rules are meant to differ, their reference words must actually differ;
        // otherwise the case would not tell them apart.
        if (c.transparent == 1 && !c.asBefore) {
            EXPECT_NE(reference, colourRule) << "the case tells the rules apart";
        }
    }
}

// Converts the container at `path` and checks every transparent texture the
// run rewrote: its top level is see-through (word 0) exactly where the 8-bit
// original has palette index 0, none gained and none lost. Returns how many
// such textures there were.
int ExpectSeeThroughAsTheOriginal(const std::string& path)
{
    // The bytes and directory are read before the run, because the run rewrites `path` in place.
    const std::vector<uint8_t> before = ReadBytes(path);
    TGOB in;
    in.LoadDirectory(path);
    ScriptedHost host;
    PaletteSet palettes{};
    int32_t matCount = 0;
    SkipList skipList;
    EXPECT_EQ(host.Convert(path, TGame::JediKnight, palettes, matCount, &skipList), RunOutcome::Finished);
    const std::vector<uint8_t> after = ReadBytes(path);
    TGOB out;
    out.LoadDirectory(path);
    const auto read = [](const std::vector<uint8_t>& bytes, const TGOBEntry& e, TMAT& mat) {
        ByteReader reader(std::span<const uint8_t>(bytes).subspan(size_t(e.Offset), size_t(e.Length)), e.NameString());
        mat.ReadFromStream(reader);
    };
    int checked = 0;
    // Entries of the old and new directories are paired by position i.
    for (size_t i = 0; i < in.Entries.size(); ++i) {
        const std::string name = in.Entries[i].NameString();
        // Empty entries and names that are not materials are passed over.
        if (in.Entries[i].Length == 0 || !IsMatEntryName(name))
            continue;
        TMAT original, converted;
        read(before, in.Entries[i], original);
        read(after, out.Entries[i], converted);
        // Only texture materials that were 8-bit before and are 16-bit after are compared.
        if (original.Header.MatType != kMatTypeTexture || converted.Header.BitsPerPixel != 16 ||
            original.Header.BitsPerPixel == 16)
            continue;
        for (size_t t = 0; t < original.Textures.size(); ++t) {
            const MATTexture& o = original.Textures[t];
            // A texture with no mip levels has no top level to compare.
            if (!o.Header.HasTransparency() || o.Header.MipCount <= 0)
                continue;
            // n is the top level's texel count; only its first n words and bytes are compared.
            const size_t n = size_t(o.Header.Width) * size_t(o.Header.Height);
            size_t wrong = 0;
            for (size_t k = 0; k < n; ++k)
                wrong += (WordAt(converted.Textures[t].Data, k) == kSeeThroughWord) != (o.Data[k] == 0) ? 1 : 0;
            EXPECT_EQ(wrong, 0u) << name << " texture " << t;
            ++checked;
        }
    }
    return checked;
}

TEST(SeeThrough, EveryTransparentTextureOfTheSampleContainer)
{
    ScratchFolder folder;
    const std::string container = folder.File("Res2.gob");
    WriteBytes(container, ContainerPlan(Shape::Sample).Build());
    EXPECT_GT(ExpectSeeThroughAsTheOriginal(container), 0);
}

// The real materials with a real colormap, which has a second pure black at 63.
TEST(SeeThroughRealData, EveryTransparentTextureOfTheRealMaterials)
{
    // The test is skipped, not failed, where the real game files are not found.
    const fs::path real = TEXMEND_REALDATA_DIR;
    if (!fs::is_directory(real))
        GTEST_SKIP() << "real game files not found at " << real;
    ContainerBuilder b;
    std::set<std::string> names;
    // Every .mat under the real mat folder is added under its bare file name. A name found again
    // in another subfolder is not added a second time.
    for (const auto& e : fs::recursive_directory_iterator(real / "mat")) {
        const std::string name = "mat\\" + e.path().filename().string();
        if (e.path().extension() == ".mat" && names.insert(name).second)
            b.Add(name, ReadBytes(e.path()));
    }
    // One real colormap serves every colormap name, so all textures share its palette with its
    // second black.
    const std::vector<uint8_t> colormap = ReadBytes(real / "cmp" / "tdir_dflt.cmp");
    std::set<std::string> colormaps;
    for (const char* name : JKPaletteNames) {
        if (name != nullptr && colormaps.insert(name).second)
            b.Add("misc\\cmp\\" + std::string(name) + ".cmp", colormap);
    }
    ScratchFolder folder;
    const std::string container = folder.File("Res2.gob");
    b.WriteFile(container);
    EXPECT_GT(ExpectSeeThroughAsTheOriginal(container), 0);
}

}  // namespace
