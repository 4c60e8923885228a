// texmend-cli restore: puts CONTAINER.bak back in place of CONTAINER.
#include <cstdio>

#include "conversion/BackupRestore.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/ProgressBar.h"
#include "platform/FileReplace.h"

namespace texmend::cli {

namespace {

// Answers RestoreBackup's questions from the command line and records what each callback was told,
// so that RunRestore can word its message once the outcome is known.
class CliRestoreHost final : public RestoreHost {
public:
    explicit CliRestoreHost(const CliOptions& options) : options_(options) {}

    bool ConfirmRestore(TGame, const std::string& question) override
    {
        if (options_.yes)
            return true;
        // With no terminal there is no one to ask, so the restore is declined; the recorded flag
        // lets RunRestore suggest --yes instead of a bare refusal.
        if (!StdinIsTerminal()) {
            refusedWithoutTerminal_ = true;
            return false;
        }
        // The game's question only when the file name tells the game.
        return AskYesNo(options_.game ? question : "Restore backup file " + options_.container + ".bak?");
    }
    // Only --yes puts a backup over a container that was not made from it.
    bool ConfirmRestoreOverChanged(TGame, const std::string&, const std::string& difference,
                                   const std::string& keptAt) override
    {
        // Kept even when the answer is no, because RunRestore's Declined branch checks the
        // difference first to explain why.
        difference_ = difference;
        keptAt_ = keptAt;
        return options_.yes;
    }
    void RestoreRefused(TGame, const std::string& message) override { refusal_ = message; }
    void BackupMissing(TGame, const std::string& message) override
    {
        // Without a game option, the game-specific message gives way to a generic one.
        missingMessage_ = options_.game ? message : "Cannot find backup file.";
    }

    bool RefusedWithoutTerminal() const { return refusedWithoutTerminal_; }
    const std::string& MissingMessage() const { return missingMessage_; }
    const std::string& Difference() const { return difference_; }
    const std::string& KeptAt() const { return keptAt_; }
    const std::string& Refusal() const { return refusal_; }

private:
    const CliOptions& options_;
    bool refusedWithoutTerminal_ = false;
    std::string missingMessage_, difference_, keptAt_, refusal_;
};

}  // namespace

int RunRestore(const CliOptions& options)
{
    const std::string& container = options.container;
    const std::string backup = container + ".bak";
    CliRestoreHost host(options);
    // Asked before RestoreBackup runs; its answer only adds the note about the removed .tmp file
    // to the Restored message.
    const bool interrupted = IsInterruptedReplace(container);
    switch (RestoreBackup(container, options.game, host)) {
    case RestoreOutcome::Restored:
        // A non-empty kept path means the container differed from the backup and --yes allowed the
        // restore over it.
        if (!host.KeptAt().empty()) {
            PrintResult("Restored " + container + " from " + backup + "; the container that was in place is kept as " +
                        host.KeptAt());
        } else {
            PrintResult("Restored " + container + " from " + backup +
                        (interrupted ? "; the unfinished " + container + ".tmp was removed" : ""));
        }
        return kExitSuccess;
    case RestoreOutcome::Refused:
        PrintError(PrintableName(host.Refusal()));
        return kExitFailure;
    case RestoreOutcome::Declined:
        // The checks run from most to least specific: a changed container, then a missing
        // terminal, then a plain no from the user.
        if (!host.Difference().empty()) {
            PrintError(PrintableName(host.Difference()) + "; --yes puts " + backup + " back and keeps " + container +
                       " as " + host.KeptAt());
        } else if (host.RefusedWithoutTerminal()) {
            PrintError(backup + ": not restored; --yes restores it (there is no terminal to ask)");
        } else {
            PrintError(backup + ": not restored");
        }
        return kExitFailure;
    case RestoreOutcome::NoBackup:
        PrintError(backup + ": " + host.MissingMessage());
        return kExitFailure;
    }
    // Reached only if RestoreBackup returns a value outside the four cases handled above.
    return kExitFailure;
}

}  // namespace texmend::cli
