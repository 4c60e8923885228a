#pragma once
// Level palettes and drawn textures for sample containers.
//
// Every generated palette has the same layout: index 0 black, 1 to 15 fixed
// red, green and blue ramps, then 15 ramps of 16 shades (dark to light) from
// index 16 on, each ramp one kind of surface (Ramp) tinted for its level.
// Textures are drawn as indices into those ramps, so one texture looks right,
// in its level's colours, under every generated palette. Holes of
// transparent textures are index 0; no other pixel is.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/LEC_CMP.h"

namespace texmend::samplegen {

// The colormap of each level of Jedi Knight (index = level); empty where the
// game has none (levels 5 and 13).
extern const std::array<std::string_view, 22> kJediKnightColormaps;
// The colormap of each level of Mysteries of the Sith (index = level).
extern const std::array<std::string_view, 15> kMotsColormaps;

// "misc\cmp\" + the colormap's name in lower case + ".cmp", as the games'
// containers name them (FindEntry ignores the case of A to Z).
std::string ColormapEntryName(std::string_view colormap);

// Each distinct name of a table, in table order.
std::vector<std::string_view> DistinctColormaps(std::span<const std::string_view> table);

enum class Ramp : uint8_t {
    Grey,
    Stone,
    Brick,
    Wood,
    Sand,
    Rust,
    Steel,
    Moss,
    Olive,
    Panel,
    Hazard,
    Teal,
    Purple,
    DarkMetal,
    Glow,
};
inline constexpr int kRampCount = 15;
inline constexpr int kFirstRampIndex = 16;

// Palette index of shade 0 (darkest) to 15 (lightest) of a ramp; the shade is
// clamped into that range.
inline uint8_t ShadeIndex(Ramp ramp, int shade)
{
    shade = shade < 0 ? 0 : (shade > 15 ? 15 : shade);
    return uint8_t(kFirstRampIndex + int(ramp) * 16 + shade);
}

// A level's palette: the common layout tinted after the colormap's name
// (Nar Shaddaa warm, the Baron's Head cold, ...) and varied by `seed`.
// Distinct names give distinct palettes; no colour but index 0 is black.
TPalette MakeLevelPalette(std::string_view colormap, uint64_t seed);

enum class Pattern : uint8_t {
    // opaque
    Brick,
    Tile,
    Rock,
    Panel,
    Wood,
    Tread,
    Light,
    Hazard,
    Screen,
    // transparent: holes are index 0
    Grate,
    Railing,
    Mesh,
    Perforated,
};
inline constexpr int kPatternCount = 13;

bool IsTransparent(Pattern pattern);
// Short name for entry names ("brick", "grate", ...).
std::string_view PatternName(Pattern pattern);

// The top level of a texture, width x height indices, row by row from the
// top. Patterns tile seamlessly when width and height are powers of two.
// `seed` varies colours and detail; `frame` steps animated patterns (Screen,
// Light) and is otherwise a second seed. width and height at least 1.
std::vector<uint8_t> DrawTexture(Pattern pattern, int width, int height, uint64_t seed, int frame = 0);

}  // namespace texmend::samplegen
