// The preview's sheets: the plain one's layout and checkerboard, the
// labelled one's places, texts and refusals, and the PNG file written of one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/Errors.h"
#include "ScratchFolder.h"
#include "sheets/PreviewSheet.h"
#include "WholeFile.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include "stb_image.h"

using namespace texmend;
using namespace texmend::test;

namespace {

// A picture whose pixel (x, y) has red x, green y and blue `tag`; see-through
// where `holes` says.
PreviewPicture Picture(int w, int h, uint8_t tag, bool holes = false)
{
    PreviewPicture p{w, h, {}};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            p.pixels.push_back({Rgb{uint8_t(x), uint8_t(y), tag}, holes && (x + y) % 2 == 0});
    }
    return p;
}

MaterialPreview Row(int w, int h, int radii, bool holes = false)
{
    MaterialPreview m;
    m.before = Picture(w, h, 0, holes);
    for (int r = 0; r < radii; ++r)
        m.after.push_back(Picture(w, h, uint8_t(1 + r), holes));
    return m;
}

TEST(PreviewSheet, OneMaterialAtScaleOneIsItsCellsSideBySide)
{
    const MaterialPreview rows[] = {Row(5, 3, 2)};
    const RgbImage sheet = ComposePreviewSheet(rows, 1);
    ASSERT_EQ(sheet.width, 15);
    ASSERT_EQ(sheet.height, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 15; ++x)
            EXPECT_EQ(sheet.At(x, y), (Rgb{uint8_t(x % 5), uint8_t(y), uint8_t(x / 5)}));
    }
}

TEST(PreviewSheet, RowsStackLeftAlignedAndArePaddedToTheWidest)
{
    const MaterialPreview rows[] = {Row(2, 3, 1), Row(4, 2, 2), Row(1, 1, 2)};
    const int scale = 3;
    const RgbImage sheet = ComposePreviewSheet(rows, scale);
    ASSERT_EQ(sheet.width, 3 * 4 * scale);         // the widest row: three cells of 4
    ASSERT_EQ(sheet.height, (3 + 2 + 1) * scale);  // no gaps
    struct Expect {
        int x, y;
        Rgb color;
    };
    const Expect expects[] = {
        {0, 0, {0, 0, 0}},      {5, 8, {1, 2, 0}},       // row 1, before: pixel (1, 2)
        {6, 0, {0, 0, 1}},      {11, 8, {1, 2, 1}},      // row 1, radius 1
        {12, 0, kSheetPadding}, {35, 8, kSheetPadding},  // right of row 1
        {0, 9, {0, 0, 0}},      {11, 14, {3, 1, 0}},     // row 2 starts at 3 x 3
        {12, 9, {0, 0, 1}},     {35, 14, {3, 1, 2}},     // its last cell ends the sheet
        {2, 15, {0, 0, 0}},     {3, 17, {0, 0, 1}},      {8, 15, {0, 0, 2}},
        {9, 15, kSheetPadding}, {35, 17, kSheetPadding},
    };
    for (const Expect& e : expects)
        EXPECT_EQ(sheet.At(e.x, e.y), e.color) << e.x << ", " << e.y;
}

TEST(PreviewSheet, TransparentPixelsShowTheCheckerboardOfEachCell)
{
    // Every pixel see-through: at scale 4 each cell is 20 x 20 sheet pixels.
    MaterialPreview row = Row(5, 5, 1);
    for (auto* p : {&row.before, &row.after[0]}) {
        for (auto& px : p->pixels)
            px.transparent = true;
    }
    const MaterialPreview rows[] = {row};
    const RgbImage sheet = ComposePreviewSheet(rows, 4);
    ASSERT_EQ(sheet.width, 40);
    for (const int left : {0, 20}) {  // counted from each cell's own corner
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                const bool light = (x / 8 + y / 8) % 2 == 0;
                ASSERT_EQ(sheet.At(left + x, y), light ? kCheckerLight : kCheckerDark) << left + x << ", " << y;
            }
        }
    }
    EXPECT_EQ(kCheckerLight, (Rgb{0x99, 0x99, 0x99}));
    EXPECT_EQ(kCheckerDark, (Rgb{0x66, 0x66, 0x66}));
}

TEST(PreviewSheet, Refusals)
{
    const MaterialPreview rows[] = {Row(2, 2, 1)};
    EXPECT_THROW(ComposePreviewSheet(rows, 0), Error);
    EXPECT_THROW(ComposePreviewSheet({}, 1), Error);
    const MaterialPreview huge[] = {Row(1, 1, 1)};
    EXPECT_THROW(ComposePreviewSheet(huge, 1 << 20), Error);
}

