// The preview's sheets drawn away from the window's thread: the newest
// request's picture is the one handed over, an overtaken drawing stops
// between textures, and a window that goes never hears from its drawing.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "forms/FormTexts.h"
#include "forms/PreviewDrawer.h"
#include "FormsTestSupport.h"

using namespace texmend;
using namespace texmend::formstest;
using forms::PreviewDrawer;
using forms::PreviewSheet;
using forms::TPreviewForm;

namespace {

// Counts the drawer's wake-ups; waits for them as a window's loop would.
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
    // The picture of the newest request once it is handed over; every wake-up
    // before it must hand over nothing (an older request's picture).
    std::optional<PreviewSheet> Wait(PreviewDrawer& drawer)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                if (!changed.wait_until(lock, deadline, [&] { return count > seen; }))
                    return std::nullopt;
                seen = count;
            }
            if (std::optional<PreviewSheet> picture = drawer.TakePicture())
                return picture;
        }
    }
};

bool SameSheet(const PreviewSheet& a, const PreviewSheet& b)
{
    return a.sheet.has_value() == b.sheet.has_value() && a.message == b.message && a.legend == b.legend &&
           (!a.sheet || (a.sheet->width == b.sheet->width && a.sheet->pixels == b.sheet->pixels));
}

}  // namespace

// Between textures the drawing asks whether it was overtaken; once it is,
// no further texture is read and nothing is given.
TEST(PreviewDrawing, StopsBetweenTexturesOnceOvertaken)
{
    GameFolder folder;
    folder.WriteJK(6);
    TPreviewForm preview(folder.JKPath(), TGame::JediKnight);
    std::vector<size_t> all(preview.Materials().size());
    std::iota(all.begin(), all.end(), size_t(0));
    for (int after : {0, 1, 3}) {
        SCOPED_TRACE(after);
        int asked = 0;
        forms::PreviewRequest request;
        request.radiusText = "2";
        request.picked = all;
        const auto picture = forms::DrawPreview(*preview.Source(), request, [&] { return asked++ >= after; });
        EXPECT_FALSE(picture.has_value());
        EXPECT_EQ(asked, after + 1) << "asked once per texture started, and no more once overtaken";
    }
    // Never overtaken: the same sheet Render gives.
    preview.Pick(all);
    const auto whole = forms::DrawPreview(*preview.Source(), preview.Request("2", '.', 0, 0), [] { return false; });
    ASSERT_TRUE(whole.has_value());
    EXPECT_TRUE(SameSheet(*whole, preview.Render("2", '.')));
}

// Requests made one after the other faster than they are drawn: only the
// newest one's picture is ever handed over, and it is Render's.
TEST(PreviewDrawing, TheNewestRequestWins)
{
    GameFolder folder;
    folder.WriteJK(12);
    TPreviewForm preview(folder.JKPath(), TGame::JediKnight);
    std::vector<size_t> all(preview.Materials().size());
    std::iota(all.begin(), all.end(), size_t(0));
    preview.Pick(all);
    Wakeups wakeups;
    PreviewDrawer drawer(preview, wakeups.Callback());
    EXPECT_FALSE(drawer.Drawing());

    // Radius, then radius again, then the choice: each overtakes the last.
    drawer.Request("40", '.');
    drawer.Request("7", '.');
    preview.Pick({1, 4});
    const uint64_t newest = drawer.Request("3", '.');
    EXPECT_EQ(newest, 3u);
    EXPECT_TRUE(drawer.Drawing());
    const std::optional<PreviewSheet> picture = wakeups.Wait(drawer);
    ASSERT_TRUE(picture.has_value()) << "no picture within 30 s";
    EXPECT_TRUE(SameSheet(*picture, preview.Render("3", '.')));
    EXPECT_FALSE(drawer.Drawing());
    EXPECT_FALSE(drawer.TakePicture().has_value()) << "handed over once";

    // A message is a picture too.
    drawer.Request("abc", '.');
    const std::optional<PreviewSheet> refused = wakeups.Wait(drawer);
    ASSERT_TRUE(refused.has_value());
    EXPECT_FALSE(refused->sheet.has_value());
    EXPECT_EQ(refused->message, kRadiusNotANumber);
}

// A window closed during a long drawing goes at once: its drawing ends on
// its own, never calls it, and a run can then have the container.
TEST(PreviewDrawing, ClosingDoesNotWaitAndIsNeverCalledBack)
{
    GameFolder folder;
    folder.WriteJK(12);
    bool calledAfterClose = false;
    bool closed = false;
    std::mutex mutex;
    {
        TPreviewForm preview(folder.JKPath(), TGame::JediKnight);
        std::vector<size_t> all(preview.Materials().size());
        std::iota(all.begin(), all.end(), size_t(0));
        preview.Pick(all);
        {
            PreviewDrawer drawer(preview, [&] {
                std::lock_guard<std::mutex> lock(mutex);
                calledAfterClose = calledAfterClose || closed;
            });
            drawer.Request("60", '.');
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
