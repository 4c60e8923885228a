/*
 * Lays out the picked textures' labelled sheet and keeps a byte-bounded cache of drawn rows for
 * the part in view. Update parses the request, makes one row key per pick and a PreviewLayout
 * whose per-row bands let RowsIn find rows by binary search. AskForView asks PreviewDrawer for
 * uncached rows in view, then a view's height below and above, and draws the visible labels
 * itself. TakeDrawn moves finished rows into the cache, each stamped with the tick of the view it
 * served, and Evict drops the longest-unseen rows beyond the bound. Pieces and Paint read labels
 * and cached cells back for the view.
 */
#include "forms/PreviewCanvas.h"

#include <algorithm>
#include <exception>
#include <set>
#include <sstream>

#include "common/Errors.h"
#include "forms/FormTexts.h"

namespace texmend::forms {

namespace {

// Half-open overlap test, so a place that only touches the rectangle does not meet it: a rect at
// left 0, width 10 and a place at left 10 give 10 < 10, false.
bool Meets(const SheetRect& rect, int left, int top, int width, int height)
{
    return left < rect.left + rect.width && rect.left < left + width && top < rect.top + rect.height &&
           rect.top < top + height;
}

}  // namespace

// Each band records its row's slice of cells and labels and the height they cover, so lookups
// search rows instead of scanning every place.
PreviewLayout::PreviewLayout(std::span<const SheetRowShape> rows, int scale)
    : places_(LayOutLabelledRows(rows, scale, kMaxPreviewSheetSide, UINT64_MAX)), bands_(rows.size()), scale_(scale)
{
    // The layout lists each row's cells and labels together, row by row.
    for (std::size_t i = 0; i < bands_.size(); ++i) {
        // A row with no cells or labels keeps an empty slice that starts at the end.
        bands_[i].firstCell = places_.cells.size();
        bands_[i].firstLabel = places_.labels.size();
    }
    for (std::size_t i = places_.cells.size(); i-- > 0;) {
        // Walking backwards leaves firstCell at the row's lowest index; the counts assume a row's
        // cells are contiguous, as the layout lists them.
        Band& band = bands_[places_.cells[i].row];
        band.firstCell = i;
        ++band.cellCount;
    }
    for (std::size_t i = places_.labels.size(); i-- > 0;) {
        Band& band = bands_[places_.labels[i].row];
        band.firstLabel = i;
        ++band.labelCount;
    }
    for (Band& band : bands_) {
        // A band runs from the highest top to the lowest bottom of its labels and cells; a row
        // with none keeps top at the sheet height and bottom 0.
        band.top = places_.height;
        band.bottom = 0;
        for (std::size_t i = band.firstLabel; i < band.firstLabel + band.labelCount; ++i) {
            band.top = std::min(band.top, places_.labels[i].y);
            band.bottom = std::max(band.bottom, places_.labels[i].y + places_.labels[i].height);
        }
        for (std::size_t i = band.firstCell; i < band.firstCell + band.cellCount; ++i) {
            band.top = std::min(band.top, places_.cells[i].y);
            band.bottom = std::max(band.bottom, places_.cells[i].y + places_.cells[i].height);
        }
    }
}

// First is the first row whose bottom passes top, last the first after it whose top reaches top +
// height, summed in 64 bits so it cannot overflow int. With bands [0,100), [100,200), [200,300),
// RowsIn(150, 100) gives [1, 3).
std::pair<std::size_t, std::size_t> PreviewLayout::RowsIn(int top, int height) const
{
    // Rows go down the sheet without overlapping: their tops and bottoms both rise.
    const auto first =
        std::partition_point(bands_.begin(), bands_.end(), [top](const Band& band) { return band.bottom <= top; });
    const auto last = std::partition_point(first, bands_.end(),
                                           [end = int64_t{top} + height](const Band& band) { return band.top < end; });
    return {static_cast<std::size_t>(first - bands_.begin()), static_cast<std::size_t>(last - bands_.begin())};
}

template <typename Place, typename Range>
std::vector<std::size_t> PreviewLayout::PlacesIn(const SheetRect& rect, const std::vector<Place>& places,
                                                 Range range) const
{
    std::vector<std::size_t> found;
    // Only places in the rows found are tested exactly; indices come out ascending because rows
    // and their slices are in order.
    const auto [first, last] = RowsIn(rect.top, rect.height);
    for (std::size_t row = first; row < last; ++row) {
        const auto [from, count] = range(bands_[row]);
        for (std::size_t i = from; i < from + count; ++i) {
            const Place& place = places[i];
            if (Meets(rect, place.x, place.y, place.width, place.height))
                found.push_back(i);
        }
    }
    return found;
}

std::vector<std::size_t> PreviewLayout::CellsIn(const SheetRect& rect) const
{
    return PlacesIn(rect, places_.cells, [](const Band& band) { return std::pair(band.firstCell, band.cellCount); });
}

std::vector<std::size_t> PreviewLayout::LabelsIn(const SheetRect& rect) const
{
    return PlacesIn(rect, places_.labels, [](const Band& band) { return std::pair(band.firstLabel, band.labelCount); });
}

int FitScale(std::span<const SheetRowShape> rows, int roomWidth, int roomHeight)
{
    // The larger room side is the layout's side limit, so a sheet bigger than the room throws and
    // counts as not fitting; scale 1 is returned without a check.
    for (int scale : {8, 4, 2}) {
        try {
            const LabelledSheetLayout layout =
                LayOutLabelledRows(rows, scale, uint64_t(std::max({roomWidth, roomHeight, 0})), UINT64_MAX);
            if (layout.width <= roomWidth && layout.height <= roomHeight)
                return scale;
        } catch (const Error&) {
            // Larger than the room: it does not fit.
        }
    }
    return 1;
}

PreviewCanvas::PreviewCanvas(TPreviewForm& form, std::function<void()> wake, std::size_t cacheBytes)
    : form_(form), cacheBytes_(cacheBytes), drawer_(form.Source(), std::move(wake))
{
}

void PreviewCanvas::Update(const PreviewRequest& request)
{
    // Everything of the previous sheet but the cache is dropped first, so a refusal leaves no
    // stale rows, labels or legend, and kept rows with unchanged keys are not drawn again.
    rows_.clear();
    labels_.clear();
    layout_ = PreviewLayout();
    legend_.clear();
    message_.clear();
    const std::optional<float> radius = ParseRadiusText(request.radiusText, request.decimalSeparator);
    // A refused radius wins over an empty pick.
    if (const char* refusal = RadiusRefusal(radius)) {
        message_ = refusal;
    } else if (request.picked.empty()) {
        message_ = kPreviewNothingPicked;
    } else {
        try {
            const float radii[] = {*radius};
            std::vector<SheetRowShape> shapes;
            shapes.reserve(request.picked.size());
            for (std::size_t i = 0; i < request.picked.size(); ++i) {
                // A kept list shorter than the picks counts the remaining picks as not kept.
                const bool kept = i < request.kept.size() && request.kept[i];
                shapes.push_back(ShapeOf(form_.Materials().at(request.picked[i]), radii, kept));
                // The scale is filled in afterwards, because Fit needs every shape before it can
                // choose.
                rows_.push_back({request.picked[i], kept, *radius, 0});
            }
            const int scale = request.zoom == PreviewZoom::Fit ? FitScale(shapes, request.roomWidth, request.roomHeight)
                                                               : ZoomFactor(request.zoom);
            for (PreviewRowKey& row : rows_)
                row.scale = scale;
            layout_ = PreviewLayout(shapes, scale);
            std::ostringstream legend;
            // Radius 1.5 at scale 4 ends the legend with "radius 1.5. Zoom 4x.".
            legend << kPreviewLegendBefore << *radius << '.' << kPreviewLegendZoom << scale << "x.";
            legend_ = legend.str();
        } catch (const std::exception& error) {
            // A throw from at(), FitScale or the layout, such as a sheet too large, becomes the
            // message.
            message_ = error.what();
        }
    }
    if (!message_.empty()) {
        // A throw part way can leave some rows pushed; clearing them keeps rows_ and layout_ empty
        // whenever there is a message.
        rows_.clear();
        layout_ = PreviewLayout();
    }
    AskForView();
}

void PreviewCanvas::SetView(const SheetRect& view)
{
    view_ = view;
    AskForView();
}

std::size_t PreviewCanvas::RowBytes(const PreviewCandidate& material, std::size_t columns)
{
    return 3 * std::size_t(std::max(material.width, 0)) * std::size_t(std::max(material.height, 0)) * columns;
}

void PreviewCanvas::AskForView()
{
    // Each call starts a new tick; only rows stamped with it are spared by Evict.
    ++tick_;
    if (!HasSheet()) {
        drawer_.Ask({});
        return;
    }
    std::vector<PreviewRowKey> wanted;
    std::set<PreviewRowKey> seen;
    // A cached row only has its stamp refreshed; an uncached key is asked for once even when
    // several rows share it.
    const auto want = [&](std::size_t row) {
        const PreviewRowKey& key = rows_[row];
        if (const auto found = cache_.find(key); found != cache_.end()) {
            found->second.used = tick_;
        } else if (seen.insert(key).second) {
            wanted.push_back(key);
        }
    };
    const auto [first, last] = RowsInView();
    for (std::size_t row = first; row < last; ++row)
        want(row);
    // Then a view's height below and above, as far as the memory allows,
    // so that scrolling on finds them drawn.
    const auto [belowFirst, belowLast] = layout_.RowsIn(view_.top + view_.height, view_.height);
    const auto [aboveFirst, aboveLast] = layout_.RowsIn(std::max(0, view_.top - view_.height), view_.height);
    std::size_t ahead = 0;
    const std::size_t columns = 2;  // "now" and the radius
    // Rows ahead are limited to half the cache bound, each counted as two columns at 3 bytes a
    // pixel, cached or not: a 256 x 256 texture counts 3 x 256 x 256 x 2 = 393216 bytes, so a 48
    // MiB bound allows about 64 such rows.
    for (std::size_t row = belowFirst; row < belowLast && ahead < cacheBytes_ / 2; ++row) {
        want(row);
        ahead += RowBytes(form_.Materials().at(rows_[row].material), columns);
    }
    // Above is walked upward from the row next to the view, so the nearest rows are asked for
    // before the budget runs out.
    for (std::size_t row = aboveLast; row-- > aboveFirst && ahead < cacheBytes_ / 2;) {
        want(row);
        ahead += RowBytes(form_.Materials().at(rows_[row].material), columns);
    }
    drawer_.Ask(std::move(wanted));

    // The labels in view, drawn here: a line of text is quicker to draw than to ask for.
    std::map<std::size_t, RgbImage> labels;
    // Labels already drawn are moved over; those no longer in view go with the old map.
    for (std::size_t i : layout_.LabelsIn(view_)) {
        if (auto found = labels_.find(i); found != labels_.end()) {
            labels.emplace(i, std::move(found->second));
            continue;
        }
        const SheetLabel& label = layout_.Labels()[i];
        const PreviewRowKey& key = rows_[label.row];
        const float radii[] = {key.radius};
        const std::string text = label.heading ? RowLabel(form_.Materials().at(key.material).name, key.kept)
                                               : ColumnLabel(label.column, radii);
        labels.emplace(i, LabelPicture(text));
    }
    labels_ = std::move(labels);
}

bool PreviewCanvas::TakeDrawn()
{
    std::vector<DrawnRow> drawn = drawer_.TakeDrawn();
    if (drawn.empty())
        return false;
    std::set<PreviewRowKey> inView;
    // Keys in view are gathered first: a drawn row is a change only if it is shown.
    const auto [first, last] = RowsInView();
    for (std::size_t row = first; row < last && row < rows_.size(); ++row)
        inView.insert(rows_[row]);
    bool changed = false;
    for (DrawnRow& row : drawn) {
        if (!row.error.empty()) {
            // Only a row of the sheet shown can take its place.
            if (HasSheet() && std::find(rows_.begin(), rows_.end(), row.key) != rows_.end()) {
                message_ = row.error;
                rows_.clear();
                labels_.clear();
                layout_ = PreviewLayout();
                changed = true;
            }
            continue;
        }
        Entry entry;
        for (const RgbImage& cell : row.cells)
            entry.bytes += cell.pixels.size();
        entry.cells = std::move(row.cells);
        const bool shown = inView.count(row.key) != 0;
        // Rows drawn ahead of the view are the first to go after those out of it.
        entry.used = shown ? tick_ : tick_ - 1;
        changed = changed || shown;
        // A redraw of a key already held replaces it, taking its old bytes off the total first.
        auto [place, added] = cache_.try_emplace(row.key);
        if (!added)
            cachedBytes_ -= place->second.bytes;
        place->second = std::move(entry);
        cachedBytes_ += place->second.bytes;
    }
    // Eviction runs once per batch, so the total can pass the bound while the batch is stored.
    Evict();
    return changed;
}

void PreviewCanvas::Evict()
{
    if (cachedBytes_ <= cacheBytes_)
        return;
    // The rows in view and those asked for ahead of it stay whatever they
    // hold; the others go, the longest unseen first.
    std::vector<std::pair<uint64_t, PreviewRowKey>> order;
    // Only entries stamped before the current tick can go, oldest stamp first; rows in view or
    // refreshed ahead by AskForView stay, so the total can remain above the bound.
    for (const auto& [key, entry] : cache_) {
        if (entry.used < tick_)
            order.emplace_back(entry.used, key);
    }
    std::sort(order.begin(), order.end());
    for (const auto& [used, key] : order) {
        if (cachedBytes_ <= cacheBytes_)
            break;
        const auto found = cache_.find(key);
        cachedBytes_ -= found->second.bytes;
        cache_.erase(found);
    }
}

bool PreviewCanvas::Drawing() const
{
    if (!HasSheet())
        return false;
    const auto [first, last] = RowsInView();
    // True while any row in view has no cache entry.
    for (std::size_t row = first; row < last; ++row) {
        if (cache_.count(rows_[row]) == 0)
            return true;
    }
    return false;
}

bool PreviewCanvas::RowDrawn(std::size_t row) const
{
    return row < rows_.size() && cache_.count(rows_[row]) != 0;
}

std::string PreviewCanvas::Legend() const
{
    if (!HasSheet())
        return {};
    return Drawing() ? std::string(kPreviewDrawing) : legend_;
}

std::vector<PreviewPiece> PreviewCanvas::Pieces()
{
    std::vector<PreviewPiece> pieces;
    if (!HasSheet())
        return pieces;
    // labels_ holds only the labels in view, so all are handed over; the pointers are to map
    // values, which stay put until the maps change.
    for (const auto& [i, picture] : labels_) {
        const SheetLabel& label = layout_.Labels()[i];
        pieces.push_back({{label.x, label.y, label.width, label.height}, &picture});
    }
    for (std::size_t i : layout_.CellsIn(view_)) {
        const SheetCell& cell = layout_.Cells()[i];
        const auto found = cache_.find(rows_[cell.row]);
        // A row not drawn yet, or drawn with fewer cells than this column, paints nothing and
        // leaves the background.
        if (found == cache_.end() || cell.column >= found->second.cells.size())
            continue;
        pieces.push_back({{cell.x, cell.y, cell.width, cell.height}, &found->second.cells[cell.column]});
    }
    return pieces;
}

RgbImage PreviewCanvas::Paint()
{
    // The painted size is the view cut at the sheet's right and bottom edges, never negative.
    const int width = std::clamp(std::min(view_.width, Width() - view_.left), 0, Width());
    const int height = std::clamp(std::min(view_.height, Height() - view_.top), 0, Height());
    RgbImage painted(width, height, kLabelledBackground);
    for (const PreviewPiece& piece : Pieces()) {
        const RgbImage& image = *piece.image;
        // Each loop starts at the first piece pixel inside the view and stops at the painted
        // area's far edge.
        for (int y = std::max(0, view_.top - piece.place.top);
             y < piece.place.height && piece.place.top + y < view_.top + height; ++y) {
            for (int x = std::max(0, view_.left - piece.place.left);
                 x < piece.place.width && piece.place.left + x < view_.left + width; ++x) {
                // Nearest-neighbour sampling: an image 64 wide over a place 256 wide maps x = 5 to
                // 5 x 64 / 256 = 1.
                const Rgb c = image.At(x * image.width / piece.place.width, y * image.height / piece.place.height);
                painted.Set(piece.place.left + x - view_.left, piece.place.top + y - view_.top, c);
            }
        }
    }
    return painted;
}

}  // namespace texmend::forms
