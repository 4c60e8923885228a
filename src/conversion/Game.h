#pragma once
// The two games and their level palettes, as every step of a run names them.
#include <array>

#include "formats/LEC_CMP.h"

namespace texmend {

enum class TGame { JediKnight, MysteriesOfTheSith };

// "Jedi Knight" or "Mysteries of the Sith".
constexpr const char* GameName(TGame game)
{
    return game == TGame::JediKnight ? "Jedi Knight" : "Mysteries of the Sith";
}

// 37 level palettes: slots 0-21 Jedi Knight, 22-36 Mysteries of the Sith.
inline constexpr int kPaletteSlots = 37;
inline constexpr int kMotsFirstSlot = 22;
using PaletteSet = std::array<TPalette, kPaletteSlots>;

}  // namespace texmend
