#include "CliHarness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "ByteSource.h"
#include "ContainerBuilder.h"
#include "LEC_GOB.h"
#include "SampleArt.h"
#include "SampleEntries.h"

namespace texmend::cli::test {

namespace {

// A run that takes longer than this is taken as hung.
constexpr auto kRunTimeout = std::chrono::seconds(120);

std::vector<char*> ArgumentVector(const std::vector<std::string>& arguments, std::vector<std::string>& storage)
{
    storage.clear();
    storage.emplace_back(TEXMEND_CLI);
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    return argv;
}

int ExitCode(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads every fd until it ends, appending to its string; kills `pid` when the
// run takes too long.
void Drain(pid_t pid, std::vector<std::pair<int, std::string*>> sources,
           const std::function<bool()>& interruptWhen = {})
{
    const auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
    bool interrupted = false;
    while (!sources.empty()) {
        std::vector<pollfd> fds;
        for (const auto& s : sources) fds.push_back({s.first, POLLIN, 0});
        const bool watching = interruptWhen && !interrupted;
        const int ready = ::poll(fds.data(), nfds_t(fds.size()), watching ? 1 : 1000);
        if (watching && interruptWhen()) {
            ::kill(pid, SIGINT);
            interrupted = true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ADD_FAILURE() << "texmend-cli did not end in time";
            break;
        }
        if (ready <= 0) continue;
        for (size_t i = fds.size(); i-- > 0;) {
            if (fds[i].revents == 0) continue;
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
    for (const auto& s : sources) ::close(s.first);
}

}  // namespace

ScratchFolder::ScratchFolder()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("texmend-cli-") + info->test_suite_name() + "-" + info->name() + "-" +
                       std::to_string(::getpid());
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    path_ = fs::temp_directory_path() / name;
    fs::remove_all(path_);
    fs::create_directories(path_);
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

ProgramRun RunCli(const fs::path& folder, const std::vector<std::string>& arguments, const RunSettings& settings)
{
    std::vector<std::string> storage;
    std::vector<char*> argv = ArgumentVector(arguments, storage);
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        const int devNull = ::open("/dev/null", O_RDONLY);
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        for (int fd : {devNull, out[0], out[1], err[0], err[1]}) ::close(fd);
        for (const auto& [name, value] : settings.environment) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
        if (settings.fileSizeLimit) {
            const rlimit limit{rlim_t(*settings.fileSizeLimit), rlim_t(*settings.fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    ProgramRun run;
    Drain(pid, {{out[0], &run.out}, {err[0], &run.err}}, settings.interruptWhen);
    run.exitCode = ExitCode(pid);
    return run;
}

TerminalRun RunCliOnTerminal(const fs::path& folder, const std::vector<std::string>& arguments,
                             const std::string& input, int columns,
                             const std::function<bool(const std::string& shown)>& interruptWhen)
{
    std::vector<std::string> storage;
    std::vector<char*> argv = ArgumentVector(arguments, storage);
    winsize size{};
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(columns);
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) {
        ADD_FAILURE() << "forkpty failed";
        return {};
    }
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // The terminal keeps what is typed until the program reads it.
    if (!input.empty() && ::write(master, input.data(), input.size()) != ssize_t(input.size()))
        ADD_FAILURE() << "could not type to the terminal";
    TerminalRun run;
    std::function<bool()> when;
    if (interruptWhen) when = [&] { return interruptWhen(run.output); };
    Drain(pid, {{master, &run.output}}, when);
    run.exitCode = ExitCode(pid);
    return run;
}

FolderSnapshot Snapshot(const fs::path& folder)
{
    FolderSnapshot files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(e.path(), folder).generic_string();
        files[name] = e.is_regular_file() ? ReadFile(e.path().string()) : std::vector<uint8_t>{};
    }
    return files;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

void WriteText(const std::string& path, const std::string& text)
{
    WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> EntryData(const std::string& containerPath, const std::string& entryName)
{
    FileSource source(containerPath);
    TGOB directory;
    directory.LoadDirectory(source);
    const int32_t index = directory.FindEntry(entryName);
    if (index < 0) {
        ADD_FAILURE() << containerPath << " has no entry " << entryName;
        return {};
    }
    const TGOBEntry& entry = directory.Entries[size_t(index)];
    std::vector<uint8_t> bytes(size_t(entry.Length));
    source.ReadAt(uint64_t(entry.Offset), bytes);
    return bytes;
}

namespace {

// Drawn from the palettes' ramps; with `holes`, every third pixel of every
// third row is index 0, a hole of a transparent texture.
std::vector<uint8_t> Pixels(int32_t width, int32_t height, bool holes)
{
    std::vector<uint8_t> pixels;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const bool hole = holes && x % 3 == 1 && y % 3 == 1;
            pixels.push_back(hole ? uint8_t(0) : uint8_t(16 + (x * 37 + y * 11) % 200));
        }
    }
    return pixels;
}

}  // namespace

samplegen::ContainerBuilder SmallContainerBuilder(TGame game)
{
    using namespace texmend::samplegen;
    const std::span<const std::string_view> colormaps =
        game == TGame::JediKnight ? std::span<const std::string_view>(kJediKnightColormaps) : kMotsColormaps;
    ContainerBuilder b;
    for (std::string_view cmp : DistinctColormaps(colormaps))
        b.Add(ColormapEntryName(cmp), MakeCmpEntry(MakeLevelPalette(cmp, 7), false));
    b.Add("mat\\01wall.mat", MakeTextureMat({TextureSpec{16, 16, 0, 2, Pixels(16, 16, false)}}));
    b.Add("mat\\10grate.mat", MakeTextureMat({TextureSpec{8, 8, 1, 1, Pixels(8, 8, true)}}));
    b.Add("mat\\red.mat", MakeColorMat({40, 41}));
    b.AddEmpty("mat\\zero.mat");
    const std::string readme = "A small container.\r\n";
    b.Add("misc\\readme.txt", std::vector<uint8_t>(readme.begin(), readme.end()));
    b.AddEmpty("misc\\empty.txt");
    return b;
}

std::vector<uint8_t> SmallJediKnightContainer()
{
    static const std::vector<uint8_t> bytes = SmallContainerBuilder(TGame::JediKnight).Build();
    return bytes;
}

std::vector<uint8_t> SmallMotsContainer()
{
    static const std::vector<uint8_t> bytes = SmallContainerBuilder(TGame::MysteriesOfTheSith).Build();
    return bytes;
}

}  // namespace texmend::cli::test
