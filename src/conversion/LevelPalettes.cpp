/*
 * Maps material entries to the palette of their level and loads those palettes from the
 * container's colormaps. A level number is read from the first two characters of an entry's file
 * name, then turned into a slot through the game's record. An unknown level falls back to the
 * record's first slot. GamePalettes works over a PaletteSet held elsewhere, and Load must fill it
 * before palettes are looked up. OwnedGamePalettes wraps it with a set of its own as the
 * PaletteSource that runs use.
 */
#include "conversion/LevelPalettes.h"

#include <algorithm>
#include <vector>

#include "formats/ByteIO.h"
#include "common/AsciiCase.h"
#include "common/Errors.h"

namespace texmend {

std::optional<int32_t> ParseLevelInteger(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i == text.size())
        return std::nullopt;

    int base = 10;
    bool negative = false;
    // A "$", "x" or "X" prefix selects hex with no sign. A sign is accepted only for decimal.
    if (text[i] == '$' || text[i] == 'x' || text[i] == 'X') {
        base = 16;
        ++i;
    } else if (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;  // a prefix or sign needs digits after it

    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const int d = AsciiHexDigit(text[i]);
        if (d < 0 || d >= base)
            return std::nullopt;
        value = value * base + d;
        // The cap stops the int64 from growing without bound on long inputs.
        if (value > (int64_t(1) << 32))
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // Decimal must fit in int32. Hex up to 32 bits wraps instead, so "xFFFFFFFF" gives -1.
    if (base == 10 && (value < INT32_MIN || value > INT32_MAX))
        return std::nullopt;
    return static_cast<int32_t>(static_cast<uint32_t>(value));  // hex may fill all 32 bits
}

int32_t LevelNumber(const std::string& entryName)
{
    const std::string name = entryName.substr(0, entryName.find('\0'));
    const std::string file = name.substr(EntryFileNameStart(name));
    // For example, "mats\\05wall.mat" gives the file name "05wall.mat", and its first two
    // characters "05" give level 5. Text that does not parse gives level 0.
    return ParseLevelInteger(std::string_view(file).substr(0, 2)).value_or(0);
}

int PaletteSlot(TGame game, int32_t level)
{
    const GameRecord& record = GameRecordOf(game);
    // A level past the table, or one with no colormap name, uses the game's first slot. For
    // example, level 40 in a table of 20 maps to firstPaletteSlot.
    const bool inTable =
        level >= 0 && size_t(level) < record.paletteNames.size() && record.paletteNames[size_t(level)] != nullptr;
    return record.firstPaletteSlot + (inTable ? level : 0);
}

const TPalette& MaterialPalette(const std::string& entryName, TGame game, const PaletteSet& palettes)
{
    return palettes[size_t(PaletteSlot(game, LevelNumber(entryName)))];
}

size_t EntryFileNameStart(std::string_view entryName)
{
    // The separator is either a backslash or a colon, whichever comes last. For example,
    // "a\\b:c.mat" starts at "c.mat".
    const size_t sep = entryName.find_last_of("\\:");
    return sep == std::string_view::npos ? 0 : sep + 1;
}

const char* ColormapOfSlot(int slot)
{
    // The first record whose range of slots covers `slot` names it. The name may be null where
    // that record has no colormap for the level.
    for (const GameRecord& record : kGames) {
        const int level = slot - record.firstPaletteSlot;
        if (level >= 0 && size_t(level) < record.paletteNames.size())
            return record.paletteNames[size_t(level)];
    }
    return nullptr;
}

void LoadPalettes(TGame game, const TGOB& directory, ByteSource& source, PaletteSet& palettes)
{
    for (const LevelColormap& colormap : LevelColormaps(game)) {
        const std::string& name = colormap.name;
        const int32_t index = directory.FindEntry(name);
        if (index < 0) {
            throw FormatError(source.Name() + ": colormap \"" + name + "\" of level " + std::to_string(colormap.level) +
                              " is missing from the container");
        }
        const TGOBEntry& entry = directory.Entries[size_t(index)];
        // Only kCmpReadSize bytes are read, so a longer colormap is accepted and the rest of it is
        // ignored.
        if (entry.Length < int32_t(kCmpReadSize)) {
            throw FormatError(source.Name() + ": colormap \"" + name + "\" holds " + std::to_string(entry.Length) +
                              " bytes, fewer than the " + std::to_string(kCmpReadSize) + " of a colormap");
        }
        std::vector<uint8_t> bytes(kCmpReadSize);
        source.ReadAt(uint64_t(entry.Offset), bytes);
        ByteReader reader(bytes, name);
        TCMP cmp;
        cmp.ReadFromStream(reader);
        // Each colormap fills only its own slot, and slots with no colormap in the list keep their
        // previous contents.
        palettes[size_t(colormap.slot)] = cmp.Palette;
    }
}

void GamePalettes::Load(const TGOB& directory, ByteSource& source)
{
    LoadPalettes(game_, directory, source, palettes_);
}

const TPalette& GamePalettes::MaterialPalette(const std::string& entryName) const
{
    return texmend::MaterialPalette(entryName, game_, palettes_);
}

std::string GamePalettes::PaletteName(const std::string& entryName) const
{
    return ColormapOfSlot(PaletteSlot(game_, LevelNumber(entryName)));
}

std::vector<const TPalette*> GamePalettes::DistinctPalettes() const
{
    std::vector<const TPalette*> distinct;
    std::vector<std::string> seen;
    for (const LevelColormap& colormap : LevelColormaps(game_)) {
        const std::string folded = AsciiLowerCopy(colormap.name);
        // Names are compared case-folded, and the first slot seen for a name is the one returned.
        if (std::find(seen.begin(), seen.end(), folded) != seen.end())
            continue;
        seen.push_back(folded);
        distinct.push_back(&palettes_[size_t(colormap.slot)]);
    }
    return distinct;
}

namespace {

class OwnedGamePalettes final : public PaletteSource {
public:
    // palettes_ is declared before table_, so it exists when table_ binds to it. Swapping the two
    // members would bind table_ to a set not yet made.
    explicit OwnedGamePalettes(TGame game) : palettes_(std::make_unique<PaletteSet>()), table_(game, *palettes_) {}

    void Load(const TGOB& directory, ByteSource& source) override { table_.Load(directory, source); }
    const TPalette& MaterialPalette(const std::string& entryName) const override
    {
        return table_.MaterialPalette(entryName);
    }
    std::string PaletteName(const std::string& entryName) const override { return table_.PaletteName(entryName); }
    std::vector<const TPalette*> DistinctPalettes() const override { return table_.DistinctPalettes(); }

private:
    std::unique_ptr<PaletteSet> palettes_;  // 28 KB: kept off the caller's stack
    GamePalettes table_;
};

}  // namespace

std::unique_ptr<PaletteSource> OwnGamePalettes(TGame game)
{
    return std::make_unique<OwnedGamePalettes>(game);
}

}  // namespace texmend
