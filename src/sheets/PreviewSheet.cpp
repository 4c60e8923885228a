/*
 * Turns material previews into RGB sheet images. ComposePreviewSheet sizes the sheet in 64 bits,
 * refuses one too large, then draws each row's before picture and after pictures side by side with
 * no gaps. The labelled path runs MaterialPreview through ShapeOf into LayOutLabelledRows, which
 * places every cell and label. ComposeLabelledSheet then draws the texts and pictures at those
 * places. LabelPicture and CellPicture give single pieces as the labelled sheet shows them, and
 * WritePngFile encodes any sheet as a PNG file.
 */
#include "sheets/PreviewSheet.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "LabelFont_detail.h"
#include "common/Errors.h"
#include "conversion/FileWrite.h"
#include "imaging/PngEncoder.h"

namespace texmend {

namespace {

// Sheets beyond this are not worth holding in memory (192 MB of RGB).
constexpr uint64_t kMaxSheetPixels = uint64_t(1) << 26;

// Draws `picture` with its top-left corner at (left, top), each pixel a
// `scale` x `scale` square, transparent ones on the checkerboard.
void DrawPicture(RgbImage& sheet, int left, int top, const PreviewPicture& picture, int scale)
{
    // Walks sheet pixels and maps each back to a texture pixel with x / scale. The checkerboard is
    // counted in sheet pixels from the cell's corner: at scale 2, sheet x = 10, y = 0 gives 10/8 +
    // 0 = 1, which is odd, so that pixel is dark.
    for (int y = 0; y < picture.height * scale; ++y) {
        for (int x = 0; x < picture.width * scale; ++x) {
            const PreviewPixel& p = picture.At(x / scale, y / scale);
            const bool light = (x / kCheckerSquare + y / kCheckerSquare) % 2 == 0;
            sheet.Set(left + x, top + y, !p.transparent ? p.color : light ? kCheckerLight : kCheckerDark);
        }
    }
}

// A line of label text: a glyph high, with a pixel above and two below.
constexpr int kTextLine = detail::kLabelGlyphHeight + 3;

int TextWidth(const std::string& text)
{
    // The length is capped at kMaxSheetPixels before the conversion to int, so a huge string
    // cannot wrap that conversion; the layout clamps the width again.
    return int(std::min(text.size(), size_t(kMaxSheetPixels))) * detail::kLabelGlyphWidth;
}

// Draws `text` from (left, top), clipped to the sheet.
void DrawText(RgbImage& sheet, int left, int top, const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        // The glyph is indexed by the byte as unsigned, so bytes above 127 give no negative index.
        const auto& glyph = detail::kLabelFont[static_cast<unsigned char>(text[i])];
        const int x0 = left + int(i) * detail::kLabelGlyphWidth;
        // Glyphs only move right, so once one starts past the right edge none of the rest can
        // show.
        if (x0 >= sheet.width)
            break;
        for (int y = 0; y < detail::kLabelGlyphHeight; ++y) {
            for (int x = 0; x < detail::kLabelGlyphWidth; ++x) {
                // Bit kLabelGlyphWidth - 1 of a glyph row is its leftmost pixel; pixels past the
                // right or bottom edge are dropped.
                if ((glyph[y] >> (detail::kLabelGlyphWidth - 1 - x) & 1) != 0 && x0 + x < sheet.width &&
                    top + y < sheet.height)
                    sheet.Set(x0 + x, top + y, kLabelText);
            }
        }
    }
}

const PreviewPicture& PictureInColumn(const MaterialPreview& row, size_t column)
{
    // Column 0 is the before picture and column c is after[c - 1]; callers keep column at most
    // after.size().
    return column == 0 ? row.before : row.after[column - 1];
}

[[noreturn]] void RefuseSheetSize(uint64_t width, uint64_t height)
{
    throw Error("a preview sheet of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels is too large; show fewer textures or scale them less");
}

// What both sheets refuse before measuring anything.
void RefuseNoSheet(std::span<const MaterialPreview> rows, int scale)
{
    if (scale < 1)
        throw Error("the preview scale must be 1 or more");
    if (rows.empty())
        throw Error("there is nothing to preview");
}

}  // namespace

