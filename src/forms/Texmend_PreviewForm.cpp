#include "forms/Texmend_PreviewForm.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <sstream>
#include <utility>

#include "common/Errors.h"
#include "forms/FormTexts.h"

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
    const int from = chosen == PreviewZoom::Fit ? shownScale : ZoomFactor(chosen);
    auto step =
        std::find_if(kSteps.begin(), kSteps.end(), [from](PreviewZoom zoom) { return ZoomFactor(zoom) >= from; });
    if (step == kSteps.end())
        step = kSteps.end() - 1;
    const std::ptrdiff_t at = (step - kSteps.begin()) + (direction > 0 ? 1 : direction < 0 ? -1 : 0);
    return kSteps[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(at, 0, std::ssize(kSteps) - 1))];
}

PreviewSource::PreviewSource(const std::string& containerPath, TGame game)
    : previewer_(containerPath, game), materials_(previewer_.Candidates())
{
}

MaterialPreview PreviewSource::Preview(std::size_t entryIndex, std::span<const float> radii, bool kept)
{
    const std::lock_guard<std::mutex> lock(reading_);
    return previewer_.Preview(entryIndex, radii, kept);
}

namespace {

// The backup's place when the container is already converted from it.
std::shared_ptr<PreviewSource> OpenSource(const std::string& containerPath, TGame game, std::string& notice)
{
    const PreviewContainer chosen = ChoosePreviewContainer(containerPath);
    notice = chosen.notice;
    return std::make_shared<PreviewSource>(chosen.readPath, game);
}

}  // namespace

TPreviewForm::TPreviewForm(const std::string& containerPath, TGame game, PreviewSkipList skipList)
    : source_(OpenSource(containerPath, game, backupNotice_)), skipList_(std::move(skipList))
{
    const std::vector<PreviewCandidate>& materials = Materials();
    const std::vector<PreviewCandidate> chosen = ChoosePreviewMaterials(materials, kDefaultPreviewCount);
    for (const PreviewCandidate& material : chosen) {
        const auto found = std::find_if(materials.begin(), materials.end(), [&](const PreviewCandidate& item) {
            return item.EntryIndex == material.EntryIndex;
        });
        if (found != materials.end())
            picked_.push_back(static_cast<std::size_t>(found - materials.begin()));
    }
    std::sort(picked_.begin(), picked_.end());
}

std::string TPreviewForm::Notice() const
{
    std::string notice = backupNotice_;
    if (!skipList_.InUse) {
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
    if (Kept(index))
        text << kKeptMark;
    text << material.Name << "  " << material.Width << 'x' << material.Height << ", level " << material.Level;
    if (material.Transparent)
        text << ", transparent";
    return text.str();
}

bool TPreviewForm::Kept(std::size_t index) const
{
    return skipList_.List.InSkipList(Materials().at(index).Name);
}

KeepBoxState TPreviewForm::KeepState() const
{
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
        (keep ? edit.add : edit.remove).push_back(Materials()[index].Name);
    }
    if (edit.add.empty() && edit.remove.empty())
        return "";
    try {
        const std::string written = EditSkipListFile(skipList_.Path, skipList_.Folders, edit);
        texmend::SkipList list = texmend::SkipList::FromFile(written);
        skipList_.List = std::move(list);
        skipList_.Path = written;
        skipListEdited_ = true;
    } catch (const std::exception& error) {
        return std::string(kSkipListEditFailed) + error.what();
    }
    return "";
}

void TPreviewForm::Pick(std::vector<std::size_t> indices)
{
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    std::erase_if(indices, [this](std::size_t index) { return index >= Materials().size(); });
    picked_ = std::move(indices);
}

PreviewRequest TPreviewForm::Request(const std::string& radiusText, char decimalSeparator, int roomWidth,
                                     int roomHeight) const
{
    PreviewRequest request;
    request.RadiusText = radiusText;
    request.DecimalSeparator = decimalSeparator;
    request.Picked = picked_;
    for (std::size_t index : picked_)
        request.Kept.push_back(skipList_.InUse && Kept(index));
    request.Zoom = zoom_;
    request.RoomWidth = roomWidth;
    request.RoomHeight = roomHeight;
    return request;
}

PreviewSheet TPreviewForm::Render(const std::string& radiusText, char decimalSeparator, int roomWidth, int roomHeight)
{
    return *DrawPreview(*source_, Request(radiusText, decimalSeparator, roomWidth, roomHeight), [] { return false; });
}

int FitScale(std::span<const MaterialPreview> rows, int roomWidth, int roomHeight)
{
    // The pictures alone at a scale bound the sheet from below: scales whose
    // pictures cannot fit are never composed.
    int64_t picturesWidth = 0, picturesHeight = 0;
    for (const MaterialPreview& row : rows) {
        int64_t width = row.Before.Width;
        for (const PreviewPicture& after : row.After)
            width += after.Width;
        picturesWidth = std::max(picturesWidth, width);
        picturesHeight += row.Before.Height;
    }
    for (int scale : {8, 4, 2}) {
        if (picturesWidth * scale > roomWidth || picturesHeight * scale > roomHeight)
            continue;
        try {
            const RgbImage sheet = ComposeLabelledSheet(rows, scale);
            if (sheet.Width <= roomWidth && sheet.Height <= roomHeight)
                return scale;
        } catch (const Error&) {
            // Too large to draw: it does not fit either.
        }
    }
    return 1;
}

std::optional<PreviewSheet> DrawPreview(PreviewSource& source, const PreviewRequest& request,
                                        const std::function<bool()>& abandoned)
{
    PreviewSheet picture;
    const std::optional<float> radius = ParseRadiusText(request.RadiusText, request.DecimalSeparator);
    if (const char* refusal = RadiusRefusal(radius)) {
        picture.Message = refusal;
        return picture;
    }
    if (request.Picked.empty()) {
        picture.Message = kPreviewNothingPicked;
        return picture;
    }
    const std::vector<PreviewCandidate>& materials = source.Materials();
    try {
        const float radii[] = {*radius};
        std::vector<MaterialPreview> rows;
        rows.reserve(request.Picked.size());
        for (std::size_t i = 0; i < request.Picked.size(); ++i) {
            if (abandoned())
                return std::nullopt;
            const bool kept = i < request.Kept.size() && request.Kept[i];
            rows.push_back(source.Preview(materials.at(request.Picked[i]).EntryIndex, radii, kept));
        }
        if (abandoned())
            return std::nullopt;
        picture.Scale = request.Zoom == PreviewZoom::Fit ? FitScale(rows, request.RoomWidth, request.RoomHeight)
                                                         : ZoomFactor(request.Zoom);
        picture.Sheet = ComposeLabelledSheet(rows, picture.Scale);
    } catch (const std::exception& error) {
        picture.Message = error.what();
        picture.Scale = 0;
        return picture;
    }
    std::ostringstream legend;
    legend << kPreviewLegendBefore << *radius << '.' << kPreviewLegendZoom << picture.Scale << "x.";
    picture.Legend = legend.str();
    return picture;
}

}  // namespace texmend::forms
