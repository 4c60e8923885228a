/*
 * Reads bytes at an offset from a file, from memory, or through a sliding window over another
 * source. ReadAt checks the range once against Size() before calling the subclass's ReadWithin, so
 * the subclasses copy without bounds checks of their own. BufferedSource keeps the last window it
 * read and serves later reads from it until one falls outside. It then refills the window starting
 * at that read's offset.
 */
#include "formats/ByteSource.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "common/Errors.h"

namespace texmend {

void ByteSource::ReadAt(uint64_t offset, std::span<uint8_t> dst)
{
    const uint64_t size = Size();
    // Testing offset > size first keeps size - offset from wrapping below zero, which would let a
    // far-out read pass.
    if (offset > size || dst.size() > size - offset) {
        throw FormatError(Name() + ": read of " + std::to_string(dst.size()) + " bytes at offset " +
                          std::to_string(offset) + " runs past the end of the file (" + std::to_string(size) +
                          " bytes)");
    }
    ReadWithin(offset, dst);
}

void MemorySource::ReadWithin(uint64_t offset, std::span<uint8_t> dst)
{
    if (!dst.empty())
        std::memcpy(dst.data(), data_.data() + offset, dst.size());
}

BufferedSource::BufferedSource(ByteSource& inner, size_t windowSize)
    : inner_(inner), window_(windowSize == 0 ? 1 : windowSize)
{
}

std::span<const uint8_t> BufferedSource::View(uint64_t offset, size_t size)
{
    if (size > window_.size()) {
        throw Error(Name() + ": a view of " + std::to_string(size) + " bytes exceeds the read window");
    }
    // Refills unless the whole range lies in the filled part. For example, with start_ 1000 and
    // filled_ 4096, a read at offset 5000 of size 200 finds only 96 bytes left, so the window is
    // reread from 5000.
    if (offset < start_ || offset - start_ > filled_ || size > filled_ - (offset - start_)) {
        filled_ = 0;  // nothing is valid should the read fail
        const uint64_t fileSize = inner_.Size();
        if (offset > fileSize || size > fileSize - offset) {
            // The inner ReadAt throws for this range, so the message states the inner source's
            // bounds.
            inner_.ReadAt(offset, std::span(window_.data(), size));  // reports it in its own words
            throw FormatError(Name() + ": read of " + std::to_string(size) + " bytes at offset " +
                              std::to_string(offset) + " runs past the end");
        }
        // Fills as much of the window as the file has left. The requested size always fits, since
        // it is at most both of these.
        const size_t n = size_t(std::min<uint64_t>(window_.size(), fileSize - offset));
        inner_.ReadAt(offset, std::span(window_.data(), n));
        start_ = offset;
        filled_ = n;
    }
    return std::span<const uint8_t>(window_.data() + (offset - start_), size);
}

void BufferedSource::ReadWithin(uint64_t offset, std::span<uint8_t> dst)
{
    if (dst.size() > window_.size()) {
        inner_.ReadAt(offset, dst);
        return;
    }
    const std::span<const uint8_t> bytes = View(offset, dst.size());
    if (!bytes.empty())
        std::memcpy(dst.data(), bytes.data(), bytes.size());
}

FileSource::FileSource(const std::string& path) : name_(path)
{
    const auto p = PathFromUtf8(path);
    std::error_code ec;
    if (std::filesystem::is_directory(p, ec))
        throw IoError(path + ": is a folder, not a file");
    in_.open(p, std::ios::binary);
    if (!in_)
        throw IoError(path + ": cannot open for reading");
    in_.seekg(0, std::ios::end);
    const auto end = in_.tellg();
    if (end < 0)
        throw IoError(path + ": cannot determine the file's size");
    size_ = static_cast<uint64_t>(end);
}

void FileSource::ReadWithin(uint64_t offset, std::span<uint8_t> dst)
{
    if (dst.empty())
        return;
    // clear() drops the eof or fail flag a previous read may have left, which would otherwise make
    // seekg and read do nothing.
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
    in_.read(reinterpret_cast<char*>(dst.data()), static_cast<std::streamsize>(dst.size()));
    if (static_cast<size_t>(in_.gcount()) != dst.size()) {
        throw IoError(name_ + ": read failed at offset " + std::to_string(offset));
    }
}

std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    FileSource src(path);
    std::vector<uint8_t> data(static_cast<size_t>(src.Size()));
    src.ReadAt(0, data);
    return data;
}

}  // namespace texmend
