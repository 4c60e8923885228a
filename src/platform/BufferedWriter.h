#pragma once
// Sequential writing to an ExclusiveFile through one buffer, so that a run of
// many small entries costs one system call per buffer rather than per entry.
#include <cstdint>
#include <span>
#include <vector>

#include "ExclusiveFile.h"

namespace texmend {

class BufferedWriter {
public:
    // Writes at the file's current position; the file must outlive the writer.
    BufferedWriter(ExclusiveFile& file, size_t capacity);
    BufferedWriter(const BufferedWriter&) = delete;
    BufferedWriter& operator=(const BufferedWriter&) = delete;
    // Drops what is still buffered: an unfinished file is not worth a write
    // that could fail in a destructor. Call Flush() to keep it.
    ~BufferedWriter() = default;

    // Appends `data`; pieces at least as large as the buffer go straight to the file.
    void Write(std::span<const uint8_t> data);
    // Where the next byte will go in the file.
    uint64_t Position() const { return flushedTo_ + used_; }
    // Writes out what is buffered.
    void Flush();

private:
    ExclusiveFile& file_;
    std::vector<uint8_t> buffer_;
    size_t used_ = 0;
    uint64_t flushedTo_;
};

}  // namespace texmend
