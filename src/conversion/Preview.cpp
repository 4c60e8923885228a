#include "conversion/Preview.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <filesystem>
#include <set>
#include <utility>

#include "common/AsciiCase.h"
#include "FileWrite_detail.h"
#include "LabelFont_detail.h"
#include "formats/ByteIO.h"
#include "conversion/ContainerRun.h"
#include "common/Errors.h"
#include "common/Utf8Path.h"
#include "conversion/RunSource.h"
#include "platform/FileReplace.h"
#include "platform/FileStatus.h"
#include "imaging/Image24.h"
#include "formats/LEC_MAT.h"
#include "conversion/LevelPalettes.h"
#include "conversion/MatEntry.h"
#include "imaging/PngEncoder.h"
#include "imaging/TextureConversion.h"

namespace texmend {

namespace {

// Sheets beyond this are not worth holding in memory (192 MB of RGB).
constexpr uint64_t kMaxSheetPixels = uint64_t(1) << 26;

std::string FileName(const std::string& entryName)
{
    const size_t sep = entryName.find_last_of('\\');
    return sep == std::string::npos ? entryName : entryName.substr(sep + 1);
}

std::string Quoted(const std::string& name)
{
    return "entry \"" + name + "\"";
}

// `path`, once it is known to be a file that can be opened without waiting
// (a FIFO or a device could block or never end).
const std::string& RegularFile(const std::string& path)
{
    if (!IsRegularFile(path))
        throw IoError(path + (PathExists(path) ? ": is not a regular file" : ": no such file"));
    return path;
}

// The material of an entry, as the run reads it; errors name the entry.
TMAT ReadMaterial(ByteSource& source, const TGOBEntry& entry)
{
    const std::string name = entry.NameString();
    std::vector<uint8_t> bytes(size_t(entry.Length));
    source.ReadAt(uint64_t(entry.Offset), bytes);
    ByteReader reader(bytes, Quoted(name));
    TMAT mat;
    mat.ReadFromStream(reader);
    return mat;
}

// Why a run would not convert the first texture of `mat`, or empty.
std::string WhyNotPreviewable(const TMAT& mat)
{
    if (mat.Header.MatType != kMatTypeTexture)
        return "is not a texture material; a run copies it unchanged";
    if (!IsMaterialToConvert(mat.Header.MatType, mat.Header.BitsPerPixel)) {
        return "is already at 16 bits per pixel; a run copies it unchanged";
    }
    if (mat.Textures.empty())
        return "holds no texture";
    const MATTexture& t = mat.Textures.front();
    if (t.Header.MipCount <= 0 || t.Data.size() < uint64_t(t.Header.Width) * uint64_t(t.Header.Height)) {
        return "has a first texture that holds no pixels";
    }
    return {};
}

PreviewCandidate Describe(const TGOBEntry& entry, size_t index, const TMAT& mat, const PaletteSource& palettes)
{
    PreviewCandidate c;
    c.name = entry.NameString();
    c.entryIndex = index;
    c.level = LevelNumber(c.name);
    c.colormap = palettes.PaletteName(c.name);
    const TMATTextureHeader& h = mat.Textures.front().Header;
    c.width = h.Width;
    c.height = h.Height;
    c.transparent = h.HasTransparency();
    return c;
}

// The top level of `texture` as the game shows it now, from its expansion
// `image`: see-through where the game draws it so, by the palette index.
PreviewPicture PictureOf(const MATTexture& texture, const TImage24& image)
{
    PreviewPicture p{image.Width(), image.Height(), {}};
    p.pixels.reserve(size_t(p.width) * size_t(p.height));
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const size_t pixel = size_t(y) * size_t(p.width) + size_t(x);
            p.pixels.push_back({image.GetPixel(x, y), IsSeeThrough(texture, pixel)});
        }
    }
    return p;
}

// The top level of a texture the run has converted, as a display shows it.
PreviewPicture PictureOf(const MATTexture& converted)
{
    const bool transparent = converted.Header.HasTransparency();
    PreviewPicture p{converted.Header.Width, converted.Header.Height, {}};
    const size_t n = size_t(p.width) * size_t(p.height);
    p.pixels.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const uint16_t w = uint16_t(converted.Data[2 * i] | converted.Data[2 * i + 1] << 8);
        p.pixels.push_back(transparent ? PreviewPixel{Unpack1555(w), (w & 0x8000) == 0}
                                       : PreviewPixel{Unpack565(w), false});
    }
    return p;
}

