/*
 * Starts child processes for the tests with fork and execve, or forkpty for a terminal, and
 * collects what they print. Prepare builds every argv and environment string in the parent, so
 * that between fork and exec the child only makes system calls: ChildExec applies the limits,
 * identity and folder there and then runs the program. RunProgram and RunOnTerminal both pass the
 * parent's ends of the child's output to Drain, which polls them until they close while it watches
 * the interrupt predicate and the timeout. Each then reaps the child with WaitFor, while
 * StartProgram leaves reaping to its caller.
 */
#include "RunProgram.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>

// The parent's own environment, copied by Prepare as the base of the child's.
extern char** environ;

namespace texmend::test {

namespace {

// Everything execve needs, made before fork: the child only calls what is
// safe between fork and exec.
struct Exec {
    // argv and envp point into these strings, so the strings must not change once the pointers are
    // taken.
    std::vector<std::string> argStore, envStore;
    std::vector<char*> argv, envp;
    ProgramOptions options;
};

// Both pointer arrays end with the nullptr that execve requires. A later entry of
// options.environment with the same name wins over an earlier one, because each entry first
// removes all earlier ones.
Exec Prepare(const std::string& program, const std::vector<std::string>& arguments, const ProgramOptions& options)
{
    Exec x;
    x.options = options;
    x.argStore.push_back(program);
    x.argStore.insert(x.argStore.end(), arguments.begin(), arguments.end());
    for (char** e = environ; *e != nullptr; ++e)
        x.envStore.emplace_back(*e);
    for (const auto& [name, value] : options.environment) {
        // The '=' in the prefix keeps "LANG" from also removing "LANGUAGE=..." entries. A nullopt
        // value only removes the name.
        const std::string prefix = name + "=";
        std::erase_if(x.envStore, [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
        if (value)
            x.envStore.push_back(prefix + *value);
    }
    for (auto& a : x.argStore)
        x.argv.push_back(a.data());
    x.argv.push_back(nullptr);
    for (auto& e : x.envStore)
        x.envp.push_back(e.data());
    x.envp.push_back(nullptr);
    return x;
}

// In the child: limits, user, folder, then the program. Standard input is
// /dev/null; `outFd` and `errFd` below 0 mean /dev/null too.
[[noreturn]] void ChildExec(Exec& x, int outFd, int errFd)
{
    if (x.options.fileSizeLimit) {
        const rlimit limit{rlim_t(*x.options.fileSizeLimit), rlim_t(*x.options.fileSizeLimit)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(126);
    }
    // Supplementary groups and the group are set before the user, because once setuid drops root
    // the process can no longer change them. 126 marks a setup step that failed and 127 an execve
    // that failed.
    if (x.options.gid && (setgroups(0, nullptr) != 0 || setgid(*x.options.gid) != 0))
        _exit(126);
    if (x.options.uid && setuid(*x.options.uid) != 0)
        _exit(126);
    if (!x.options.workingFolder.empty() && chdir(x.options.workingFolder.c_str()) != 0)
        _exit(126);
    const int devNull = open("/dev/null", O_RDWR);
    // The pipe ends were made with O_CLOEXEC. The copies that dup2 puts on 0, 1 and 2 lack that
    // flag, so only those copies survive exec and the originals close.
    dup2(devNull, STDIN_FILENO);
    dup2(outFd < 0 ? devNull : outFd, STDOUT_FILENO);
    dup2(errFd < 0 ? devNull : errFd, STDERR_FILENO);
    // argv[0] is used as the path itself and there is no PATH search, so `program` must name the
    // file.
    execve(x.argv[0], x.argv.data(), x.envp.data());
    _exit(127);
}

// Reads every fd until it ends, appending to its string; interrupts `pid`
// once `interruptWhen` holds and kills it past the timeout.
void Drain(pid_t pid, std::vector<std::pair<int, std::string*>> sources, const std::function<bool()>& interruptWhen,
           const std::optional<std::chrono::seconds>& timeout)
{
    const auto start = std::chrono::steady_clock::now();
    bool interrupted = false;
    while (!sources.empty()) {
        std::vector<pollfd> fds;
        for (const auto& s : sources)
            fds.push_back({s.first, POLLIN, 0});
        const bool watching = interruptWhen && !interrupted;
        // Poll waits 1 ms while the interrupt is still to come, so the predicate runs about every
        // millisecond. Otherwise it waits up to a second, which also bounds how late the timeout
        // is noticed.
        const int ready = ::poll(fds.data(), nfds_t(fds.size()), watching ? 1 : 1000);
        if (watching && interruptWhen()) {
            ::kill(pid, SIGINT);
            interrupted = true;
        }
        // After SIGKILL the loop stops reading. The remaining fds are closed below, and the
        // caller's WaitFor reaps the killed child.
        if (timeout && std::chrono::steady_clock::now() - start > *timeout) {
            ::kill(pid, SIGKILL);
            ADD_FAILURE() << "the program did not end in time";
            break;
        }
        if (ready <= 0)
            continue;
        // The loop walks backwards, so erasing entry i leaves the indices still to visit
        // unchanged. revents also reports POLLHUP and POLLERR; the read that follows then returns
        // 0 or fails, and the fd is closed.
        for (size_t i = fds.size(); i-- > 0;) {
            if (fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sources[i].second->append(buffer, size_t(n));
            } else if (!(n < 0 && errno == EINTR)) {
                // End of a pipe, or EIO on a terminal whose other side is closed.
                ::close(sources[i].first);
                sources.erase(sources.begin() + std::ptrdiff_t(i));
            }
        }
    }
    for (const auto& s : sources)
        ::close(s.first);
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const ProgramOptions& options)
{
    Exec x = Prepare(program, arguments, options);
    int out[2], err[2];
    // Both pipes close on exec, so only the child's copies on 1 and 2 outlive it.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0)
        ChildExec(x, out[1], err[1]);
    // The parent must drop its write ends. Otherwise the pipes never reach end of file, and Drain
    // would wait until the timeout, or forever without one.
    close(out[1]);
    close(err[1]);
    ProgramResult r;
    Drain(pid, {{out[0], &r.out}, {err[0], &r.err}}, options.interruptWhen, options.timeout);
    const int status = WaitFor(pid);
    r.elapsed = std::chrono::steady_clock::now() - start;
    // exitCode stays -1 for a child ended by a signal, and signal stays 0 for a normal exit.
    if (WIFEXITED(status))
        r.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        r.signal = WTERMSIG(status);
    return r;
}

// Output and error go to /dev/null. The caller must reap the pid with WaitFor or WaitUntilStopped.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments, const ProgramOptions& options)
{
    Exec x = Prepare(program, arguments, options);
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0)
        ChildExec(x, -1, -1);
    return pid;
}

TerminalResult RunOnTerminal(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& input, int columns, const ProgramOptions& options,
                             const std::function<bool(const std::string& shown)>& interruptWhen)
{
    Exec x = Prepare(program, arguments, options);
    winsize size{};
    // The terminal has 24 rows; the cast truncates `columns` to the 16-bit ws_col.
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(columns);
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) {
        ADD_FAILURE() << "forkpty failed";
        return {};
    }
    if (pid == 0) {
        // Only the folder is applied here, not the file-size limit, user or group. The environment
        // is still the envp that Prepare built from `options`.
        if (!options.workingFolder.empty() && ::chdir(options.workingFolder.c_str()) != 0)
            ::_exit(126);
        ::execve(x.argv[0], x.argv.data(), x.envp.data());
        ::_exit(127);
    }
    // The terminal keeps what is typed until the program reads it.
    if (!input.empty() && ::write(master, input.data(), input.size()) != ssize_t(input.size()))
        ADD_FAILURE() << "could not type to the terminal";
    TerminalResult run;
    std::function<bool()> when;
    // options.interruptWhen is not used here. This wrapper reads run.output by reference, and
    // Drain keeps appending to it, so the predicate sees everything shown so far.
    if (interruptWhen)
        when = [&] { return interruptWhen(run.output); };
    Drain(pid, {{master, &run.output}}, when, options.timeout);
    const int status = WaitFor(pid);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// waitpid is retried while a signal interrupts it.
int WaitFor(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// WUNTRACED makes waitpid also return for a child that was stopped, not only for one that ended.
bool WaitUntilStopped(pid_t pid, int* status)
{
    while (waitpid(pid, status, WUNTRACED) < 0 && errno == EINTR) {
    }
    return WIFSTOPPED(*status);
}

}  // namespace texmend::test
