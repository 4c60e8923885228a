/*
 * Plans a container of generated entries and then writes it. The ContainerPlan constructor picks a
 * shape, fills entries_ with Entry records, sorts them by name, lays out the directory from their
 * names and lengths, and sums up the result. Each Entry holds a name, a planned length, a texture
 * pixel count and a make closure that produces its bytes only when called. Write and Build emit
 * the directory followed by each entry's bytes through EntryData, which rejects any entry whose
 * bytes differ from the planned length. WriteContainer writes to a ".part" file and renames it
 * into place, removing the part file on any failure.
 */
#include "SampleContainer.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <span>
#include <ostream>
#include <stdexcept>
#include <system_error>

#include "formats/ByteIO.h"
#include "formats/ByteSource.h"
#include "common/Errors.h"
#include "SplitMix64.h"

namespace texmend::samplegen {

namespace {

using Entry = ContainerPlan::Entry;

// ---------------------------------------------------------------- materials

// One texture of a planned material.
struct Layer {
    Pattern pattern;
    // mipCount is passed both to MipPixelCount for the planned size and to TextureSpec for the
    // drawing, so the two agree.
    int width, height, mipCount;
    // Passed to DrawTexture as the frame, so each layer of an animated material shows a different
    // step of its pattern.
    int frame = 0;
};

// Counts the pixels of every mip level of the layer, as MipPixelCount reckons them.
uint64_t LayerPixels(const Layer& l)
{
    return MipPixelCount(l.width, l.height, l.mipCount);
}

// Must equal the size MakeTextureMat returns for the same layers, because EntryData throws on any
// mismatch.
uint64_t TextureMatLength(const std::vector<Layer>& layers)
{
    // The material header plus 40 bytes per texture record. Then each texture adds its own header
    // and one index byte per pixel of every mip level; for two layers that gives kMatHeaderSize +
    // 80 + 2 * kMatTextureHeaderSize + both pixel counts.
    uint64_t n = kMatHeaderSize + 40 * layers.size();
    for (const Layer& l : layers)
        n += kMatTextureHeaderSize + LayerPixels(l);
    return n;
}

// The length and pixel count are settled at planning time; the pixels themselves are drawn only
// when make runs.
Entry TextureMatEntry(std::string name, std::vector<Layer> layers, uint64_t seed)
{
    // Mixes the entry's name into the container seed, so each material's drawing seed depends on
    // its name as well.
    const uint64_t contentSeed = MixSeed(seed, name);
    Entry e;
    e.length = uint32_t(TextureMatLength(layers));
    for (const Layer& l : layers)
        e.texturePixels += LayerPixels(l);
    // The closure owns the layers. All of them share contentSeed, so the frames of an animated
    // material differ only by their frame number.
    e.make = [layers = std::move(layers), contentSeed] {
        std::vector<TextureSpec> textures;
        for (const Layer& l : layers) {
            TextureSpec t;
            t.Width = l.width;
            t.Height = l.height;
            // Transparent patterns draw their holes as index 0, and this flag marks those textures
            // as having holes.
            t.Transparent = IsTransparent(l.pattern) ? 1 : 0;
            t.MipCount = l.mipCount;
            t.Pixels = DrawTexture(l.pattern, l.width, l.height, contentSeed, l.frame);
            textures.push_back(std::move(t));
        }
        return MakeTextureMat(textures);
    };
    e.name = std::move(name);
    return e;
}

// One 24-byte record per palette index after the header; four indices give kMatHeaderSize + 96
// bytes.
Entry ColorMatEntry(std::string name, std::vector<int32_t> indices)
{
    Entry e;
    e.length = uint32_t(kMatHeaderSize + 24 * indices.size());
    e.make = [indices = std::move(indices)] { return MakeColorMat(indices); };
    e.name = std::move(name);
    return e;
}

// The palette is built now and captured, while only the CMP bytes are produced later; every CMP
// entry has the fixed size kCmpFullSize.
Entry CmpEntry(std::string_view colormap, uint64_t seed)
{
    Entry e;
    e.name = ColormapEntryName(colormap);
    e.length = uint32_t(kCmpFullSize);
    e.make = [palette = MakeLevelPalette(colormap, seed)] { return MakeCmpEntry(palette); };
    return e;
}

// make returns a copy of the captured bytes, so it can be called again by both Write and Build.
Entry FixedEntry(std::string name, std::vector<uint8_t> data)
{
    Entry e;
    e.name = std::move(name);
    e.length = uint32_t(data.size());
    e.make = [data = std::move(data)] { return data; };
    return e;
}

// Copies the characters; an empty view yields a zero-length entry.
Entry FixedEntry(std::string name, std::string_view text)
{
    return FixedEntry(std::move(name), std::vector<uint8_t>(text.begin(), text.end()));
}

// ---------------------------------------------------------------- other entries

enum class Content { Model, Keyframe, Cog, Wave, Bitmap, Font, Text };

void AppendInt(std::string& s, int64_t v)
{
    // 24 bytes hold any int64_t, whose longest form, the minimum, takes 20 characters with its
    // sign.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    s.append(buf, r.ptr);
}

// `thousandths` / 1000 with three decimals, right-aligned in `width`.
void AppendFixed(std::string& s, int64_t thousandths, size_t width = 0)
{
    // The number is built apart first so that its finished length is known before padding it on
    // the left.
    std::string t;
    if (thousandths < 0)
        t += '-';
    // Formats the magnitude and puts the sign in front: -1234 becomes "-1.234", and with width 11
    // it gets 5 leading spaces.
    const int64_t a = thousandths < 0 ? -thousandths : thousandths;
    AppendInt(t, a / 1000);
    t += '.';
    const int64_t frac = a % 1000;
    // Always three fraction digits, leading zeros kept: 5 thousandths give "0.005".
    t += char('0' + frac / 100);
    t += char('0' + frac / 10 % 10);
    t += char('0' + frac % 10);
    // Text longer than width is never cut, only left unpadded.
    if (t.size() < width)
        s.append(width - t.size(), ' ');
    s += t;
}

// Takes the text between the last backslash and the last dot after it: "3do\mdl12.3do" gives
// "mdl12". A dot before the slash, or no dot at all, keeps the rest of the name.
std::string StemOf(const std::string& name)
{
    const size_t slash = name.rfind('\\');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = name.rfind('.');
    return name.substr(start, dot == std::string::npos || dot < start ? std::string::npos : dot - start);
}

// Text in the style of the games' text resources, cut to `length` bytes.
std::vector<uint8_t> MakeText(Content kind, const std::string& name, size_t length, uint64_t seed)
{
    SplitMix64 rng(seed);
    const std::string stem = StemOf(name);
    std::string s;
    // The loops append whole lines until they reach at least length, so the string runs a little
    // past it before the final resize.
    s.reserve(length + 128);
    int line = 0;
    switch (kind) {
    case Content::Model:
        s += "# MODEL '" + stem + ".3do' created from '" + stem +
             ".asc'\n\nSECTION: HEADER\n\n"
             "3DO 2.1\n\nSECTION: MODELRESOURCE\n\n# Materials list\nMATERIALS 2\n\n"
             "     0:  " +
             stem +
             ".mat\n     1:  dflt.mat\n\nSECTION: GEOMETRYDEF\n\n"
             "RADIUS  0.250000\nINSERT OFFSET 0.000000 0.000000 0.000000\nGEOSETS 1\n\n"
             "GEOSET 0\nMESHES 1\n\nMESH 0\nNAME " +
             stem +
             "\nRADIUS 0.250000\n"
             "GEOMETRYMODE 4\nLIGHTINGMODE 3\nTEXTUREMODE 3\n\nVERTICES 9999\n\n"
             "# num:     x:         y:         z:         i:\n";
        // Each line holds a vertex number, three coordinates and a zero intensity, each
        // right-aligned to 11 characters.
        while (s.size() < length) {
            s += "  ";
            AppendInt(s, line++);
            s += ':';
            for (int k = 0; k < 3; ++k)
                AppendFixed(s, rng.Range(-250000, 250000) / 1000, 11);
            AppendFixed(s, 0, 11);
            s += '\n';
        }
        break;
    case Content::Keyframe:
        s += "# KEYFRAME '" + stem +
             ".key'\n\nSECTION: HEADER\n\nFLAGS 0x0000\nTYPE 0x00FFFF\n"
             "FRAMES 40\nFPS 15.000\nJOINTS 20\n\nSECTION: KEYFRAME NODES\n\nNODES 20\n\n";
        while (s.size() < length) {
            s += "    ";
            // Frame numbers cycle from 0 to 39, matching the FRAMES 40 of the header.
            AppendInt(s, line++ % 40);
            s += ":  0x0000";
            for (int k = 0; k < 6; ++k)
                AppendFixed(s, rng.Range(-180000, 180000) / 1000, 12);
            s += '\n';
        }
        break;
    case Content::Cog: {
        s += "# Jedi Knight Cog Script\n#\n# " + stem +
             ".COG\n#\n# [generated]\n\n"
             "symbols\n\n"
             "message     startup\nmessage     activated\nmessage     arrived\n"
             "thing       door0       linkid=1\nflex        speed=4.0\n"
             "sound       opensound=lvrclik2.wav   local\n\nend\n\n"
             "# ========================================================================\n\n"
             "code\n\nstartup:\n";
        // Statement fragments picked at random. "   Sleep(" is the one fragment left open, and it
        // is completed below.
        constexpr std::string_view kStatements[] = {
            "   MoveToFrame(door0, 1, speed);\n",
            "   PlaySoundThing(opensound, door0, 1.0, -1, -1, 0);\n",
            "   Sleep(",
            "   if(GetCurFrame(door0) == 0) return;\n",
            "   SetThingLight(door0, 0.5, 0.0);\n",
            "   return;\n\n# ....\n\nactivated:\n",
        };
        while (s.size() < length) {
            const std::string_view st = kStatements[rng.Below(6)];
            s += st;
            // This compares the text rather than the address, so it matches the Sleep fragment of
            // the table.
            if (st == "   Sleep(") {
                // Range(1, 40) * 100 thousandths gives a sleep of 0.100 to 4.000.
                AppendFixed(s, rng.Range(1, 40) * 100);
                s += ");\n";
            }
        }
        // Appended after the loop has already reached length, so the resize below always cuts it
        // off again.
        s += "end\n";
        break;
    }
    // Covers Content::Text; GeneratedEntry sends Wave, Bitmap and Font to the binary makers
    // instead.
    default:
        s += "# " + stem + "\n# generated\n\n";
        while (s.size() < length) {
            s += "entry";
            AppendInt(s, line++);
            s += "    ";
            AppendInt(s, rng.Range(0, 4096));
            s += "    ";
            // Up to 99999 thousandths, so the value prints as 0.000 to 99.999.
            AppendFixed(s, rng.Range(0, 99999));
            s += '\n';
        }
        break;
    }
    // Cuts mid-line to the exact planned size. A length shorter than the header cuts the header
    // too, and a length of 0 yields nothing.
    s.resize(length);
    return std::vector<uint8_t>(s.begin(), s.end());
}

int Clamp16(int v)
{
    return v < -32768 ? -32768 : (v > 32767 ? 32767 : v);
}

// A 16-bit mono PCM wave at 22,050 Hz: a hum of two triangle waves and hiss.
std::vector<uint8_t> MakeWave(size_t length, uint64_t seed)
{
    SplitMix64 rng(seed);
    std::vector<uint8_t> out;
    out.reserve(length);
    ByteWriter w(out);
    const uint8_t riff[4] = {'R', 'I', 'F', 'F'}, wave[4] = {'W', 'A', 'V', 'E'}, fmt[4] = {'f', 'm', 't', ' '},
                  data[4] = {'d', 'a', 't', 'a'};
    w.Write(riff);
    // The RIFF size counts everything after the tag and the size field, hence length - 8.
    w.WriteI32(int32_t(length - 8));
    w.Write(wave);
    w.Write(fmt);
    w.WriteI32(16);
    // Two 16-bit fields written in one 32-bit word: format 1 (PCM) and one channel.
    w.WriteI32(1 | (1 << 16));  // PCM, one channel
    w.WriteI32(22050);
    // The byte rate: 22050 samples a second times 2 bytes = 44100.
    w.WriteI32(44100);
    w.WriteI32(2 | (16 << 16));  // 2 bytes a frame, 16 bits a sample
    w.Write(data);
    // The header written so far is 44 bytes, so the data chunk takes the rest. GeneratedEntry only
    // calls this for lengths of 64 or more, which keeps the value positive.
    w.WriteI32(int32_t(length - 44));
    // Periods are counted in samples: p1 of 40 to 200 is roughly 551 Hz down to 110 Hz at 22,050
    // Hz.
    const int p1 = rng.Range(40, 200), p2 = rng.Range(7, 31);
    const int a1 = rng.Range(2000, 9000), a2 = rng.Range(300, 2000);
    // Rises from -amplitude at phase 0 to about +amplitude at half a period. With period 40 and
    // amplitude 2000, phase 10 gives 10 * 4 * 2000 / 40 - 2000 = 0.
    auto triangle = [](int t, int period, int amplitude) {
        const int phase = t % period;
        const int half = period / 2;
        const int v = phase < half ? phase : period - phase;
        return (v * 4 * amplitude) / period - amplitude;
    };
    // Writes one little-endian sample while two bytes still fit. For length 22094 that is (22094 -
    // 44) / 2 = 11025 samples, and an odd remainder gets one zero byte below.
    for (int t = 0; out.size() + 1 < length; ++t) {
        // The hiss ranges from -256 to 255.
        const int hiss = int(rng.Next() & 511) - 256;
        const int v = Clamp16(triangle(t, p1, a1) + triangle(t, p2, a2) + hiss);
        out.push_back(uint8_t(v & 0xFF));
        out.push_back(uint8_t((v >> 8) & 0xFF));
    }
    if (out.size() < length)
        out.push_back(0);
    return out;
}

// A binary resource: a four-byte tag, a few header words, then data.
std::vector<uint8_t> MakeBinary(std::string_view tag, size_t length, uint64_t seed)
{
    SplitMix64 rng(seed);
    // The output starts with the tag bytes, and three 32-bit words follow, making a 16-byte
    // header.
    std::vector<uint8_t> out(tag.begin(), tag.end());
    // The extra 8 bytes hold the last random word, which may run past length before the resize.
    out.reserve(length + 8);
    ByteWriter w(out);
    w.WriteI32(0x1E);
    w.WriteI32(int32_t(rng.Range(1, 256)));
    w.WriteI32(int32_t(rng.Range(1, 256)));
    // Fills the rest with random words, low byte first.
    while (out.size() < length) {
        const uint64_t v = rng.Next();
        for (int k = 0; k < 8; ++k)
            out.push_back(uint8_t(v >> (8 * k)));
    }
    // Trims the overshoot of the last word. A length under 16 also cuts into the header.
    out.resize(length);
    return out;
}

Entry GeneratedEntry(std::string name, Content kind, uint32_t length, uint64_t seed)
{
    const uint64_t contentSeed = MixSeed(seed, name);
    Entry e;
    e.length = length;
    // The closure copies name before the line below moves it; moving first would leave MakeText an
    // empty stem.
    e.make = [kind, length, contentSeed, name] {
        switch (kind) {
        case Content::Wave:
            // The wave header alone takes 44 bytes, so shorter waves become RIFF-tagged random
            // data instead.
            if (length >= 64)
                return MakeWave(length, contentSeed);
            return MakeBinary("RIFF", length, contentSeed);
        case Content::Bitmap:
            return MakeBinary("BM  ", length, contentSeed);
        case Content::Font:
            return MakeBinary("SFNT", length, contentSeed);
        default:
            return MakeText(kind, name, length, contentSeed);
        }
    };
    e.name = std::move(name);
    return e;
}

// ---------------------------------------------------------------- the demo

struct SampleMaterial {
    const char* name;
    Pattern pattern;
    int width, height, mipCount;
    // More than 1 gives an animated material with one layer per frame.
    int frames = 1;
};

// Levels 5 and 13 have no colormap in Jedi Knight's table; names without
// level digits take level 0.
constexpr SampleMaterial kSampleMaterials[] = {
    {"mat\\dflt.mat", Pattern::Tile, 64, 64, 4},          {"mat\\00rock1.mat", Pattern::Rock, 64, 64, 4},
    {"mat\\00light.mat", Pattern::Light, 16, 64, 1},      {"mat\\01brick.mat", Pattern::Brick, 64, 64, 4},
    {"mat\\01grate.mat", Pattern::Grate, 32, 32, 1},      {"mat\\02wood.mat", Pattern::Wood, 32, 64, 4},
    {"mat\\03tile.mat", Pattern::Tile, 64, 64, 4},        {"mat\\03panel.mat", Pattern::Panel, 128, 128, 4},
    {"mat\\04rock.mat", Pattern::Rock, 128, 128, 4},      {"mat\\04brick2.mat", Pattern::Brick, 128, 64, 4},
    {"mat\\05vent.mat", Pattern::Perforated, 64, 64, 4},  {"mat\\06grate.mat", Pattern::Grate, 64, 64, 4},
    {"mat\\06panel.mat", Pattern::Panel, 64, 64, 1},      {"mat\\07tread.mat", Pattern::Tread, 64, 64, 4},
    {"mat\\08light.mat", Pattern::Light, 16, 16, 1},      {"mat\\09hazard.mat", Pattern::Hazard, 64, 16, 1},
    {"mat\\09screen.mat", Pattern::Screen, 32, 32, 1, 3}, {"mat\\10panel.mat", Pattern::Panel, 128, 128, 4},
    {"mat\\10rail.mat", Pattern::Railing, 64, 64, 4},     {"mat\\11rock.mat", Pattern::Rock, 64, 64, 4},
    {"mat\\12tile.mat", Pattern::Tile, 32, 32, 4},        {"mat\\13wrust.mat", Pattern::Panel, 64, 64, 4},
    {"mat\\13fgrill.mat", Pattern::Grate, 32, 32, 4},     {"mat\\14mesh.mat", Pattern::Mesh, 64, 64, 4},
    {"mat\\15brick.mat", Pattern::Brick, 64, 64, 4},      {"mat\\15rock.mat", Pattern::Rock, 128, 64, 4},
    {"mat\\16tile.mat", Pattern::Tile, 16, 16, 1},        {"mat\\17panel.mat", Pattern::Panel, 64, 64, 4},
    {"mat\\18wood.mat", Pattern::Wood, 64, 64, 1},        {"mat\\19rock.mat", Pattern::Rock, 64, 64, 4},
    {"mat\\20grate.mat", Pattern::Grate, 128, 128, 4},    {"mat\\21tread.mat", Pattern::Tread, 32, 32, 4},
    {"mat\\beacon.mat", Pattern::Light, 16, 16, 1, 2},    {"3do\\mat\\crate.mat", Pattern::Wood, 32, 32, 1},
};

// A fixed cube model whose single material, crate.mat, is planned as 3do\mat\crate.mat.
constexpr std::string_view kCrateModel =
    "# MODEL 'crate.3do'\n\nSECTION: HEADER\n\n3DO 2.1\n\nSECTION: MODELRESOURCE\n\n"
    "MATERIALS 1\n\n     0:  crate.mat\n\nSECTION: GEOMETRYDEF\n\nRADIUS 0.150000\n"
    "INSERT OFFSET 0.000000 0.000000 0.000000\nGEOSETS 1\n\nGEOSET 0\nMESHES 1\n\n"
    "MESH 0\nNAME crate\nRADIUS 0.150000\nGEOMETRYMODE 4\nLIGHTINGMODE 3\nTEXTUREMODE 3\n\n"
    "VERTICES 8\n\n# num:     x:         y:         z:         i:\n"
    "     0: -0.100000 -0.100000 -0.100000  0.000000\n     1:  0.100000 -0.100000 -0.100000  0.000000\n"
    "     2:  0.100000  0.100000 -0.100000  0.000000\n     3: -0.100000  0.100000 -0.100000  0.000000\n"
    "     4: -0.100000 -0.100000  0.100000  0.000000\n     5:  0.100000 -0.100000  0.100000  0.000000\n"
    "     6:  0.100000  0.100000  0.100000  0.000000\n     7: -0.100000  0.100000  0.100000  0.000000\n\n"
    "TEXTURE VERTICES 4\n\n     0: 0.000000 0.000000\n     1: 32.000000 0.000000\n"
    "     2: 32.000000 32.000000\n     3: 0.000000 32.000000\n\n"
    "FACES 6\n\n#  num:  material:   type:  geo:  light:   tex:  extralight:  verts:\n"
    "      0:     0  0x0000     4     3     3   0.000000   4  0,0 3,1 2,2 1,3\n"
    "      1:     0  0x0000     4     3     3   0.000000   4  4,0 5,1 6,2 7,3\n"
    "      2:     0  0x0000     4     3     3   0.000000   4  0,0 1,1 5,2 4,3\n"
    "      3:     0  0x0000     4     3     3   0.000000   4  1,0 2,1 6,2 5,3\n"
    "      4:     0  0x0000     4     3     3   0.000000   4  2,0 3,1 7,2 6,3\n"
    "      5:     0  0x0000     4     3     3   0.000000   4  3,0 0,1 4,2 7,3\n\n"
    "SECTION: HIERARCHYDEF\n\nHIERARCHY NODES 1\n\n"
    "     0:  0x0000 0x00000 0x0000 0 -1 -1 -1 1  0.000000 0.000000 0.000000 0.000000 0.000000 "
    "0.000000 0.000000 0.000000 0.000000 crate\n";

constexpr std::string_view kDoorCog =
    "# Jedi Knight Cog Script\n#\n# DOOR.COG\n#\n# A door that opens when activated and closes\n"
    "# after a wait.\n\nsymbols\n\nmessage     startup\nmessage     activated\nmessage     arrived\n"
    "message     timer\n\nthing       door0       linkid=1\nflex        movespeed=8.0\n"
    "flex        sleeptime=2.0\nsound       opensound=lgclick1.wav   local\nint         doorstatus"
    "  local\n\nend\n\n# ========================================================================\n\n"
    "code\n\nstartup:\n   doorstatus = 0;\n   return;\n\nactivated:\n"
    "   if(doorstatus != 0) return;\n   doorstatus = 1;\n   PlaySoundThing(opensound, door0, 1.0, -1, -1, 0);\n"
    "   MoveToFrame(door0, 1, movespeed);\n   return;\n\narrived:\n   if(GetCurFrame(door0) == 1)\n"
    "   {\n      SetTimer(sleeptime);\n      return;\n   }\n   doorstatus = 0;\n   return;\n\n"
    "timer:\n   MoveToFrame(door0, 0, movespeed);\n   return;\n\nend\n";

// Uses CRLF line ends.
constexpr std::string_view kReadme =
    "Sample container for Texmend.\r\n\r\n"
    "Every texture, colormap, model, script and sound in this container was generated by\r\n"
    "texmend-mksample; none of it comes from the games. The textures are 8-bit materials of\r\n"
    "several Jedi Knight levels (the two digits that begin a name), drawn in the colours of\r\n"
    "each level's colormap in misc\\cmp\\.\r\n";

// `name` with "_<copy>" before its extension, for the copies a scale adds.
std::string CopyName(std::string_view name, int copy)
{
    // Copy 0 keeps the plain name, so a scale of 1 adds no suffixes.
    if (copy == 0)
        return std::string(name);
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('\\');
    // A dot counts as the extension only after the last backslash; otherwise the suffix goes at
    // the very end.
    const size_t at =
        (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) ? name.size() : dot;
    // The suffix is copy + 1, so the first extra copy of "3do\crate.3do" becomes
    // "3do\crate_2.3do".
    return std::string(name.substr(0, at)) + "_" + std::to_string(copy + 1) + std::string(name.substr(at));
}

void PlanSample(std::vector<Entry>& out, int scale, uint64_t seed)
{
    // Colormaps are planned once, whatever the scale; only the other entries are repeated per
    // copy.
    for (std::string_view cmp : DistinctColormaps(kJediKnightColormaps)) {
        out.push_back(CmpEntry(cmp, seed));
    }
    for (int copy = 0; copy < scale; ++copy) {
        for (const SampleMaterial& m : kSampleMaterials) {
            std::vector<Layer> layers;
            for (int f = 0; f < m.frames; ++f) {
                // One layer per frame, with f as its frame.
                layers.push_back({m.pattern, m.width, m.height, m.mipCount, f});
            }
            // Every copy shares the container seed, but the copy suffix changes the name mixed
            // into each material's seed.
            out.push_back(TextureMatEntry(CopyName(m.name, copy), std::move(layers), seed));
        }
        // Colour materials name palette entries directly: a grey, a brick red,
        // a steel blue and a glow of the level's palette.
        out.push_back(ColorMatEntry(CopyName("mat\\dcolors.mat", copy),
                                    {ShadeIndex(Ramp::Grey, 8), ShadeIndex(Ramp::Brick, 9), ShadeIndex(Ramp::Steel, 10),
                                     ShadeIndex(Ramp::Glow, 15)}));
        out.push_back(FixedEntry(CopyName("3do\\crate.3do", copy), kCrateModel));
        out.push_back(FixedEntry(CopyName("cog\\door.cog", copy), kDoorCog));
        out.push_back(FixedEntry(CopyName("misc\\readme.txt", copy), kReadme));
        out.push_back(FixedEntry(CopyName("misc\\empty.txt", copy), std::string_view{}));
        // 22094 = 44 header bytes + 22050 data bytes, which is 11025 samples, half a second at
        // 22,050 Hz.
        out.push_back(GeneratedEntry(CopyName("sound\\hum.wav", copy), Content::Wave, 22094, seed));
    }
}

// ---------------------------------------------------------------- the games' shapes

struct OtherKind {
    const char* folder;
    const char* stem;
    const char* extension;
    // The number of entries per unit of scale.
    int count;
    // The bounds between which each entry's length is drawn log-uniformly.
    uint32_t minLength, maxLength;
    Content content;
};

struct GameShape {
    // The size of this table sets how many level numbers material names can carry.
    std::span<const std::string_view> colormaps;
    // The number of texture materials per unit of scale.
    int textureMaterials;
    int colorMaterials;
    // Relative weights of 16, 32, 64, 128, 256, 512 and 1024 pixels on a side.
    std::array<uint32_t, 7> sideWeights;
    int maxSide;  // of a texture whose other side is twice or half the one drawn
    std::vector<OtherKind> others;
};

GameShape JediKnightShape()
{
    // The side weights sum to 100, so sides are 16 (5%), 32 (17%), 64 (43%), 128 (30%) or 256 (5%)
    // pixels.
    return {kJediKnightColormaps,
            1600,
            40,
            {5, 17, 43, 30, 5, 0, 0},
            256,
            {
                {"3do\\", "mdl", ".3do", 320, 2000, 60000, Content::Model},
                {"3do\\key\\", "kyf", ".key", 520, 1000, 40000, Content::Keyframe},
                {"cog\\", "cg", ".cog", 380, 600, 12000, Content::Cog},
                {"sound\\", "snd", ".wav", 300, 10000, 150000, Content::Wave},
                {"ui\\bm\\", "bm", ".bm", 60, 4000, 160000, Content::Bitmap},
                {"ui\\sft\\", "font", ".sft", 14, 8000, 40000, Content::Font},
                {"misc\\pup\\", "pup", ".pup", 60, 300, 2000, Content::Text},
                {"misc\\snd\\", "sndset", ".snd", 120, 400, 3000, Content::Text},
                {"misc\\spr\\", "spr", ".spr", 90, 150, 600, Content::Text},
                {"misc\\ai\\", "ai", ".ai", 30, 800, 4000, Content::Text},
                {"misc\\par\\", "par", ".par", 20, 200, 1000, Content::Text},
            }};
}

GameShape MotsShape()
{
    // The weights again sum to 100, leaning more toward 128 and 256 pixels than the Jedi Knight
    // shape does.
    return {kMotsColormaps,
            2300,
            50,
            {3, 13, 39, 36, 9, 0, 0},
            256,
            {
                {"3do\\", "mdl", ".3do", 420, 2000, 80000, Content::Model},
                {"3do\\key\\", "kyf", ".key", 650, 1000, 40000, Content::Keyframe},
                {"cog\\", "cg", ".cog", 450, 600, 16000, Content::Cog},
                {"sound\\", "snd", ".wav", 320, 10000, 150000, Content::Wave},
                {"ui\\bm\\", "bm", ".bm", 80, 4000, 200000, Content::Bitmap},
                {"ui\\sft\\", "font", ".sft", 16, 8000, 40000, Content::Font},
                {"misc\\pup\\", "pup", ".pup", 70, 300, 2000, Content::Text},
                {"misc\\snd\\", "sndset", ".snd", 110, 400, 3000, Content::Text},
                {"misc\\spr\\", "spr", ".spr", 80, 150, 600, Content::Text},
                {"misc\\ai\\", "ai", ".ai", 40, 800, 4000, Content::Text},
                {"misc\\par\\", "par", ".par", 30, 200, 1000, Content::Text},
            }};
}

// The textures of a high-resolution pack, 512 and 1024 pixels on a side, among
// a few other entries.
GameShape HdShape()
{
    // Only the 512 and 1024 weights are set, equally, and maxSide 1024 lets rectangular textures
    // reach that size.
    return {kJediKnightColormaps,
            48,
            4,
            {0, 0, 0, 0, 0, 1, 1},
            1024,
            {
                {"3do\\", "mdl", ".3do", 40, 2000, 60000, Content::Model},
                {"cog\\", "cg", ".cog", 40, 600, 12000, Content::Cog},
                {"sound\\", "snd", ".wav", 20, 10000, 150000, Content::Wave},
            }};
}

// Nine patterns, matching the Below(9) that picks among them.
constexpr Pattern kOpaquePatterns[] = {Pattern::Brick, Pattern::Tile,  Pattern::Rock,   Pattern::Panel, Pattern::Wood,
                                       Pattern::Tread, Pattern::Light, Pattern::Hazard, Pattern::Screen};
// Four patterns, matching the Below(4) that picks among them.
constexpr Pattern kTransparentPatterns[] = {Pattern::Grate, Pattern::Railing, Pattern::Mesh, Pattern::Perforated};

// Walks the weights, subtracting each one until r falls inside a bucket. With the Jedi Knight
// weights and r = 30: 30 - 5 = 25, then 25 - 17 = 8, and 8 < 43 picks i = 2, that is 16 << 2 = 64.
int PickSide(SplitMix64& rng, const std::array<uint32_t, 7>& weights)
{
    uint32_t total = 0;
    for (uint32_t w : weights)
        total += w;
    uint32_t r = rng.Below(total);
    for (size_t i = 0; i < weights.size(); ++i) {
        if (r < weights[i])
            return 16 << i;
        r -= weights[i];
    }
    // Reached only if r is not below the total of the weights.
    return 64;
}

// Formats the level as two digits: 7 gives "07".
std::string TwoDigits(int level)
{
    return std::string(1, char('0' + level / 10)) + char('0' + level % 10);
}

void PlanGame(std::vector<Entry>& out, const GameShape& shape, int scale, uint64_t seed)
{
    // The colormaps take no draws from rng, so the material choices below do not depend on them.
    for (std::string_view cmp : DistinctColormaps(shape.colormaps))
        out.push_back(CmpEntry(cmp, seed));

    // One generator drives every choice in a fixed order, so adding or moving a draw changes all
    // the entries planned after it.
    SplitMix64 rng(seed);
    const int levels = int(shape.colormaps.size());
    const int materials = shape.textureMaterials * scale;
    for (int i = 0; i < materials; ++i) {
        const bool transparent = rng.Chance(1, 3);
        const Pattern pattern = transparent ? kTransparentPatterns[rng.Below(4)] : kOpaquePatterns[rng.Below(9)];
        int w = PickSide(rng, shape.sideWeights), h = w;
        // A quarter of textures get one side doubled or halved, then clamped to 16 to maxSide. A
        // side of 16 halved stays 16, and 256 doubled stays 256 under a maxSide of 256.
        if (rng.Chance(1, 4)) {
            h = rng.Chance(1, 2) ? w * 2 : w / 2;
            h = std::clamp(h, 16, shape.maxSide);
        }
        // The swap puts the long side on either axis.
        if (rng.Chance(1, 2))
            std::swap(w, h);
        const int mipCount = rng.Chance(11, 20) ? 4 : 1;
        // One texture in 30 is animated, with Range(2, 4) frames.
        const int frames = rng.Chance(1, 30) ? rng.Range(2, 4) : 1;

        // Most names begin with the level's two digits; some, like the
        // games' models' materials, carry none and take level 0.
        std::string name;
        const uint32_t where = rng.Below(100);
        // The index i makes every stem, and hence every name, distinct, for example
        // "mat\07brick42.mat".
        const std::string stem = std::string(PatternName(pattern)) + std::to_string(i);
        if (where < 12)
            name = "3do\\mat\\" + stem + ".mat";
        else if (where < 18)
            name = "mat\\" + stem + ".mat";
        else
            name = "mat\\" + TwoDigits(int(rng.Below(uint32_t(levels)))) + stem + ".mat";

        std::vector<Layer> layers;
        for (int f = 0; f < frames; ++f)
            layers.push_back({pattern, w, h, mipCount, f});
        out.push_back(TextureMatEntry(std::move(name), std::move(layers), seed));
    }
    for (int i = 0; i < shape.colorMaterials * scale; ++i) {
        std::vector<int32_t> indices;
        // Each colour material has one to four records, with indices drawn from 16 to 255, within
        // the ramps of the palette layout.
        const int records = rng.Range(1, 4);
        for (int k = 0; k < records; ++k)
            indices.push_back(rng.Range(16, 255));
        out.push_back(ColorMatEntry("mat\\dcol" + std::to_string(i) + ".mat", std::move(indices)));
    }
    for (const OtherKind& kind : shape.others) {
        for (int i = 0; i < kind.count * scale; ++i) {
            // Log-uniform lengths make short entries far more common than long ones.
            const auto length = uint32_t(rng.LogUniform(kind.minLength, kind.maxLength));
            std::string name = std::string(kind.folder) + kind.stem + std::to_string(i) + kind.extension;
            out.push_back(GeneratedEntry(std::move(name), kind.content, length, seed));
        }
    }
    // A few entries that hold nothing, as the games' containers have.
    for (int i = 0; i < 4 * scale; ++i) {
        // Zero-length entries, which make produces as empty vectors.
        out.push_back(FixedEntry("misc\\empty" + std::to_string(i) + ".dat", std::string_view{}));
    }
}

bool IsMaterialName(std::string_view name)
{
    // Matches a ".mat" suffix, ignoring the case of A to Z only.
    if (name.size() < 4)
        return false;
    std::string ext(name.substr(name.size() - 4));
    for (char& c : ext)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext == ".mat";
}

}  // namespace

std::string_view ShapeName(Shape shape)
{
    switch (shape) {
    case Shape::Sample:
        return "sample";
    case Shape::JediKnight:
        return "jk";
    case Shape::Mots:
        return "mots";
    case Shape::Hd:
        return "hd";
    }
    // Reached only by a value outside the four named shapes.
    return "sample";
}

std::optional<Shape> ParseShape(std::string_view name)
{
    // Names must match exactly, case included.
    for (Shape s : {Shape::Sample, Shape::JediKnight, Shape::Mots, Shape::Hd}) {
        if (ShapeName(s) == name)
            return s;
    }
    return std::nullopt;
}

ContainerPlan::ContainerPlan(Shape shape, int scale, uint64_t seed)
{
    // The check comes before any planning, so a bad scale leaves no partial plan.
    if (scale < 1)
        throw std::invalid_argument("scale must be at least 1, not " + std::to_string(scale));
    switch (shape) {
    case Shape::Sample:
        PlanSample(entries_, scale, seed);
        break;
    case Shape::JediKnight:
        PlanGame(entries_, JediKnightShape(), scale, seed);
        break;
    case Shape::Mots:
        PlanGame(entries_, MotsShape(), scale, seed);
        break;
    case Shape::Hd:
        PlanGame(entries_, HdShape(), scale, seed);
        break;
    }
    // The games' containers list their entries in name order.
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });

    // Names and lengths are gathered in the sorted order, the same order Write and Build emit the
    // data in, so the directory's offsets fit the bytes that follow.
    std::vector<std::string> names;
    std::vector<uint64_t> lengths;
    for (const Entry& e : entries_) {
        names.push_back(e.name);
        lengths.push_back(e.length);
    }
    directory_ = LayOutDirectory(GobPreamble(), names, lengths);

    summary_.Entries = entries_.size();
    // The total starts where the entry data begins, and each planned length is added to it.
    summary_.Bytes = directory_.DataStart();
    for (const Entry& e : entries_) {
        summary_.Bytes += e.length;
        summary_.TexturePixels += e.texturePixels;
        // Zero-length entries do not count as materials, even when their names end in ".mat";
        // colour materials do count.
        if (e.length > 0 && IsMaterialName(e.name))
            ++summary_.Materials;
    }
}

