#include "conversion/BackupRestore.h"

#include "common/Errors.h"
#include "GameFileLinks_detail.h"
#include "platform/FileReplace.h"
#include "platform/FileStatus.h"
#include "platform/PlatformError.h"

namespace texmend {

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
    detail::RefuseLinkedGameFiles(containerPath, "restore");
    if (!IsRegularFile(containerPath + ".bak")) {
        host.BackupMissing(game, BackupMissingMessage(game));
        return RestoreOutcome::NoBackup;
    }
    if (!host.ConfirmRestore(game, RestoreQuestion(game)))
        return RestoreOutcome::Declined;
    try {
        RestoreBackupFile(containerPath);
    } catch (const FolderAccessDenied& e) {
        throw AccessDeniedError(e.what(), e.Folder());
    } catch (const PlatformError& e) {
        throw IoError(e.what());
    }
    return RestoreOutcome::Restored;
}

}  // namespace texmend
