/*
 * Holds the preview window's toolkit-free logic: zoom factors and Ctrl+wheel steps, the window's
 * size and position on screen, a source that reads materials under a lock, and the form that
 * tracks the picked materials, edits the skip list and renders the sheet. The constructor opens
 * the source once, possibly from the backup. Pick, SetKept and SetZoom then change the state that
 * Request copies and Render turns into a PreviewSheet. Render and the drawing thread both read
 * through PreviewSource::Preview, whose mutex makes them take turns on the one file.
 */
#include "forms/Texmend_PreviewForm.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <sstream>
#include <utility>

#include "common/Errors.h"
#include "conversion/RunTexts.h"
#include "forms/FormTexts.h"
#include "forms/PreviewCanvas.h"
#include "sheets/PreviewSheet.h"

namespace texmend::forms {

PreviewZoom ZoomFromFactor(int factor)
{
    switch (factor) {
    case 1:
        return PreviewZoom::X1;
    case 2:
        return PreviewZoom::X2;
    case 4:
        return PreviewZoom::X4;
    case 8:
        return PreviewZoom::X8;
    default:
        return PreviewZoom::Fit;
    }
}

PreviewZoom ZoomStep(PreviewZoom chosen, int shownScale, int direction)
{
    static constexpr std::array<PreviewZoom, 4> kSteps{PreviewZoom::X1, PreviewZoom::X2, PreviewZoom::X4,
                                                       PreviewZoom::X8};
    // At fit the step starts from the factor actually drawn, so the wheel moves from what the
    // player sees.
    const int from = chosen == PreviewZoom::Fit ? shownScale : ZoomFactor(chosen);
    // Finds the first step at least `from`: with `from` 2 this is X2, so +1 gives X4 and -1 gives
    // X1; with `from` 0 (nothing drawn yet) it is X1.
    auto step =
        std::find_if(kSteps.begin(), kSteps.end(), [from](PreviewZoom zoom) { return ZoomFactor(zoom) >= from; });
    // A factor above 8, such as a fit scale of 16, starts from X8.
    if (step == kSteps.end())
        step = kSteps.end() - 1;
    const std::ptrdiff_t at = (step - kSteps.begin()) + (direction > 0 ? 1 : direction < 0 ? -1 : 0);
    // The clamp makes 1x and 8x the ends: at X8 with +1 the index 4 becomes 3, so X8 again.
    return kSteps[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(at, 0, std::ssize(kSteps) - 1))];
}

ClientSize FitOnScreen(ClientSize wanted, ClientSize frame, ClientSize workArea, ClientSize minimum)
{
    // Each side is first capped at the work area less the frame, then raised to the minimum, so
    // the minimum wins on a small screen: wanted 1200, area 1000 and frame 20 give 980.
    return {std::max(std::min(wanted.width, workArea.width - frame.width), minimum.width),
            std::max(std::min(wanted.height, workArea.height - frame.height), minimum.height)};
}

std::pair<int, int> KeepOnScreen(int wantedLeft, int wantedTop, ClientSize outer, int areaLeft, int areaTop,
                                 ClientSize workArea)
{
    // Past the right or bottom edge, moved back; then never above or left
    // of the area, so that the title bar can always be reached.
    const int left = std::max(std::min(wantedLeft, areaLeft + workArea.width - outer.width), areaLeft);
    // Example: area top 0, height 800, window 300 high, wanted top 700 gives min(700, 500) = 500.
    const int top = std::max(std::min(wantedTop, areaTop + workArea.height - outer.height), areaTop);
    return {left, top};
}

PreviewSource::PreviewSource(const std::string& containerPath, TGame game)
    : previewer_(containerPath, game), materials_(previewer_.Candidates())
{
}

MaterialPreview PreviewSource::Preview(std::size_t entryIndex, std::span<const float> radii, bool kept)
{
    // The window thread and the drawing thread share one source, so reads of the one file take
    // turns here.
    const std::lock_guard<std::mutex> lock(reading_);
    return previewer_.Preview(entryIndex, radii, kept);
}

namespace {

// The backup's place when the container is already converted from it.
std::shared_ptr<PreviewSource> OpenSource(const std::string& containerPath, TGame game, std::string& notice)
{
    // A non-empty notice from ChoosePreviewContainer means readPath is the backup, not the
    // container.
    const PreviewContainer chosen = ChoosePreviewContainer(containerPath);
    // The line above the picture has room for the short form only.
    notice = chosen.notice.empty() ? std::string() : PreviewBackupNotice(containerPath);
    return std::make_shared<PreviewSource>(chosen.readPath, game);
}

}  // namespace

// backupNotice_ is declared before source_, so it already exists when OpenSource writes into it.
TPreviewForm::TPreviewForm(const std::string& containerPath, TGame game, PreviewSkipList skipList)
    : source_(OpenSource(containerPath, game, backupNotice_)), skipList_(std::move(skipList))
{
    const std::vector<PreviewCandidate>& materials = Materials();
    const std::vector<PreviewCandidate> chosen = ChoosePreviewMaterials(materials, kDefaultPreviewCount);
    // The default choice is mapped back to positions in Materials() by entryIndex; a chosen
    // material not found there is dropped.
    for (const PreviewCandidate& material : chosen) {
        const auto found = std::find_if(materials.begin(), materials.end(), [&](const PreviewCandidate& item) {
            return item.entryIndex == material.entryIndex;
        });
        if (found != materials.end())
            picked_.push_back(static_cast<std::size_t>(found - materials.begin()));
    }
    // Sorted so the sheet's rows follow the list's order.
    std::sort(picked_.begin(), picked_.end());
}

