/*
 * Builds the containers the reliability tests start from. A colormap set, built once, holds one
 * entry per distinct palette name. SmallJediKnightContainer copies that set and adds a texture, a
 * text entry and an empty entry.
 */
#include "TestContainers.h"

#include <algorithm>

#include "formats/ByteIO.h"
#include "conversion/LevelPalettes.h"
#include "SampleArt.h"
#include "SampleContainer.h"
#include "SampleEntries.h"

namespace texmend::reliability {

using namespace samplegen;

samplegen::ContainerBuilder JediKnightColormaps()
{
    // Built on the first call only; each return hands out a copy, so a caller's additions never
    // reach later calls.
    static const ContainerBuilder colormaps = [] {
        ContainerBuilder b;
        std::vector<std::string> added;
        for (const char* name : JKPaletteNames) {
            // A null slot or a repeated name adds nothing, so a palette listed twice gets one
            // entry.
            if (name == nullptr || std::find(added.begin(), added.end(), name) != added.end())
                continue;
            added.push_back(name);
            std::vector<uint8_t> cmp = MakeCmpEntry(MakeLevelPalette(name, kDefaultSeed), false);
            // Cut or padded to kCmpReadSize bytes.
            cmp.resize(kCmpReadSize);
            b.Add(std::string("misc\\cmp\\") + name + ".cmp", cmp);
        }
        return b;
    }();
    return colormaps;
}

std::vector<uint8_t> TextureMat(int32_t width, int32_t height, int32_t mips)
{
    std::vector<uint8_t> top(size_t(width) * size_t(height));
    for (size_t i = 0; i < top.size(); ++i)
        top[i] = uint8_t(i * 7 + 1);
    return MakeTextureMat({TextureSpec{width, height, 0, mips, top}});
}

samplegen::ContainerBuilder SmallJediKnightContainer()
{
    ContainerBuilder b = JediKnightColormaps();
    b.Add("mat\\01wall.mat", TextureMat(16, 8, 3));
    b.Add("misc\\note.txt", std::vector<uint8_t>(100, 'x'));
    b.AddEmpty("misc\\empty.txt");
    return b;
}

void Put32(std::vector<uint8_t>& bytes, size_t offset, int32_t value)
{
    StoreI32LE(bytes.data() + offset, value);
}

}  // namespace texmend::reliability
