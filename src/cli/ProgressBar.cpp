#include "cli/ProgressBar.h"

#include <cstdio>

namespace texmend::cli {

namespace {

// Drawing every entry of a container of thousands of small entries would
// cost more than the run; a few frames a second are plenty.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

std::string TwoDigits(long long value)
{
    return (value < 10 ? "0" : "") + std::to_string(value);
}

}  // namespace

std::string PrintableName(std::string_view name)
{
    std::string out(name);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            c = '?';
    }
    return out;
}

std::string FormatElapsed(std::chrono::seconds elapsed)
{
    const long long total = elapsed.count() < 0 ? 0 : elapsed.count();
    const long long hours = total / 3600, minutes = (total / 60) % 60, seconds = total % 60;
    if (hours > 0)
        return std::to_string(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds);
    return std::to_string(minutes) + ":" + TwoDigits(seconds);
}

std::string FormatProgressLine(int32_t number, int32_t count, std::string_view entryName, std::chrono::seconds elapsed,
                               int columns)
{
    // The last column is left free: writing into it makes some terminals wrap.
    const size_t width = columns > 1 ? size_t(columns - 1) : 0;

    // Past the last entry: every entry is done.
    const bool complete = number > count;
    if (complete)
        number = count;
    const std::string countText = std::to_string(count);
    std::string numberText = std::to_string(number);
    if (numberText.size() < countText.size())
        numberText.insert(0, countText.size() - numberText.size(), ' ');

    std::string line;
    const size_t barWidth = width >= 60 ? 20 : (width >= 40 ? 10 : 0);
    if (barWidth > 0) {
        const size_t filled =
            count > 0 && number > 0 ? size_t(int64_t(number) * int64_t(barWidth) / int64_t(count)) : 0;
        line += "[" + std::string(filled < barWidth ? filled : barWidth, '#') +
                std::string(filled < barWidth ? barWidth - filled : 0, '-') + "] ";
    }
    // Entries before this one are done; time left is told once there is
    // something to tell it from.
    const int64_t done = complete ? int64_t(count) : number > 0 ? int64_t(number) - 1 : 0;
    const int64_t percent = count > 0 ? done * 100 / int64_t(count) : 0;
    std::string left = "-:--";
    if (done > 0 && elapsed.count() > 0 && count > 0)
        left = FormatElapsed(std::chrono::seconds(elapsed.count() * (int64_t(count) - done) / done));
    line += (percent < 10 ? "  " : (percent < 100 ? " " : "")) + std::to_string(percent) + "% " + numberText + "/" +
            countText + " " + FormatElapsed(elapsed) + ", " + left + " left";
    if (line.size() >= width)
        return line.substr(0, width);

    const std::string name = PrintableName(entryName);
    const size_t room = width - line.size() - 1;  // one blank before the name
    if (name.size() <= room)
        return line + " " + name;
    if (room > 3)
        return line + " ..." + name.substr(name.size() - (room - 3));
    return line;
}

ProgressBar::ProgressBar(bool enabled, int columns) : enabled_(enabled), columns_(columns)
{
}

ProgressBar::~ProgressBar()
{
    Clear();
}

void ProgressBar::Start()
{
    start_ = Clock::now();
    lastDraw_ = start_ - kRedrawInterval;
}

void ProgressBar::Entry(int32_t index, int32_t count, std::string_view entryName)
{
    number_ = index + 1;
    count_ = count;
    name_ = std::string(entryName);
    // The first and the last entry are always shown.
    if (index == 0 || number_ == count || Clock::now() - lastDraw_ >= kRedrawInterval)
        Draw();
}

void ProgressBar::Complete()
{
    if (count_ == 0)
        return;
    number_ = count_ + 1;
    Draw();
}

void ProgressBar::Tick()
{
    if (number_ > 0 && Elapsed() != drawnElapsed_)
        Draw();
}

void ProgressBar::Clear()
{
    if (!enabled_ || drawnWidth_ == 0)
        return;
    std::fprintf(stderr, "\r%s\r", std::string(drawnWidth_, ' ').c_str());
    std::fflush(stderr);
    drawnWidth_ = 0;
}

std::chrono::seconds ProgressBar::Elapsed() const
{
    return std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start_);
}

void ProgressBar::Draw()
{
    if (!enabled_)
        return;
    lastDraw_ = Clock::now();
    drawnElapsed_ = Elapsed();
    std::string line = FormatProgressLine(number_, count_, name_, drawnElapsed_, columns_);
    const size_t width = line.size();
    // Blanks over what is left of a longer previous line.
    if (width < drawnWidth_)
        line.append(drawnWidth_ - width, ' ');
    std::fprintf(stderr, "\r%s", line.c_str());
    std::fflush(stderr);
    drawnWidth_ = line.size();
}

}  // namespace texmend::cli
