#include "CliRunner.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace texmend::reliability {

std::string CliPath() { return TEXMEND_CLI_PATH; }
std::string StopShimPath() { return TEXMEND_STOP_SHIM_PATH; }

namespace {

// Everything execve needs, made before fork: the child only calls what is
// safe between fork and exec.
struct Exec {
    std::vector<std::string> argStore, envStore;
    std::vector<char*> argv, envp;
    ChildOptions options;
};

void SetEnv(std::vector<std::string>& env, const std::string& name, const std::string& value) {
    const std::string prefix = name + "=";
    for (auto& e : env) {
        if (e.rfind(prefix, 0) == 0) {
            e = prefix + value;
            return;
        }
    }
    env.push_back(prefix + value);
}

std::string GetEnv(const std::vector<std::string>& env, const std::string& name) {
    const std::string prefix = name + "=";
    for (const auto& e : env) {
        if (e.rfind(prefix, 0) == 0) return e.substr(prefix.size());
    }
    return {};
}

Exec Prepare(const std::vector<std::string>& args, const ChildOptions& options) {
    Exec x;
    x.options = options;
    x.argStore.push_back(CliPath());
    x.argStore.insert(x.argStore.end(), args.begin(), args.end());
    for (char** e = environ; *e != nullptr; ++e) x.envStore.emplace_back(*e);
    for (const auto& [name, value] : options.env) SetEnv(x.envStore, name, value);
    if (!options.stopAt.empty() || !options.stopCounts.empty()) {
        const std::string preload = GetEnv(x.envStore, "LD_PRELOAD");
        SetEnv(x.envStore, "LD_PRELOAD", StopShimPath() + (preload.empty() ? "" : ":" + preload));
        // A sanitizer build wants its runtime first; the stop library only
        // passes calls on, so the order does not matter here.
        const std::string asan = GetEnv(x.envStore, "ASAN_OPTIONS");
        SetEnv(x.envStore, "ASAN_OPTIONS", (asan.empty() ? "" : asan + ":") + "verify_asan_link_order=0");
        if (!options.stopAt.empty()) SetEnv(x.envStore, "TEXMEND_STOP_AT", options.stopAt);
        if (!options.stopCounts.empty()) SetEnv(x.envStore, "TEXMEND_STOP_COUNTS", options.stopCounts);
    }
    for (auto& a : x.argStore) x.argv.push_back(a.data());
    x.argv.push_back(nullptr);
    for (auto& e : x.envStore) x.envp.push_back(e.data());
    x.envp.push_back(nullptr);
    return x;
}

[[noreturn]] void ChildExec(Exec& x, int outFd, int errFd) {
    if (x.options.fileSizeLimit) {
        const rlimit limit{rlim_t(*x.options.fileSizeLimit), rlim_t(*x.options.fileSizeLimit)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    if (x.options.gid && (setgroups(0, nullptr) != 0 || setgid(*x.options.gid) != 0)) _exit(126);
    if (x.options.uid && setuid(*x.options.uid) != 0) _exit(126);
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, 0);
    dup2(outFd < 0 ? devNull : outFd, 1);
    dup2(errFd < 0 ? devNull : errFd, 2);
    execve(x.argv[0], x.argv.data(), x.envp.data());
    _exit(127);
}

void Drain(int fd, std::string& into, bool& open) {
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
        into.append(buffer, size_t(n));
    } else if (n == 0 || errno != EINTR) {
        open = false;
    }
}

}  // namespace

CliResult RunCli(const std::vector<std::string>& args, const ChildOptions& options) {
    Exec x = Prepare(args, options);
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) ChildExec(x, out[1], err[1]);
    close(out[1]);
    close(err[1]);
    CliResult r;
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen) {
        std::array<pollfd, 2> fds{pollfd{outOpen ? out[0] : -1, POLLIN, 0}, pollfd{errOpen ? err[0] : -1, POLLIN, 0}};
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents != 0) Drain(out[0], r.out, outOpen);
        if (fds[1].revents != 0) Drain(err[0], r.err, errOpen);
    }
    close(out[0]);
    close(err[0]);
    const int status = WaitFor(pid);
    r.elapsed = std::chrono::steady_clock::now() - start;
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    return r;
}

pid_t StartCli(const std::vector<std::string>& args, const ChildOptions& options) {
    Exec x = Prepare(args, options);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) ChildExec(x, -1, -1);
    return pid;
}

int WaitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

bool WaitUntilStopped(pid_t pid, int* status) {
    while (waitpid(pid, status, WUNTRACED) < 0 && errno == EINTR) {
    }
    return WIFSTOPPED(*status);
}

ScratchFolder::ScratchFolder(const std::string& tag) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "texmend-reliability-" + std::string(info ? info->test_suite_name() : "x") + "-" +
                       (info ? info->name() : "x") + (tag.empty() ? "" : "-" + tag) + "-" +
                       std::to_string(getpid());
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    path_ = fs::temp_directory_path() / name;
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
    fs::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    // A test may have left a folder without write permission inside.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
    }
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

FolderPicture Picture(const fs::path& folder) {
    FolderPicture picture;
    auto take = [&](const fs::path& path, const std::string& name) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0) return;
        EntryPicture e;
        e.mode = unsigned(info.st_mode & 07777);
        if (S_ISREG(info.st_mode)) {
            e.kind = 'f';
            e.bytes = ReadFile(path);
        } else if (S_ISDIR(info.st_mode)) {
            e.kind = 'd';
        } else if (S_ISLNK(info.st_mode)) {
            e.kind = 'l';
            e.target = fs::read_symlink(path).string();
        } else if (S_ISFIFO(info.st_mode)) {
            e.kind = 'p';
        }
        picture[name] = std::move(e);
    };
    take(folder, ".");
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        take(entry.path(), entry.path().lexically_relative(folder).string());
    }
    return picture;
}

std::string Differences(const FolderPicture& before, const FolderPicture& after) {
    std::ostringstream out;
    for (const auto& [name, e] : before) {
        const auto it = after.find(name);
        if (it == after.end()) {
            out << name << ": gone\n";
        } else if (!(it->second == e)) {
            out << name << ": changed (" << e.kind << " " << std::oct << e.mode << std::dec << ", "
                << e.bytes.size() << " bytes -> " << it->second.kind << " " << std::oct << it->second.mode
                << std::dec << ", " << it->second.bytes.size() << " bytes)\n";
        }
    }
    for (const auto& [name, e] : after) {
        if (!before.count(name)) out << name << ": appeared (" << e.bytes.size() << " bytes)\n";
    }
    return out.str();
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::vector<uint8_t> bytes(size_t(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

bool SameBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) return false;
    return ReadFile(path) == bytes;
}

}  // namespace texmend::reliability
