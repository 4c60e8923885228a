// texmend-cli: the command-line front end of the conversion core.
#include <cstdio>
#include <exception>

#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "platform/ExclusiveFile.h"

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
        return RunConvert(options);
    case Command::Restore:
        return RunRestore(options);
    case Command::Info:
        return RunInfo(options);
    case Command::Detect:
        return RunDetect(options);
    case Command::Preview:
        return RunPreview(options);
    }
    return kExitFailure;
}

int ReportUsageError(const UsageError& e)
{
    std::fflush(stdout);
    std::fprintf(stderr, "texmend-cli: %s\n%s", e.what(), UsageHint(e.CommandShown()).c_str());
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv)
{
    // A file size limit then makes a write fail with an error the run
    // reports and cleans up after, instead of killing the program midway.
    texmend::IgnoreFileSizeSignal();

    CliOptions options;
    try {
        options = ParseCommandLine(ProgramArguments(argc, argv));
    } catch (const UsageError& e) {
        return ReportUsageError(e);
    }

    int status = kExitFailure;
    try {
        status = Run(options);
    } catch (const UsageError& e) {
        return ReportUsageError(e);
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
