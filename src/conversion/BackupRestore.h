#pragma once
// Puts CONTAINER.bak back in place of CONTAINER with one atomic replace.
#include <string>

#include "conversion/Game.h"

namespace texmend {

// "Restore Jedi Knight backup file?" / "Cannot find Jedi Knight backup file."
std::string RestoreQuestion(TGame game);
std::string BackupMissingMessage(TGame game);

class RestoreHost {
public:
    virtual ~RestoreHost() = default;
    virtual bool ConfirmRestore(TGame, const std::string& /*question*/) { return false; }
    virtual void BackupMissing(TGame, const std::string& /*message*/) {}
};

enum class RestoreOutcome { Restored, Declined, NoBackup };

// Throws texmend::Error when the replace fails (AccessDeniedError when the
// folder refuses the user); the backup is then where it was. IoError, with
// nothing asked or changed, when the container or the backup is a symbolic
// link (or a Windows junction).
RestoreOutcome RestoreBackup(const std::string& containerPath, TGame game, RestoreHost& host);

}  // namespace texmend
