/*
 * Written runs on the writing thread. It asks for a flush each time the byte total has grown by
 * kInterval since the last request, and the first request starts the flushing thread. Run flushes
 * whenever a request is pending. Finish stops the thread, reports its first failure and flushes
 * once more.
 */
#include "platform/BackgroundSync.h"

namespace texmend {

void BackgroundSync::Written(uint64_t total)
{
    if (!ExclusiveFile::kSyncAlongsideWrites || total - askedAt_ < kInterval)
        return;
    askedAt_ = total;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Once Stop has run, no request is made and no thread is started.
        if (stopping_)
            return;
        pending_ = true;
        if (!thread_.joinable())
            thread_ = std::thread([this] { Run(); });
    }
    wanted_.notify_one();
}

void BackgroundSync::Run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Requests made during one flush merge into the single pending_ flag.
        wanted_.wait(lock, [this] { return pending_ || stopping_; });
        if (stopping_)
            return;
        pending_ = false;
        lock.unlock();
        std::exception_ptr error;
        try {
            file_.Sync();
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        if (error) {
            // The system reports a failed flush once: kept for Finish to report.
            error_ = error;
            return;
        }
    }
}

void BackgroundSync::Stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wanted_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void BackgroundSync::Finish()
{
    Stop();
    if (error_)
        std::rethrow_exception(error_);
    file_.Sync();
}

}  // namespace texmend