RgbImage ComposePreviewSheet(std::span<const MaterialPreview> rows, int scale)
{
    RefuseNoSheet(rows, scale);
    const uint64_t s = uint64_t(scale);
    uint64_t width = 0, height = 0;
    for (const MaterialPreview& row : rows) {
        const uint64_t cellWidth = uint64_t(std::max(row.before.width, 0)) * s;
        const uint64_t cellHeight = uint64_t(std::max(row.before.height, 0)) * s;
        // Each cell side is clamped to kMaxSheetPixels + 1 before multiplying by the column count
        // and summing, so nothing overflows. For example, a 64-wide texture at scale 2 with three
        // radii gives 128 * 4 = 512.
        width = std::max(width, std::min(cellWidth, kMaxSheetPixels + 1) * (1 + row.after.size()));
        height += std::min(cellHeight, kMaxSheetPixels + 1);
        // Once either side passes the limit the sheet is refused anyway, so the remaining rows
        // need no measuring.
        if (width > kMaxSheetPixels || height > kMaxSheetPixels)
            break;
    }
    // A before picture with no pixels gives a zero side, and that is refused too.
    if (width == 0 || height == 0 || width * height > kMaxSheetPixels)
        RefuseSheetSize(width, height);

    // The width comes from the widest row, so kSheetPadding shows to the right of narrower rows.
    RgbImage sheet(int(width), int(height), kSheetPadding);
    int top = 0;
    for (const MaterialPreview& row : rows) {
        std::vector<const PreviewPicture*> cells{&row.before};
        for (const PreviewPicture& p : row.after)
            cells.push_back(&p);
        int left = 0;
        for (const PreviewPicture* cell : cells) {
            DrawPicture(sheet, left, top, *cell, scale);
            left += cell->width * scale;
        }
        top += row.before.height * scale;
    }
    return sheet;
}

std::string ColumnLabel(size_t column, std::span<const float> radii)
{
    if (column == 0)
        return "now";
    char text[32];
    // std::to_chars without a format writes the shortest text that reads back as the same float
    // (2.5f becomes "2.5"), which fits in 32 characters.
    const auto end = std::to_chars(std::begin(text), std::end(text), radii[column - 1]).ptr;
    return "radius " + std::string(text, end);
}

std::string RowLabel(const MaterialPreview& row)
{
    return RowLabel(row.material.name, row.kept);
}

std::string RowLabel(const std::string& name, bool kept)
{
    return name + (kept ? ", kept as it is" : "");
}

SheetRowShape ShapeOf(const MaterialPreview& row)
{
    SheetRowShape shape;
    shape.label = RowLabel(row);
    for (size_t column = 0; column <= row.after.size(); ++column) {
        const PreviewPicture& picture = PictureInColumn(row, column);
        shape.columns.push_back({picture.width, picture.height, ColumnLabel(column, row.radii)});
    }
    return shape;
}

SheetRowShape ShapeOf(const PreviewCandidate& material, std::span<const float> radii, bool kept)
{
    SheetRowShape shape;
    shape.label = RowLabel(material.name, kept);
    // Every column takes the material's size, since every picture of a texture has its top level's
    // size.
    for (size_t column = 0; column <= radii.size(); ++column)
        shape.columns.push_back({material.width, material.height, ColumnLabel(column, radii)});
    return shape;
}

