// The preview's picture as the windows show it: the labelled sheet laid out
// without being drawn, only the rows in view drawn (on the drawing thread),
// what is drawn held within a memory bound, and what a view paints the same
// as that part of the whole sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <string>
#include <vector>

#include "conversion/Preview.h"
#include "sheets/PreviewSheet.h"
#include "forms/FormTexts.h"
#include "forms/PreviewCanvas.h"
#include "FormsTestSupport.h"
#include "SampleContainer.h"

using namespace texmend;
using namespace texmend::formstest;
using forms::PreviewCanvas;
using forms::PreviewLayout;
using forms::PreviewZoom;
using forms::SheetRect;
using forms::TPreviewForm;

namespace {

// Counts the drawing thread's wake-ups; waits for them as a window's loop would.
struct Wakeups {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;

    std::function<void()> Callback()
    {
        return [this] {
            std::lock_guard<std::mutex> lock(mutex);
            ++count;
            changed.notify_all();
        };
    }
    // Takes what is drawn until every cell in view is (or a message shows);
    // false after 30 s.
    bool Settle(PreviewCanvas& canvas)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int seen = 0;
        for (;;) {
            canvas.TakeDrawn();
            if (!canvas.Drawing())
                return true;
            std::unique_lock<std::mutex> lock(mutex);
            if (!changed.wait_until(lock, deadline, [&] { return count > seen; }))
                return false;
            seen = count;
        }
    }
};

std::vector<size_t> Every(const TPreviewForm& preview)
{
    std::vector<size_t> all(preview.Materials().size());
    std::iota(all.begin(), all.end(), size_t(0));
    return all;
}

bool Meets(const SheetRect& r, int x, int y, int w, int h)
{
    return x < r.left + r.width && r.left < x + w && y < r.top + r.height && r.top < y + h;
}

// Rows of `count` materials of a few sizes, named like the game's, at one radius.
std::vector<SheetRowShape> Shapes(size_t count)
{
    const int sizes[][2] = {{64, 64}, {16, 128}, {256, 32}, {8, 8}, {128, 128}};
    const float radii[] = {2.5f};
    std::vector<SheetRowShape> shapes;
    for (size_t i = 0; i < count; ++i) {
        PreviewCandidate material;
        material.name = "mat\\texture" + std::to_string(i) + ".mat";
        material.width = sizes[i % 5][0];
        material.height = sizes[i % 5][1];
        shapes.push_back(ShapeOf(material, radii, i % 7 == 3));
    }
    return shapes;
}

}  // namespace

