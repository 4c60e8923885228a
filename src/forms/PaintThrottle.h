#pragma once
// How often a run's progress reaches the screen. A container holds thousands
// of small entries, and painting the caption and bar for each one costs more
// than converting it (under Wine every paint is a trip to the X server); an
// eye follows a few dozen pictures a second at most.
#include <chrono>
#include <functional>

namespace texmend::forms {

using Clock = std::function<std::chrono::steady_clock::time_point()>;

// The steady clock, for the program; tests give one they move themselves.
Clock SteadyClock();

// Progress is painted (and the window's events handled) at most this often
// while a run goes on. With the run's own 50 ms keep-alive inside a large
// entry, Cancel is seen within this plus 50 ms.
inline constexpr std::chrono::milliseconds kProgressPaintInterval{30};

class PaintThrottle {
public:
    explicit PaintThrottle(Clock clock, std::chrono::milliseconds interval = kProgressPaintInterval);

    // Something new starts (a run): the next Due answers true.
    void Restart() { started_ = false; }
    // True when nothing was let through since Restart, or `interval` has
    // passed since the last time this answered true; a true is remembered.
    bool Due();

private:
    Clock clock_;
    std::chrono::milliseconds interval_;
    std::chrono::steady_clock::time_point last_{};
    bool started_ = false;
};

}  // namespace texmend::forms
