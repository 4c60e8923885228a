#pragma once
// The preview's pictures laid out and drawn: the plain sheet of before and
// after pictures, the labelled sheet (its layout, the labels' texts and their
// bitmap font), the pieces a window draws it from, and PNG files of sheets.
// What is previewed, and its pixels, come from conversion/Preview.h.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "conversion/Preview.h"
#include "imaging/RgbImage.h"

namespace texmend {

// The checkerboard transparent pixels are drawn on, in squares of
// kCheckerSquare sheet pixels counted from a cell's top-left corner, which is light.
inline constexpr Rgb kCheckerLight{0x99, 0x99, 0x99};
inline constexpr Rgb kCheckerDark{0x66, 0x66, 0x66};
inline constexpr int kCheckerSquare = 8;
// Right of rows narrower than the sheet.
inline constexpr Rgb kSheetPadding{0, 0, 0};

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
// atomic replace (WriteFileAtomically), so that a failure leaves no file (and
// any old one as it was). Throws texmend::Error.
void WritePngFile(const std::string& path, const RgbImage& image);

}  // namespace texmend
