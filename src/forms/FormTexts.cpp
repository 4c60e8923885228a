/*
 * Builds the texts the windows show: progress captions, notices, tool tips, picker titles,
 * message-box texts, link targets and the help window's lines. Each function puts its sentence
 * together from a game name, a container's file name or a report string from the conversion side,
 * so all the wording lives here and callers pass only data. No state is kept between calls. The
 * link and address functions return build-time macros unchanged, adding only a mail scheme to the
 * email address.
 */
#include "forms/FormTexts.h"

#include "conversion/GameContainer.h"
#include "conversion/RunTexts.h"
#include "platform/FileReplace.h"

#include "common/Utf8Path.h"

namespace texmend::forms {

// Only Finished and FinishedFromBackup count as converted; any other outcome of the first game
// reads "left as it was", for example "A left as it was, B canceled".
std::string CancelledAfterCaption(TGame first, RunOutcome firstOutcome, TGame cancelled)
{
    const bool converted = firstOutcome == RunOutcome::Finished || firstOutcome == RunOutcome::FinishedFromBackup;
    return std::string(GameName(first)) + (converted ? " converted, " : " left as it was, ") + GameName(cancelled) +
           " canceled";
}

// The two captions are told apart by comparing notice with this path's exact interrupted-replace
// notice; any other notice gets the "again" wording.
std::string ConvertingBackupCaption(const std::string& containerPath, const std::string& notice)
{
    const std::string name = FileNameOf(containerPath);
    if (notice == InterruptedReplaceRunNotice(containerPath))
        return name + " was missing: converting " + name + ".bak";
    return "Converting the original, " + name + ".bak, again";
}

// IsInterruptedReplace picks the reason why the backup is shown: the container is missing, or it
// has already been converted.
std::string PreviewBackupNotice(const std::string& containerPath)
{
    const std::string name = FileNameOf(containerPath);
    if (IsInterruptedReplace(containerPath))
        return name + " is missing: showing " + name + ".bak";
    return name + " is converted: showing " + name + ".bak";
}

std::string NothingLeftCaption(const std::string& containerPath)
{
    return FileNameOf(containerPath) + ": nothing left to convert";
}

// Each game gets its own paragraph, separated by a blank line; " at PATH" is added only when a
// container path is known. An empty list gives an empty string.
std::string GamesNotFoundNotice(const std::vector<std::pair<TGame, std::string>>& games)
{
    std::string text;
    for (const auto& [game, container] : games) {
        if (!text.empty())
            text += "\n\n";
        text += std::string(GameName(game)) + " was not found" + (container.empty() ? "" : " at " + container) +
                ": not converted";
    }
    return text;
}

// Names are joined by " and " after the first, so two games give "Restored A and B"; an empty list
// gets its own sentence rather than a bare "Restored ".
std::string RestoredCaption(const std::vector<TGame>& restored)
{
    if (restored.empty())
        return "Nothing was restored";
    std::string text = "Restored ";
    for (size_t i = 0; i < restored.size(); ++i)
        text += std::string(i == 0 ? "" : " and ") + GameName(restored[i]);
    return text;
}

std::string GameNotFoundToolTip(TGame game)
{
    return std::string(GameName(game)) + " was not found. Press the " + kPickButtonCaption +
           " button beside this box (or Tab to it and press Space) to show where its " + ContainerFileName(game) +
           " is.";
}

std::string PickGameTitle(TGame game)
{
    return std::string("Where is ") + GameName(game) + "? Pick its " + ContainerFileName(game) +
           " (in the game's Resource folder)";
}

const char* WebsiteAddress()
{
    return TEXMEND_WEBSITE;
}

const char* AuthorName()
{
    return TEXMEND_AUTHOR;
}

const char* EmailAddress()
{
    return TEXMEND_EMAIL;
}

std::string NotConvertedNotice(const std::string& containerPath, const std::vector<NotConvertedMaterial>& materials)
{
    const std::string name = FileNameOf(containerPath);
    return name + ": " + NotConvertedReport(materials, kNotConvertedNamed) + ". The game shows these as before.";
}

std::string ShadowedMaterialsNotice(const std::string& containerPath, const std::vector<ShadowingContainer>& shadowed)
{
    const std::string report = ShadowedMaterialsReport(shadowed);
    // An empty report stays empty, so the caller gets no notice at all rather than a bare "NAME:
    // .".
    return report.empty() ? report : FileNameOf(containerPath) + ": " + report + ".";
}

std::string TexturePackNotice(const std::string& containerPath, const RunFigures& figures)
{
    const std::string name = FileNameOf(containerPath);
    std::string notice;
    // Pack report lines carry the container's name, while pack faults are added as they are; every
    // line ends with ".", and lines are joined by "\n" with none leading.
    for (const std::string& line : PackReport(figures.leftForPacks))
        notice += (notice.empty() ? "" : "\n") + name + ": " + line + ".";
    for (const std::string& fault : figures.packFaults)
        notice += (notice.empty() ? "" : "\n") + fault + ".";
    return notice;
}

std::string WebsiteLink()
{
    return WebsiteAddress();
}

std::string EmailLink()
{
    // The "mailto:" scheme makes the address open as a new mail when the link is followed.
    return std::string("mailto:") + EmailAddress();
}

namespace {

// Each path on a line of its own, between blank lines: a message box wraps
// long lines at spaces, which would break a path such as
// C:\Program Files (x86)\... where the player cannot read it whole.
std::string OnItsOwnLines(const std::vector<std::string>& paths)
{
    // Starts with one "\n" and ends with "\n\n". Placed after a sentence ending in ":", it leaves
    // a blank line before the first path and after the last: "folder:\n\nPATH\n\n".
    std::string text = "\n";
    for (const std::string& path : paths)
        text += "\n" + path;
    return text + "\n\n";
}

}  // namespace

// Each place is cut to its parent folder; a bare file name has an empty parent, which is shown as
// ".". The wording follows the count, and the paragraph about the player's own list appears only
// when own is not empty.
std::string SkipListMissingMessage(const std::vector<std::string>& places, const std::vector<std::string>& own)
{
    std::vector<std::string> folders;
    for (const std::string& place : places) {
        const std::string folder = PathToUtf8(PathFromUtf8(place).parent_path());
        folders.push_back(folder.empty() ? "." : folder);
    }
    return std::string("The skip list file SkipList.txt cannot be found in ") +
           (folders.size() == 1 ? "this folder:" : "any of these folders:") + OnItsOwnLines(folders) +
           "No textures will be skipped." +
           (own.empty() ? std::string()
                        : std::string(" The first texture you keep as it is in the preview (opened from Gaussian "
                                      "Blur Radius) makes your own list") +
                              (own.size() == 1 ? ":" : ", in the first of these you may write in:") +
                              OnItsOwnLines(own) + "This warning is not shown again.");
}

std::string AdministratorQuestion(const std::string& folder)
{
    return "Texmend may not change the game's files in this folder:" + OnItsOwnLines({folder}) +
           "Windows lets only programs started as administrator change folders such as Program Files. "
           "The game's files have not been changed.\n\n"
           "Start Texmend again as administrator?";
}

std::string FolderNotWritableMessage(const std::string& folder, const std::string& owner)
{
    std::string text = "Texmend may not change the game's files in this folder:" + OnItsOwnLines({folder});
    // The owner sentence appears only when an owner could be named; otherwise the text goes
    // straight to what has not been changed.
    if (!owner.empty())
        text += "The folder belongs to " + owner + ". ";
    return text +
           "The game's files have not been changed. Ask for the right to write in the folder, or copy the "
           "game to a folder of your own.";
}

// One string per row of the help list; empty strings are blank rows. The array is sized by
// kHelpLineCount, so a surplus line fails to compile.
const std::array<const char*, kHelpLineCount> kHelpLines = {
    "Minimum free disk space required is 75MB for ",
    "Jedi Knight, 125MB for Mysteries of the Sith,",
    "or 200MB for both games.",
    "",
    "Texmend detects if both games are installed. ",
    "Unchecking a game box will stop that game ",
    "from being converted.",
    "",
    "Increase the Guassian blur radius to increase",
    "the amount of texture blurring. Large values ",
    "reduce other details so use the minimum ",
    "needed to remove pixelation.",
    "",
    "Check the Backup box to rename the current",
    "container to a BAK file instead of deleting it.",
    "",
    "Check the Skip List box to skip the textures in",
    "the file \"SkipList.txt\". This list should include",
    "opaque textures, like water and glass, because",
    "they require a colormap to be transparent.",
    "",
    "Press the GO button to start converting. Press",
    "the Cancel button to stop converting. ",
    "",
    "Press the Restore button to delete the new ",
    "container and rename the backup one.",
};

}  // namespace texmend::forms
