// texmend-cli: the command-line front end of the conversion core.
#include <cstdio>
#include <exception>

#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "common/Errors.h"
#include "platform/ExclusiveFile.h"
#include "platform/FileStatus.h"
#include "platform/ProgramFolders.h"

namespace {

using namespace texmend::cli;

int Run(const CliOptions& options)
{
    switch (options.command) {
    case Command::Help:
        std::fwrite(HelpText().data(), 1, HelpText().size(), stdout);
        return kExitSuccess;
    case Command::Version:
        std::fputs(VersionText().c_str(), stdout);
        return kExitSuccess;
    case Command::Convert:
        return options.container.empty() ? RunOnFoundGames(options, RunConvert, FoundGames::EveryUntilOneFails)
                                         : RunConvert(options);
    case Command::Restore:
        return options.container.empty() ? RunOnFoundGames(options, RunRestore, FoundGames::EveryOne)
                                         : RunRestore(options);
    case Command::Info:
        return RunInfo(options);
    case Command::Detect:
        return RunDetect(options);
    case Command::Preview:
        return options.container.empty() ? RunOnFoundGames(options, RunPreview, FoundGames::FirstOnly)
                                         : RunPreview(options);
    }
    return kExitFailure;
}

// The error, and in the same line what the player can do about it.
std::string FolderRefusedLine(const texmend::AccessDeniedError& e)
{
    std::string line = e.what();
    if (!line.empty() && line.back() != '.')
        line += '.';
#ifdef _WIN32
    // Wine has no administrator: the folder's rights are those of its Linux folder.
    if (!texmend::RunningUnderWine())
        return line +
               " Windows protects this folder: run texmend-cli again from a command prompt started as "
               "administrator.";
#endif
    const std::string owner = texmend::OwnerOf(e.Folder());
    return line + (owner.empty() ? std::string(" Ask") : " The folder belongs to " + owner + ": ask") +
           " for the right to write in it, or copy the game to a folder of your own.";
}

int ReportUsageError(const UsageError& e)
{
    PrintErrorLine(e.what());
    std::fputs(UsageHint(e.CommandShown()).c_str(), stderr);
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv)
{
    // A file size limit then makes a write fail with an error the run
    // reports and cleans up after, instead of killing the program midway.
    texmend::IgnoreFileSizeSignal();
    ShowUtf8OnConsole();

    CliOptions options;
    try {
        options = ParseCommandLine(ProgramArguments(argc, argv));
    } catch (const UsageError& e) {
        return ReportUsageError(e);
    }

    int status = kExitFailure;
    KeepPathsWhole(PathsOf(options));
    try {
        status = Run(options);
    } catch (const UsageError& e) {
        return ReportUsageError(e);
    } catch (const texmend::AccessDeniedError& e) {
        PrintError(FolderRefusedLine(e));
        return kExitFailure;
    } catch (const std::exception& e) {
        PrintError(e.what());
        return kExitFailure;
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        PrintError("cannot write to standard output");
        return kExitFailure;
    }
    return status;
}
