#pragma once
// The level palettes: each game colours a level's textures with one of the
// colormaps in its container ("misc\cmp\<name>.cmp").
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/ByteSource.h"
#include "conversion/Game.h"
#include "conversion/PaletteSource.h"
#include "formats/LEC_GOB.h"

namespace texmend {

// The integer conversion the level number goes through: leading spaces, an
// optional sign followed by decimal digits, or a hexadecimal number after
// "$", "x", "X", "0x" or "0X"; the whole text must be consumed.
std::optional<int32_t> ParseLevelInteger(std::string_view text);

// The level number of an entry: the first two characters of its file name
// (after the last '\' or ':') as an integer, 0 when they are not one.
int32_t LevelNumber(const std::string& entryName);

// The palette slot for a level. A level outside the game's table, or one the
// table gives no colormap, uses the game's level 0 ("dflt") instead of an
// unloaded, all-black slot.
int PaletteSlot(TGame game, int32_t level);

// The palette a material's textures are converted with: the slot of the
// level its name gives, in `game`'s part of `palettes`.
const TPalette& MaterialPalette(const std::string& entryName, TGame game, const PaletteSet& palettes);

// Where the file name begins in an entry's name: after the last '\' or ':'.
size_t EntryFileNameStart(std::string_view entryName);

// The colormap named for a palette slot (a slot PaletteSlot gives); nullptr
// for a slot of no colormap.
const char* ColormapOfSlot(int slot);

// Copies the palette of every colormap of `game`'s table into its slot
// (the record's firstPaletteSlot + level); levels
// without a colormap are left as they are. A colormap missing from the
// container or shorter than 832 bytes is a FormatError naming it.
void LoadPalettes(TGame game, const TGOB& directory, ByteSource& source, PaletteSet& palettes);

// The game's table of level colormaps as the palette source of its own
// containers: Load is LoadPalettes into `palettes` (FPalettes, which holds
// every game's slots and keeps them from run to run), a material takes the
// palette of the level its name gives (MaterialPalette).
class GamePalettes final : public PaletteSource {
public:
    GamePalettes(TGame game, PaletteSet& palettes) : game_(game), palettes_(palettes) {}

    void Load(const TGOB& directory, ByteSource& source) override;
    const TPalette& MaterialPalette(const std::string& entryName) const override;
    std::string PaletteName(const std::string& entryName) const override;
    std::vector<const TPalette*> DistinctPalettes() const override;

private:
    TGame game_;
    PaletteSet& palettes_;
};

// GamePalettes over palettes of its own, for a reader that keeps no FPalettes.
std::unique_ptr<PaletteSource> OwnGamePalettes(TGame game);

}  // namespace texmend
