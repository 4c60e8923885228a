#pragma once
// What the two window benchmarks share of the preview's figures: the rows a
// scroll through the sheet found drawn, and the line each zoom's figures
// are printed as, its goals judged.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "forms/PreviewCanvas.h"

namespace texmend::bench {

// Adds the rows in view that are drawn.
inline void NoteRowsDrawn(const forms::PreviewCanvas& canvas, std::set<std::size_t>& rows)
{
    const auto [first, last] = canvas.RowsInView();
    for (std::size_t row = first; row < last; ++row) {
        if (canvas.RowDrawn(row))
            rows.insert(row);
    }
}

struct PreviewFigures {
    const char* zoom = "";
    double firstPicture = 0;              // seconds
    double firstGoal = 0;                 // seconds
    std::vector<double> answered, drawn;  // seconds, a keystroke each
    int views = 0;                        // scrolled through
    double peakMegabytes = 0;
};

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// One line, beginning "preview" (scripts/bench shows these); only for a
// picture whose every picked texture was drawn.
inline void PrintPreviewFigures(const forms::PreviewCanvas& canvas, int picked, const PreviewFigures& f)
{
    const auto verdict = [](bool met) { return met ? "met" : "NOT MET"; };
    const double worst = f.answered.empty() ? 0.0 : *std::max_element(f.answered.begin(), f.answered.end());
    std::printf(
        "preview, all %d textures picked, %s (drawn at %dx, %d x %d sheet pixels, %d views scrolled through, "
        "every texture drawn): first visible picture %.3f s (goal %g s: %s); a keystroke answered in %.1f ms "
        "(median; worst %.1f ms of %zu; goal 50 ms: %s), its picture in %.3f s (median); peak memory %.0f MB "
        "(goal 256 MB: %s)\n",
        picked, f.zoom, canvas.Scale(), canvas.Width(), canvas.Height(), f.views, f.firstPicture, f.firstGoal,
        verdict(f.firstPicture <= f.firstGoal), 1000 * Median(f.answered), 1000 * worst, f.answered.size(),
        verdict(worst <= 0.050), Median(f.drawn), f.peakMegabytes, verdict(f.peakMegabytes < 256));
    std::fflush(stdout);
}

}  // namespace texmend::bench