// The layout is the labelled sheet's own, and what it says is in a view is
// what is there: at every zoom, for views at the top, in the middle, past
// the right edge and at the end of a sheet of every texture of both games.
TEST(PreviewLayout, FindsWhatMeetsTheViewAtEveryZoom)
{
    // The core's layout of rows that are drawn: the same places.
    std::vector<MaterialPreview> drawn(3);
    for (size_t i = 0; i < drawn.size(); ++i) {
        drawn[i].material.name = "mat\\x" + std::to_string(i) + ".mat";
        drawn[i].material.width = 8 << i;
        drawn[i].material.height = 16 >> i;
        drawn[i].before = {8 << int(i), 16 >> int(i), std::vector<PreviewPixel>(128)};
        drawn[i].radii = {1.5f};
        drawn[i].after = {drawn[i].before};
        drawn[i].kept = i == 1;
    }
    for (int scale : {1, 2, 4, 8}) {
        std::vector<SheetRowShape> shapes;
        for (const MaterialPreview& row : drawn)
            shapes.push_back(ShapeOf(row.material, row.radii, row.kept));
        const PreviewLayout layout(shapes, scale);
        const LabelledSheetLayout core = LayOutLabelledSheet(drawn, scale);
        EXPECT_EQ(layout.Width(), core.width);
        EXPECT_EQ(layout.Height(), core.height);
        ASSERT_EQ(layout.Cells().size(), core.cells.size());
        for (size_t i = 0; i < core.cells.size(); ++i)
            EXPECT_EQ(layout.Cells()[i].y, core.cells[i].y);
    }

    const std::vector<SheetRowShape> all = Shapes(3280);  // 1,640 of each game
    for (int scale : {1, 2, 4, 8}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const PreviewLayout layout(all, scale);
        EXPECT_EQ(layout.RowCount(), all.size());
        EXPECT_EQ(layout.Cells().size(), 2 * all.size());
        const int h = layout.Height(), w = layout.Width();
        const SheetRect views[] = {
            {0, 0, 456, 400},       {0, h / 2, 456, 400}, {w - 100, h / 3, 456, 400},
            {0, h - 400, 456, 400}, {0, h - 1, 456, 400}, {w / 2, 0, 1, 1},
            {0, 0, w, 1},           {300, 8, 200, 30},    {0, h + 10, 456, 400},
        };
        for (const SheetRect& view : views) {
            SCOPED_TRACE(std::to_string(view.left) + ", " + std::to_string(view.top));
            std::vector<size_t> cells, labels;
            for (size_t i = 0; i < layout.Cells().size(); ++i) {
                const SheetCell& c = layout.Cells()[i];
                if (Meets(view, c.x, c.y, c.width, c.height))
                    cells.push_back(i);
            }
            for (size_t i = 0; i < layout.Labels().size(); ++i) {
                const SheetLabel& l = layout.Labels()[i];
                if (Meets(view, l.x, l.y, l.width, l.height))
                    labels.push_back(i);
            }
            EXPECT_EQ(layout.CellsIn(view), cells);
            EXPECT_EQ(layout.LabelsIn(view), labels);
            // The rows found cover every cell found, and no more than one
            // row either side of them.
            const auto [first, last] = layout.RowsIn(view.top, view.height);
            for (size_t i : cells) {
                EXPECT_GE(layout.Cells()[i].row, first);
                EXPECT_LT(layout.Cells()[i].row, last);
            }
            if (!cells.empty()) {
                EXPECT_LE(layout.Cells()[cells.back()].row + 2, last + 1);
                EXPECT_LE(first + 1, layout.Cells()[cells.front()].row + 1);
            }
        }
    }
    // Far more than the CLI's sheet holds (2^26 pixels): laid out all the same.
    EXPECT_THROW(LayOutLabelledSheet(std::vector<MaterialPreview>(2000, drawn[0]), 16), Error);
    EXPECT_NO_THROW(PreviewLayout(Shapes(20000), 8));
}

// "Fit" picks the largest of 8x, 4x, 2x whose whole sheet fits the room, else 1x.
TEST(PreviewLayout, FitIsTheLargestThatFits)
{
    const std::vector<SheetRowShape> rows = Shapes(2);
    const PreviewLayout at2(rows, 2), at4(rows, 4);
    struct Case {
        int width, height, scale;
    };
    for (const Case c : {Case{at4.Width(), at4.Height(), 4}, Case{at4.Width() - 1, at4.Height(), 2},
                         Case{at4.Width(), at4.Height() - 1, 2}, Case{at2.Width(), at2.Height(), 2}, Case{0, 0, 1},
                         Case{100000, 100000, 8}}) {
        EXPECT_EQ(forms::FitScale(rows, c.width, c.height), c.scale) << c.width << " x " << c.height;
    }
    EXPECT_EQ(forms::FitScale(Shapes(3280), 1000, 800), 1);
}

