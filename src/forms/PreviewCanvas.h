#pragma once
// What the preview window's picture shows, free of any toolkit: the labelled
// sheet of the picked textures laid out at the zoom (PreviewLayout), of which
// only the part in view is drawn, a row of cells at a time on the drawing
// thread (PreviewDrawer), and kept within a memory bound. The window program
// says where the view is and paints the pieces it is handed; the sheet is
// never made as one picture, so any choice draws at any zoom.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "conversion/Preview.h"
#include "sheets/PreviewSheet.h"
#include "forms/PreviewDrawer.h"
#include "forms/Texmend_PreviewForm.h"
#include "imaging/RgbImage.h"

namespace texmend::forms {

// The most bytes of drawn cells a window keeps beyond those in view.
inline constexpr std::size_t kPreviewCacheBytes = std::size_t{48} << 20;
// The longest side of a sheet the windows lay out, in sheet pixels.
inline constexpr uint64_t kMaxPreviewSheetSide = uint64_t{1} << 30;

// A rectangle of the sheet, in sheet pixels.
struct SheetRect {
    int left = 0, top = 0, width = 0, height = 0;
};

// Where the labelled sheet's cells and labels lie (LayOutLabelledRows), and
// which of them meet a rectangle of it, found without going through them all.
class PreviewLayout {
public:
    PreviewLayout() = default;
    // Throws texmend::Error when a side would pass kMaxPreviewSheetSide.
    PreviewLayout(std::span<const SheetRowShape> rows, int scale);

    int Width() const { return places_.width; }
    int Height() const { return places_.height; }
    int Scale() const { return scale_; }
    std::size_t RowCount() const { return bands_.size(); }
    const std::vector<SheetCell>& Cells() const { return places_.cells; }
    const std::vector<SheetLabel>& Labels() const { return places_.labels; }

    // The rows whose cells or labels reach into the band [top, top + height),
    // as [first, last).
    std::pair<std::size_t, std::size_t> RowsIn(int top, int height) const;
    // Indices into Cells() and Labels() of those meeting `rect`, in order.
    std::vector<std::size_t> CellsIn(const SheetRect& rect) const;
    std::vector<std::size_t> LabelsIn(const SheetRect& rect) const;

private:
    struct Band {
        int top = 0, bottom = 0;
        std::size_t firstCell = 0, cellCount = 0, firstLabel = 0, labelCount = 0;
    };
    // Those of `places` (the cells or the labels) meeting `rect`; `range`
    // gives a row's first and count of them.
    template <typename Place, typename Range>
    std::vector<std::size_t> PlacesIn(const SheetRect& rect, const std::vector<Place>& places, Range range) const;
    LabelledSheetLayout places_;
    std::vector<Band> bands_;  // one per row, top to bottom
    int scale_ = 0;
};

// The factor "fit" draws `rows` at: the largest of 8, 4, 2 whose labelled
// sheet fits in roomWidth x roomHeight, else 1.
int FitScale(std::span<const SheetRowShape> rows, int roomWidth, int roomHeight);

// One thing to paint: `image` drawn over the rectangle, each of its pixels a
// block of (width / image width) x (height / image height) sheet pixels,
// nearest-neighbour at any device scale.
struct PreviewPiece {
    SheetRect place;
    const RgbImage* image = nullptr;
};

class PreviewCanvas {
public:
    // `wake` is called on the drawing thread when cells are drawn: the
    // window posts itself a message and calls TakeDrawn there.
    PreviewCanvas(TPreviewForm& form, std::function<void()> wake, std::size_t cacheBytes = kPreviewCacheBytes);

    // The sheet of `request` (TPreviewForm::Request): laid out again, and
    // its cells in view asked for. A radius the run refuses, nothing picked
    // or a sheet too large gives a message in place of the sheet.
    void Update(const PreviewRequest& request);
    // The part of the sheet in view (the picture's room at its scroll
    // position): the cells there not yet drawn are asked for, then those a
    // view above and below.
    void SetView(const SheetRect& view);
    const SheetRect& View() const { return view_; }
    // Takes what the drawing thread has drawn; true when the picture shown
    // changed (a cell in view came, or a message took the sheet's place).
    bool TakeDrawn();

    // "" while there is a sheet; else what is shown in its place.
    const std::string& Message() const { return message_; }
    bool HasSheet() const { return message_.empty(); }
    int Width() const { return layout_.Width(); }
    int Height() const { return layout_.Height(); }
    // The factor the sheet is drawn at (what "fit" chose); 0 with a message.
    int Scale() const { return HasSheet() ? layout_.Scale() : 0; }
    // The line under the picture: kPreviewDrawing while a cell in view is
    // not drawn yet, else what the rows and columns are; "" with a message.
    std::string Legend() const;
    // True while a cell in view is not drawn yet.
    bool Drawing() const;

    // What to paint of the view on the sheet's background
    // (kLabelledBackground): its labels, and its cells drawn so far. Valid
    // until the canvas is next changed.
    std::vector<PreviewPiece> Pieces();
    // The view as painted at one screen pixel per sheet pixel (tests).
    RgbImage Paint();

    const PreviewLayout& Layout() const { return layout_; }
    // The rows in view, as [first, last).
    std::pair<std::size_t, std::size_t> RowsInView() const { return layout_.RowsIn(view_.top, view_.height); }
    // Whether row `row` of the sheet is drawn and held.
    bool RowDrawn(std::size_t row) const;
    // The bytes of drawn cells held now.
    std::size_t CachedBytes() const { return cachedBytes_; }

private:
    struct Entry {
        std::vector<RgbImage> cells;
        std::size_t bytes = 0;
        uint64_t used = 0;  // the view it was last in (or asked ahead for)
    };
    void AskForView();
    void Evict();
    static std::size_t RowBytes(const PreviewCandidate& material, std::size_t columns);

    TPreviewForm& form_;
    std::size_t cacheBytes_;
    std::vector<PreviewRowKey> rows_;  // the sheet's rows
    PreviewLayout layout_;
    std::string message_;
    std::string legend_;
    SheetRect view_;
    std::map<PreviewRowKey, Entry> cache_;
    std::size_t cachedBytes_ = 0;
    uint64_t tick_ = 1;
    std::map<std::size_t, RgbImage> labels_;  // by index into the layout's labels, those in view
    PreviewDrawer drawer_;                    // last: its thread may call `wake` until it goes
};

}  // namespace texmend::forms
