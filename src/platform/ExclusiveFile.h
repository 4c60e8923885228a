#pragma once
// A file handle for one run: read-only on the container, write on the
// temporary file. While it is open no other copy of the program can open the
// same file (POSIX advisory lock; Windows opens without sharing).
#include <cstdint>
#include <span>
#include <string>

namespace texmend {

class ExclusiveFile {
public:
    // Opens a regular file read-only. Refuses folders, FIFOs and devices
    // without blocking; FileInUseError when another copy holds it.
    static ExclusiveFile OpenForReading(const std::string& path);

    // Creates `path` for reading and writing, replacing whatever file is there
    // (never writing through a symbolic link). With `copyModeFrom`, the new
    // file takes that file's permission bits (POSIX). A folder is refused.
    static ExclusiveFile CreateForWriting(const std::string& path, const std::string& copyModeFrom = {});

    ExclusiveFile(ExclusiveFile&& other) noexcept;
    ExclusiveFile& operator=(ExclusiveFile&& other) noexcept;
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;
    ~ExclusiveFile();

    const std::string& Path() const { return path_; }
    bool IsOpen() const;

    uint64_t Size() const;
    // Fills `buffer` from `offset`; fewer bytes than asked is an error.
    void ReadAt(uint64_t offset, std::span<uint8_t> buffer) const;
    // Writes all of `data` at the current position and moves past it.
    void Write(std::span<const uint8_t> data);
    // Writes all of `data` at `offset`; the current position does not move.
    void WriteAt(uint64_t offset, std::span<const uint8_t> data);
    // Writes the `length` bytes of `source` at `offset` to `to` in this file
    // (the current position does not move): within the system where it can
    // (no copy through this program), else through a buffer. Fewer bytes than
    // asked is an error.
    void CopyAt(uint64_t to, const ExclusiveFile& source, uint64_t offset, uint64_t length);
    // Cuts the file to `size` bytes (or lengthens it with zeros).
    void SetSize(uint64_t size);
    // Sets aside disk space for the first `size` bytes, in one piece where
    // the system can, without changing the size: writes in any order then
    // land in file order on the disk. Only a hint where the system has no
    // such call; a full disk is reported.
    void Reserve(uint64_t size);
    uint64_t Position() const;
    // Flushes the file's data to the disk.
    void Sync();
    // Whether Sync may run on another thread while this one goes on writing
    // without holding the writes up. Windows queues the writes of a handle
    // behind its flush.
#if defined(_WIN32)
    static constexpr bool kSyncAlongsideWrites = false;
#else
    static constexpr bool kSyncAlongsideWrites = true;
#endif
    // Closes and reports a failure to do so; the destructor closes silently.
    void Close();

private:
    ExclusiveFile(std::string path, std::intptr_t handle);
    void CloseNoThrow() noexcept;
    // CopyAt through a buffer, where the system cannot copy between files.
    void CopyThroughBuffer(uint64_t to, const ExclusiveFile& source, uint64_t offset, uint64_t length);

    std::string path_;
    std::intptr_t handle_;  // file descriptor on POSIX, HANDLE on Windows; -1 when closed
};

// Keeps a write past the process's file size limit (ulimit -f) from killing
// the program with SIGXFSZ, so it fails with "File too large" instead.
// Call once at start; does nothing on Windows.
void IgnoreFileSizeSignal();

}  // namespace texmend
