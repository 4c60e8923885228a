/*
 * Gathers small writes in a buffer, and adjacent copies from one source into one AppendFrom.
 * Written counts the bytes and asks a background thread to flush the file every kCopySize bytes,
 * as BackgroundSync does. Sync writes everything out, stops that thread, rethrows its first
 * failure and flushes once more.
 */
#include "platform/BufferedWriter.h"

#include <cstring>
#include <utility>

namespace texmend {

// A capacity of 0 becomes 1. flushedTo_ starts at the file's position, so the sync interval counts
// from there.
BufferedWriter::BufferedWriter(ExclusiveFile& file, size_t capacity)
    : file_(file),
      buffer_(new uint8_t[capacity == 0 ? 1 : capacity]),
      capacity_(capacity == 0 ? 1 : capacity),
      flushedTo_(file.Position()),
      syncedAt_(flushedTo_)
{
}

BufferedWriter::~BufferedWriter()
{
    StopSyncing();
}

void BufferedWriter::Write(std::span<const uint8_t> data)
{
    // A pending copy is written before these bytes, keeping call order.
    FlushCopy();
    if (data.size() > capacity_ - used_)
        Flush();
    // Data at least capacity bytes long skips the buffer: with capacity 4096, a 5000-byte write
    // flushes what is buffered, then goes straight to the file.
    if (data.size() >= capacity_) {
        file_.Write(data);
        Written(data.size());
        return;
    }
    if (!data.empty())
        std::memcpy(buffer_.get() + used_, data.data(), data.size());
    used_ += data.size();
}

void BufferedWriter::Copy(const ExclusiveFile& source, uint64_t offset, uint64_t length)
{
    if (length == 0)
        return;
    // A run grows only with the same source and an offset where it ends: a pending run from 100 of
    // length 200 extended by Copy(source, 300, 50) reaches 350.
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
        file_.Write(std::span<const uint8_t>(buffer_.get(), used_));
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
        file_.Write(std::span<const uint8_t>(buffer_.get(), used_));
        Written(std::exchange(used_, 0));
    }
    const uint64_t length = copyLength_;
    // Cleared before the call, so if AppendFrom throws, the run is dropped, not issued again.
    copyLength_ = 0;
    file_.AppendFrom(*copySource_, copyOffset_, length);
    Written(length);
}

void BufferedWriter::Written(uint64_t length)
{
    flushedTo_ += length;
    // A flush is asked for each time kCopySize more bytes have reached the file.
    if (!ExclusiveFile::kSyncAlongsideWrites || flushedTo_ - syncedAt_ < kCopySize)
        return;
    syncedAt_ = flushedTo_;
    {
        std::lock_guard<std::mutex> lock(syncMutex_);
        syncPending_ = true;
        if (!syncThread_.joinable())
            syncThread_ = std::thread([this] { SyncInBackground(); });
    }
    syncWanted_.notify_one();
}

void BufferedWriter::SyncInBackground()
{
    std::unique_lock<std::mutex> lock(syncMutex_);
    for (;;) {
        syncWanted_.wait(lock, [this] { return syncPending_ || syncStopping_; });
        if (syncStopping_)
            return;
        syncPending_ = false;
        lock.unlock();
        std::exception_ptr error;
        try {
            file_.Sync();
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        if (error) {
            // The system reports a failed flush once: kept for Sync to report.
            syncError_ = error;
            return;
        }
    }
}

void BufferedWriter::StopSyncing()
{
    {
        std::lock_guard<std::mutex> lock(syncMutex_);
        // Set under the lock so the waiting thread's predicate sees it.
        syncStopping_ = true;
    }
    syncWanted_.notify_one();
    if (syncThread_.joinable())
        syncThread_.join();
}

void BufferedWriter::Sync()
{
    Flush();
    // Joining first ensures that no background flush is still under way when the error is read.
    StopSyncing();
    if (syncError_)
        std::rethrow_exception(syncError_);
    file_.Sync();
}

}  // namespace texmend