LabelledSheetLayout LayOutLabelledRows(std::span<const SheetRowShape> rows, int scale, uint64_t maxSide,
                                       uint64_t maxArea)
{
    if (scale < 1)
        throw Error("the preview scale must be 1 or more");
    if (rows.empty())
        throw Error("there is nothing to preview");
    // Sizes are added up in 64 bits, each part held below the limit, so that
    // a sheet too large is refused before anything overflows.
    const uint64_t s = uint64_t(scale);
    // Any value above maxSide already means a refusal, so clamping to maxSide + 1 keeps every sum
    // small enough for 64 bits.
    const auto clamp = [maxSide](uint64_t v) { return std::min(v, maxSide + 1); };
    LabelledSheetLayout layout;
    uint64_t width = 0;
    uint64_t top = kLabelledGap;
    for (size_t r = 0; r < rows.size(); ++r) {
        const SheetRowShape& row = rows[r];
        const uint64_t headingWidth = clamp(uint64_t(TextWidth(row.label)));
        width = std::max(width, clamp(uint64_t(2 * kLabelledGap) + headingWidth));
        // Cells start two text lines below the row's top: the heading's line, then the line of
        // column labels. A heading drawn at top + 1 leaves the pixel above it.
        const uint64_t cellsTop = top + 2 * kTextLine;
        // A label or cell that does not fit is left out. Its row then pushes top or left past
        // maxSide and the sheet is refused, so every int cast here holds.
        if (cellsTop <= maxSide)
            layout.labels.push_back({r, true, 0, kLabelledGap, int(top + 1), int(headingWidth), kLabelHeight});
        uint64_t left = kLabelledGap;
        uint64_t rowHeight = 0;
        for (size_t column = 0; column < row.columns.size(); ++column) {
            const SheetRowShape::Column& picture = row.columns[column];
            const uint64_t w = clamp(uint64_t(std::max(picture.width, 0)) * s);
            const uint64_t h = clamp(uint64_t(std::max(picture.height, 0)) * s);
            // A picture with no pixels is refused with its scaled size.
            if (w == 0 || h == 0)
                RefuseSheetSize(w, h);
            const uint64_t labelWidth = clamp(uint64_t(TextWidth(picture.label)));
            if (left + std::max(w, labelWidth) <= maxSide && cellsTop + h <= maxSide) {
                layout.cells.push_back({r, column, int(left), int(cellsTop), int(w), int(h)});
                layout.labels.push_back(
                    {r, false, column, int(left), int(cellsTop - kTextLine + 1), int(labelWidth), kLabelHeight});
            }
            // A column takes the wider of its picture and its label, plus the gap. A 16-pixel
            // picture under a 60-pixel label advances left by 68.
            left += std::max(w, labelWidth) + kLabelledGap;
            rowHeight = std::max(rowHeight, h);
            if (left > maxSide)
                break;
        }
        width = std::max(width, left);
        // The last row is followed by kLabelledGap instead of kLabelledRowGap, giving the margin
        // at the sheet's foot.
        top = cellsTop + rowHeight + (r + 1 < rows.size() ? kLabelledRowGap : kLabelledGap);
        if (width > maxSide || top > maxSide)
            RefuseSheetSize(width, top);
    }
    // Both sides are already at most maxSide, so with kMaxSheetPixels as that limit the product is
    // at most 2^52 and cannot overflow.
    if (width * top > maxArea)
        RefuseSheetSize(width, top);
    layout.width = int(width);
    layout.height = int(top);
    return layout;
}

LabelledSheetLayout LayOutLabelledSheet(std::span<const MaterialPreview> rows, int scale)
{
    std::vector<SheetRowShape> shapes;
    shapes.reserve(rows.size());
    for (const MaterialPreview& row : rows)
        shapes.push_back(ShapeOf(row));
    // The same limit serves as the side and the area limit, matching ComposePreviewSheet's cap on
    // the area.
    return LayOutLabelledRows(shapes, scale, kMaxSheetPixels, kMaxSheetPixels);
}

RgbImage LabelPicture(const std::string& text)
{
    RgbImage picture(TextWidth(text), kLabelHeight, kLabelledBackground);
    DrawText(picture, 0, 0, text);
    return picture;
}

RgbImage CellPicture(const PreviewPicture& picture, int scale)
{
    // The scale must divide kCheckerSquare. At scale 3, texture pixel 2 covers sheet pixels 6 to 8
    // and so crosses the square boundary at 8.
    if (scale < 1 || kCheckerSquare % scale != 0)
        throw Error("a preview cell is drawn at 1, 2, 4 or 8 screen pixels per texture pixel");
    RgbImage cell(picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const PreviewPixel& p = picture.At(x, y);
            // A texture pixel's square lies inside one checkerboard square.
            const bool light = ((x * scale) / kCheckerSquare + (y * scale) / kCheckerSquare) % 2 == 0;
            cell.Set(x, y, !p.transparent ? p.color : light ? kCheckerLight : kCheckerDark);
        }
    }
    return cell;
}

RgbImage ComposeLabelledSheet(std::span<const MaterialPreview> rows, int scale)
{
    // Laying out first makes every refusal happen before the sheet is allocated.
    const LabelledSheetLayout layout = LayOutLabelledSheet(rows, scale);
    RgbImage sheet(layout.width, layout.height, kLabelledBackground);
    for (const SheetLabel& label : layout.labels) {
        const MaterialPreview& row = rows[label.row];
        // The texts come from the same RowLabel and ColumnLabel that ShapeOf measured, so each one
        // fills the width the layout gave it.
        DrawText(sheet, label.x, label.y, label.heading ? RowLabel(row) : ColumnLabel(label.column, row.radii));
    }
    for (const SheetCell& cell : layout.cells)
        DrawPicture(sheet, cell.x, cell.y, PictureInColumn(rows[cell.row], cell.column), scale);
    return sheet;
}

void WritePngFile(const std::string& path, const RgbImage& image)
{
    WriteFileAtomically(path, EncodePng(image));
}

}  // namespace texmend