std::vector<uint8_t> ContainerPlan::EntryData(size_t i) const
{
    // at() throws std::out_of_range for an index past the last entry.
    const Entry& e = entries_.at(i);
    // make runs anew on every call, so the content is generated each time it is asked for, not
    // kept.
    std::vector<uint8_t> data = e.make();
    // Any difference from the planned length would shift every later entry away from its offset in
    // the directory.
    if (data.size() != e.length) {
        throw std::logic_error("entry \"" + e.name + "\" came out " + std::to_string(data.size()) +
                               " bytes long where " + std::to_string(e.length) + " were planned");
    }
    return data;
}

void ContainerPlan::Write(std::ostream& out) const
{
    auto put = [&](const std::vector<uint8_t>& bytes) {
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out)
            throw IoError("writing the container failed");
    };
    // The directory comes first, then every entry in the order the directory lists them.
    put(directory_.SerializeDirectory());
    for (size_t i = 0; i < entries_.size(); ++i)
        put(EntryData(i));
    // The final flush can also fail, so the stream is checked once more afterwards.
    out.flush();
    if (!out)
        throw IoError("writing the container failed");
}

std::vector<uint8_t> ContainerPlan::Build() const
{
    std::vector<uint8_t> out = directory_.SerializeDirectory();
    // The summary's byte count is the whole container, so the vector grows only once.
    out.reserve(size_t(summary_.Bytes));
    for (size_t i = 0; i < entries_.size(); ++i) {
        const std::vector<uint8_t> data = EntryData(i);
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

ContainerSummary WriteContainer(const std::string& path, Shape shape, int scale, uint64_t seed)
{
    // The plan is built before any file is opened, so a bad scale leaves nothing on disk.
    const ContainerPlan plan(shape, scale, seed);
    const std::string partName = path + ".part";
    const std::filesystem::path part = PathFromUtf8(partName);
    try {
        {
            std::ofstream out(part, std::ios::binary | std::ios::trunc);
            if (!out)
                throw IoError(partName + ": cannot open for writing");
            try {
                plan.Write(out);
            } catch (const IoError&) {
                throw IoError(partName + ": write failed (is the disk full?)");
            }
            // Closing can fail while writing buffered bytes, so the stream is checked again.
            out.close();
            if (!out)
                throw IoError(partName + ": write failed (is the disk full?)");
        }
        std::error_code ec;
        // The destination gets a fully written file or, if the rename fails, is left as it was.
        std::filesystem::rename(part, PathFromUtf8(path), ec);
        if (ec)
            throw IoError(partName + ": cannot rename to " + path + ": " + ec.message());
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        throw;
    }
    return plan.Summary();
}

std::vector<uint8_t> MakeSampleContainer(uint64_t seed)
{
    // A sample container of scale 1, built entirely in memory.
    return ContainerPlan(Shape::Sample, 1, seed).Build();
}

}  // namespace texmend::samplegen