// What a view paints is that part of the sheet Render composes whole, at
// every zoom and wherever the view is; the labels too.
TEST(PreviewCanvas, PaintsTheViewAsTheWholeSheetShowsIt)
{
    GameFolder folder;
    WriteBytes(folder.JKPath(), samplegen::MakeSampleContainer());
    TPreviewForm preview(folder.JKPath(), TGame::JediKnight);
    Wakeups wakeups;
    PreviewCanvas canvas(preview, wakeups.Callback());
    struct Case {
        PreviewZoom zoom;
        SheetRect view;
    };
    const Case cases[] = {
        {PreviewZoom::X1, {0, 0, 456, 400}},   {PreviewZoom::X2, {0, 0, 456, 400}},
        {PreviewZoom::X4, {0, 300, 456, 400}}, {PreviewZoom::X8, {500, 900, 300, 200}},
        {PreviewZoom::X8, {0, 0, 5000, 9000}}, {PreviewZoom::X2, {37, 53, 100, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(forms::ZoomFactor(c.zoom)) + "x at " + std::to_string(c.view.left) + ", " +
                     std::to_string(c.view.top));
        preview.SetZoom(c.zoom);
        const forms::PreviewSheet whole = preview.Render("1.5", '.');
        ASSERT_TRUE(whole.sheet.has_value()) << whole.message;
        canvas.SetView(c.view);
        canvas.Update(preview.Request("1.5", '.', 0, 0));
        ASSERT_TRUE(wakeups.Settle(canvas));
        EXPECT_EQ(canvas.Width(), whole.sheet->width);
        EXPECT_EQ(canvas.Height(), whole.sheet->height);
        EXPECT_EQ(canvas.Scale(), whole.scale);
        EXPECT_EQ(canvas.Legend(), whole.legend);
        const RgbImage painted = canvas.Paint();
        const RgbImage expected = Crop(*whole.sheet, c.view);
        ASSERT_EQ(painted.width, expected.width);
        ASSERT_EQ(painted.height, expected.height);
        EXPECT_TRUE(painted.pixels == expected.pixels);
    }
    // A radius the run refuses, and nothing picked: the message instead.
    canvas.Update(preview.Request("0", '.', 0, 0));
    EXPECT_FALSE(canvas.HasSheet());
    EXPECT_EQ(canvas.Message(), kRadiusZero);
    EXPECT_TRUE(canvas.Pieces().empty());
    EXPECT_EQ(canvas.Legend(), "");
    preview.Pick({});
    canvas.Update(preview.Request("1", '.', 0, 0));
    EXPECT_EQ(canvas.Message(), forms::kPreviewNothingPicked);
}

// Every texture of a large container picked, at 8x: only the rows in view
// (and some ahead) are drawn; scrolling draws the next ones, and what is
// held never passes the bound by more than the rows in view.
TEST(PreviewCanvas, DrawsOnlyWhatIsInViewWithinItsMemory)
{
    GameFolder folder;
    folder.WriteJK(1640);
    TPreviewForm preview(folder.JKPath(), TGame::JediKnight);
    preview.Pick(Every(preview));
    preview.SetZoom(PreviewZoom::X8);
    Wakeups wakeups;
    // Room for about ten rows of 8 x 8 textures (two cells of 192 bytes each).
    const std::size_t bound = 10 * 2 * 192;
    PreviewCanvas canvas(preview, wakeups.Callback(), bound);
    const SheetRect top{0, 0, 456, 400};
    canvas.SetView(top);
    const uint64_t before = forms::PreviewDrawer::RowsDrawn();
    canvas.Update(preview.Request("2", '.', 0, 0));
    ASSERT_TRUE(canvas.HasSheet()) << canvas.Message();
    EXPECT_EQ(canvas.Layout().RowCount(), 1640u);
    EXPECT_TRUE(canvas.Drawing());
    EXPECT_EQ(canvas.Legend(), forms::kPreviewDrawing);
    ASSERT_TRUE(wakeups.Settle(canvas));
    EXPECT_NE(canvas.Legend().find("8x"), std::string::npos) << canvas.Legend();

    const auto rowsIn = [&](const SheetRect& view) { return canvas.Layout().RowsIn(view.top, view.height); };
    const auto [first, last] = rowsIn(top);
    EXPECT_EQ(first, 0u);
    EXPECT_GE(last, 4u);
    for (size_t row = first; row < last; ++row)
        EXPECT_TRUE(canvas.RowDrawn(row)) << row;
    EXPECT_LE(forms::PreviewDrawer::RowsDrawn() - before, 30u) << "far fewer rows drawn than picked";
    // The view's cells are painted, each a cell of the core's picture.
    std::size_t cellsPainted = 0;
    for (const forms::PreviewPiece& piece : canvas.Pieces())
        cellsPainted += piece.place.width == 64 ? 1 : 0;
    EXPECT_EQ(cellsPainted, 2 * (last - first));

    // Scrolled through to the end, a view at a time.
    const int height = canvas.Height();
    std::size_t most = 0;
    for (int y = 400; y < height; y += 400 * 37) {
        canvas.SetView({0, y, 456, 400});
        ASSERT_TRUE(wakeups.Settle(canvas)) << y;
        const auto [from, to] = rowsIn(canvas.View());
        for (size_t row = from; row < to; ++row)
            ASSERT_TRUE(canvas.RowDrawn(row)) << row;
        most = std::max(most, canvas.CachedBytes());
    }
    const SheetRect end{0, height - 400, 456, 400};
    canvas.SetView(end);
    ASSERT_TRUE(wakeups.Settle(canvas));
    EXPECT_TRUE(canvas.RowDrawn(1639));
    EXPECT_LE(most, bound + 2 * 192 * 6) << "the bound and the rows in view";
    EXPECT_FALSE(canvas.RowDrawn(0)) << "the first rows went to make room";

    // Back at the top: drawn again.
    canvas.SetView(top);
    EXPECT_TRUE(canvas.Drawing());
    ASSERT_TRUE(wakeups.Settle(canvas));
    EXPECT_TRUE(canvas.RowDrawn(0));
}

// A new radius or zoom draws the rows in view again; the rows of the one
// before, drawn meanwhile, never show under the new one.
TEST(PreviewCanvas, TheRadiusAndZoomShownAreTheOnesDrawn)
{
    GameFolder folder;
    folder.WriteJK(12);
    TPreviewForm preview(folder.JKPath(), TGame::JediKnight);
    preview.Pick(Every(preview));
    preview.SetZoom(PreviewZoom::X2);
    Wakeups wakeups;
    PreviewCanvas canvas(preview, wakeups.Callback());
    canvas.SetView({0, 0, 2000, 2000});
    for (const char* radius : {"40", "7", "3"})
        canvas.Update(preview.Request(radius, '.', 0, 0));
    ASSERT_TRUE(wakeups.Settle(canvas));
    const forms::PreviewSheet whole = preview.Render("3", '.');
    EXPECT_TRUE(canvas.Paint().pixels == Crop(*whole.sheet, canvas.View()).pixels);
    preview.SetZoom(PreviewZoom::X4);
    canvas.Update(preview.Request("3", '.', 0, 0));
    EXPECT_TRUE(canvas.Drawing()) << "4x is drawn anew";
    ASSERT_TRUE(wakeups.Settle(canvas));
    EXPECT_TRUE(canvas.Paint().pixels == Crop(*preview.Render("3", '.').sheet, canvas.View()).pixels);
}

// A window closed during a long drawing goes at once: its drawing ends on
// its own, never calls it, and a run can then have the container.
TEST(PreviewCanvas, ClosingDoesNotWaitAndIsNeverCalledBack)
{
    GameFolder folder;
    folder.WriteJK(12);
    bool calledAfterClose = false;
    bool closed = false;
    std::mutex mutex;
    {
        TPreviewForm preview(folder.JKPath(), TGame::JediKnight);
        preview.Pick(Every(preview));
        {
            PreviewCanvas canvas(preview, [&] {
                std::lock_guard<std::mutex> lock(mutex);
                calledAfterClose = calledAfterClose || closed;
            });
            canvas.SetView({0, 0, 4000, 4000});
            canvas.Update(preview.Request("60", '.', 0, 0));
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            closed = true;
        }
        // The form goes too, maybe before the drawing has ended.
    }
    forms::WaitForAbandonedDrawings();
    EXPECT_FALSE(calledAfterClose);

    // The run's exclusive hold of the container succeeds.
    Window window(folder, true, false);
    window.logic.GOButtonClick();
    EXPECT_TRUE(window.view.boxes.empty());
    EXPECT_EQ(window.view.caption, "Finished converting 12 MAT textures");
}

// The window opens inside the screen's work area, never below its minimum.
TEST(PreviewWindowPlace, OpensInsideTheScreen)
{
    using forms::ClientSize;
    struct Case {
        const char* name;
        ClientSize wanted, frame, area;
        ClientSize expected;
    };
    const ClientSize minimum{520, 300};
    const Case cases[] = {
        {"room enough", {740, 520}, {16, 39}, {1920, 1040}, {740, 520}},
        {"a Deck at 1.5x (853 x 533, its panel below)", {740, 520}, {10, 30}, {853, 493}, {740, 463}},
        {"a stored size wider than the screen", {3000, 500}, {16, 39}, {1280, 760}, {1264, 500}},
        {"a screen smaller than the minimum", {740, 520}, {16, 39}, {400, 280}, {520, 300}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(forms::FitOnScreen(c.wanted, c.frame, c.area, minimum), c.expected) << c.name;

    using Place = std::pair<int, int>;
    EXPECT_EQ(forms::KeepOnScreen(100, 50, {750, 500}, 0, 0, {853, 493}), (Place{100, 0}));
    EXPECT_EQ(forms::KeepOnScreen(-20, -5, {300, 200}, 0, 0, {853, 493}), (Place{0, 0}));
    EXPECT_EQ(forms::KeepOnScreen(900, 10, {300, 200}, 1280, 0, {853, 493}), (Place{1280, 10}));
    EXPECT_EQ(forms::KeepOnScreen(10, 10, {2000, 200}, 0, 0, {853, 493}), (Place{0, 10}))
        << "the title bar stays reachable";
}
