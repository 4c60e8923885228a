#pragma once
// The commands of texmend-cli. Each returns the exit status; failures of the
// core (texmend::Error) are left to the caller, which reports them.
#include <cstdio>
#include <string>

#include "CliOptions.h"

namespace texmend::cli {

int RunConvert(const CliOptions& options);
int RunRestore(const CliOptions& options);
int RunInfo(const CliOptions& options);
int RunDetect(const CliOptions& options);
int RunPreview(const CliOptions& options);

// "texmend-cli: <message>" on standard error.
inline void PrintError(const std::string& message)
{
    std::fflush(stdout);
    std::fprintf(stderr, "texmend-cli: %s\n", message.c_str());
    std::fflush(stderr);
}

}  // namespace texmend::cli
