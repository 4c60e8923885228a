#pragma once
// Flushes a file to the disk on a thread of its own as other threads write
// it, so that the sync at the end has little left to wait for.
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/ExclusiveFile.h"

namespace texmend {

class BackgroundSync {
public:
    // The file must outlive this object.
    explicit BackgroundSync(ExclusiveFile& file) : file_(file) {}
    BackgroundSync(const BackgroundSync&) = delete;
    BackgroundSync& operator=(const BackgroundSync&) = delete;
    // Waits for a flush under way; nothing is reported.
    ~BackgroundSync() { Stop(); }

    // Tells how many bytes have been written to the file so far: every
    // kInterval bytes more, a flush is started (where the system lets writes
    // go on meanwhile; see ExclusiveFile::kSyncAlongsideWrites).
    void Written(uint64_t total);
    // Waits for the flushes, throws the first failure among them, and flushes
    // the file once more: what was written is on the disk.
    void Finish();

    static constexpr uint64_t kInterval = uint64_t{8} << 20;

private:
    void Run();
    void Stop();

    ExclusiveFile& file_;
    uint64_t askedAt_ = 0;  // the total when the last flush was asked for
    std::mutex mutex_;
    std::condition_variable wanted_;
    bool pending_ = false;
    bool stopping_ = false;
    std::exception_ptr error_;  // the first flush that failed; no more are made
    std::thread thread_;        // started with the first flush asked for
};

}  // namespace texmend
