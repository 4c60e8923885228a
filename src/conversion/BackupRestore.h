#pragma once
// Puts CONTAINER.bak back in place of CONTAINER with one atomic replace, once
// the backup is known to be a sound container of the game, and never a
// converted one over the 8-bit originals. A container in place that is not
// made from the backup is kept beside it rather than lost.
#include <optional>
#include <string>

#include "conversion/Game.h"

namespace texmend {

// "Restore Jedi Knight backup file?" / "Cannot find Jedi Knight backup file."
std::string RestoreQuestion(TGame game);
std::string BackupMissingMessage(TGame game);

class RestoreHost {
public:
    virtual ~RestoreHost() = default;
    // The container in place is a conversion of the backup, the same
    // entries, or missing: may the backup be put back?
    virtual bool ConfirmRestore(TGame, const std::string& /*question*/) { return false; }
    // The container in place is none of those (changed since its
    // conversion, or another file): may the backup be put back, the
    // container kept at `keptAt`? `difference` says how it differs ("Res2.gob
    // was changed since it was converted from Res2.gob.bak: mat\x.mat
    // added"); `question` is that, the game's question and what Yes does.
    virtual bool ConfirmRestoreOverChanged(TGame, const std::string& /*question*/, const std::string& /*difference*/,
                                           const std::string& /*keptAt*/)
    {
        return false;
    }
    virtual void BackupMissing(TGame, const std::string& /*message*/) {}
    // The backup cannot be put back; nothing was changed. `message`: "Res2.gob.bak
    // cannot be put back: it is cut short (...). Res2.gob was not changed."
    virtual void RestoreRefused(TGame, const std::string& /*message*/) {}
};

enum class RestoreOutcome { Restored, Declined, NoBackup, Refused };

// Throws texmend::Error when a file cannot be read or the replace fails
// (AccessDeniedError when the folder refuses the user); the backup is then
// where it was. The backup must hold `game`'s colormaps. IoError, with
// nothing asked or changed, when the container or the backup is a symbolic
// link (or a Windows junction).
RestoreOutcome RestoreBackup(const std::string& containerPath, TGame game, RestoreHost& host);
// The same where the game is not known: the backup must hold one game's
// colormaps; the host hears of Jedi Knight.
RestoreOutcome RestoreBackup(const std::string& containerPath, std::optional<TGame> game, RestoreHost& host);

}  // namespace texmend
