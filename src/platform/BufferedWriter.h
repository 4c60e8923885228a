#pragma once
// Sequential writing to an ExclusiveFile through one buffer, so that a run of
// many small entries costs one system call per buffer rather than per entry.
// Pieces of another file are gathered while they follow each other there and
// copied by the system in one call. What is written is flushed to the disk on
// a thread of its own as the file grows, so that the sync at the end has
// little left to wait for.
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

#include "platform/ExclusiveFile.h"

namespace texmend {

class BufferedWriter {
public:
    // Writes at the file's current position; the file must outlive the writer.
    BufferedWriter(ExclusiveFile& file, size_t capacity);
    BufferedWriter(const BufferedWriter&) = delete;
    BufferedWriter& operator=(const BufferedWriter&) = delete;
    // Drops what is still buffered: an unfinished file is not worth a write
    // that could fail in a destructor. Call Flush() to keep it. Waits for a
    // flush to the disk under way.
    ~BufferedWriter();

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
    // Writes out what is buffered or gathered and flushes the whole file to
    // the disk (ExclusiveFile::Sync), including what was written to it past
    // this writer; a failure of an earlier flush is reported here.
    void Sync();

    // Gathered pieces are copied once they reach this size; every time this
    // much more has reached the file, the file is flushed to the disk on the
    // writer's own thread (where the system lets writes go on meanwhile).
    static constexpr uint64_t kCopySize = uint64_t{8} << 20;

private:
    ExclusiveFile& file_;
    std::unique_ptr<uint8_t[]> buffer_;  // not cleared: only what is written to it is read
    size_t capacity_;
    size_t used_ = 0;
    uint64_t flushedTo_;
    // Pieces of another file gathered for one copy; they follow what is buffered.
    const ExclusiveFile* copySource_ = nullptr;
    uint64_t copyOffset_ = 0;
    uint64_t copyLength_ = 0;
    uint64_t syncedAt_;  // where the file ended when its last flush to the disk was asked for

    // The flushing thread, started with the first flush asked for.
    std::mutex syncMutex_;
    std::condition_variable syncWanted_;
    bool syncPending_ = false;
    bool syncStopping_ = false;
    std::exception_ptr syncError_;  // the first flush that failed; no more are made
    std::thread syncThread_;

    void FlushCopy();
    void Written(uint64_t length);
    void SyncInBackground();
    void StopSyncing();
};

}  // namespace texmend