MaterialPreview NamedRow(const std::string& name, int w, int h, std::vector<float> radii, bool kept = false)
{
    MaterialPreview m = Row(w, h, int(radii.size()), true);
    m.material.name = name;
    m.radii = std::move(radii);
    m.kept = kept;
    if (kept)
        m.after.assign(m.radii.size(), m.before);
    return m;
}

bool IsLabelText(const RgbImage& sheet, int x, int y)
{
    return sheet.At(x, y) == kLabelText;
}

// Text pixels in the rectangle [x0, x1) x [y0, y1).
int TextPixels(const RgbImage& sheet, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x)
            n += IsLabelText(sheet, x, y) ? 1 : 0;
    }
    return n;
}

TEST(LabelledSheet, CellsLieApartUnderTheirLabelsAndAreThePlainSheetsCells)
{
    const std::vector<MaterialPreview> rows = {NamedRow("mat\\a.mat", 16, 16, {1.0f, 2.5f}),
                                               NamedRow("mat\\b.mat", 4, 2, {0.5f}, true)};
    struct Case {
        int scale;
        int width, height;
        std::vector<std::array<int, 4>> cells;  // x, y, width, height
    };
    // A column is as wide as its picture or its heading ("radius 2.5": 60
    // pixels); the widest line here at scale 1 is the kept row's label.
    const Case cases[] = {
        {1, 160, 114, {{8, 40, 16, 16}, {34, 40, 16, 16}, {90, 40, 16, 16}, {8, 104, 4, 2}, {34, 104, 4, 2}}},
        {4, 224, 168, {{8, 40, 64, 64}, {80, 40, 64, 64}, {152, 40, 64, 64}, {8, 152, 16, 8}, {34, 152, 16, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale));
        const LabelledSheetLayout layout = LayOutLabelledSheet(rows, c.scale);
        EXPECT_EQ(layout.width, c.width);
        EXPECT_EQ(layout.height, c.height);
        ASSERT_EQ(layout.cells.size(), c.cells.size());
        const RgbImage sheet = ComposeLabelledSheet(rows, c.scale);
        ASSERT_EQ(sheet.width, c.width);
        ASSERT_EQ(sheet.height, c.height);

        std::vector<bool> inCell(size_t(sheet.width) * size_t(sheet.height), false);
        for (size_t i = 0; i < c.cells.size(); ++i) {
            const SheetCell& cell = layout.cells[i];
            SCOPED_TRACE("cell " + std::to_string(i));
            EXPECT_EQ((std::array<int, 4>{cell.x, cell.y, cell.width, cell.height}), c.cells[i]);
            EXPECT_EQ(cell.row, i < 3 ? 0u : 1u);
            EXPECT_EQ(cell.column, i < 3 ? i : i - 3);
            // The picture as the plain sheet of its row alone draws it.
            const MaterialPreview& row = rows[cell.row];
            const RgbImage plain = ComposePreviewSheet(std::span(&row, 1), c.scale);
            const int plainLeft = int(cell.column) * cell.width;
            for (int y = 0; y < cell.height; ++y) {
                for (int x = 0; x < cell.width; ++x) {
                    inCell[size_t(cell.y + y) * size_t(sheet.width) + size_t(cell.x + x)] = true;
                    ASSERT_EQ(sheet.At(cell.x + x, cell.y + y), plain.At(plainLeft + x, y)) << x << ", " << y;
                }
            }
            // A kept row's every picture is its "now" picture.
            if (row.kept) {
                const SheetCell& now = layout.cells[3];
                for (int y = 0; y < cell.height; ++y) {
                    for (int x = 0; x < cell.width; ++x)
                        ASSERT_EQ(sheet.At(cell.x + x, cell.y + y), sheet.At(now.x + x, now.y + y));
                }
            }
            // Its heading is drawn just above it.
            EXPECT_GT(TextPixels(sheet, cell.x, cell.y - 16, cell.x + 18, cell.y), 0);
        }
        // Around and between the pictures, level with them: only the background.
        for (const SheetCell& cell : layout.cells) {
            for (int y = cell.y; y < cell.y + cell.height; ++y) {
                for (int x = 0; x < sheet.width; ++x) {
                    if (!inCell[size_t(y) * size_t(sheet.width) + size_t(x)]) {
                        ASSERT_EQ(sheet.At(x, y), kLabelledBackground) << x << ", " << y;
                    }
                }
            }
        }
        for (int x = 0; x < sheet.width; ++x) {
            for (int y : {0, 7, sheet.height - 8, sheet.height - 1})
                ASSERT_EQ(sheet.At(x, y), kLabelledBackground) << x << ", " << y;
        }
        // The rows' labels, the kept one's longer: its text reaches past the name.
        EXPECT_GT(TextPixels(sheet, 8, 8, 8 + 9 * 6, 24), 0);
        EXPECT_EQ(TextPixels(sheet, 8 + 9 * 6, 8, sheet.width, 24), 0);
        const int keptTop = layout.cells[3].y - 32;
        EXPECT_GT(TextPixels(sheet, 8 + 10 * 6, keptTop, sheet.width, keptTop + 16), 0);
    }
    EXPECT_NE(kLabelledBackground, (Rgb{0, 0, 0}));
    EXPECT_NE(kLabelledBackground, kCheckerLight);
    EXPECT_NE(kLabelledBackground, kCheckerDark);
}

TEST(LabelledSheet, LabelTexts)
{
    const std::vector<float> radii = {1.0f, 2.5f, 0.3f, 10.0f};
    EXPECT_EQ(ColumnLabel(0, radii), "now");
    EXPECT_EQ(ColumnLabel(1, radii), "radius 1");
    EXPECT_EQ(ColumnLabel(2, radii), "radius 2.5");
    EXPECT_EQ(ColumnLabel(3, radii), "radius 0.3");
    EXPECT_EQ(ColumnLabel(4, radii), "radius 10");
    EXPECT_EQ(RowLabel(NamedRow("mat\\x.mat", 1, 1, {})), "mat\\x.mat");
    EXPECT_EQ(RowLabel(NamedRow("mat\\x.mat", 1, 1, {}, true)), "mat\\x.mat, kept as it is");

    // A byte with no Latin-1 letter is drawn as '?'; a Latin-1 letter is not.
    const auto labelBand = [](const std::string& name) {
        const MaterialPreview row[] = {NamedRow(name, 1, 1, {})};
        const RgbImage sheet = ComposeLabelledSheet(row, 1);
        std::vector<Rgb> band;
        for (int y = 8; y < 24; ++y) {
            for (int x = 0; x < sheet.width; ++x)
                band.push_back(sheet.At(x, y));
        }
        return band;
    };
    EXPECT_EQ(labelBand("mat\\\x81.mat"), labelBand("mat\\?.mat"));
    EXPECT_EQ(labelBand("mat\\\x01.mat"), labelBand("mat\\?.mat"));
    EXPECT_NE(labelBand("mat\\\xE9.mat"), labelBand("mat\\?.mat"));
    EXPECT_NE(labelBand("mat\\a.mat"), labelBand("mat\\b.mat"));
}

TEST(LabelledSheet, Refusals)
{
    const MaterialPreview rows[] = {NamedRow("a", 2, 2, {1.0f})};
    EXPECT_THROW(ComposeLabelledSheet(rows, 0), Error);
    EXPECT_THROW(ComposeLabelledSheet({}, 1), Error);
    EXPECT_THROW(ComposeLabelledSheet(rows, 1 << 20), Error);
    EXPECT_THROW(ComposeLabelledSheet(rows, 4000), Error);
    // Rows that each fit, too many of them: 536 x 304 pixels each at scale 16.
    const std::vector<MaterialPreview> many(1000, NamedRow("a", 16, 16, {1.0f}));
    EXPECT_NO_THROW(LayOutLabelledSheet(std::span(many).first(400), 16));
    EXPECT_THROW(ComposeLabelledSheet(many, 16), Error);
}

TEST(PreviewPng, WritesADecodableFileAndLeavesNothingOnFailure)
{
    ScratchFolder folder;
    const MaterialPreview rows[] = {Row(3, 2, 1, true), Row(5, 1, 1)};
    const RgbImage sheet = ComposePreviewSheet(rows, 2);
    const std::string png = folder.File("sheet.png");
    WriteBytes(png, {'o', 'l', 'd'});
    WritePngFile(png, sheet);
    const std::vector<uint8_t> bytes = ReadBytes(png);
    int w = 0, h = 0, channels = 0;
    uint8_t* decoded = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 3);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(sheet.width, sheet.height));
    EXPECT_EQ(channels, 3);
    EXPECT_TRUE(std::equal(sheet.pixels.begin(), sheet.pixels.end(), decoded));
    stbi_image_free(decoded);

    // A folder in the way, or no folder at all: an error, and no file left behind.
    const auto before = Snapshot(folder.Path());
    fs::create_directory(folder.File("taken.png"));
    for (const std::string& target : {folder.File("taken.png"), folder.File("nowhere/sheet.png")}) {
        EXPECT_THROW(WritePngFile(target, sheet), Error) << target;
        EXPECT_TRUE(NoTemporaryLeft(target));
    }
    EXPECT_TRUE(fs::is_directory(folder.File("taken.png")));
    fs::remove(folder.File("taken.png"));
    EXPECT_EQ(Snapshot(folder.Path()), before);
}

}  // namespace
