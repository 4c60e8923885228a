#pragma once
// The games (their table is common/Games.h) and the level palettes of all of
// them, as every step of a run names them.
#include <array>

#include "common/Games.h"
#include "formats/LEC_CMP.h"

namespace texmend {

// The level palettes: each game's levels from its record's firstPaletteSlot.
using PaletteSet = std::array<TPalette, kPaletteSlots>;

}  // namespace texmend
