#include "forms/Texmend_PreviewForm.h"

#include <algorithm>
#include <exception>
#include <iomanip>
#include <span>
#include <sstream>
#include <utility>

#include "forms/FormTexts.h"

namespace texmend::forms {

TPreviewForm::TPreviewForm(const std::string& containerPath, TGame game)
    : previewer_(containerPath, game), materials_(previewer_.Candidates())
{
    const std::vector<PreviewCandidate> chosen = ChoosePreviewMaterials(materials_, kDefaultPreviewCount);
    for (const PreviewCandidate& material : chosen) {
        const auto found = std::find_if(materials_.begin(), materials_.end(), [&](const PreviewCandidate& item) {
            return item.EntryIndex == material.EntryIndex;
        });
        if (found != materials_.end())
            picked_.push_back(static_cast<std::size_t>(found - materials_.begin()));
    }
    std::sort(picked_.begin(), picked_.end());
}

std::string TPreviewForm::MaterialText(std::size_t index) const
{
    const PreviewCandidate& material = materials_.at(index);
    std::ostringstream text;
    text << material.Name << "  " << material.Width << 'x' << material.Height << ", level " << material.Level;
    if (material.Transparent)
        text << ", transparent";
    return text.str();
}

void TPreviewForm::Pick(std::vector<std::size_t> indices)
{
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    std::erase_if(indices, [this](std::size_t index) { return index >= materials_.size(); });
    picked_ = std::move(indices);
}

int TPreviewForm::PreviewScale() const
{
    for (std::size_t index : picked_) {
        if (materials_[index].Width > kPreviewLargeWidth)
            return 1;
    }
    return kPreviewScale;
}

TPreviewPicture TPreviewForm::Render(const std::string& radiusText, char decimalSeparator)
{
    TPreviewPicture picture;
    const std::optional<float> radius = ParseRadiusText(radiusText, decimalSeparator);
    if (const char* refusal = RadiusRefusal(radius)) {
        picture.Message = refusal;
        return picture;
    }
    if (picked_.empty()) {
        picture.Message = kPreviewNothingPicked;
        return picture;
    }
    try {
        const float radii[] = {*radius};
        std::vector<MaterialPreview> rows;
        rows.reserve(picked_.size());
        for (std::size_t index : picked_)
            rows.push_back(previewer_.Preview(materials_[index].EntryIndex, radii));
        picture.Sheet = ComposePreviewSheet(rows, PreviewScale());
    } catch (const std::exception& error) {
        picture.Message = error.what();
        return picture;
    }
    std::ostringstream legend;
    legend << kPreviewLegendBefore << *radius << '.';
    picture.Legend = legend.str();
    return picture;
}

}  // namespace texmend::forms
