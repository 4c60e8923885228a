/*
 * Due answers true at most once per interval, reading time from the given clock, or from
 * SteadyClock when none is given.
 */
#include "forms/PaintThrottle.h"

#include <utility>

namespace texmend::forms {

Clock SteadyClock()
{
    return [] { return std::chrono::steady_clock::now(); };
}

PaintThrottle::PaintThrottle(Clock clock, std::chrono::milliseconds interval)
    : clock_(clock ? std::move(clock) : SteadyClock()), interval_(interval)
{
}

bool PaintThrottle::Due()
{
    const auto now = clock_();
    if (started_ && now - last_ < interval_)
        return false;
    started_ = true;
    last_ = now;
    return true;
}

}  // namespace texmend::forms
