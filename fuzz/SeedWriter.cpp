// fuzz_seed_writer OUTDIR: writes small, valid inputs for each fuzz target
// into OUTDIR/<target>/, the starting points libFuzzer mutates from.
#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ContainerBuilder.h"
#include "conversion/Game.h"
#include "conversion/LevelPalettes.h"
#include "SampleArt.h"
#include "SampleContainer.h"
#include "SampleEntries.h"
#include "SamplePacks.h"

namespace {

namespace fs = std::filesystem;
using namespace texmend;
using namespace texmend::samplegen;

// Creates the folder and any missing parents, then truncates or creates the file. A stream that
// failed to open or to write fails the check, so a seed that is not fully on disk throws and stops
// the run.
void Write(const fs::path& folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + (folder / name).string());
}

// Deterministic bytes from a multiplicative hash of the index and the seed, so every run writes
// identical seeds. For example, index 0 with seed 1 gives 40503 >> 11 = 19.
std::vector<uint8_t> Noise(size_t n, unsigned seed)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t((i * 2654435761u + seed * 40503u) >> 11);
    return v;
}

// Small materials of every kind the conversion meets.
std::vector<std::pair<std::string, std::vector<uint8_t>>> Materials()
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> m;
    // Each noise length equals width times height of its texture (8x8 is 64, 16x8 is 128, 4x4 is
    // 16, 5x3 is 15).
    m.push_back({"texture-8x8", MakeTextureMat({TextureSpec{8, 8, 0, 1, Noise(64, 1)}})});
    m.push_back({"texture-16x8-4mips", MakeTextureMat({TextureSpec{16, 8, 0, 4, Noise(128, 2)}})});
    std::vector<uint8_t> holes = Noise(64, 3);
    // Zeroes bytes 0, 3, ..., 63 (22 of them) so the transparent texture has index-0 pixels to cut
    // out.
    for (size_t i = 0; i < holes.size(); i += 3)
        holes[i] = 0;
    m.push_back({"transparent-8x8-3mips", MakeTextureMat({TextureSpec{8, 8, 1, 3, holes}})});
    m.push_back({"two-textures",
                 MakeTextureMat({TextureSpec{4, 4, 0, 2, Noise(16, 4)}, TextureSpec{5, 3, 0, 3, Noise(15, 5)}})});
    // Four mip levels of zero would give no pixels at all, so no pixel data is passed.
    m.push_back({"no-mipmaps", MakeTextureMat({TextureSpec{4, 4, 0, 0, {}}})});
    m.push_back({"color", MakeColorMat({1, 2, 3})});
    TMAT sixteen = TextureMaterial({TextureSpec{4, 4, 0, 1, Noise(16, 6)}});
    // After the switch to the 16-bit format the pixels are replaced with 32 bytes, two per pixel
    // of the 4x4 texture.
    sixteen.SetColorFormat565();
    sixteen.Textures[0].Data = Noise(32, 7);
    m.push_back({"sixteen-bit", SerializeMat(sixteen)});
    TMAT headerOnly = ColorMaterial({});
    headerOnly.Header.MatType = 1;
    m.push_back({"header-only", SerializeMat(headerOnly)});
    // Five extra bytes follow a complete material.
    std::vector<uint8_t> trailing = MakeTextureMat({TextureSpec{4, 2, 0, 1, Noise(8, 8)}});
    trailing.insert(trailing.end(), {1, 2, 3, 4, 5});
    m.push_back({"trailing-bytes", trailing});

    // Shapes the game reads its own way: more records than textures and the
    // other way round, a colour record before a texture record, odd transparency words, a foreign header, a type that
    // carries a palette after its textures, a texture cut short.
    const std::vector<uint8_t> two =
        MakeTextureMat({TextureSpec{4, 4, 0, 2, Noise(16, 12)}, TextureSpec{4, 2, 1, 1, Noise(8, 13)}});
    // The two-texture material with the word at offset 16 overwritten, for the record/texture
    // mismatch the name gives.
    m.push_back({"records-2-textures-1", WithWord(two, 16, 1)});
    TMAT moreTextures =
        TextureMaterial({TextureSpec{4, 4, 0, 1, Noise(16, 14)}, TextureSpec{2, 2, 0, 1, Noise(4, 15)}});
    // Records are cut to one texture record while both textures stay, so the header's record count
    // matches the records but not the textures.
    moreTextures.Header.RecordCount = 1;
    moreTextures.Records.resize(kMatTextureRecordSize);
    m.push_back({"records-1-textures-2", SerializeMat(moreTextures)});
    TMAT colourFirst = TextureMaterial({TextureSpec{4, 4, 1, 1, Noise(16, 17)}});
    // The zero record is inserted before the texture record and the count raised by one, so the
    // header still agrees with the records.
    colourFirst.Records.insert(colourFirst.Records.begin(), kMatRecordSize, 0);  // a 24-byte colour record
    ++colourFirst.Header.RecordCount;
    m.push_back({"colour-record-first", SerializeMat(colourFirst)});
    const std::vector<uint8_t> one = MakeTextureMat({TextureSpec{4, 4, 0, 1, Noise(16, 16)}});
    // Offset of the word 8 bytes into the first texture's header, just past its width and height
    // words.
    const size_t transparency = kMatHeaderSize + kMatTextureRecordSize + 8;
    m.push_back({"transparency-3", WithWord(one, transparency, 3)});
    m.push_back({"transparency-minus-1", WithWord(one, transparency, -1)});
    m.push_back({"foreign-magic", WithWord(one, 0, 0x0054414D)});
    // Offset 8 holds the material type word. Setting it to 3 and appending kPaletteSize bytes of
    // 0x40 gives a palette after the textures.
    std::vector<uint8_t> palette = WithWord(one, 8, 3);
    palette.resize(palette.size() + kPaletteSize, 0x40);
    m.push_back({"type-3-with-palette", palette});
    std::vector<uint8_t> cut = one;
    // Dropping the last 5 bytes ends the pixel data early.
    cut.resize(cut.size() - 5);
    m.push_back({"texture-cut-short", cut});
    return m;
}

