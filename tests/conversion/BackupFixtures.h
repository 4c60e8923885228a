#pragma once
// Containers of the game converted once, for the tests of converting again
// and of restoring: an original, its conversion, and a run set up over one.
#include <functional>
#include <string>
#include <vector>

#include "ContainerBuilder.h"
#include "ConversionTestUtil.h"
#include "conversion/SkipList.h"
#include "SampleArt.h"
#include "SampleEntries.h"

namespace texmend::test {

using namespace texmend::samplegen;

inline std::vector<uint8_t> Ramp(int w, int h)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            pixels.push_back(uint8_t(16 + (x * 37 + y * 11) % 200));
    }
    return pixels;
}

inline std::vector<uint8_t> EightBit(int w, int h)
{
    return MakeTextureMat({TextureSpec{w, h, 0, 1, Ramp(w, h)}});
}

// A Jedi Knight container whose two 8-bit textures change with the radius,
// with a material that the game already ships at 16 bits and other entries.
inline ContainerBuilder Original(const std::vector<uint8_t>& wall = EightBit(16, 16))
{
    ContainerBuilder b;
    for (std::string_view cmp : DistinctColormaps(kJediKnightColormaps))
        b.Add(ColormapEntryName(cmp), MakeCmpEntry(MakeLevelPalette(cmp, 3), false));
    b.Add("mat\\01wall.mat", wall);
    b.Add("mat\\02door.mat", EightBit(8, 8));
    TMAT hud = TextureMaterial({TextureSpec{4, 4, 0, 1, std::vector<uint8_t>(16, 9)}});
    hud.SetColorFormat565();
    hud.Textures[0].Data.assign(32, 0x5A);
    b.Add("mat\\hud.mat", SerializeMat(hud));
    b.Add("mat\\red.mat", MakeColorMat({40, 41}));
    b.Add("misc\\readme.txt", {'h', 'i'});
    return b;
}

// A Mysteries of the Sith container: the other game's colormaps.
inline std::vector<uint8_t> MotsOriginal()
{
    ContainerBuilder b;
    for (std::string_view cmp : DistinctColormaps(kMotsColormaps))
        b.Add(ColormapEntryName(cmp), MakeCmpEntry(MakeLevelPalette(cmp, 3), false));
    b.Add("mat\\01wall.mat", EightBit(8, 8));
    return b.Build();
}

struct RunSetup {
    std::string container;
    PaletteSet palettes{};
    int32_t matCount = 0;
    SkipList skipList;
    ScriptedHost host;

    TGame game = TGame::JediKnight;

    explicit RunSetup(std::string path, float radius = 1.0f) : container(std::move(path)) { host.radius = radius; }
    RunOutcome Go() { return host.Convert(container, game, palettes, matCount, &skipList); }
};

// The original converted directly, in a folder of its own.
inline std::vector<uint8_t> ConvertedDirectly(const ScratchFolder& folder, const std::vector<uint8_t>& original,
                                              float radius, const std::string& skip = "",
                                              TGame game = TGame::JediKnight)
{
    const std::string path = folder.File("direct-" + std::to_string(radius) + (skip.empty() ? "" : "-skip") + ".gob");
    WriteBytes(path, original);
    RunSetup r(path, radius);
    r.game = game;
    r.skipList = SkipList::FromText(skip);
    r.host.keepBackup = false;
    EXPECT_EQ(r.Go(), RunOutcome::Finished);
    return ReadBytes(path);
}

}  // namespace texmend::test
