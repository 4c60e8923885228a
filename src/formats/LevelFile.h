#pragma once
// The text files of a level, read for what gives its textures their colours:
// the level (.jkl) names its colormaps, materials, models and sprites; a model
// (.3do) and a sprite (.spr) name the materials they draw with. These come
// with add-ons and are outside input: every count, line and name is checked,
// and a file that cannot be read is a FormatError "NAME, line N: why".
//
// Lines are read as the game reads them: lower-cased (A-Z only), "#" starts
// a comment, a line that begins with ";" is one, a line ending in "\" goes on
// on the next, and lines left blank are skipped. Every name returned is lower
// case, as the game asks for it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace texmend {

// The longest line the game's reader holds (Mysteries of the Sith's buffer
// of 2048 bytes; Jedi Knight's holds 1023). A longer line is refused.
inline constexpr size_t kMaxLevelLineLength = 2047;
// The longest name a level may give a file: with its longest folder
// ("misc\cmp\", "misc\spr\") it fits the game's 128-byte paths and a
// container entry's name.
inline constexpr size_t kMaxLevelResourceName = 127 - 9;
// What the game loads instead of a material, model or sprite it cannot find.
inline constexpr std::string_view kFallbackMaterial = "dflt.mat";
inline constexpr std::string_view kFallbackModel = "dflt.3do";
inline constexpr std::string_view kFallbackSprite = "default.spr";

// What one level names, each list in the order the level first names it.
struct LevelResources {
    // "World colormaps", every row in its place: colormap 0, whose palette
    // the game expands the level's 8-bit textures with, comes first.
    std::vector<std::string> colormaps;
    // "World materials", then the material= params of its templates and
    // things (particles); each name once.
    std::vector<std::string> materials;
    // "World models", then the model3d= params of its templates and things.
    std::vector<std::string> models;
    // "World sprites", then the sprite= params of its templates and things.
    std::vector<std::string> sprites;
};

// Reads a level's text. The sections read are "georesource" (its first
// line "World colormaps N", then N rows "i: name.cmp"), "materials",
// "models" and "sprites" ("World KIND N", then rows "i: name ..." up to
// "end", naming no more than N files, since the game makes room for N; a
// count of 0 models or sprites, which the game reads no row of, reads none),
// and the params of "templates" and "things". Both georesource and materials
// must be there, once each, with at least one colormap. Materials, models and
// sprites a level's cog scripts name are not followed: the scripts are not
// read.
LevelResources ReadLevelFile(std::string_view text, const std::string& levelName);

// The materials a model draws with, index 0 first, from where the game reads
// them: its first line a section line ("section: header"), the second its
// version, the third a section line ("section: modelresource"), the fourth
// "materials N", then N rows "i: name.mat".
std::vector<std::string> ReadModelMaterials(std::string_view text, const std::string& modelName);

// The material a sprite draws with: the first word of its first line, which
// holds the 11 words the game reads (material, type 0 to 2, width and height
// above 0, geometry, light and texture modes, extra light, offset x y z).
// The game keeps 31 characters of the name, and so does this.
std::string ReadSpriteMaterial(std::string_view text, const std::string& spriteName);

// Container entry names as the game looks a level's names up, folded as it
// folds them (A-Z to a-z).
std::string LevelEntryName(std::string_view name);     // jkl\NAME
std::string ColormapEntryName(std::string_view name);  // misc\cmp\NAME
// Where a material is looked for, in order: mat\NAME, then 3do\mat\NAME.
std::vector<std::string> MaterialEntryNames(std::string_view name);
std::string ModelEntryName(std::string_view name);   // 3do\NAME
std::string SpriteEntryName(std::string_view name);  // misc\spr\NAME

}  // namespace texmend