// The first 832 bytes of a colormap: all a run reads of one.
std::vector<uint8_t> ShortColormap(const std::string& name)
{
    // The full colormap entry is built, then cut to kCmpReadSize bytes.
    std::vector<uint8_t> cmp = MakeCmpEntry(MakeLevelPalette(name, kDefaultSeed), false);
    cmp.resize(kCmpReadSize);
    return cmp;
}

// A container a run can finish: the game's colormaps, a few materials and
// other entries. Mysteries of the Sith's table names five colormaps, so its
// containers stay small.
ContainerBuilder RunnableContainer(TGame game)
{
    ContainerBuilder b;
    std::vector<std::string> added;
    // Skips null slots and names already added. A table that lists a name twice yields one entry,
    // and a container with two entries of the same name is never built.
    auto addColormaps = [&](const auto& table) {
        for (const char* name : table) {
            if (name == nullptr || std::find(added.begin(), added.end(), name) != added.end())
                continue;
            added.push_back(name);
            b.Add(std::string("misc\\cmp\\") + name + ".cmp", ShortColormap(name));
        }
    };
    if (game == TGame::JediKnight) {
        addColormaps(JKPaletteNames);
    } else {
        addColormaps(MotSPaletteNames);
    }
    return b;
}

// The container's bytes as the run target reads them: the size tells it
// which game to convert for (even: Mysteries of the Sith), so a byte that no
// entry reaches is added where the size would tell the other game.
std::vector<uint8_t> ForGame(std::vector<uint8_t> bytes, TGame game)
{
    // Pads by one byte when the parity disagrees with the game. For example, a 1000-byte container
    // meant for Jedi Knight becomes 1001 bytes (odd), while for Mysteries of the Sith it stays as
    // it is.
    if ((bytes.size() % 2 == 0) != (game == TGame::MysteriesOfTheSith))
        bytes.push_back(0);
    return bytes;
}

void WriteText(const fs::path& folder, const std::string& name, const std::string& text)
{
    Write(folder, name, std::vector<uint8_t>(text.begin(), text.end()));
}

