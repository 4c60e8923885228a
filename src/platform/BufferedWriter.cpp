#include "platform/BufferedWriter.h"

#include <cstring>
#include <utility>

namespace texmend {

BufferedWriter::BufferedWriter(ExclusiveFile& file, size_t capacity)
    : file_(file), buffer_(capacity == 0 ? 1 : capacity), flushedTo_(file.Position()), writebackFrom_(flushedTo_)
{
}

void BufferedWriter::Write(std::span<const uint8_t> data)
{
    FlushCopy();
    if (data.size() > buffer_.size() - used_)
        Flush();
    if (data.size() >= buffer_.size()) {
        file_.Write(data);
        Written(data.size());
        return;
    }
    if (!data.empty())
        std::memcpy(buffer_.data() + used_, data.data(), data.size());
    used_ += data.size();
}

void BufferedWriter::Copy(const ExclusiveFile& source, uint64_t offset, uint64_t length)
{
    if (length == 0)
        return;
    if (copySource_ != &source || copyOffset_ + copyLength_ != offset) {
        FlushCopy();
        copySource_ = &source;
        copyOffset_ = offset;
    }
    copyLength_ += length;
    if (copyLength_ >= kCopySize)
        FlushCopy();
}

void BufferedWriter::Flush()
{
    if (used_ > 0) {
        file_.Write(std::span<const uint8_t>(buffer_.data(), used_));
        Written(std::exchange(used_, 0));
    }
    FlushCopy();
}

void BufferedWriter::FlushCopy()
{
    if (copyLength_ == 0)
        return;
    // What is buffered goes first: the gathered pieces follow it.
    if (used_ > 0) {
        file_.Write(std::span<const uint8_t>(buffer_.data(), used_));
        Written(std::exchange(used_, 0));
    }
    const uint64_t length = copyLength_;
    copyLength_ = 0;
    file_.AppendFrom(*copySource_, copyOffset_, length);
    Written(length);
}

void BufferedWriter::Written(uint64_t length)
{
    flushedTo_ += length;
    if (flushedTo_ - writebackFrom_ >= kCopySize) {
        file_.StartWriteback(writebackFrom_, flushedTo_ - writebackFrom_);
        writebackFrom_ = flushedTo_;
    }
}

}  // namespace texmend
