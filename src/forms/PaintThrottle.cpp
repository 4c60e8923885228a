#include "forms/PaintThrottle.h"

#include <utility>

namespace texmend::forms {

TClock SteadyClock()
{
    return [] { return std::chrono::steady_clock::now(); };
}

TPaintThrottle::TPaintThrottle(TClock clock, std::chrono::milliseconds interval)
    : Clock(clock ? std::move(clock) : SteadyClock()), Interval(interval)
{
}

bool TPaintThrottle::Due()
{
    const auto now = Clock();
    if (Started && now - Last < Interval)
        return false;
    Started = true;
    Last = now;
    return true;
}

}  // namespace texmend::forms
