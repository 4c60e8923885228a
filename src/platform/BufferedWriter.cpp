#include "BufferedWriter.h"

#include <cstring>

namespace texmend {

BufferedWriter::BufferedWriter(ExclusiveFile& file, size_t capacity)
    : file_(file), buffer_(capacity == 0 ? 1 : capacity), flushedTo_(file.Position()) {}

void BufferedWriter::Write(std::span<const uint8_t> data) {
    if (data.size() > buffer_.size() - used_) Flush();
    if (data.size() >= buffer_.size()) {
        file_.Write(data);
        flushedTo_ += data.size();
        return;
    }
    if (!data.empty()) std::memcpy(buffer_.data() + used_, data.data(), data.size());
    used_ += data.size();
}

void BufferedWriter::Flush() {
    if (used_ == 0) return;
    file_.Write(std::span<const uint8_t>(buffer_.data(), used_));
    flushedTo_ += used_;
    used_ = 0;
}

}  // namespace texmend
