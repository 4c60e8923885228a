#pragma once
// Sequential writing to an ExclusiveFile through one buffer, so that a run of
// many small entries costs one system call per buffer rather than per entry.
// Pieces of another file are gathered while they follow each other there and
// copied by the system in one call.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/ExclusiveFile.h"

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
    // Appends the `length` bytes of `source` at `offset` (ExclusiveFile::AppendFrom);
    // pieces that follow each other in `source` are copied together, once
    // they add up to the copy size or something else is written.
    void Copy(const ExclusiveFile& source, uint64_t offset, uint64_t length);
    // Where the next byte will go in the file.
    uint64_t Position() const { return flushedTo_ + used_ + copyLength_; }
    // Writes out what is buffered or gathered.
    void Flush();

    // Gathered pieces are copied once they reach this size; every time this
    // much more has reached the file, the system is asked to start writing it
    // to the disk, so that the sync at the end does not wait for all of it.
    static constexpr uint64_t kCopySize = uint64_t{8} << 20;

private:
    ExclusiveFile& file_;
    std::vector<uint8_t> buffer_;
    size_t used_ = 0;
    uint64_t flushedTo_;
    // Pieces of another file gathered for one copy; they follow what is buffered.
    const ExclusiveFile* copySource_ = nullptr;
    uint64_t copyOffset_ = 0;
    uint64_t copyLength_ = 0;
    uint64_t writebackFrom_;  // what is below has been handed to StartWriteback

    void FlushCopy();
    void Written(uint64_t length);
};

}  // namespace texmend
