#pragma once
// The level palettes: each game colours a level's textures with one of the
// colormaps in its container ("misc\cmp\<name>.cmp").
#include <array>

#include "formats/ByteSource.h"
#include "conversion/Game.h"
#include "formats/LEC_GOB.h"

namespace texmend {

// Colormap of each level number; nullptr where the game has none.
extern const std::array<const char*, 22> JKPaletteNames;
extern const std::array<const char*, 15> MotSPaletteNames;

// Copies the palette of every colormap of `game`'s table into its slot
// (level for Jedi Knight, 22 + level for Mysteries of the Sith); levels
// without a colormap are left as they are. A colormap missing from the
// container or shorter than 832 bytes is a FormatError naming it.
void LoadPalettes(TGame game, const TGOB& directory, ByteSource& source, TPaletteSet& palettes);

}  // namespace texmend