// Draws `picture` with its top-left corner at (left, top), each pixel a
// `scale` x `scale` square, transparent ones on the checkerboard.
void DrawPicture(RgbImage& sheet, int left, int top, const PreviewPicture& picture, int scale)
{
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
    return int(std::min(text.size(), size_t(kMaxSheetPixels))) * detail::kLabelGlyphWidth;
}

// Draws `text` from (left, top), clipped to the sheet.
void DrawText(RgbImage& sheet, int left, int top, const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const auto& glyph = detail::kLabelFont[static_cast<unsigned char>(text[i])];
        const int x0 = left + int(i) * detail::kLabelGlyphWidth;
        if (x0 >= sheet.width)
            break;
        for (int y = 0; y < detail::kLabelGlyphHeight; ++y) {
            for (int x = 0; x < detail::kLabelGlyphWidth; ++x) {
                if ((glyph[y] >> (detail::kLabelGlyphWidth - 1 - x) & 1) != 0 && x0 + x < sheet.width &&
                    top + y < sheet.height)
                    sheet.Set(x0 + x, top + y, kLabelText);
            }
        }
    }
}

const PreviewPicture& PictureInColumn(const MaterialPreview& row, size_t column)
{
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

TexturePreviewer::TexturePreviewer(const std::string& containerPath, std::unique_ptr<PaletteSource> palettes)
    : path_(containerPath), source_(RegularFile(containerPath)), palettes_(std::move(palettes))
{
    directory_.LoadDirectory(source_);
    palettes_->Load(directory_, source_);
}

TexturePreviewer::TexturePreviewer(const std::string& containerPath, TGame game)
    : TexturePreviewer(containerPath, OwnGamePalettes(game))
{
}

std::vector<PreviewCandidate> TexturePreviewer::Candidates()
{
    std::vector<PreviewCandidate> found;
    for (size_t i = 0; i < directory_.Entries.size(); ++i) {
        const TGOBEntry& entry = directory_.Entries[i];
        if (entry.Length == 0 || !IsMatEntryName(entry.NameString()))
            continue;
        try {
            const TMAT mat = ReadMaterial(source_, entry);
            if (WhyNotPreviewable(mat).empty())
                found.push_back(Describe(entry, i, mat, *palettes_));
        } catch (const FormatError&) {
            // A malformed material is left out of the choice; naming it shows why.
        }
    }
    return found;
}

std::string TexturePreviewer::EntryName(size_t index) const
{
    return directory_.Entries.at(index).NameString();
}

size_t TexturePreviewer::FindMaterial(const std::string& name) const
{
    const int32_t exact = directory_.FindEntry(name);
    if (exact >= 0)
        return size_t(exact);
    std::vector<size_t> matches;
    for (size_t i = 0; i < directory_.Entries.size(); ++i) {
        if (AsciiIEquals(FileName(directory_.Entries[i].NameString()), name))
            matches.push_back(i);
    }
    if (matches.size() == 1)
        return matches.front();
    if (matches.empty())
        throw Error(path_ + ": no entry named \"" + name + "\"");
    throw Error(path_ + ": \"" + name + "\" could be " + Quoted(directory_.Entries[matches[0]].NameString()) + " or " +
                Quoted(directory_.Entries[matches[1]].NameString()) + "; give the whole name");
}

MaterialPreview TexturePreviewer::Preview(size_t index, std::span<const float> radii, bool kept)
{
    for (const float radius : radii) {
        if (const char* refusal = RadiusRefusal(radius))
            throw Error(refusal);
    }
    const TGOBEntry& entry = directory_.Entries.at(index);
    const std::string name = entry.NameString();
    const std::string context = path_ + ": " + Quoted(name);
    if (!IsMatEntryName(name))
        throw Error(context + " is not a material");
    if (entry.Length == 0)
        throw Error(context + " is empty");

    TMAT mat;
    try {
        mat = ReadMaterial(source_, entry);
    } catch (const Error& e) {
        const std::string message = e.what();
        throw FormatError(message.rfind(path_, 0) == 0 ? message : path_ + ": " + message);
    }
    if (const std::string why = WhyNotPreviewable(mat); !why.empty())
        throw Error(context + " " + why);

    MaterialPreview preview;
    preview.material = Describe(entry, index, mat, *palettes_);
    preview.radii.assign(radii.begin(), radii.end());
    const MATTexture& texture = mat.Textures.front();
    const TPalette& palette = palettes_->MaterialPalette(name);

    TImage24 image;
    TextureToImage(texture, image, palette);
    preview.before = PictureOf(texture, image);
    preview.kept = kept;
    if (kept) {
        preview.after.assign(radii.size(), preview.before);
        return preview;
    }
    for (const float radius : radii) {
        MATTexture converted = texture;
        ConvertTopLevel(converted, palette, double(radius));
        preview.after.push_back(PictureOf(converted));
    }
    return preview;
}

PreviewContainer ChoosePreviewContainer(const std::string& containerPath)
{
    const std::string backupPath = containerPath + ".bak";
    const std::string name = PathToUtf8(PathFromUtf8(containerPath).filename());
    // What converting starts from after an interrupted replace.
    if (IsInterruptedReplace(containerPath))
        return {backupPath,
                name + " is missing: showing its backup, " + name + ".bak, the original converting starts from"};
    try {
        if (!IsRegularFile(containerPath) || !IsRegularFile(backupPath))
            return {containerPath, {}};
        std::error_code ec;
        if (std::filesystem::equivalent(PathFromUtf8(backupPath), PathFromUtf8(containerPath), ec) || ec)
            return {containerPath, {}};
        FileSource container(containerPath);
        FileSource backup(backupPath);
        TGOB containerDirectory, backupDirectory;
        containerDirectory.LoadDirectory(container);
        backupDirectory.LoadDirectory(backup);
        if (CompareWithBackup(containerDirectory, container, backupDirectory, backup).relation !=
            BackupComparison::Relation::Conversion) {
            return {containerPath, {}};
        }
    } catch (const std::exception&) {
        return {containerPath, {}};
    }
    return {backupPath,
            name + " is already converted: showing its backup, " + name + ".bak, the original it was made from"};
}

std::vector<PreviewCandidate> ChoosePreviewMaterials(std::span<const PreviewCandidate> candidates, int count)
{
    const size_t n = candidates.size();
    if (count <= 0 || n == 0)
        return {};
    const size_t want = std::min(n, size_t(count));

    std::vector<bool> taken(n, false);
    std::set<int32_t> levels;
    std::set<std::pair<int32_t, int32_t>> sizes;
    std::set<bool> kinds;  // transparent or opaque
    auto take = [&](size_t i) {
        taken[i] = true;
        levels.insert(candidates[i].level);
        sizes.insert({candidates[i].width, candidates[i].height});
        kinds.insert(candidates[i].transparent);
    };

    // Holes in a texture are where the radius shows most: the middle
    // transparent one, if there is any.
    std::vector<size_t> transparent;
    for (size_t i = 0; i < n; ++i) {
        if (candidates[i].transparent)
            transparent.push_back(i);
    }
    if (!transparent.empty())
        take(transparent[transparent.size() / 2]);

    // Then one from each of `want` equal stretches of the directory (those
    // the transparent one stands for aside): the one adding most new levels
    // and sizes (and an opaque one after the transparent one), the nearest to
    // the stretch's middle among equals.
    for (size_t k = 0; k < want; ++k) {
        const size_t lo = k * n / want, hi = (k + 1) * n / want;
        if (std::find(taken.begin() + std::ptrdiff_t(lo), taken.begin() + std::ptrdiff_t(hi), true) !=
            taken.begin() + std::ptrdiff_t(hi)) {
            continue;
        }
        const size_t mid = (lo + hi - 1) / 2;
        size_t best = lo;
        int bestScore = -1;
        size_t bestDistance = n;
        for (size_t i = lo; i < hi; ++i) {
            const int score = int(levels.count(candidates[i].level) == 0) +
                              int(sizes.count({candidates[i].width, candidates[i].height}) == 0) +
                              int(kinds.count(candidates[i].transparent) == 0);
            const size_t distance = i > mid ? i - mid : mid - i;
            if (score > bestScore || (score == bestScore && distance < bestDistance)) {
                best = i;
                bestScore = score;
                bestDistance = distance;
            }
        }
        take(best);
    }

    std::vector<PreviewCandidate> chosen;
    for (size_t i = 0; i < n; ++i) {
        if (taken[i])
            chosen.push_back(candidates[i]);
    }
    return chosen;
}

RgbImage ComposePreviewSheet(std::span<const MaterialPreview> rows, int scale)
{
    RefuseNoSheet(rows, scale);
    const uint64_t s = uint64_t(scale);
    uint64_t width = 0, height = 0;
    for (const MaterialPreview& row : rows) {
        const uint64_t cellWidth = uint64_t(std::max(row.before.width, 0)) * s;
        const uint64_t cellHeight = uint64_t(std::max(row.before.height, 0)) * s;
        width = std::max(width, std::min(cellWidth, kMaxSheetPixels + 1) * (1 + row.after.size()));
        height += std::min(cellHeight, kMaxSheetPixels + 1);
        if (width > kMaxSheetPixels || height > kMaxSheetPixels)
            break;
    }
    if (width == 0 || height == 0 || width * height > kMaxSheetPixels)
        RefuseSheetSize(width, height);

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
    const auto clamp = [maxSide](uint64_t v) { return std::min(v, maxSide + 1); };
    LabelledSheetLayout layout;
    uint64_t width = 0;
    uint64_t top = kLabelledGap;
    for (size_t r = 0; r < rows.size(); ++r) {
        const SheetRowShape& row = rows[r];
        const uint64_t headingWidth = clamp(uint64_t(TextWidth(row.label)));
        width = std::max(width, clamp(uint64_t(2 * kLabelledGap) + headingWidth));
        const uint64_t cellsTop = top + 2 * kTextLine;
        if (cellsTop <= maxSide)
            layout.labels.push_back({r, true, 0, kLabelledGap, int(top + 1), int(headingWidth), kLabelHeight});
        uint64_t left = kLabelledGap;
        uint64_t rowHeight = 0;
        for (size_t column = 0; column < row.columns.size(); ++column) {
            const SheetRowShape::Column& picture = row.columns[column];
            const uint64_t w = clamp(uint64_t(std::max(picture.width, 0)) * s);
            const uint64_t h = clamp(uint64_t(std::max(picture.height, 0)) * s);
            if (w == 0 || h == 0)
                RefuseSheetSize(w, h);
            const uint64_t labelWidth = clamp(uint64_t(TextWidth(picture.label)));
            if (left + std::max(w, labelWidth) <= maxSide && cellsTop + h <= maxSide) {
                layout.cells.push_back({r, column, int(left), int(cellsTop), int(w), int(h)});
                layout.labels.push_back(
                    {r, false, column, int(left), int(cellsTop - kTextLine + 1), int(labelWidth), kLabelHeight});
            }
            left += std::max(w, labelWidth) + kLabelledGap;
            rowHeight = std::max(rowHeight, h);
            if (left > maxSide)
                break;
        }
        width = std::max(width, left);
        top = cellsTop + rowHeight + (r + 1 < rows.size() ? kLabelledRowGap : kLabelledGap);
        if (width > maxSide || top > maxSide)
            RefuseSheetSize(width, top);
    }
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
    const LabelledSheetLayout layout = LayOutLabelledSheet(rows, scale);
    RgbImage sheet(layout.width, layout.height, kLabelledBackground);
    for (const SheetLabel& label : layout.labels) {
        const MaterialPreview& row = rows[label.row];
        DrawText(sheet, label.x, label.y, label.heading ? RowLabel(row) : ColumnLabel(label.column, row.radii));
    }
    for (const SheetCell& cell : layout.cells)
        DrawPicture(sheet, cell.x, cell.y, PictureInColumn(rows[cell.row], cell.column), scale);
    return sheet;
}

void WritePngFile(const std::string& path, const RgbImage& image)
{
    detail::WriteFileAtomically(path, EncodePng(image));
}

}  // namespace texmend
