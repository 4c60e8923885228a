// What an exclusive file does the same on every system: ownership of the
// handle. Opening, reading and writing live in the per-system files.
#include "platform/ExclusiveFile.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace texmend {

// Takes the handle as it comes, with no check; only the per-system factories call this, right
// after opening, so from then on the destructor owns the handle.
ExclusiveFile::ExclusiveFile(std::string path, std::intptr_t handle) : path_(std::move(path)), handle_(handle)
{
}

// The moved-from file is left holding -1, so its destructor closes nothing and the handle is
// closed once.
ExclusiveFile::ExclusiveFile(ExclusiveFile&& other) noexcept
    : path_(std::move(other.path_)), handle_(std::exchange(other.handle_, -1))
{
}

ExclusiveFile& ExclusiveFile::operator=(ExclusiveFile&& other) noexcept
{
    // Without this check a self-move would close the handle it is about to keep.
    if (this != &other) {
        CloseNoThrow();
        path_ = std::move(other.path_);
        handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
}

ExclusiveFile::~ExclusiveFile()
{
    CloseNoThrow();
}

bool ExclusiveFile::IsOpen() const
{
    return handle_ != -1;
}

void ExclusiveFile::CopyThroughBuffer(uint64_t to, const ExclusiveFile& source, uint64_t offset, uint64_t length)
{
    constexpr uint64_t kBufferSize = uint64_t{1} << 20;
    // Sized to the smaller of the length and 1 MiB: a 100-byte copy allocates 100 bytes, and a 3
    // MiB copy runs three rounds. A length of 0 allocates nothing and skips the loop.
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min(length, kBufferSize)));
    while (length > 0) {
        const std::span<uint8_t> piece(buffer.data(), static_cast<size_t>(std::min<uint64_t>(length, buffer.size())));
        source.ReadAt(offset, piece);
        WriteAt(to, piece);
        to += piece.size();
        offset += piece.size();
        length -= piece.size();
    }
}

}  // namespace texmend
