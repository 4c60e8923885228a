// The progress line's layout at different widths.
#include <gtest/gtest.h>

#include "cli/ProgressBar.h"

namespace texmend::cli {
namespace {

using std::chrono::seconds;

struct LineCase {
    int32_t number, count;
    const char* name;
    long long elapsed;
    int columns;
    const char* line;
};

TEST(ProgressLine, FitsTheTerminal)
{
    const LineCase cases[] = {
        {57, 120, "mat\\01door.mat", 3, 80, "[#########-----------]  46%  57/120 0:03, 0:03 left mat\\01door.mat"},
        // Nothing done yet, or no time gone: no time left to tell.
        {1, 120, "mat\\01door.mat", 0, 80, "[--------------------]   0%   1/120 0:00, -:-- left mat\\01door.mat"},
        {2, 120, "mat\\01door.mat", 0, 80, "[--------------------]   0%   2/120 0:00, -:-- left mat\\01door.mat"},
        {120, 120, "sound\\hum.wav", 3725, 80, "[####################]  99% 120/120 1:02:05, 0:31 left sound\\hum.wav"},
        // Every entry done, while the run writes what is left.
        {121, 120, "sound\\hum.wav", 3725, 80, "[####################] 100% 120/120 1:02:05, 0:00 left sound\\hum.wav"},
        // Narrower terminals: a shorter bar, then none; the name keeps its end.
        {60, 120, "mat\\01door.mat", 59, 60, "[#####-----]  49%  60/120 0:59, 1:01 left mat\\01door.mat"},
        {60, 120, "3do\\mat\\longer\\name.mat", 59, 40, " 49%  60/120 0:59, 1:01 left ...ame.mat"},
        {60, 120, "3do\\mat\\longer\\name.mat", 59, 39, " 49%  60/120 0:59, 1:01 left ...me.mat"},
        {60, 120, "mat\\01door.mat", 59, 30, " 49%  60/120 0:59, 1:01 left"},
        {60, 120, "mat\\01door.mat", 59, 12, " 49%  60/12"},
        // Control characters never reach the terminal.
        {1, 2, "a\x1b[2Jb\r\n", 0, 80, "[##########----------]   0% 1/2 0:00, -:-- left a?[2Jb??"},
    };
    for (const LineCase& c : cases) {
        const std::string line = FormatProgressLine(c.number, c.count, c.name, seconds(c.elapsed), c.columns);
        EXPECT_EQ(line, c.line) << c.name << " at " << c.columns;
        EXPECT_LT(line.size(), size_t(c.columns)) << c.name << " at " << c.columns;
    }
}

}  // namespace
}  // namespace texmend::cli
