#include "conversion/LevelPalettes.h"

#include <vector>

#include "formats/ByteIO.h"
#include "common/Errors.h"

namespace texmend {

const std::array<const char*, 22> JKPaletteNames = {
    "dflt",    "01narsh",  "01narsh", "03house",   "04farm",   nullptr, "06Baron", "01narsh",
    "06Baron", "09Fuel",   "10Cargo", "11Pic",     "12Escape", nullptr, "15Maw",   "15Maw",
    "16Fall",  "17Sarris", "15Maw",   "19descent", "20Val",    "20Val",
};

const std::array<const char*, 15> MotSPaletteNames = {
    "dflt",    "06Baron", "01narsh", "01narsh", "01narsh", "06Baron", "06Baron", "06Baron",
    "06Baron", "01narsh", "10Cargo", "01narsh", "01narsh", "54sith",  "54sith",
};

void LoadPalettes(TGame game, const TGOB& directory, ByteSource& source, TPaletteSet& palettes)
{
    const bool jk = game == TGame::JediKnight;
    const size_t levels = jk ? JKPaletteNames.size() : MotSPaletteNames.size();
    const size_t firstSlot = jk ? 0 : kMotsFirstSlot;
    for (size_t level = 0; level < levels; ++level) {
        const char* colormap = jk ? JKPaletteNames[level] : MotSPaletteNames[level];
        if (colormap == nullptr)
            continue;
        const std::string name = std::string("misc\\cmp\\") + colormap + ".cmp";
        const int32_t index = directory.FindEntry(name);
        if (index < 0) {
            throw FormatError(source.Name() + ": colormap \"" + name + "\" of level " + std::to_string(level) +
                              " is missing from the container");
        }
        const TGOBEntry& entry = directory.Entries[size_t(index)];
        if (entry.Length < int32_t(kCmpReadSize)) {
            throw FormatError(source.Name() + ": colormap \"" + name + "\" holds " + std::to_string(entry.Length) +
                              " bytes, fewer than the " + std::to_string(kCmpReadSize) + " of a colormap");
        }
        std::vector<uint8_t> bytes(kCmpReadSize);
        source.ReadAt(uint64_t(entry.Offset), bytes);
        ByteReader reader(bytes, name);
        TCMP cmp;
        cmp.ReadFromStream(reader);
        palettes[firstSlot + level] = cmp.Palette;
    }
}

}  // namespace texmend
