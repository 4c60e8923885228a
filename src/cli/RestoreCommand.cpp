// texmend-cli restore: puts CONTAINER.bak back in place of CONTAINER.
#include <cstdio>

#include "conversion/BackupRestore.h"
#include "cli/Commands.h"
#include "cli/Console.h"

namespace texmend::cli {

namespace {

class CliRestoreHost final : public RestoreHost {
public:
    explicit CliRestoreHost(const CliOptions& options) : options_(options) {}

    bool ConfirmRestore(TGame, const std::string& question) override
    {
        if (options_.yes)
            return true;
        if (!StdinIsTerminal()) {
            refusedWithoutTerminal_ = true;
            return false;
        }
        // The game's question only when the file name tells the game.
        return AskYesNo(options_.game ? question : "Restore backup file " + options_.container + ".bak?");
    }
    void BackupMissing(TGame, const std::string& message) override
    {
        missingMessage_ = options_.game ? message : "Cannot find backup file.";
    }

    bool RefusedWithoutTerminal() const { return refusedWithoutTerminal_; }
    const std::string& MissingMessage() const { return missingMessage_; }

private:
    const CliOptions& options_;
    bool refusedWithoutTerminal_ = false;
    std::string missingMessage_;
};

}  // namespace

int RunRestore(const CliOptions& options)
{
    const std::string& container = options.container;
    const std::string backup = container + ".bak";
    CliRestoreHost host(options);
    switch (RestoreBackup(container, options.game.value_or(TGame::JediKnight), host)) {
    case RestoreOutcome::Restored:
        PrintResult("Restored " + container + " from " + backup);
        return kExitSuccess;
    case RestoreOutcome::Declined:
        if (host.RefusedWithoutTerminal()) {
            PrintError(backup + ": not restored; --yes restores it (there is no terminal to ask)");
        } else {
            PrintError(backup + ": not restored");
        }
        return kExitFailure;
    case RestoreOutcome::NoBackup:
        PrintError(backup + ": " + host.MissingMessage());
        return kExitFailure;
    }
    return kExitFailure;
}

}  // namespace texmend::cli
