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

// The checkerboard transparent pixels are drawn on, in squares of
// kCheckerSquare sheet pixels counted from a cell's top-left corner, which is light.
inline constexpr Rgb kCheckerLight{0x99, 0x99, 0x99};
inline constexpr Rgb kCheckerDark{0x66, 0x66, 0x66};
inline constexpr int kCheckerSquare = 8;
// Right of rows narrower than the sheet.
inline constexpr Rgb kSheetPadding{0, 0, 0};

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
    // the last '\'). Throws texmend::Error when there is none or several.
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

// The sheet of previews: one row per material, top to bottom with no gaps:
// the picture before, then one per radius, each pixel drawn as a `scale` x
// `scale` square, transparent pixels on the checkerboard. As wide as the
// widest row, the rest padded with kSheetPadding. Throws texmend::Error for
// a scale below 1, no rows, or a sheet too large to hold.
RgbImage ComposePreviewSheet(std::span<const MaterialPreview> rows, int scale);

// The labelled sheet: on a mid-dark background (neither the black of the
// plain sheet's padding nor the checkerboard), each row headed by the entry's
// name (", kept as it is" after a kept one's) and each picture by its column's
// name ("now", "radius 2.5"), in light text of the same pixel size at every
// scale; kLabelledGap pixels between pictures and around the sheet,
// kLabelledRowGap between rows.
inline constexpr Rgb kLabelledBackground{0x3C, 0x3C, 0x3C};
inline constexpr Rgb kLabelText{0xE6, 0xE6, 0xE6};
inline constexpr int kLabelledGap = 8;
inline constexpr int kLabelledRowGap = 16;

// Where one picture lies on a labelled sheet, in sheet pixels.
struct SheetCell {
    size_t row = 0;
    size_t column = 0;  // 0 for the picture before, 1 + i for after[i]
    int x = 0, y = 0, width = 0, height = 0;
};

// Where one line of label text lies: a row's heading, or a column's above
// its picture; a glyph high (kLabelHeight) and as wide as its text.
struct SheetLabel {
    size_t row = 0;
    bool heading = false;  // the row's heading; else the heading of `column`
    size_t column = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

struct LabelledSheetLayout {
    int width = 0, height = 0;
    std::vector<SheetCell> cells;    // row by row, left to right
    std::vector<SheetLabel> labels;  // row by row: the heading, then the columns'
};

// A column's heading: "now" for the picture before, else "radius " and the
// radius in the shortest text that reads back as it ("radius 2.5").
std::string ColumnLabel(size_t column, std::span<const float> radii);

// The text heading a row: the entry's name, and ", kept as it is" when kept.
std::string RowLabel(const MaterialPreview& row);
std::string RowLabel(const std::string& name, bool kept);

// What laying out a labelled row needs: its heading and, for each picture,
// its size in texture pixels and its heading.
struct SheetRowShape {
    struct Column {
        int width = 0, height = 0;
        std::string label;
    };
    std::string label;
    std::vector<Column> columns;
};

// The labelled sheet's size at `scale` and where each picture and label lies
// on it. The sheet is refused (texmend::Error) when one side would pass
// `maxSide` pixels or its area `maxArea`; also for a scale below 1, no rows,
// or a picture with no pixels.
LabelledSheetLayout LayOutLabelledRows(std::span<const SheetRowShape> rows, int scale, uint64_t maxSide,
                                       uint64_t maxArea);

// The size of the labelled sheet of `rows` at `scale` and where each picture
// lies on it. Refuses what ComposePreviewSheet refuses.
LabelledSheetLayout LayOutLabelledSheet(std::span<const MaterialPreview> rows, int scale);

// The shape LayOutLabelledSheet lays `row` out by; and the same row's before
// it is drawn (every picture of a texture has its top level's size).
SheetRowShape ShapeOf(const MaterialPreview& row);
SheetRowShape ShapeOf(const PreviewCandidate& material, std::span<const float> radii, bool kept);

// A label's text as the labelled sheet draws it: light text on its
// background, kLabelHeight pixels high.
inline constexpr int kLabelHeight = 13;
RgbImage LabelPicture(const std::string& text);

// `picture` at one pixel per texture pixel, as the labelled sheet shows it
// at `scale` once each pixel is drawn as a `scale` x `scale` square: the
// transparent ones take the colour of the checkerboard square they fall in.
// `scale` divides kCheckerSquare (1, 2, 4, 8), else texmend::Error.
RgbImage CellPicture(const PreviewPicture& picture, int scale);

// The labelled sheet of LayOutLabelledSheet: each picture drawn as
// ComposePreviewSheet draws it (its checkerboard counted from its own
// top-left corner), the labels above. Bytes of a name that are no printable
// Latin-1 letter are drawn as '?'. Throws as ComposePreviewSheet.
RgbImage ComposeLabelledSheet(std::span<const MaterialPreview> rows, int scale);

// Writes `image` as a PNG file at `path`, through `path` + ".tmp" and one
// atomic replace, so that a failure leaves no file (and any old one as it
// was). Throws texmend::Error.
void WritePngFile(const std::string& path, const RgbImage& image);

}  // namespace texmend
