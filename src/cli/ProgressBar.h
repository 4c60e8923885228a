#pragma once
// The progress line texmend-cli draws on standard error while a run goes
// through a container: a bar, percentage, entry i of Count, elapsed time and
// time left, entry name.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace texmend::cli {

// Entry names as the container stores them, with control characters shown
// as '?' so that a name can never move the cursor or clear the screen.
std::string PrintableName(std::string_view name);

// "m:ss", or "h:mm:ss" from an hour on.
std::string FormatElapsed(std::chrono::seconds elapsed);

// One line, at most `columns` - 1 characters: the bar (dropped on narrow
// terminals), the share of entries done, `number` of `count` (number is
// 1-based; past `count` when every entry is done), the elapsed time and the
// time left at the pace so far, and the entry's name (its end kept, behind
// "...", when it does not fit).
std::string FormatProgressLine(int32_t number, int32_t count, std::string_view entryName, std::chrono::seconds elapsed,
                               int columns);

// Redraws the line in place (carriage return, no escape sequences) and wipes
// it when the run ends, so that what follows starts on a clean line. Does
// nothing when disabled (--quiet, or standard error is not a terminal).
class ProgressBar {
public:
    ProgressBar(bool enabled, int columns);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void Start();
    // Entry `index` (0-based) of `count` begins.
    void Entry(int32_t index, int32_t count, std::string_view entryName);
    // Every entry is done (the run writes what is left): 100%.
    void Complete();
    // Called while an entry is worked on: keeps the elapsed time current.
    void Tick();
    void Clear();

private:
    using Clock = std::chrono::steady_clock;
    void Draw();
    std::chrono::seconds Elapsed() const;

    bool enabled_;
    int columns_;
    Clock::time_point start_{};
    Clock::time_point lastDraw_{};
    std::chrono::seconds drawnElapsed_{-1};
    int32_t number_ = 0;
    int32_t count_ = 0;
    std::string name_;
    size_t drawnWidth_ = 0;
};

}  // namespace texmend::cli
