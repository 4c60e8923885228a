// A library the tests preload into texmend-cli (LD_PRELOAD) to stop it at an
// exact file operation, so that it can be killed there: before or after the
// n-th write to a regular file (a copy between files counts as one), pwrite,
// fsync, link or rename. An fsync made on another thread than the main one
// (flushing while the run goes on; how many there are depends on timing)
// counts as a "flush" instead.
//
// The workers write the materials with pwrite, as many at once as are waiting,
// so how many pwrites a run makes depends on the machine's load; how many
// bytes they write does not. A pwrite is therefore also found by the bytes
// written before it: "pwritebyte:N" is the pwrite that writes the N-th byte
// (1-based, in the order the calls are made), which every run reaches.
//
//   TEXMEND_STOP_AT=rename:2:before        stop (SIGSTOP) right before the 2nd rename
//   TEXMEND_STOP_AT=pwritebyte:5000:after  stop right after the pwrite of the 5000th byte
//   TEXMEND_STOP_COUNTS=FILE               at exit, write how often each call was made
//                                          (and, as "pwritebyte", the bytes pwrite wrote)
//   TEXMEND_NO_HARD_LINKS=1                link fails with EPERM, as on FAT and exFAT
//
// The program itself is unchanged; only these calls pass through here.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// kPwriteByte counts the bytes pwrite was asked to write, not calls.
enum Call { kWrite, kPwrite, kFsync, kFlush, kLink, kRename, kPwriteByte, kCallCount };
constexpr const char* kCallNames[kCallCount] = {"write", "pwrite", "fsync", "flush", "link", "rename", "pwritebyte"};

std::atomic<long> counts[kCallCount];

struct StopPoint {
    int call = -1;
    long index = 0;
    bool after = false;
};

StopPoint ParseStopPoint()
{
    StopPoint p;
    const char* spec = std::getenv("TEXMEND_STOP_AT");
    if (spec == nullptr)
        return p;
    char name[16] = {};
    char when[16] = {};
    if (std::sscanf(spec, "%15[a-z]:%ld:%15s", name, &p.index, when) != 3)
        return p;
    for (int c = 0; c < kCallCount; ++c) {
        if (std::strcmp(name, kCallNames[c]) == 0)
            p.call = c;
    }
    p.after = std::strcmp(when, "after") == 0;
    return p;
}

const StopPoint& Stop()
{
    static const StopPoint p = ParseStopPoint();
    return p;
}

// Counts the call; returns its 1-based number.
long Count(Call c)
{
    return ++counts[c];
}

// Stops when the stop point is the `n`-th call `c`, or, for a pwrite, falls
// in `bytes`, the range of byte numbers it writes.
void MaybeStop(Call c, long n, std::pair<long, long> bytes, bool after)
{
    const StopPoint& p = Stop();
    if (p.after != after)
        return;
    if ((p.call == c && p.index == n) || (p.call == kPwriteByte && bytes.first <= p.index && p.index <= bytes.second))
        raise(SIGSTOP);
}

bool IsRegularFile(int fd)
{
    struct stat info {};
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

template <typename F>
F Next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Runs `real` between the two possible stops of call `c`, which writes
// `size` bytes when it is a pwrite.
template <typename R, typename Real>
R Around(Call c, Real&& real, size_t size = 0)
{
    const long n = Count(c);
    std::pair<long, long> bytes{1, 0};  // none
    if (c == kPwrite && size > 0) {
        const long last = counts[kPwriteByte] += long(size);
        bytes = {last - long(size) + 1, last};
    }
    MaybeStop(c, n, bytes, false);
    const R result = real();
    MaybeStop(c, n, bytes, true);
    return result;
}

struct CountsAtExit {
    ~CountsAtExit()
    {
        const char* path = std::getenv("TEXMEND_STOP_COUNTS");
        if (path == nullptr)
            return;
        if (FILE* f = std::fopen(path, "w")) {
            for (int c = 0; c < kCallCount; ++c)
                std::fprintf(f, "%s %ld\n", kCallNames[c], counts[c].load());
            std::fclose(f);
        }
    }
} countsAtExit;

}  // namespace

extern "C" {

ssize_t write(int fd, const void* buffer, size_t size)
{
    static const auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
    if (!IsRegularFile(fd))
        return real(fd, buffer, size);
    return Around<ssize_t>(kWrite, [&] { return real(fd, buffer, size); });
}

ssize_t copy_file_range(int in, off64_t* inOffset, int out, off64_t* outOffset, size_t size, unsigned flags)
{
    static const auto real = Next<ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned)>("copy_file_range");
    return Around<ssize_t>(kWrite, [&] { return real(in, inOffset, out, outOffset, size, flags); });
}

ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset)
{
    static const auto real = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return Around<ssize_t>(
        kPwrite, [&] { return real(fd, buffer, size, offset); }, size);
}

ssize_t pwrite64(int fd, const void* buffer, size_t size, off64_t offset)
{
    static const auto real = Next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    return Around<ssize_t>(
        kPwrite, [&] { return real(fd, buffer, size, offset); }, size);
}

int fsync(int fd)
{
    static const auto real = Next<int (*)(int)>("fsync");
    const bool mainThread = syscall(SYS_gettid) == getpid();
    return Around<int>(mainThread ? kFsync : kFlush, [&] { return real(fd); });
}

int link(const char* from, const char* to) noexcept
{
    static const auto real = Next<int (*)(const char*, const char*)>("link");
    static const bool refused = std::getenv("TEXMEND_NO_HARD_LINKS") != nullptr;
    return Around<int>(kLink, [&] {
        if (!refused)
            return real(from, to);
        errno = EPERM;
        return -1;
    });
}

int rename(const char* from, const char* to) noexcept
{
    static const auto real = Next<int (*)(const char*, const char*)>("rename");
    return Around<int>(kRename, [&] { return real(from, to); });
}

}  // extern "C"