// Texts of the kinds a level is made of: levels, a model, sprites.
void WriteLevelTexts(const fs::path& folder)
{
    WriteText(folder, "level",
              "# a level\nSECTION: JK\nSECTION: HEADER\nVersion 1\n\n"
              "SECTION: MATERIALS\nWorld materials 8\n0:\twall.mat\t1.0\t1.0\n1: Floor.MAT 1 1\nend\n"
              "SECTION: GEORESOURCE\nWorld Colormaps 2\n0: dflt.cmp\n1: sky.cmp\nWorld vertices 1\n0: 0 0 0\n"
              "SECTION: MODELS\nWorld models 4\n0: crate.3do\nend\n"
              "SECTION: SPRITES\nWorld sprites 4\n0: glow.spr\nend\n"
              "SECTION: TEMPLATES\nWorld templates 2\n_base none type=ghost\n"
              "spark _base type=particle material=spark.mat model3d=torch.3do sprite=flame.spr\nend\n"
              "SECTION: THINGS\nWorld things 1\n0: spark spark 1 2 3 0 0 0 0 sprite=glow.spr\nend\n");
    // Uses CRLF endings, lower-case keywords, ';' and '#' comments, commas as separators and a
    // backslash before a line end, all in one text.
    WriteText(folder, "level-crlf-continued",
              "section: materials # the textures\r\n  WORLD MATERIALS 3\r\n; old comment\r\n0: a.mat 1 1\r\n"
              "1:,b.mat,1,1\r\nend\r\nsection:georesource\r\nworld colormaps \\\r\n# between\r\n1\r\n"
              "0: Level.Cmp # its own\r\nsection: models\r\nworld models 0\r\nend");
    WriteText(folder, "model",
              "# MODEL\nSECTION: HEADER\n3DO 2.1\n\nSECTION: MODELRESOURCE\nMATERIALS 3\n\n0:\tCrate.mat\n"
              "1:  crate_side.mat\n2: crate.mat\n\nSECTION: GEOMETRYDEF\n");
    WriteText(folder, "sprite", "# sprite\r\n\r\nFlame.MAT, 2, 0.05, 0.05, 4, 0, 0, 0.0, 0.0, 0.0, 0.0\r\n");
    // The first word is 40 characters, more than the 31 the sprite target allows in a name it
    // accepts.
    WriteText(folder, "sprite-long-name", std::string(40, 'n') + " 0 +1 1e-1 0 0 0 0 0 0 0\n");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seed_writer OUTDIR\n");
        return 2;
    }
    try {
        const fs::path out = argv[1];
        // Built once, so both material targets get identical seeds and the container seeds below
        // can pick entries by index.
        const auto materials = Materials();
        for (const auto& [name, bytes] : materials) {
            Write(out / "fuzz_mat_roundtrip", name, bytes);
            Write(out / "fuzz_mat_entry", name, bytes);
        }

        WriteLevelTexts(out / "fuzz_level_file");

        ContainerBuilder small;
        // Built before anything is added, giving a directory with no entries.
        Write(out / "fuzz_gob_directory", "empty", small.Build());
        small.Add("misc\\readme.txt", Noise(40, 9)).AddEmpty("misc\\empty.txt");
        // A name that fills the entry name field with no terminator.
        small.Add(std::string(128, 'n'), Noise(8, 10));
        // Passing the length keeps the NUL and the bytes after it in the name; without it the
        // string would end at "a.mat".
        small.Add(std::string("a.mat\0junk", 10), materials[0].second);
        Write(out / "fuzz_gob_directory", "small", small.Build());
        // The same directory with the entry data laid out in reversed order.
        Write(out / "fuzz_gob_directory", "small-reversed", small.Build(DataOrder::Reversed));

        for (TGame game : {TGame::MysteriesOfTheSith, TGame::JediKnight}) {
            const std::string tag = game == TGame::JediKnight ? "jk" : "mots";
            // A fresh builder for each seed, because entries added to one builder would also
            // appear in every later Build of it.
            ContainerBuilder bare = RunnableContainer(game);
            Write(out / "fuzz_container_run", tag + "-colormaps-only", ForGame(bare.Build(), game));
            ContainerBuilder full = RunnableContainer(game);
            // The indices are taken from Materials() in order: 0 is the plain 8x8 texture, 2 the
            // transparent one, 6 the 16-bit one, 5 the colour material and 3 the two-texture one.
            full.Add("mat\\01wall.mat", materials[0].second);
            full.Add("mat\\02lava.MAT", materials[2].second);
            full.AddEmpty("mat\\03none.mat");
            full.Add("mat\\16bit.mat", materials[6].second);
            full.Add("mat\\colour.mat", materials[5].second);
            full.Add("misc\\note.txt", Noise(100, 11));
            full.Add("mat\\two.mat", materials[3].second);
            Write(out / "fuzz_container_run", tag + "-materials", ForGame(full.Build(), game));
            Write(out / "fuzz_container_run", tag + "-materials-reversed",
                  ForGame(full.Build(DataOrder::Reversed), game));
            ContainerBuilder odd = RunnableContainer(game);
            for (const auto& [name, bytes] : materials)
                odd.Add("mat\\" + name + ".mat", bytes);
            Write(out / "fuzz_container_run", tag + "-every-material", ForGame(odd.Build(), game));
            // Written unpadded, because the directory target does not use the size to pick a game.
            if (game == TGame::MysteriesOfTheSith) {
                Write(out / "fuzz_gob_directory", tag + "-materials", full.Build());
            }
        }

        const auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
        const std::string signature = "00112233445566778899aabbccddeeff";
        // The same signature string fills both fields of the first pair.
        Write(out / "fuzz_pack_metadata", "pack", text(PackMetadataJson("jknup", {{signature, signature}, {}})));
        Write(out / "fuzz_pack_metadata", "empty-object", text("{}"));
        // Starts with a UTF-8 byte-order mark and has an exponent number, literals, nested objects
        // and unicode escapes including a surrogate pair.
        Write(out / "fuzz_pack_metadata", "escapes-and-numbers",
              text("\xEF\xBB\xBF{\"a\": [-0.5e+2, true, null, {\"b\": \"\\u00e9\\ud83d\\ude00\\n\"}],"
                   " \"materials\": [{\"replaces_signatures\": [\"" +
                   signature + "\"]}]}"));
    } catch (const std::exception& e) {
        // Any failed write ends the tool with status 1; a wrong argument count gives 2.
        std::fprintf(stderr, "fuzz_seed_writer: %s\n", e.what());
        return 1;
    }
    return 0;
}
