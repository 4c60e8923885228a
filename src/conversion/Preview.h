#pragma once
// Before and after pictures of a container's textures, for choosing a blur
// radius: a texture as the game shows it now, and exactly the 16-bit pixels
// a run would write for it at each radius. Nothing is written to the
// container, and it is read without the run's lock (the game may be using it).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "formats/ByteSource.h"
#include "conversion/Game.h"
#include "conversion/PaletteSource.h"
#include "formats/LEC_GOB.h"
#include "imaging/RgbImage.h"

namespace texmend {

// How many materials are chosen when none are named.
inline constexpr int kDefaultPreviewCount = 6;

struct PreviewPixel {
    Rgb color;
    bool transparent = false;
    bool operator==(const PreviewPixel&) const = default;
};

// One picture of a texture's top level.
struct PreviewPicture {
    int width = 0;
    int height = 0;
    std::vector<PreviewPixel> pixels;  // row by row from the top

    const PreviewPixel& At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// A material a run would convert, going by what its header and first
// texture say.
struct PreviewCandidate {
    std::string name;  // the entry's name as the container spells it
    size_t entryIndex = 0;
    int32_t level = 0;              // from the name
    std::string colormap;           // whose palette colours it ("dflt", "01narsh"...)
    int32_t width = 0, height = 0;  // of its first texture
    bool transparent = false;       // the first texture's Transparent has bit 0 set
};

struct MaterialPreview {
    PreviewCandidate material;
    // The first texture's top level as the game shows it now: palette
    // indices through the level's palette; in a transparent texture, the
    // pixels of palette index 0 are see-through, as the game draws them.
    PreviewPicture before;
    std::vector<float> radii;
    // For each radius, the 16-bit words the run writes for that level,
    // widened by bit replication; in a transparent texture (1-5-5-5), words
    // whose top bit is clear (word 0 alone) are see-through. For a kept material (one in
    // the skip list in use), which a run copies unchanged, each is `before`:
    // what the game goes on showing.
    std::vector<PreviewPicture> after;
    bool kept = false;
};

class TexturePreviewer {
public:
    // Opens the container for reading only and reads its directory and
    // loads `palettes` from it as a run does (a missing or short colormap is
    // the same error). Throws texmend::Error naming the container.
    TexturePreviewer(const std::string& containerPath, std::unique_ptr<PaletteSource> palettes);
    // The same with `game`'s table of level colormaps as the source.
    TexturePreviewer(const std::string& containerPath, TGame game);

    const std::string& ContainerPath() const { return path_; }

    // Every material entry a run would convert whose first texture holds
    // pixels, in directory order. Reads every material entry; ones that are
    // malformed are left out.
    std::vector<PreviewCandidate> Candidates();

    // The name of entry `index` as the container spells it (std::out_of_range
    // beyond the directory).
    std::string EntryName(size_t index) const;

    // The index of the entry `name` stands for: the entry of that name in any
    // letter case, else the only entry with that file name (the part after
    // the last '\' or ':', as the game splits it: EntryFileNameStart).
    // Throws texmend::Error when there is none or several.
    size_t FindMaterial(const std::string& name) const;

    // Pictures of material entry `index` at each radius. Throws texmend::Error
    // (naming the container and the entry) for an entry a run would not
    // convert, one whose first texture holds no pixels, a malformed one, and
    // for a radius the run refuses (with the run's message). With `kept`, the
    // material is one the run copies unchanged (the skip list names it).
    MaterialPreview Preview(size_t index, std::span<const float> radii, bool kept = false);

private:
    std::string path_;
    FileSource source_;
    TGOB directory_;
    std::unique_ptr<PaletteSource> palettes_;
};

// The file a preview of `containerPath` reads, and why when it is not the
// container itself.
struct PreviewContainer {
    std::string readPath;
    std::string notice;  // "" when readPath is the container
};

// A container that is already converted shows no material to convert; its
// backup (containerPath + ".bak") is read instead when the container was made
// exactly by converting it, as converting again would (CompareWithBackup), with a notice such as
// "Res2.gob is already converted: showing its backup, Res2.gob.bak, the
// original it was made from". After an interrupted replace (no container,
// IsInterruptedReplace) the backup is read, which converting starts from.
// Anything that cannot be read leaves the container as the choice: reading
// it tells why.
PreviewContainer ChoosePreviewContainer(const std::string& containerPath);

// A few materials spread over the container, for a preview when none are
// named: at most `count`, of different levels and sizes where there are
// such, one of them transparent if any is, in directory order. The same
// candidates always give the same choice.
std::vector<PreviewCandidate> ChoosePreviewMaterials(std::span<const PreviewCandidate> candidates, int count);

}  // namespace texmend
