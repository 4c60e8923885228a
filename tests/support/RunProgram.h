#pragma once
// Runs a program as a child process, the way a player or a script does, and
// captures what it prints and how it ended (POSIX).
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace texmend::test {

struct ProgramOptions {
    // Where the program runs; empty: this process's working folder.
    std::filesystem::path workingFolder;
    // Variables set (value) or removed (nullopt); the rest is this process's.
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    // RLIMIT_FSIZE for the child: writes past it fail with EFBIG.
    std::optional<uint64_t> fileSizeLimit;
    // Run as this user and group (needs root).
    std::optional<uid_t> uid;
    std::optional<gid_t> gid;
    // Looked at every millisecond while the program runs; once it is true the
    // program gets SIGINT (once).
    std::function<bool()> interruptWhen;
    // A run that takes longer is killed and reported as a test failure.
    std::optional<std::chrono::seconds> timeout;
};

struct ProgramResult {
    int exitCode = -1;  // -1 when the child ended by a signal
    int signal = 0;
    std::string out, err;
    std::chrono::duration<double> elapsed{};
};

// Runs `program` with `arguments` to its end, standard input at /dev/null (so
// never a terminal), standard output and error captured apart.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const ProgramOptions& options = {});

// Starts `program` printing into nothing; returns its pid.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const ProgramOptions& options = {});

struct TerminalResult {
    int exitCode = -1;
    std::string output;  // standard output and error as the terminal showed them
};

// Runs `program` on a pseudo-terminal of `columns` columns (standard input,
// output and error all on it) and types `input` to it. With `interruptWhen`,
// the program gets SIGINT (as Ctrl-C on the terminal sends it) once what the
// terminal shows makes it true. Only workingFolder and timeout of `options`
// apply.
TerminalResult RunOnTerminal(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& input, int columns, const ProgramOptions& options,
                             const std::function<bool(const std::string& shown)>& interruptWhen = {});

// How a started child ended: the waitpid status.
int WaitFor(pid_t pid);

// Waits until the child stops (SIGSTOP) or ends. True when it stopped.
bool WaitUntilStopped(pid_t pid, int* status);

}  // namespace texmend::test
