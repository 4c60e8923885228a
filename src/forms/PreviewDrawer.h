#pragma once
// Draws the preview's cells on a thread of their own, so that typing a
// radius, scrolling, picking textures or closing the window is answered at
// once however many textures are picked. The window asks for the rows it
// needs, those in view first; each new ask replaces the one before (the row
// being drawn is finished, which is one texture's work), and what is drawn
// is handed back row by row.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "imaging/RgbImage.h"

namespace texmend::forms {

class PreviewSource;

// One row of cells: a material (an index into the source's Materials()),
// whether it is drawn as kept (unchanged at the radius), the radius, and the
// factor its checkerboard is drawn for.
struct PreviewRowKey {
    std::size_t material = 0;
    bool kept = false;
    float radius = 0;
    int scale = 1;

    bool operator==(const PreviewRowKey& other) const { return Tie() == other.Tie(); }
    bool operator<(const PreviewRowKey& other) const { return Tie() < other.Tie(); }

private:
    std::tuple<std::size_t, bool, float, int> Tie() const { return {material, kept, radius, scale}; }
};

// A row as drawn: its pictures column by column ("now", then the radius),
// each at one pixel per texture pixel with the checkerboard of its scale
// (CellPicture), or why the material could not be drawn.
struct DrawnRow {
    PreviewRowKey key;
    std::vector<RgbImage> cells;
    std::string error;  // set instead of cells
};

class PreviewDrawer {
public:
    // `ready` is called on the drawing thread when a row is drawn: the window
    // wakes its own thread there (posts itself a message) and calls
    // TakeDrawn. It is never called once the destructor has returned.
    PreviewDrawer(std::shared_ptr<PreviewSource> source, std::function<void()> ready);
    // Abandons the rows asked for without waiting: the thread ends after the
    // row it is on, on its own (WaitForAbandonedDrawings waits for that).
    ~PreviewDrawer();
    PreviewDrawer(const PreviewDrawer&) = delete;
    PreviewDrawer& operator=(const PreviewDrawer&) = delete;

    // The rows wanted, the most wanted first, in place of those asked before.
    void Ask(std::vector<PreviewRowKey> rows);
    // The rows drawn since the last call, in the order they were drawn.
    std::vector<DrawnRow> TakeDrawn();

    // How many rows have been drawn so far, in all windows (tests).
    static uint64_t RowsDrawn();

private:
    struct State;
    std::shared_ptr<State> state_;
};

// Waits until every drawing thread of a closed preview window has ended:
// they read the container, which a run or a restore must hold alone.
void WaitForAbandonedDrawings();

}  // namespace texmend::forms
