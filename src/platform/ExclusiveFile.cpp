// What an exclusive file does the same on every system: ownership of the
// handle. Opening, reading and writing live in the per-system files.
#include "ExclusiveFile.h"

#include <utility>

namespace texmend {

ExclusiveFile::ExclusiveFile(std::string path, std::intptr_t handle) : path_(std::move(path)), handle_(handle) {}

ExclusiveFile::ExclusiveFile(ExclusiveFile&& other) noexcept
    : path_(std::move(other.path_)), handle_(std::exchange(other.handle_, -1))
{
}

ExclusiveFile& ExclusiveFile::operator=(ExclusiveFile&& other) noexcept
{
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

}  // namespace texmend
