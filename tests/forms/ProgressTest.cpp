// How a run's progress reaches the window: every entry is a moment of the
// run, but the caption and bar are painted (and events handled) at most
// every kProgressPaintInterval, always with the last entry, and the end of a
// run, finished or failed, is always shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "forms/FormTexts.h"
#include "forms/PaintThrottle.h"
#include "FormsTestSupport.h"

using namespace texmend;
using namespace texmend::formstest;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

namespace {

// A clock the test moves: each reading adds `step` to the time.
struct SteppedClock {
    milliseconds step{0};
    Clock::time_point now{};
    int readings = 0;
    forms::Clock Reader()
    {
        return [this] {
            ++readings;
            now += step;
            return now;
        };
    }
};

std::string ProgressText(int index, int count)
{
    return "Jedi Knight - processing file " + std::to_string(index) + " of " + std::to_string(count);
}

std::vector<std::string> Captions(const FakeMainView& view)
{
    std::vector<std::string> captions;
    for (const ProgressStep& step : view.steps)
        captions.push_back(step.caption);
    return captions;
}

}  // namespace

TEST(PaintThrottle, LetsThroughOncePerInterval)
{
    Clock::time_point now{};
    forms::PaintThrottle throttle([&] { return now; }, milliseconds(30));
    struct Moment {
        int at;  // ms
        bool due;
    };
    // The first moment always; then once 30 ms have passed since the last one let through.
    const Moment moments[] = {{0, true}, {0, false}, {29, false}, {30, true}, {45, false}, {59, false}, {61, true}};
    for (const Moment& moment : moments) {
        now = Clock::time_point{} + milliseconds(moment.at);
        EXPECT_EQ(throttle.Due(), moment.due) << "at " << moment.at << " ms";
    }
    // A new run is shown at once.
    throttle.Restart();
    EXPECT_TRUE(throttle.Due());
    EXPECT_FALSE(throttle.Due());
}

// With time standing still, a run shows its first and its last entry only,
// handles events only then, and still ends on the finished caption with an
// empty bar.
TEST(Progress, AStillClockShowsFirstAndLastEntry)
{
    GameFolder folder;
    folder.WriteJK(6);
    const int count = EntryCount(folder.JKPath());
    ASSERT_GT(count, 3);
    SteppedClock clock;
    forms::MainFormServices services = folder.Services(true, false);
    services.now = clock.Reader();
    Window window(std::move(services));
    window.logic.GOButtonClick();

    EXPECT_TRUE(window.view.boxes.empty());
    const std::vector<std::string> expected = {ProgressText(1, count), ProgressText(count, count),
                                               "Finished converting 6 MAT textures"};
    EXPECT_EQ(Captions(window.view), expected);
    EXPECT_EQ(window.view.steps[1].position, count);
    EXPECT_EQ(window.view.progressPosition, 0);
    // Once for the first entry, once for the last.
    EXPECT_EQ(window.view.eventsProcessed, 2);
}

// A clock moving 10 ms per reading: every third entry is shown (30 ms
// apart), the last one too, and the position always matches the caption.
TEST(Progress, ShownAtThePaceOfTheClock)
{
    GameFolder folder;
    folder.WriteJK(12);
    const int count = EntryCount(folder.JKPath());
    SteppedClock clock{milliseconds(10)};
    forms::MainFormServices services = folder.Services(true, false);
    services.now = clock.Reader();
    Window window(std::move(services));
    window.logic.GOButtonClick();

    std::vector<ProgressStep> expected;
    for (int i = 1; i <= count; i += 3)
        expected.push_back({ProgressText(i, count), i, count, true});
    if (expected.back().position != count)
        expected.push_back({ProgressText(count, count), count, count, true});
    expected.push_back({"Finished converting 12 MAT textures", 0, count, false});
    EXPECT_EQ(window.view.steps, expected);
}

// Cancel is seen at the next moment let through, and a Cancel seen ends the
// run as before.
TEST(Progress, CancelIsSeenWhenEventsAreHandled)
{
    GameFolder folder;
    const auto jk = folder.WriteJK(12);
    SteppedClock clock{milliseconds(10)};
    forms::MainFormServices services = folder.Services(true, false);
    services.now = clock.Reader();
    Window window(std::move(services));
    window.view.duringEvents = [&] {
        if (window.view.progressPosition >= 4)
            window.logic.CancelButtonClick();
    };
    window.logic.GOButtonClick();
    EXPECT_EQ(window.view.caption, forms::kCancelledCaption);
    EXPECT_EQ(window.view.progressPosition, 0);
    EXPECT_EQ(ReadBytes(folder.JKPath()), jk);
    EXPECT_TRUE(NoTemporaryLeft(folder.JKPath()));
}

// A run that ends with an error says so in the caption and empties the bar, whether it failed before its first
// entry or after it had started counting them.
TEST(Progress, FailedRunSaysSo)
{
    struct Case {
        const char* name;
        void (*Break)(std::vector<uint8_t>&);
    };
    const Case cases[] = {
        {"directory past the end", [](std::vector<uint8_t>& bytes) { bytes.resize(bytes.size() - 40); }},
        {"level 0's colormap missing",
         [](std::vector<uint8_t>& bytes) {
             const std::string name = "dflt.cmp";
             const auto found = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
             ASSERT_NE(found, bytes.end());
             found[3] = 'x';
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder folder;
        std::vector<uint8_t> broken = MakeGameContainer(TGame::JediKnight, 6);
        c.Break(broken);
        WriteBytes(folder.JKPath(), broken);
        Window window(folder, true, false);
        window.logic.GOButtonClick();

        ASSERT_EQ(window.view.boxes.size(), 1u);
        EXPECT_EQ(window.view.boxes[0].kind, BoxKind::Error);
        EXPECT_EQ(window.view.caption, forms::kRunFailedCaption);
        EXPECT_EQ(window.view.progressPosition, 0);
        EXPECT_FALSE(window.logic.FBusy);
        EXPECT_EQ(ReadBytes(folder.JKPath()), broken);
    }
}
