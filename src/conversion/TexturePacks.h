#pragma once
// Texture packs installed for a game (jkgfxmod's): each replaces, while the
// game runs, the textures whose signature its metadata lists. The signature
// is of what the game uploads from the 8-bit texture, so a texture Texmend
// converts is no longer replaced: a run leaves such textures for the pack.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "conversion/Game.h"
#include "conversion/Md5.h"
#include "conversion/PaletteSource.h"
#include "formats/ByteSource.h"
#include "formats/LEC_GOB.h"

namespace texmend {

struct TexturePack {
    std::string name;  // its folder's name under jkgm/materials
    std::unordered_set<Md5Digest, Md5DigestHash> signatures;
};

struct InstalledPacks {
    std::vector<TexturePack> packs;  // in the order of their names
    // Packs that cannot be read: "<metadata.json's path>: <why>; the texture
    // pack <name> is passed over".
    std::vector<std::string> faults;
};

// The folder packs are installed in for the game whose container is at
// `containerPath`: jkgm/materials in the game's folder, the one that holds
// the container's Resource folder; "" when the container does not lie in a
// folder named Resource (in any case).
std::string TexturePackFolder(const std::string& containerPath);

// Every pack in `folder` (a folder of its own holding metadata.json; other
// folders and files are no packs). A pack that cannot be read is named in
// `faults` and passed over; nothing here throws for a pack.
InstalledPacks ReadTexturePacks(const std::string& folder);

// The signature the game gives one mipmap level of an 8-bit texture drawn
// with `palette`: the MD5 of its width and height (32-bit little-endian
// each) and its pixels as the game's 16-bit words, little-endian: 5-6-5, or,
// when the texture is `transparent` (its transparency word not 0), 1-5-5-5
// with the top bit set and index 0 as the word 0. `pixels` holds width *
// height indexes.
Md5Digest TextureSignature(std::span<const uint8_t> pixels, int32_t width, int32_t height, const TPalette& palette,
                           bool transparent);

// Which materials of a container the packs replace: those whose texture, at
// some mipmap level and with one of the game's colormaps, has a signature a
// pack lists. Only 8-bit texture materials the game can read are looked at.
struct PackMatches {
    std::vector<int> packOf;        // per directory entry: the first pack that replaces it, else -1
    std::vector<int32_t> replaced;  // per pack: the materials it replaces
    bool Any() const;
};
// `palettes` is the loaded palette source of the container's materials; each
// of its distinct palettes gives one signature. The textures are hashed on
// several threads; with `keepAlive`, the calling thread only waits and calls
// it every 50 ms meanwhile.
PackMatches MatchTexturePacks(const InstalledPacks& packs, const PaletteSource& palettes, const TGOB& directory,
                              ByteSource& source, const std::function<void()>& keepAlive = {});

// The packs installed for the game whose container is at `containerPath`
// (its directory and bytes given) and which of its materials each replaces,
// its palettes loaded from `palettes`. Throws FormatError, as the source's
// Load does, for a colormap that is missing or too short, but only when some
// pack has a signature to look for.
struct PackSurvey {
    InstalledPacks installed;
    PackMatches matches;
};
PackSurvey SurveyTexturePacks(const std::string& containerPath, PaletteSource& palettes, const TGOB& directory,
                              ByteSource& source);

// A texture pack and the materials a run left as they are for it.
struct PackLeft {
    std::string pack;
    int32_t materials = 0;
};

// "212 textures left as they are: the texture pack jknup replaces them", one
// line for each pack that any material was left for.
std::vector<std::string> PackReport(const std::vector<PackLeft>& left);

// Each installed pack with the materials `matches` gives it (a material
// counts for the first pack that replaces it), in the packs' order.
std::vector<PackLeft> MaterialsLeftFor(const InstalledPacks& packs, const PackMatches& matches);

// Asked before a run leaves textures for packs: "The texture pack jknup
// replaces 212 textures of Res2.gob. Convert them too? No leaves them as they
// are, for the pack." (several packs: "The texture packs jknup (212) and hd
// (3) replace ..."); `left` counts each material for one pack.
std::string PackQuestion(const std::string& containerName, const std::vector<PackLeft>& left);

}  // namespace texmend
