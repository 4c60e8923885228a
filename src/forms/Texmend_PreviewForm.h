#pragma once
// What the preview window does, free of any toolkit: the materials of one
// game's container, the ones the player picked, and the sheet of pictures
// before and after the blur at the radius typed. The window program shows
// the list and the sheet (or the message given instead of a sheet) and
// redraws when the radius or the picked materials change.
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "conversion/Game.h"
#include "conversion/Preview.h"
#include "imaging/RgbImage.h"

namespace texmend::forms {

// What the window shows: a sheet, or a message in its place.
struct TPreviewPicture {
    std::optional<RgbImage> Sheet;
    std::string Message;  // set when there is no sheet
    // What the sheet's rows and columns are (empty with a message).
    std::string Legend;
};

// The container's materials and the previewer that reads them, shared by the
// window and the thread that draws its sheets (which may outlive the window
// for the rest of one texture). Preview() may be called from any thread.
class TPreviewSource {
public:
    TPreviewSource(const std::string& containerPath, TGame game);
    const std::string& ContainerPath() const { return previewer_.ContainerPath(); }
    const std::vector<PreviewCandidate>& Materials() const { return materials_; }
    MaterialPreview Preview(std::size_t entryIndex, std::span<const float> radii);

private:
    std::mutex reading_;  // the previewer reads one file
    TexturePreviewer previewer_;
    std::vector<PreviewCandidate> materials_;
};

// The sheet for `radiusText` (read with `decimalSeparator` as the run reads
// it) and the materials `picked` (indices into source.Materials()), as
// TPreviewForm::Render describes it. `abandoned` is asked before each
// texture: true stops the drawing and gives nothing.
std::optional<TPreviewPicture> DrawPreview(TPreviewSource& source, const std::string& radiusText, char decimalSeparator,
                                           const std::vector<std::size_t>& picked,
                                           const std::function<bool()>& abandoned);

class TPreviewForm {
public:
    // Opens `containerPath` for reading only (no lock: the game may be using
    // it) and lists its materials; the default choice is picked. Throws
    // texmend::Error naming the container.
    TPreviewForm(const std::string& containerPath, TGame game);

    const std::string& ContainerPath() const { return source_->ContainerPath(); }

    // Every material a run would convert, in directory order: the window's list.
    const std::vector<PreviewCandidate>& Materials() const { return source_->Materials(); }
    // The list's line for material `index`: "NAME  WxH, level L" and
    // ", transparent" where it is.
    std::string MaterialText(std::size_t index) const;

    // Indices into Materials() shown as the sheet's rows, in list order.
    const std::vector<std::size_t>& Picked() const { return picked_; }
    // The player's choice; indices out of range and repeats are dropped.
    void Pick(std::vector<std::size_t> indices);

    // The sheet for the radius as typed, read as the run reads it
    // (`decimalSeparator` as in the main window): the picked materials'
    // pictures before and after the blur at that radius, each pixel drawn
    // PreviewScale() times. A radius the run would refuse gives the run's
    // message instead, and so does nothing picked (kPreviewNothingPicked) or
    // a material that cannot be read (the error's text).
    TPreviewPicture Render(const std::string& radiusText, char decimalSeparator);
    // The scale the picked materials are drawn at.
    int PreviewScale() const;

    // What the drawing thread reads (TPreviewDrawer).
    const std::shared_ptr<TPreviewSource>& Source() const { return source_; }

private:
    std::shared_ptr<TPreviewSource> source_;
    std::vector<std::size_t> picked_;
};

// The scale `picked` (indices into `materials`) are drawn at.
int PreviewScaleOf(const std::vector<PreviewCandidate>& materials, const std::vector<std::size_t>& picked);

// Each texture pixel is drawn as a square this many screen pixels wide
// while every picked texture is at most kPreviewLargeWidth wide; wider ones
// are drawn pixel for pixel, so that before and after fit side by side.
inline constexpr int kPreviewScale = 2;
inline constexpr int kPreviewLargeWidth = 64;

}  // namespace texmend::forms
