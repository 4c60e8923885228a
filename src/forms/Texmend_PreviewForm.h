#pragma once
// What the preview window does, free of any toolkit: the materials of one
// game's container, the ones the player picked, which of them the skip list
// keeps as they are (and ticking or unticking that), and the labelled sheet
// of pictures before and after the blur at the radius typed and the zoom
// chosen. The window program shows the list and the sheet (or the message
// given instead of a sheet) and redraws when the radius, the picked
// materials, the kept ones, the zoom or (at "fit") its size change.
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "conversion/Game.h"
#include "conversion/Preview.h"
#include "conversion/SkipList.h"
#include "imaging/RgbImage.h"

namespace texmend::forms {

// The zoom buttons: fit, or each texture pixel drawn as a square this many
// screen pixels wide. Stored in the settings as its factor (0 for fit).
enum class PreviewZoom { Fit = 0, X1 = 1, X2 = 2, X4 = 4, X8 = 8 };
// The zoom a stored factor stands for; anything else is fit.
PreviewZoom ZoomFromFactor(int factor);
inline int ZoomFactor(PreviewZoom zoom)
{
    return static_cast<int>(zoom);
}
// Where Ctrl+wheel goes: the next factor up (`direction` > 0) or down
// (< 0) from the zoom chosen, or at fit from `shownScale`, the factor the
// picture was drawn at; 1x and 8x are the ends.
PreviewZoom ZoomStep(PreviewZoom chosen, int shownScale, int direction);

// The whole sheet, or a message in its place (TPreviewForm::Render).
struct PreviewSheet {
    std::optional<RgbImage> sheet;
    std::string message;  // set when there is no sheet
    // What the sheet's rows and columns are (empty with a message).
    std::string legend;
    // The factor the sheet is drawn at (1, 2, 4 or 8; what "fit" chose).
    int scale = 0;
};

// What the sheet is drawn of: the picked materials (indices into the
// source's Materials()), which of them are drawn as kept (unchanged in every
// radius column), the radius as typed, and the zoom; at "fit" the sheet's
// room, in screen pixels (the picture box's inside).
struct PreviewRequest {
    std::string radiusText;
    char decimalSeparator = '.';
    std::vector<std::size_t> picked;
    std::vector<bool> kept;  // beside picked; missing ones are not kept
    PreviewZoom zoom = PreviewZoom::Fit;
    int roomWidth = 0, roomHeight = 0;
};

// The client size the preview window opens at: `wanted` (the stored size,
// else the table's), shrunk where the window with its frame (`frameWidth` x
// `frameHeight` beyond the client area) would not fit the screen's work area,
// though never below `minWidth` x `minHeight`. All in one unit (the
// toolkit's pixels).
struct ClientSize {
    int width = 0, height = 0;
    bool operator==(const ClientSize&) const = default;
};
ClientSize FitOnScreen(ClientSize wanted, ClientSize frame, ClientSize workArea, ClientSize minimum);
// Where a window of `outer` size goes so that it lies inside the work area
// starting at (`areaLeft`, `areaTop`) of size `workArea`: `wantedLeft`,
// `wantedTop` moved as little as needs be, the top-left corner first.
std::pair<int, int> KeepOnScreen(int wantedLeft, int wantedTop, ClientSize outer, int areaLeft, int areaTop,
                                 ClientSize workArea);

// The largest window side kept in the settings; a stored size beyond it is
// taken for a damaged value.
inline constexpr int kMaxPreviewWindowSide = 16384;

// The skip list as the main window holds it, handed to the preview and, once
// edited there, back.
struct PreviewSkipList {
    SkipList list;            // the lines in use
    std::string path;         // the file they were read from; "" for none
    SkipListFolders folders;  // where the player's own list is made
    bool inUse = true;        // "Skip List" ticked in the main window
};

// The check box of the picked materials: all kept, none, or some.
enum class KeepBoxState { Unchecked, Checked, Mixed };

// The container's materials and the previewer that reads them, shared by the
// window and the thread that draws its sheets (which may outlive the window
// for the rest of one texture). Preview() may be called from any thread.
class PreviewSource {
public:
    PreviewSource(const std::string& containerPath, TGame game);
    const std::string& ContainerPath() const { return previewer_.ContainerPath(); }
    const std::vector<PreviewCandidate>& Materials() const { return materials_; }
    // `kept`: drawn unchanged at every radius, as a run leaves it.
    MaterialPreview Preview(std::size_t entryIndex, std::span<const float> radii, bool kept);

private:
    std::mutex reading_;  // the previewer reads one file
    TexturePreviewer previewer_;
    std::vector<PreviewCandidate> materials_;
};

class TPreviewForm {
public:
    // Opens `containerPath` for reading only (no lock: the game may be using
    // it) and lists its materials; the default choice is picked. A container
    // already converted is shown from its backup when that is the original
    // it was made from, as a run would convert it again (Notice says so).
    // Throws texmend::Error naming the container.
    TPreviewForm(const std::string& containerPath, TGame game, PreviewSkipList skipList = {});

