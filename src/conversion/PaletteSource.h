#pragma once
// Where the palettes of a container's materials come from. The caller of a
// run, a preview or a texture-pack survey gives the source; the game's own
// containers take the game's table of level colormaps (GamePalettes).
#include <string>
#include <vector>

#include "formats/ByteSource.h"
#include "formats/LEC_CMP.h"
#include "formats/LEC_GOB.h"

namespace texmend {

class PaletteSource {
public:
    virtual ~PaletteSource() = default;
    // Reads the palettes from the container about to be read (its directory
    // and bytes: the container itself, or the backup a run starts from).
    // Throws FormatError naming a colormap that is missing or cut short.
    virtual void Load(const TGOB& directory, ByteSource& source) = 0;
    // The palette the textures of material `entryName` are expanded with.
    virtual const TPalette& MaterialPalette(const std::string& entryName) const = 0;
    // What that palette is, as a preview names it: its colormap ("01narsh").
    virtual std::string PaletteName(const std::string& entryName) const = 0;
    // Every palette a material can be given, each colormap once, in a fixed
    // order: what a texture pack's signatures are computed with.
    virtual std::vector<const TPalette*> DistinctPalettes() const = 0;
};

}  // namespace texmend
