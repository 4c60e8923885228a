// Texture packs installed beside a game: their metadata, the signatures of
// the game's textures, and the run that leaves the textures they replace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContainerBuilder.h"
#include "ConversionTestUtil.h"
#include "SampleEntries.h"
#include "SamplePacks.h"
#include "common/Errors.h"
#include "conversion/LevelPalettes.h"
#include "conversion/MatEntry.h"
#include "conversion/Md5.h"
#include "conversion/PackMetadata.h"
#include "conversion/TexturePacks.h"
#include "formats/LEC_GOB.h"

using namespace texmend;
using namespace texmend::test;
using namespace texmend::samplegen;

namespace {

// The digest of the text's bytes, written as lowercase hexadecimal.
std::string HexOf(std::string_view text)
{
    Md5 md5;
    md5.Update({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    return Md5Hex(md5.Finish());
}

TEST(Md5, Rfc1321TestSuite)
{
    const struct {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each text's digest must equal the hexadecimal string beside it.
        EXPECT_EQ(HexOf(c.text), c.digest);
    }
}

TEST(Md5, PiecesGiveTheDigestOfTheWhole)
{
    std::vector<uint8_t> bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7 + 3);
    Md5 whole;
    whole.Update(bytes);
    const Md5Digest expected = whole.Finish();
    // MD5 works in 64-byte blocks and pads after 56 bytes. These piece sizes fall on either side
    // of those bounds, so data held over between Update calls is exercised.
    for (const size_t piece : {1u, 3u, 55u, 56u, 63u, 64u, 65u, 500u}) {
        SCOPED_TRACE(piece);
        Md5 md5;
        for (size_t at = 0; at < bytes.size(); at += piece)
            md5.Update(std::span<const uint8_t>(bytes).subspan(at, std::min(piece, bytes.size() - at)));
        EXPECT_EQ(md5.Finish(), expected);
    }
}

TEST(Md5, HexadecimalDigests)
{
    // Mixed upper- and lower-case digits are read, and the digest is written back in lowercase.
    const std::string hex = "0123456789abcdefABCDEF0123456789";
    const std::optional<Md5Digest> digest = Md5FromHex(hex);
    ASSERT_TRUE(digest);
    EXPECT_EQ(Md5Hex(*digest), "0123456789abcdefabcdef0123456789");
    // Refused inputs are: empty, 31 digits, 33 digits, a non-hexadecimal letter, and a leading
    // space.
    for (const char* bad : {"", "0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdef0",
                            "0123456789abcdef0123456789abcdeg", " 123456789abcdef0123456789abcdef"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Md5FromHex(bad));
    }
}

// One signature in lowercase and one in uppercase, so both spellings are read.
const std::string kSigA = "00112233445566778899aabbccddeeff";
const std::string kSigB = "FFEEDDCCBBAA99887766554433221100";

TEST(PackMetadata, ReadsTheSignaturesOfEveryMaterial)
{
    // The three materials' lists (A; none; B, A) give a flat list in order with repeats kept: A,
    // B, A.
    const std::vector<Md5Digest> read = ReadPackSignatures(PackMetadataJson("jknup", {{kSigA}, {}, {kSigB, kSigA}}));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(Md5Hex(read[0]), kSigA);
    EXPECT_EQ(Md5Hex(read[1]), "ffeeddccbbaa99887766554433221100");

    // Signatures elsewhere are not the materials', escapes and a byte order
    // mark are read, and members may come in any order.
    const std::string json =
        "\xEF\xBB\xBF{\"replaces_signatures\": [\"" + kSigB +
        "\"], \"note\": \"a \\\"quoted\\\" \\u00e9 \\ud83d\\ude00 \\n\", \"n\": -1.5e+3,"
        " \"materials\": [{\"x\": {\"replaces_signatures\": [1]}, \"replaces_signat\\u0075res\": [\"" +
        kSigA + "\"]}, {\"ok\": [true, false, null, 0, [[]], {}]}]}";
    const std::vector<Md5Digest> escaped = ReadPackSignatures(json);
    ASSERT_EQ(escaped.size(), 1u);
    EXPECT_EQ(Md5Hex(escaped[0]), kSigA);

    // Metadata without materials, or with an empty array, gives no signatures rather than an
    // error.
    EXPECT_TRUE(ReadPackSignatures("{}").empty());
    EXPECT_TRUE(ReadPackSignatures(" {\"materials\": []} \n").empty());
}

// Each text must throw FormatError whose message contains the fragment. Only three fragments
// include the position. Column 41 of the "abc" case is the opening quote of the signature,
// counting from 1.
TEST(PackMetadata, MalformedMetadataIsRefusedSayingWhere)
{
    const struct {
        std::string json;
        const char* fault;
    } cases[] = {
        {"", "line 1, column 1: the metadata is not a JSON object"},
        {"[]", "not a JSON object"},
        {"{", "the text ends inside an object"},
        {"{\"materials\": [", "the text ends where a value should be"},
        {"{\"materials\": [{}", "the text ends where ',' or ']' should be"},
        {"{\"materials\": {}}", "\"materials\" is not an array"},
        {"{\"materials\": 3}", "\"materials\" is not an array"},
        {"{\"materials\": [3]}", "a material is not an object"},
        {"{\"materials\": [[]]}", "a material is not an object"},
        {"{\"materials\": [{\"replaces_signatures\": \"" + kSigA + "\"}]}", "\"replaces_signatures\" is not an array"},
        {"{\"materials\": [{\"replaces_signatures\": [7]}]}", "a signature is not a string"},
        {"{\"materials\": [{\"replaces_signatures\": [\"abc\"]}]}",
         "line 1, column 41: a signature is not 32 hexadecimal digits"},
        {"{\"materials\": [{\"replaces_signatures\": [\"" + kSigA + "\",]}]}", "a signature is not a string"},
        {"{\"a\": 1,}", "expected a name in quotes"},
        {"{\"a\" 1}", "expected ':'"},
        {"{\"a\": 1 \"b\": 2}", "expected ',' or '}'"},
        {"{\"a\": tru}", "expected a value"},
        {"{\"a\": 01}", "expected ',' or '}'"},
        {"{\"a\": -}", "a number without digits"},
        {"{\"a\": 1.}", "a number without digits"},
        {"{\"a\": \"x\ny\"}", "a control character inside a string"},
        {"{\"a\": \"\\q\"}", "an unknown escape in a string"},
        {"{\"a\": \"\\u12G4\"}", "\\u is not followed by four hexadecimal digits"},
        {"{\"a\": \"\\ud83d\\u0041\"}", "a surrogate pair is incomplete"},
        {"{\"a\": \"open", "the text ends inside a string"},
        {"{} {}", "text follows the end of the JSON object"},
        {"{\n\"a\":\n  x}", "line 3, column 3: expected a value"},
        {std::string(200, '['), "not a JSON object"},
        {"{\"a\":" + std::string(100, '['), "nested more than 64 deep"},
        {std::string("{\"a\": 1}\0", 9), "text follows the end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            ReadPackSignatures(c.json);
            // Reached only if nothing was thrown; any exception other than FormatError escapes and
            // fails the test.
            ADD_FAILURE() << "accepted";
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
    }
    // 63 arrays inside the object, 64 levels in all, are accepted, while 100 inside it are refused
    // as too deep.
    EXPECT_NO_THROW(ReadPackSignatures("{\"a\":" + std::string(63, '[') + std::string(63, ']') + "}"));
}

// A palette whose index i is (i, 255 - i, 3 i).
TPalette RampPalette(uint8_t shift)
{
    // Each channel wraps as a byte. With shift 7, index 250's red is 257, stored as 1; blue wraps
    // from index 86, where 3 * 86 = 258 is stored as 2.
    TPalette p{};
    for (int i = 0; i < 256; ++i) {
        p[size_t(3 * i)] = uint8_t(i + shift);
        p[size_t(3 * i + 1)] = uint8_t(255 - i);
        p[size_t(3 * i + 2)] = uint8_t(3 * i);
    }
    return p;
}

TEST(TextureSignature, IsTheMd5OfTheSizeAndTheGamesLittleEndianWords)
{
    TPalette palette{};
    palette[3] = 255;      // index 1 pure red
    palette[6 + 1] = 255;  // index 2 pure green
    // In 5-6-5, red 8 becomes 8 >> 3 = 1 in the top five bits, hence 0x0800.
    palette[0] = 8;        // index 0 a dark red: a colour when opaque, nothing when transparent
    const std::vector<uint8_t> pixels{0, 1, 2};
    const auto md5Of = [](std::vector<uint8_t> bytes) {
        Md5 md5;
        md5.Update(bytes);
        return md5.Finish();
    };
    // 3 x 1: width and height as 32-bit little-endian words, then the pixels.
    const std::vector<uint8_t> size{3, 0, 0, 0, 1, 0, 0, 0};
    std::vector<uint8_t> opaque = size;
    opaque.insert(opaque.end(), {0x00, 0x08, 0x00, 0xF8, 0xE0, 0x07});  // 5-6-5: 0x0800, 0xF800, 0x07E0
    std::vector<uint8_t> transparent = size;
    // Transparent index 0 becomes word 0. The colours set the top bit, so pure red is 0x8000 |
    // 0x7C00 = 0xFC00.
    transparent.insert(transparent.end(), {0x00, 0x00, 0x00, 0xFC, 0xE0, 0x83});  // 1-5-5-5: 0, 0xFC00, 0x83E0
    EXPECT_EQ(TextureSignature(pixels, 3, 1, palette, false), md5Of(opaque));
    EXPECT_EQ(TextureSignature(pixels, 3, 1, palette, true), md5Of(transparent));
}

// --- a run beside installed packs -------------------------------------------------

// The game's colormaps, each with its own palette.
void AddColormaps(ContainerBuilder& b, TGame game)
{
    // Each distinct non-null name gets one colormap. The shift grows by 7 before each use (7, 14,
    // ...), so each colormap's palette differs from the others' and a signature taken with one
    // colormap matches only that one.
    std::vector<std::string> seen;
    uint8_t shift = 0;
    const auto add = [&](const char* name) {
        if (name == nullptr || std::find(seen.begin(), seen.end(), name) != seen.end())
            return;
        seen.push_back(name);
        b.Add(std::string("misc\\cmp\\") + name + ".cmp", MakeCmpEntry(RampPalette(shift += 7), false));
    };
    if (game == TGame::JediKnight) {
        for (const char* name : JKPaletteNames)
            add(name);
    } else {
        for (const char* name : MotSPaletteNames)
            add(name);
    }
}

std::vector<uint8_t> Ramp(int32_t w, int32_t h, uint8_t seed)
{
    // Texel i is i * 5 + seed as a byte; seed 1 gives 1, 6, 11, and so on.
    std::vector<uint8_t> pixels(size_t(w * h));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 5 + seed);
    return pixels;
}

// The game folder holds Resource/Res2.gob. Members are initialised in declaration order, so folder
// must stay first for game and container to be built from it.
struct PackedGame {
    ScratchFolder folder;
    std::string game = folder.File("Jedi Knight");
    std::string container = folder.File("Jedi Knight/Resource/Res2.gob");
    ContainerBuilder built;
    PaletteSet palettes{};
    int32_t matCount = 0;
    SkipList skipList;
    ScriptedHost host;

    PackedGame()
    {
        // The Resource folder must exist before the constructor writes the container into it.
        fs::create_directories(PathFromUtf8(game) / "Resource");
        // A two-texture opaque material with several mipmaps, a transparent
        // one, and others like them no pack replaces.
        built.Add("mat\\01wall.mat",
                  MakeTextureMat({TextureSpec{16, 8, 0, 3, Ramp(16, 8, 1)}, TextureSpec{8, 8, 0, 4, Ramp(8, 8, 2)}}));
        built.Add("mat\\glass.mat", MakeTextureMat({TextureSpec{8, 4, 1, 2, Ramp(8, 4, 3)}}));
        built.Add("mat\\01door.mat", MakeTextureMat({TextureSpec{16, 8, 0, 3, Ramp(16, 8, 4)}}));
        built.Add("mat\\grate.mat", MakeTextureMat({TextureSpec{8, 4, 1, 2, Ramp(8, 4, 5)}}));
        built.Add("mat\\col.mat", MakeColorMat({1, 2}));
        AddColormaps(built, TGame::JediKnight);
        built.WriteFile(container);
    }

    // Every run uses the same host, so its answers and figures carry over from one run to the
    // next.
    RunOutcome Run() { return host.Convert(container, TGame::JediKnight, palettes, matCount, &skipList); }

    TPalette Palette(const char* colormap) const
    {
        const std::vector<uint8_t> cmp = Original(std::string("misc\\cmp\\") + colormap + ".cmp");
        TPalette palette{};
        // The palette follows a kCmpHeaderSize-byte header in the colormap's bytes.
        std::copy_n(cmp.begin() + kCmpHeaderSize, kPaletteSize, palette.begin());
        return palette;
    }
    // The bytes as built, before any run touched the container.
    std::vector<uint8_t> Original(const std::string& name) const { return built.Data(Index(name)); }
    size_t Index(const std::string& name) const
    {
        for (size_t i = 0; i < built.EntryCount(); ++i) {
            if (built.Name(i) == name)
                return i;
        }
        // An unknown name throws rather than returning an index past the end.
        throw std::out_of_range(name);
    }

    // The signature of one level of one texture of an entry, with a colormap.
    std::string Signature(const std::string& entry, size_t texture, int32_t level, const char* colormap) const
    {
        // The signature is taken from the material's bytes, a texture index, a mip level and the
        // colormap entry's bytes.
        return PackSignature(Original(entry), texture, level, Original(std::string("misc\\cmp\\") + colormap + ".cmp"));
    }
};

// The bytes of entry `name` of the container `gob`.
std::vector<uint8_t> EntryOf(const std::vector<uint8_t>& gob, const std::string& name)
{
    MemorySource source(gob, "container");
    TGOB directory;
    directory.LoadDirectory(source);
    // at() throws if the index FindEntry gives is out of range, instead of reading past the
    // directory.
    const TGOBEntry& e = directory.Entries.at(size_t(directory.FindEntry(name)));
    return {gob.begin() + e.Offset, gob.begin() + e.Offset + e.Length};
}

// What a run of the same container makes where no pack is installed.
std::vector<uint8_t> ConvertedWithoutPacks(const PackedGame& with)
{
    // A separate "nopack" scratch folder with no game folder around it, so the run finds no pack
    // folder; its output is the baseline.
    ScratchFolder other("nopack");
    const std::string container = other.File("Res2.gob");
    with.built.WriteFile(container);
    PaletteSet palettes{};
    int32_t matCount = 0;
    SkipList skipList;
    ScriptedHost host;
    EXPECT_EQ(host.Convert(container, TGame::JediKnight, palettes, matCount, &skipList), RunOutcome::Finished);
    return ReadBytes(container);
}

TEST(TexturePacks, TheFolderIsBesideTheGamesResourceFolder)
{
    // The pack folder is jkgm/materials beside the Resource folder. RESOURCE in capitals and a
    // .GOO container are accepted too. A container outside a Resource folder, or with no folder,
    // gives "".
    EXPECT_EQ(PathFromUtf8(TexturePackFolder(PathToUtf8(fs::path("games") / "JK" / "Resource" / "Res2.gob"))),
              fs::path("games") / "JK" / "jkgm" / "materials");
    EXPECT_EQ(PathFromUtf8(TexturePackFolder(PathToUtf8(fs::path("JK") / "RESOURCE" / "JKMRES.GOO"))),
              fs::path("JK") / "jkgm" / "materials");
    EXPECT_EQ(TexturePackFolder(PathToUtf8(fs::path("copies") / "Res2.gob")), "");
    EXPECT_EQ(TexturePackFolder("Res2.gob"), "");
}

TEST(TexturePacks, ReplacedMaterialsAreLeftByteForByteAndTheOthersConverted)
{
    PackedGame g;
    // The wall's second texture at its third mipmap level with the 09Fuel
    // colormap, the glass's top level with its own (dflt); a signature of
    // the door drawn as if transparent names no texture of the game.
    WritePack(g.game, "jknup",
              PackMetadataJson("jknup", {{g.Signature("mat\\01wall.mat", 1, 2, "09Fuel")},
                                         {g.Signature("mat\\glass.mat", 0, 0, "dflt"), kSigA}}));
    const std::vector<uint8_t> door = Ramp(16, 8, 4);
    WritePack(g.game, "other",
              PackMetadataJson("other", {{Md5Hex(TextureSignature(door, 16, 8, g.Palette("dflt"), true))}}));

    // The baseline is made before the run, from the same built bytes.
    const std::vector<uint8_t> today = ConvertedWithoutPacks(g);
    ASSERT_EQ(g.Run(), RunOutcome::Finished);
    for (const char* left : {"mat\\01wall.mat", "mat\\glass.mat"}) {
        SCOPED_TRACE(left);
        // A replaced material is left byte for byte as built.
        EXPECT_EQ(EntryOf(ReadBytes(g.container), left), g.Original(left));
    }
    const std::vector<uint8_t> now = ReadBytes(g.container);
    for (const char* converted : {"mat\\01door.mat", "mat\\grate.mat", "mat\\col.mat", "misc\\cmp\\dflt.cmp"}) {
        SCOPED_TRACE(converted);
        // Everything else, the colormap included, comes out as in a run with no pack.
        EXPECT_EQ(EntryOf(now, converted), EntryOf(today, converted));
    }
    // The door still changes, so the 'other' pack's signature left nothing.
    EXPECT_NE(EntryOf(now, "mat\\01door.mat"), g.Original("mat\\01door.mat"));
    // All five materials are counted, but only texture materials converted count as converted.
    // Without packs that is 4; the wall and glass left for jknup bring it to 2.
    EXPECT_EQ(g.matCount, 5);
    EXPECT_EQ(g.host.figures.converted, 2);
    EXPECT_EQ(g.host.figures.skipped, 0);
    // Only jknup is listed, with 2 materials; the 'other' pack, matching nothing, is not.
    ASSERT_EQ(g.host.figures.leftForPacks.size(), 1u);
    EXPECT_EQ(g.host.figures.leftForPacks[0].pack, "jknup");
    EXPECT_EQ(g.host.figures.leftForPacks[0].materials, 2);
    EXPECT_TRUE(g.host.figures.packFaults.empty());
    // Asked first, naming only the pack that replaces any.
    EXPECT_EQ(g.host.questions,
              (std::vector<std::string>{"The texture pack jknup replaces 2 textures of Res2.gob. "
                                        "Convert them too? No leaves them as they are, for the pack."}));
    // Leaving materials for a pack writes no SkipList.txt beside the container.
    EXPECT_FALSE(fs::exists(PathFromUtf8(g.folder.File("Jedi Knight/Resource/SkipList.txt"))));
}

TEST(TexturePacks, WithoutAPackForThisGameTheRunIsTodays)
{
    // None is a pack folder with an empty subfolder. OtherGame is a pack beside the other game.
    // ConvertAnyway converts without asking. AnsweredYes answers the question with Yes.
    // NoSignatures is a pack whose materials list no signatures.
    enum class Packs { None, OtherGame, ConvertAnyway, AnsweredYes, NoSignatures };
    for (const Packs packs :
         {Packs::None, Packs::OtherGame, Packs::ConvertAnyway, Packs::AnsweredYes, Packs::NoSignatures}) {
        SCOPED_TRACE(int(packs));
        PackedGame g;
        const std::string wall = g.Signature("mat\\01wall.mat", 0, 0, "01narsh");
        switch (packs) {
        case Packs::None:
            fs::create_directories(PathFromUtf8(g.game) / "jkgm" / "materials" / "empty");
            break;
        case Packs::OtherGame:
            // Installed for Mysteries of the Sith, beside its own container.
            WritePack(g.folder.File("Mysteries of the Sith"), "motsnup", PackMetadataJson("motsnup", {{wall}}));
            break;
        case Packs::ConvertAnyway:
            WritePack(g.game, "jknup", PackMetadataJson("jknup", {{wall}}));
            g.host.convertPackTextures = true;
            break;
        case Packs::AnsweredYes:
            WritePack(g.game, "jknup", PackMetadataJson("jknup", {{wall}}));
            // The "[]" pack is installed here as well, yet packFaults is still expected to be
            // empty.
            WritePack(g.game, "broken", "[]");
            g.host.confirmPackTextures = true;
            break;
        case Packs::NoSignatures:
            WritePack(g.game, "names", PackMetadataJson("names", {{}, {}}));
            break;
        }
        const std::vector<uint8_t> today = ConvertedWithoutPacks(g);
        ASSERT_EQ(g.Run(), RunOutcome::Finished);
        EXPECT_EQ(ReadBytes(g.container), today);
        EXPECT_EQ(g.host.figures.converted, 4);
        EXPECT_TRUE(g.host.figures.leftForPacks.empty());
        EXPECT_TRUE(g.host.figures.packFaults.empty());
        // Only a pack that replaces a texture brings the question.
        EXPECT_EQ(g.host.questions.size(), packs == Packs::AnsweredYes ? 1u : 0u);
    }
}

TEST(TexturePacks, AnUnreadablePackIsNamedAndPassedOver)
{
    PackedGame g;
    const std::string glass = g.Signature("mat\\glass.mat", 0, 1, "20Val");
    // The two signature strings have no comma between them. Column 76 is the opening quote of "x":
    // 41 for the first quote, 32 digits, the closing quote at 74, then a space.
    WritePack(g.game, "broken", "{\"materials\": [{\"replaces_signatures\": [\"" + glass + "\" \"x\"]}]}");
    WritePack(g.game, "jknup", PackMetadataJson("jknup", {{glass}}));
    // A folder without metadata is no pack; a metadata.json that is a folder
    // cannot be read.
    fs::create_directories(PathFromUtf8(g.game) / "jkgm" / "materials" / "images");
    fs::create_directories(PathFromUtf8(g.game) / "jkgm" / "materials" / "odd" / "metadata.json");

    ASSERT_EQ(g.Run(), RunOutcome::Finished);
    EXPECT_EQ(EntryOf(ReadBytes(g.container), "mat\\glass.mat"), g.Original("mat\\glass.mat"));
    // The wall, door and grate are converted; the glass is left for jknup.
    EXPECT_EQ(g.host.figures.converted, 3);
    ASSERT_EQ(g.host.figures.leftForPacks.size(), 1u);
    EXPECT_EQ(g.host.figures.leftForPacks[0].pack, "jknup");
    EXPECT_EQ(g.host.figures.leftForPacks[0].materials, 1);
    const std::vector<std::string>& faults = g.host.figures.packFaults;
    // Faults come in folder-name order, broken before odd. The images folder, having no metadata,
    // is no pack and brings no fault.
    ASSERT_EQ(faults.size(), 2u);
    const std::string broken = PathToUtf8(PathFromUtf8(g.game) / "jkgm" / "materials" / "broken" / "metadata.json");
    EXPECT_EQ(faults[0], broken + ": line 1, column 76: expected ',' or ']'; the texture pack broken is passed over");
    EXPECT_NE(faults[1].find("; the texture pack odd is passed over"), std::string::npos) << faults[1];
}

// A pack installed after the container was converted: converting again
// starts from the backup's 8-bit originals, so the pack's textures come back
// as they were and the backup stays as it is.
TEST(TexturePacks, APackInstalledLaterGetsItsTexturesBackFromTheBackup)
{
    PackedGame g;
    ASSERT_EQ(g.Run(), RunOutcome::Finished);
    // The first run, with no pack, made the backup from the built container.
    const std::vector<uint8_t> backup = ReadBytes(g.container + ".bak");
    ASSERT_NE(EntryOf(ReadBytes(g.container), "mat\\glass.mat"), g.Original("mat\\glass.mat"));

    WritePack(g.game, "jknup", PackMetadataJson("jknup", {{g.Signature("mat\\glass.mat", 0, 0, "01narsh")}}));
    // The second run starts from the backup's 8-bit originals.
    ASSERT_EQ(g.Run(), RunOutcome::FinishedFromBackup);
    EXPECT_EQ(EntryOf(ReadBytes(g.container), "mat\\glass.mat"), g.Original("mat\\glass.mat"));
    EXPECT_NE(EntryOf(ReadBytes(g.container), "mat\\grate.mat"), g.Original("mat\\grate.mat"));
    // The backup is left as the first run made it.
    EXPECT_EQ(ReadBytes(g.container + ".bak"), backup);
    ASSERT_EQ(g.host.figures.leftForPacks.size(), 1u);
    EXPECT_EQ(g.host.figures.leftForPacks[0].materials, 1);
}

TEST(TexturePacks, InstalledPacksAreCountedEachOnItsOwn)
{
    PackedGame g;
    const std::string wall = g.Signature("mat\\01wall.mat", 0, 1, "dflt");
    const std::string grate = g.Signature("mat\\grate.mat", 0, 0, "15Maw");
    // b-second is written before a-first, yet a-first is listed first: packs come in name order.
    WritePack(g.game, "b-second", PackMetadataJson("b-second", {{wall, grate}}));
    WritePack(g.game, "a-first", PackMetadataJson("a-first", {{wall}}));
    const InstalledPacks installed = ReadTexturePacks(TexturePackFolder(g.container));
    ASSERT_EQ(installed.packs.size(), 2u);
    EXPECT_EQ(installed.packs[0].name, "a-first");

    const std::vector<uint8_t> gob = g.built.Build();
    MemorySource source(gob, "Res2.gob");
    TGOB directory;
    directory.LoadDirectory(source);
    PaletteSet palettes{};
    // The palette table is loaded from the container, so matching knows which colormap each
    // material is drawn with.
    GamePalettes table(TGame::JediKnight, palettes);
    table.Load(directory, source);
    const PackMatches matches = MatchTexturePacks(installed, table, directory, source);
    // replaced holds one count per pack: a-first matches the wall, and b-second the wall and the
    // grate.
    EXPECT_EQ(matches.replaced, (std::vector<int32_t>{1, 2}));
    // packOf gives each entry the first pack that replaces it, or -1 for none: the wall goes to
    // a-first and the grate to b-second.
    EXPECT_EQ(matches.packOf[g.Index("mat\\01wall.mat")], 0);
    EXPECT_EQ(matches.packOf[g.Index("mat\\grate.mat")], 1);
    EXPECT_EQ(matches.packOf[g.Index("mat\\glass.mat")], -1);
    // Waiting on the threads while the caller's window reacts finds the same.
    const PackMatches waited = MatchTexturePacks(installed, table, directory, source, [] {});
    EXPECT_EQ(waited.packOf, matches.packOf);
    EXPECT_EQ(waited.replaced, matches.replaced);

    // The run counts a material for the first pack that replaces it.
    ASSERT_EQ(g.Run(), RunOutcome::Finished);
    ASSERT_EQ(g.host.figures.leftForPacks.size(), 2u);
    EXPECT_EQ(g.host.figures.leftForPacks[0].materials, 1);
    EXPECT_EQ(g.host.figures.leftForPacks[1].materials, 1);
    // With more than one pack, each is named with its own count in brackets and the wording turns
    // plural.
    EXPECT_EQ(g.host.questions,
              (std::vector<std::string>{"The texture packs a-first (1) and b-second (1) replace 2 textures of "
                                        "Res2.gob. Convert them too? No leaves them as they are, for the packs."}));
    // One line per pack, singular for 1. A pack with a count of 0 gets no line.
    EXPECT_EQ(PackReport({{"a-first", 212}, {"b-second", 1}, {"none", 0}}),
              (std::vector<std::string>{"212 textures left as they are: the texture pack a-first replaces them",
                                        "1 texture left as it is: the texture pack b-second replaces it"}));
}

}  // namespace
