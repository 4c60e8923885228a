#pragma once
// A hold on a file that makes other copies of the program (and, on Windows,
// every other program) refuse it, for as long as the FileLock lives.
#include <string>

namespace texmend {

class FileLock {
public:
    // Holds `path` or throws FileInUseError ("<path>: the file is in use by
    // another program") when someone else holds it. A path that cannot be
    // opened (missing, unreadable) is not held, and no error is raised.
    static FileLock Acquire(const std::string& path);

    FileLock() = default;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    bool Held() const;

    // Call right before replacing the held file. Windows cannot replace a file
    // that is open, so there the hold ends here; on POSIX the hold survives the
    // replace (it follows the old file) until the lock is destroyed.
    void AllowReplace();

    void Release();

private:
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

// The one message for a file that another holder keeps from us.
std::string InUseMessage(const std::string& path);

}  // namespace texmend
