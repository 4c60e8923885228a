#include "conversion/BackupRestore.h"

#include <algorithm>
#include <optional>

#include "common/Errors.h"
#include "conversion/LevelPalettes.h"
#include "conversion/OpenedContainer.h"
#include "conversion/RunSource.h"
#include "conversion/RunTexts.h"
#include "FileWrite_detail.h"
#include "formats/LEC_CMP.h"
#include "GameFileLinks_detail.h"
#include "platform/FileReplace.h"
#include "platform/FileStatus.h"
#include "platform/PlatformError.h"

namespace texmend {

namespace {

// Why the directory `directory` lacks a colormap of `game`'s table ("it is
// not a Jedi Knight container (...)"); empty when every one is there.
std::string ColormapProblem(TGame game, const TGOB& directory)
{
    for (const LevelColormap& colormap : LevelColormaps(game)) {
        const std::string& name = colormap.name;
        const int32_t index = directory.FindEntry(name);
        if (index < 0) {
            return std::string("it is not a ") + GameName(game) + " container (its colormap " + name + " is missing)";
        }
        if (directory.Entries[size_t(index)].Length < int32_t(kCmpReadSize))
            return "it is damaged (its colormap " + name + " is cut short)";
    }
    return {};
}

// What a restore found, before anything is changed.
struct RestoreCheck {
    std::string refusal;     // why the backup cannot be put back; empty when it can
    std::string difference;  // how the container in place differs from the backup; empty: it does not
};

// Reads the backup and the container in place (each held against other
// copies of the program meanwhile) and tells whether the backup may go back.
RestoreCheck CheckRestore(const std::string& container, std::optional<TGame> game)
{
    const std::string backupPath = container + ".bak";
    const std::string name = FileNameOf(container);
    RestoreCheck check;
    // Another copy of the program at work on the container is told first.
    std::optional<OpenedContainer> inPlace;
    if (PathExists(container))
        inPlace.emplace(container);
    OpenedContainer backup(backupPath);
    try {
        backup.LoadDirectory();
    } catch (const FormatError& e) {
        check.refusal = ContainerProblem(e);
        return check;
    }
    if (game) {
        check.refusal = ColormapProblem(*game, backup.directory);
    } else if (std::none_of(kGames.begin(), kGames.end(), [&](const GameRecord& record) {
                   return ColormapProblem(record.game, backup.directory).empty();
               })) {
        check.refusal = "it is not a game container (it holds the colormaps of neither game)";
    }
    if (!check.refusal.empty() || !inPlace)
        return check;

    try {
        inPlace->LoadDirectory();
    } catch (const FormatError& e) {
        // Not the game's container: putting the backup back mends it, but
        // what is there is the player's and is kept.
        check.difference = name + " is not a container Texmend can read: " + ContainerProblem(e);
        return check;
    }
    if (IsConvertedContainer(backup.directory, backup.bytes)) {
        check.refusal = HasMaterialToConvert(inPlace->directory, inPlace->bytes, nullptr)
                            ? "it is a converted container (its textures are already 16-bit), and " + name +
                                  " holds the 8-bit originals"
                            : std::string(
                                  "it is a converted container too (its textures are already 16-bit), not "
                                  "the original");
        return check;
    }
    const BackupComparison comparison =
        CompareWithBackup(inPlace->directory, inPlace->bytes, backup.directory, backup.bytes);
    using Relation = BackupComparison::Relation;
    switch (comparison.relation) {
    case Relation::Conversion:
    case Relation::SameEntries:
        break;
    case Relation::ChangedConversion:
        check.difference = ChangedSinceText(container, ChangesText(comparison.changes));
        break;
    case Relation::Unrelated:
        check.difference = name + " is not a conversion of " + name + ".bak: " + ChangesText(comparison.changes);
        break;
    }
    return check;
}

[[noreturn]] void RethrowPlatformError(const PlatformError& e)
{
    if (const auto* denied = dynamic_cast<const FolderAccessDenied*>(&e))
        throw AccessDeniedError(e.what(), denied->Folder());
    throw IoError(e.what());
}

}  // namespace

std::string RestoreQuestion(TGame game)
{
    return std::string("Restore ") + GameName(game) + " backup file?";
}

std::string BackupMissingMessage(TGame game)
{
    return std::string("Cannot find ") + GameName(game) + " backup file.";
}

RestoreOutcome RestoreBackup(const std::string& containerPath, TGame game, RestoreHost& host)
{
    return RestoreBackup(containerPath, std::optional<TGame>(game), host);
}

RestoreOutcome RestoreBackup(const std::string& containerPath, std::optional<TGame> game, RestoreHost& host)
{
    const TGame told = game.value_or(TGame::JediKnight);
    detail::RefuseLinkedGameFiles(containerPath, "restore");
    if (!IsRegularFile(containerPath + ".bak")) {
        host.BackupMissing(told, BackupMissingMessage(told));
        return RestoreOutcome::NoBackup;
    }
    RestoreCheck check;
    try {
        check = CheckRestore(containerPath, game);
    } catch (const PlatformError& e) {
        RethrowPlatformError(e);
    }
    if (!check.refusal.empty()) {
        const std::string name = FileNameOf(containerPath);
        host.RestoreRefused(told, name + ".bak cannot be put back: " + check.refusal + ". " + name +
                                      (PathExists(containerPath) ? " was not changed." : " is still missing."));
        return RestoreOutcome::Refused;
    }

    std::string keptAt;
    if (check.difference.empty()) {
        if (!host.ConfirmRestore(told, RestoreQuestion(told)))
            return RestoreOutcome::Declined;
    } else {
        keptAt = ReplacedContainerPath(containerPath);
        const std::string question = check.difference + ".\n\n" + RestoreQuestion(told) + " Yes puts " +
                                     FileNameOf(containerPath) + ".bak back and keeps the container now in place as " +
                                     FileNameOf(keptAt) + "; No leaves both files as they are.";
        if (!host.ConfirmRestoreOverChanged(told, question, check.difference, keptAt))
            return RestoreOutcome::Declined;
        detail::KeepFileAs(containerPath, keptAt);
    }
    try {
        RestoreBackupFile(containerPath);
    } catch (const PlatformError& e) {
        // The container is still in place: its kept copy is not needed.
        if (!keptAt.empty() && PathExists(containerPath))
            RemoveFileNoThrow(keptAt);
        RethrowPlatformError(e);
    }
    return RestoreOutcome::Restored;
}

}  // namespace texmend