    // The file the pictures are read from (the container, or its backup).
    const std::string& ContainerPath() const { return source_->ContainerPath(); }
    // The line above the picture: that the backup is shown, and that the
    // skip list is not in use (kSkipListNotInUse); "" for neither.
    std::string Notice() const;

    // Every material a run would convert, in directory order: the window's list.
    const std::vector<PreviewCandidate>& Materials() const { return source_->Materials(); }
    // The list's line for material `index`: "NAME  WxH, level L" and
    // ", transparent" where it is; kKeptMark before a kept one.
    std::string MaterialText(std::size_t index) const;

    // Whether the skip list names material `index` (its own comparison),
    // in use or not.
    bool Kept(std::size_t index) const;
    // The check box for the picked materials; Unchecked when none is picked
    // (the box is then disabled: CanKeep).
    KeepBoxState KeepState() const;
    bool CanKeep() const { return !picked_.empty(); }
    // Ticking (`keep`) adds the names of the picked materials not yet kept,
    // each exactly as the container's directory spells it; unticking removes
    // the lines that match the picked kept ones. The file written is the one
    // the list was read from, or the player's own when there is none or it
    // cannot be written (EditSkipListFile); then the list is read again from
    // it. Returns "" when done, else the message to show (kSkipListEditFailed
    // and why), with the list and the file as they were.
    std::string SetKept(bool keep);
    // The list as it is now, and whether SetKept changed it: the main window
    // takes it back for its next run.
    const PreviewSkipList& SkipList() const { return skipList_; }
    bool SkipListEdited() const { return skipListEdited_; }

    // "Use this radius": the radius as typed goes back to the main window
    // when a run would accept it (read with `decimalSeparator`); true then,
    // and the window closes. A radius the run would refuse stays here: the
    // sheet already says why.
    bool UseRadiusClick(const std::string& radiusText, char decimalSeparator);
    // The radius to take back; empty when the window was closed without it.
    const std::optional<std::string>& UsedRadius() const { return usedRadius_; }

    PreviewZoom Zoom() const { return zoom_; }
    void SetZoom(PreviewZoom zoom) { zoom_ = zoom; }
    // The window's size (client area, pixels at 96 dpi) to open at, and the
    // size it was closed at: the main window keeps it in the settings.
    // Zero: the table's default.
    int windowWidth = 0, windowHeight = 0;

    // What the sheet is drawn of now (PreviewDrawer): the picked materials,
    // the kept ones among them (none while the list is not in use), the zoom.
    PreviewRequest Request(const std::string& radiusText, char decimalSeparator, int roomWidth, int roomHeight) const;

    // Indices into Materials() shown as the sheet's rows, in list order.
    const std::vector<std::size_t>& Picked() const { return picked_; }
    // The player's choice; indices out of range and repeats are dropped.
    void Pick(std::vector<std::size_t> indices);

    // The whole sheet for the radius as typed, read as the run reads it
    // (`decimalSeparator` as in the main window): the picked materials'
    // pictures before and after the blur at that radius, kept ones unchanged
    // while the list is in use, labelled (ComposeLabelledSheet) at the zoom;
    // "fit" picks the factor by `roomWidth` x `roomHeight` (FitScale). A
    // radius the run would refuse gives the run's message instead, and so
    // does nothing picked (kPreviewNothingPicked), a material that cannot be
    // read or a sheet too large to hold as one picture (the error's text).
    // The windows draw only the part in view (PreviewCanvas); this is what
    // all of it looks like, for a few textures.
    PreviewSheet Render(const std::string& radiusText, char decimalSeparator, int roomWidth = 0, int roomHeight = 0);

    // What the drawing thread reads (PreviewDrawer).
    const std::shared_ptr<PreviewSource>& Source() const { return source_; }

private:
    // Before source_: opening the source sets it.
    std::string backupNotice_;
    std::shared_ptr<PreviewSource> source_;
    std::vector<std::size_t> picked_;
    PreviewSkipList skipList_;
    bool skipListEdited_ = false;
    PreviewZoom zoom_ = PreviewZoom::Fit;
    std::optional<std::string> usedRadius_;
};

}  // namespace texmend::forms