std::string TPreviewForm::Notice() const
{
    std::string notice = backupNotice_;
    if (!skipList_.inUse) {
        if (!notice.empty())
            notice += ' ';
        notice += kSkipListNotInUse;
    }
    return notice;
}

std::string TPreviewForm::MaterialText(std::size_t index) const
{
    const PreviewCandidate& material = Materials().at(index);
    std::ostringstream text;
    // The mark shows even while the list is not in use, since Kept ignores inUse.
    if (Kept(index))
        text << kKeptMark;
    text << material.name << "  " << material.width << 'x' << material.height << ", level " << material.level;
    if (material.transparent)
        text << ", transparent";
    return text.str();
}

bool TPreviewForm::Kept(std::size_t index) const
{
    return skipList_.list.InSkipList(Materials().at(index).name);
}

KeepBoxState TPreviewForm::KeepState() const
{
    // Example: three picked, one kept gives Mixed; none picked gives Unchecked, as kept is then 0.
    const auto kept = static_cast<std::size_t>(
        std::count_if(picked_.begin(), picked_.end(), [this](std::size_t index) { return Kept(index); }));
    if (kept == 0)
        return KeepBoxState::Unchecked;
    return kept == picked_.size() ? KeepBoxState::Checked : KeepBoxState::Mixed;
}

std::string TPreviewForm::SetKept(bool keep)
{
    SkipListEdit edit;
    for (std::size_t index : picked_) {
        if (Kept(index) == keep)
            continue;
        // Two entries whose names match each other give one line: adding
        // leaves a name already listed alone, and removing takes every match.
        (keep ? edit.add : edit.remove).push_back(Materials()[index].name);
    }
    // Nothing to change returns "" without touching the file.
    if (edit.add.empty() && edit.remove.empty())
        return "";
    try {
        // The file written may differ from skipList_.path, so the list is read back from that
        // file.
        const std::string written = EditSkipListFile(skipList_.path, skipList_.folders, edit);
        texmend::SkipList list = texmend::SkipList::FromFile(written);
        // Members change only after the write and the read both succeed, so a throw leaves list,
        // path and flag as they were.
        skipList_.list = std::move(list);
        skipList_.path = written;
        skipListEdited_ = true;
    } catch (const std::exception& error) {
        return std::string(kSkipListEditFailed) + error.what();
    }
    return "";
}

void TPreviewForm::Pick(std::vector<std::size_t> indices)
{
    // Example: {5, 2, 2, 99} with ten materials becomes {2, 5}.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    std::erase_if(indices, [this](std::size_t index) { return index >= Materials().size(); });
    picked_ = std::move(indices);
}

PreviewRequest TPreviewForm::Request(const std::string& radiusText, char decimalSeparator, int roomWidth,
                                     int roomHeight) const
{
    PreviewRequest request;
    request.radiusText = radiusText;
    request.decimalSeparator = decimalSeparator;
    request.picked = picked_;
    for (std::size_t index : picked_)
        request.kept.push_back(skipList_.inUse && Kept(index));
    request.zoom = zoom_;
    request.roomWidth = roomWidth;
    request.roomHeight = roomHeight;
    return request;
}

PreviewSheet TPreviewForm::Render(const std::string& radiusText, char decimalSeparator, int roomWidth, int roomHeight)
{
    const PreviewRequest request = Request(radiusText, decimalSeparator, roomWidth, roomHeight);
    PreviewSheet picture;
    const std::optional<float> radius = ParseRadiusText(request.radiusText, request.decimalSeparator);
    // The radius is checked before the picked materials, so a refused radius's message wins over
    // kPreviewNothingPicked.
    if (const char* refusal = RadiusRefusal(radius)) {
        picture.message = refusal;
        return picture;
    }
    if (request.picked.empty()) {
        picture.message = kPreviewNothingPicked;
        return picture;
    }
    try {
        const float radii[] = {*radius};
        std::vector<MaterialPreview> rows;
        std::vector<SheetRowShape> shapes;
        for (std::size_t i = 0; i < request.picked.size(); ++i) {
            // A missing kept entry counts as not kept.
            const bool kept = i < request.kept.size() && request.kept[i];
            rows.push_back(source_->Preview(Materials().at(request.picked[i]).entryIndex, radii, kept));
            shapes.push_back(ShapeOf(rows.back()));
        }
        // The scale is chosen first because the sheet is composed at it.
        picture.scale = request.zoom == PreviewZoom::Fit ? FitScale(shapes, request.roomWidth, request.roomHeight)
                                                         : ZoomFactor(request.zoom);
        picture.sheet = ComposeLabelledSheet(rows, picture.scale);
    } catch (const std::exception& error) {
        picture.message = error.what();
        // A failed sheet reports no factor.
        picture.scale = 0;
        return picture;
    }
    std::ostringstream legend;
    // Example: radius 1.5 at scale 2 gives the legend text with "1.5." and "2x.".
    legend << kPreviewLegendBefore << *radius << '.' << kPreviewLegendZoom << picture.scale << "x.";
    picture.legend = legend.str();
    return picture;
}

bool TPreviewForm::UseRadiusClick(const std::string& radiusText, char decimalSeparator)
{
    // The same parse and refusal as Render, so only a radius the run accepts is taken back, kept
    // exactly as typed.
    if (RadiusRefusal(ParseRadiusText(radiusText, decimalSeparator)) != nullptr)
        return false;
    usedRadius_ = radiusText;
    return true;
}

}  // namespace texmend::forms
