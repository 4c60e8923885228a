#pragma once
// Every fixed text the two windows show: captions, messages, box titles and
// the help window's lines. The texts a run or a restore makes up (progress,
// questions, refusals) come from the core with the run.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "conversion/ContainerRun.h"
#include "conversion/ShadowedMaterials.h"
#include "conversion/SkipList.h"

namespace texmend::forms {

// The application's title, and the captions of the two windows.
inline constexpr const char* kApplicationTitle = "Texmend";
inline constexpr const char* kMainFormCaption = "Texmend";
inline constexpr const char* kHelpFormCaption = "Help";
inline constexpr const char* kPreviewFormCaption = "Preview";

// Titles of the message boxes: after their icon.
inline constexpr const char* kWarningTitle = "Warning";
inline constexpr const char* kErrorTitle = "Error";

// The main window's messages and progress captions.
inline constexpr const char* kNotEnoughSpace = "Not enough free disk space.";
inline constexpr const char* kNoGamesSelected = "No games selected. Click boxes if games are installed.";
// The skip list was in none of `places` (files, in the order looked at):
// names their folders, one a line, so that no path is broken across lines,
// and where the player's own list will be made (`own`: the first of them
// the player may write in; none: not said). Shown once, at the first start.
std::string SkipListMissingMessage(const std::vector<std::string>& places, const std::vector<std::string>& own = {});
// A run or a restore was refused the right to change files in `folder`. On
// Windows the question whether to start again as administrator; elsewhere
// the message naming the folder's owner ("" when unknown).
std::string AdministratorQuestion(const std::string& folder);
std::string FolderNotWritableMessage(const std::string& folder, const std::string& owner);
inline constexpr const char* kIdleCaption = "Press GO to start conversion";
// The "..." button beside each game box, and the box of a game not found.
inline constexpr const char* kPickButtonCaption = "...";
inline constexpr const char* kJKPickToolTip = "Show where Jedi Knight is installed (its Res2.gob or its folder)";
inline constexpr const char* kMotsPickToolTip =
    "Show where Mysteries of the Sith is installed (its JKMRES.GOO or its folder)";
// "Jedi Knight was not found. Press the ... button beside this box (or Tab
// to it and press Space) to show where its Res2.gob is."
std::string GameNotFoundToolTip(TGame game);
// The title of the window that asks where the game is.
std::string PickGameTitle(TGame game);
// After a finished run that met textures it could not convert: "Res2.gob: 1
// material copied unchanged: mat\\x.mat: <why>. The game shows these as
// before." (at most kNotConvertedNamed of them named).
inline constexpr size_t kNotConvertedNamed = 10;
std::string NotConvertedNotice(const std::string& containerPath, const std::vector<NotConvertedMaterial>& materials);
// After a finished run whose materials the game takes from another container
// of its Resource folder: "Res2.gob: " and ShadowedMaterialsReport, then a
// full stop; empty when there are none.
std::string ShadowedMaterialsNotice(const std::string& containerPath, const std::vector<ShadowingContainer>& shadowed);
// After a run beside installed texture packs: "Res2.gob: 212 textures left
// as they are: the texture pack jknup replaces them." a line for each pack
// materials were left for, then each pack passed over, with why; empty when
// there is nothing to say.
std::string TexturePackNotice(const std::string& containerPath, const RunFigures& figures);
inline constexpr const char* kCancelledCaption = texmend::kCancelledCaption;
// After a Cancel during the second game: "Jedi Knight converted, Mysteries
// of the Sith canceled" (or "left as it was" for a first game not changed).
std::string CancelledAfterCaption(TGame first, RunOutcome firstOutcome, TGame cancelled);
// The progress caption while a run converts the backup again ("Converting
// the original, Res2.gob.bak, again", or "Res2.gob was missing: converting
// Res2.gob.bak" when the run's `notice` says an interrupted replace left only
// the backup), and after a run that found nothing to convert ("Res2.gob:
// nothing left to convert"); the run's whole notice is the caption's tooltip.
std::string ConvertingBackupCaption(const std::string& containerPath, const std::string& notice);
std::string NothingLeftCaption(const std::string& containerPath);
// After GO, for the checked games whose container is not there:
// "Mysteries of the Sith was not found at <path>: not converted", a blank
// line between two.
std::string GamesNotFoundNotice(const std::vector<std::pair<TGame, std::string>>& games);
// After Restore: "Restored Jedi Knight and Mysteries of the Sith", or
// "Nothing was restored".
std::string RestoredCaption(const std::vector<TGame>& restored);
// After a run that ended with an error (shown in a box of its own).
inline constexpr const char* kRunFailedCaption = "Conversion failed: see the message";

// The preview window, opened from the radius's label.
// The radius's label also takes the focus by Tab: the tooltip says so.
inline constexpr const char* kPreviewToolTip = "Preview the textures at this radius (Tab to here, then Enter)";
inline constexpr const char* kPreviewRadiusCaption = "Gaussian Blur &Radius";
inline constexpr const char* kKeepCaption = "&Keep as it is (skip list)";
inline constexpr const char* kUseRadiusCaption = "&Use this radius";
inline constexpr const char* kUseRadiusToolTip = "Close the preview; the main window converts at this radius";
inline constexpr const char* kKeepToolTip =
    "Ticked, a run leaves the picked textures as they are: their names are written in the skip list";
inline constexpr const char* kZoomFitToolTip = "The largest of 1x, 2x, 4x and 8x that fits the window";
inline constexpr const char* kZoom1ToolTip = "Each texture pixel as one screen pixel";
inline constexpr const char* kZoom2ToolTip = "Each texture pixel as 2 x 2 screen pixels";
inline constexpr const char* kZoom4ToolTip = "Each texture pixel as 4 x 4 screen pixels";
inline constexpr const char* kZoom8ToolTip = "Each texture pixel as 8 x 8 screen pixels";
// The list's mark before a kept texture's name.
inline constexpr const char* kKeptMark = "[kept] ";
// Above the picture when "Skip List" is unticked in the main window.
inline constexpr const char* kSkipListNotInUse = "Skip List is unticked: all are shown converted.";
// Above the picture when the container is converted and its backup, the
// original, is shown: "Res2.gob is converted: showing Res2.gob.bak"; when an
// interrupted replace left only the backup, "Res2.gob is missing: showing
// Res2.gob.bak".
std::string PreviewBackupNotice(const std::string& containerPath);
// Before the error's own text when the skip list cannot be changed.
inline constexpr const char* kSkipListEditFailed = "The skip list was not changed. ";
inline constexpr const char* kPreviewNothingPicked = "Pick one or more textures from the list.";
inline constexpr const char* kPreviewNoGame = "No game was found, so there are no textures to preview.";
// In place of the legend while a new sheet is being drawn.
inline constexpr const char* kPreviewDrawing = "Drawing the textures at the radius and choice shown...";
// Before the radius, then ".".
inline constexpr const char* kPreviewLegendBefore =
    "Left: each texture as the game shows it now. Right: after conversion at radius ";
// After the legend, before the zoom shown ("4x").
inline constexpr const char* kPreviewLegendZoom = " Zoom ";

// The skip list, looked for at start (SkipListPlaces).
inline constexpr const char* kSkipListFileName = texmend::kSkipListFileName;

// The help window: the build's web address, author and e-mail address (set
// when the program is configured), and what its links open.
const char* WebsiteAddress();
const char* AuthorName();
const char* EmailAddress();
inline constexpr const char* kEmailToolTip = "Click to send email";
inline constexpr const char* kCreditsPrefix = "Programmed by ";
// The web address, and "mailto:" with the e-mail address.
std::string WebsiteLink();
std::string EmailLink();

// The lines of the help window's list, in order; blank lines are empty.
inline constexpr int kHelpLineCount = 26;
extern const std::array<const char*, kHelpLineCount> kHelpLines;

}  // namespace texmend::forms
