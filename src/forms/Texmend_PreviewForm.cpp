#include "forms/Texmend_PreviewForm.h"

#include <algorithm>
#include <exception>
#include <iomanip>
#include <span>
#include <sstream>
#include <utility>

#include "forms/FormTexts.h"

namespace texmend::forms {

TPreviewSource::TPreviewSource(const std::string& containerPath, TGame game)
    : previewer_(containerPath, game), materials_(previewer_.Candidates())
{
}

MaterialPreview TPreviewSource::Preview(std::size_t entryIndex, std::span<const float> radii)
{
    const std::lock_guard<std::mutex> lock(reading_);
    return previewer_.Preview(entryIndex, radii);
}

TPreviewForm::TPreviewForm(const std::string& containerPath, TGame game)
    : source_(std::make_shared<TPreviewSource>(containerPath, game))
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

std::string TPreviewForm::MaterialText(std::size_t index) const
{
    const PreviewCandidate& material = Materials().at(index);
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
    std::erase_if(indices, [this](std::size_t index) { return index >= Materials().size(); });
    picked_ = std::move(indices);
}

int PreviewScaleOf(const std::vector<PreviewCandidate>& materials, const std::vector<std::size_t>& picked)
{
    for (std::size_t index : picked) {
        if (materials[index].Width > kPreviewLargeWidth)
            return 1;
    }
    return kPreviewScale;
}

int TPreviewForm::PreviewScale() const
{
    return PreviewScaleOf(Materials(), picked_);
}

TPreviewPicture TPreviewForm::Render(const std::string& radiusText, char decimalSeparator)
{
    return *DrawPreview(*source_, radiusText, decimalSeparator, picked_, [] { return false; });
}

std::optional<TPreviewPicture> DrawPreview(TPreviewSource& source, const std::string& radiusText, char decimalSeparator,
                                           const std::vector<std::size_t>& picked,
                                           const std::function<bool()>& abandoned)
{
    TPreviewPicture picture;
    const std::optional<float> radius = ParseRadiusText(radiusText, decimalSeparator);
    if (const char* refusal = RadiusRefusal(radius)) {
        picture.Message = refusal;
        return picture;
    }
    if (picked.empty()) {
        picture.Message = kPreviewNothingPicked;
        return picture;
    }
    const std::vector<PreviewCandidate>& materials = source.Materials();
    try {
        const float radii[] = {*radius};
        std::vector<MaterialPreview> rows;
        rows.reserve(picked.size());
        for (std::size_t index : picked) {
            if (abandoned())
                return std::nullopt;
            rows.push_back(source.Preview(materials.at(index).EntryIndex, radii));
        }
        if (abandoned())
            return std::nullopt;
        picture.Sheet = ComposePreviewSheet(rows, PreviewScaleOf(materials, picked));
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
