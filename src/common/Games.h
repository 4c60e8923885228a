#pragma once
// The games Texmend converts, one record each: every layer that needs to tell
// the games apart reads their record instead of asking which game it is.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace texmend {

// A game: the index of its record in kGames.
enum class TGame { JediKnight, MysteriesOfTheSith };

// The colormap of each level number ("misc\cmp\<name>.cmp"); nullptr where
// the game has none.
inline constexpr std::array<const char*, 22> JKPaletteNames = {
    "dflt",    "01narsh",  "01narsh", "03house",   "04farm",   nullptr, "06Baron", "01narsh",
    "06Baron", "09Fuel",   "10Cargo", "11Pic",     "12Escape", nullptr, "15Maw",   "15Maw",
    "16Fall",  "17Sarris", "15Maw",   "19descent", "20Val",    "20Val",
};
inline constexpr std::array<const char*, 15> MotSPaletteNames = {
    "dflt",    "06Baron", "01narsh", "01narsh", "01narsh", "06Baron", "06Baron", "06Baron",
    "06Baron", "01narsh", "10Cargo", "01narsh", "01narsh", "54sith",  "54sith",
};

struct GameRecord {
    TGame game;
    const char* name;                           // "Jedi Knight"
    const char* cliId;                          // what --game takes: "jk"
    const char* containerFileName;              // in the install folder's Resource folder, as the installer names it
    const char* addOnFolder;                    // the install folder's folder of add-on containers
    const char* addOnExtension;                 // an add-on container's extension, with its dot
    std::span<const char* const> paletteNames;  // colormap per level number
    int firstPaletteSlot;                       // where the levels' palettes begin in FPalettes
    int64_t spaceNeeded;                        // bytes the free-space check asks for at least
};

inline constexpr std::array<GameRecord, 2> kGames = {{
    {TGame::JediKnight, "Jedi Knight", "jk", "Res2.gob", "Episode", ".gob", JKPaletteNames, 0, 76'035'283},
    {TGame::MysteriesOfTheSith, "Mysteries of the Sith", "mots", "JKMRES.GOO", "Episode", ".goo", MotSPaletteNames,
     int(JKPaletteNames.size()), 125'427'120},
}};

// The level palettes of every game, one slot per level: FPalettes.
inline constexpr int kPaletteSlots = int(JKPaletteNames.size() + MotSPaletteNames.size());

constexpr const GameRecord& GameRecordOf(TGame game)
{
    return kGames[size_t(game)];
}

// "Jedi Knight" or "Mysteries of the Sith".
constexpr const char* GameName(TGame game)
{
    return GameRecordOf(game).name;
}

// One level of a game's table that has a colormap.
struct LevelColormap {
    int level;
    int slot;          // in FPalettes
    std::string name;  // the entry: "misc\cmp\01narsh.cmp"
};

// The levels of `game`'s table that name a colormap, in increasing order: the
// one walk the palettes, the backup check and the pack signatures go by.
inline std::vector<LevelColormap> LevelColormaps(TGame game)
{
    const GameRecord& record = GameRecordOf(game);
    std::vector<LevelColormap> levels;
    for (size_t level = 0; level < record.paletteNames.size(); ++level) {
        const char* colormap = record.paletteNames[level];
        if (colormap != nullptr)
            levels.push_back(
                {int(level), record.firstPaletteSlot + int(level), std::string("misc\\cmp\\") + colormap + ".cmp"});
    }
    return levels;
}

}  // namespace texmend
