#include "conversion/MaterialPipeline.h"

#include <chrono>

#include "conversion/MatEntry.h"
#include "platform/MemoryReuse.h"

namespace texmend {

namespace {

constexpr auto kIdleInterval = std::chrono::milliseconds(50);

}  // namespace

size_t MaterialWorkerCount()
{
    // Asked once: the standard library may read the system's CPU list each time.
    static const size_t count = [] {
        const unsigned cores = std::thread::hardware_concurrency();
        return cores == 0 ? size_t{1} : size_t{cores};
    }();
    return count;
}

MaterialPipeline::MaterialPipeline(ByteSource& source, ExclusiveFile& output, const TGOB& directory, TGame game,
                                   const PaletteSet& palettes, float radius)
    : source_(source),
      output_(output),
      directory_(directory),
      game_(game),
      palettes_(palettes),
      radius_(radius),
      jobs_(directory.Entries.size())
{
    KeepFreedMemoryForReuse();
}

void MaterialPipeline::Queue(size_t index, uint64_t offset)
{
    auto job = std::make_shared<Job>();
    job->index = index;
    job->offset = offset;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.at(index) = job;
        queue_.push_back(job);
        if (workers_.empty()) {
            const size_t n = MaterialWorkerCount();
            workers_.reserve(n);
            for (size_t k = 0; k < n; ++k)
                workers_.emplace_back([this] { Work(); });
        }
    }
    work_.notify_one();
}

bool MaterialPipeline::IsDone(size_t index)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.at(index) && jobs_[index]->done;
}

MaterialPipeline::Result MaterialPipeline::Wait(size_t index, const std::function<void()>& idle)
{
    std::shared_ptr<Job> job;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        job = jobs_.at(index);
        if (!job)
            throw std::logic_error("material entry " + std::to_string(index) + " was never queued");
        while (!done_.wait_for(lock, kIdleInterval, [&] { return job->done; })) {
            lock.unlock();
            idle();
            lock.lock();
        }
        jobs_[index].reset();
    }
    if (job->error)
        std::rethrow_exception(job->error);
    return job->result;
}

void MaterialPipeline::Stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    work_.notify_all();
    for (auto& worker : workers_)
        worker.join();
    workers_.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
}

bool MaterialPipeline::Follows(const Job& job, const Job& next) const
{
    const TGOBEntry& a = directory_.Entries[job.index];
    const TGOBEntry& b = directory_.Entries[next.index];
    return uint64_t(b.Offset) == uint64_t(a.Offset) + uint64_t(a.Length);
}

// Reads the batch's entries with one read and converts them one by one; the
// new bytes of those whose places follow each other go out in one write. A
// failure belongs to the entry that failed, or to every entry of the write
// that failed.
void MaterialPipeline::ConvertBatch(const std::vector<std::shared_ptr<Job>>& batch, WorkerBuffers& buffers)
{
    const TGOBEntry& first = directory_.Entries[batch.front()->index];
    const TGOBEntry& last = directory_.Entries[batch.back()->index];
    const uint64_t start = uint64_t(first.Offset);
    const size_t span = size_t(uint64_t(last.Offset) + uint64_t(last.Length) - start);
    if (buffers.input.size() < span)
        buffers.input.resize(span);  // grown to the largest batch so far, never cleared again
    try {
        source_.ReadAt(start, std::span(buffers.input.data(), span));
    } catch (...) {
        if (batch.size() == 1) {
            batch.front()->error = std::current_exception();
            return;
        }
        // Each entry read alone, so that the failure is the one entry's it belongs to.
        for (const auto& job : batch)
            ConvertBatch({job}, buffers);
        return;
    }

    std::vector<uint8_t>& out = buffers.output;
    out.clear();
    size_t from = 0;     // the first job whose bytes are in `out`
    uint64_t outAt = 0;  // where they go
    for (size_t k = 0; k < batch.size(); ++k) {
        Job& job = *batch[k];
        const TGOBEntry& entry = directory_.Entries[job.index];
        const std::span<const uint8_t> bytes(buffers.input.data() + (uint64_t(entry.Offset) - start),
                                             size_t(entry.Length));
        if (out.empty() || job.offset != outAt + out.size()) {
            WriteOut(batch, from, k, outAt, out);
            from = k;
            outAt = job.offset;
        }
        const size_t before = out.size();
        try {
            job.result.outcome =
                AppendConvertedMatEntry(bytes, entry.NameString(), game_, palettes_, radius_, buffers.scratch, out);
        } catch (...) {
            job.error = std::current_exception();
        }
        job.result.length = out.size() - before;
    }
    WriteOut(batch, from, batch.size(), outAt, out);
}

// Writes `bytes`, the new bytes of jobs [from, to) of the batch, at `offset`.
void MaterialPipeline::WriteOut(const std::vector<std::shared_ptr<Job>>& batch, size_t from, size_t to, uint64_t offset,
                                std::vector<uint8_t>& bytes)
{
    if (bytes.empty())
        return;
    try {
        output_.WriteAt(offset, bytes);
        written_.fetch_add(bytes.size(), std::memory_order_relaxed);
    } catch (...) {
        for (size_t k = from; k < to; ++k) {
            if (!batch[k]->error)
                batch[k]->error = std::current_exception();
        }
    }
    bytes.clear();
}

void MaterialPipeline::Work()
{
    WorkerBuffers buffers;  // this worker's, reused for every batch
    std::vector<std::shared_ptr<Job>> batch;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_)
            return;
        batch.clear();
        uint64_t bytes = 0;
        do {
            batch.push_back(std::move(queue_.front()));
            queue_.pop_front();
            bytes += uint64_t(directory_.Entries[batch.back()->index].Length);
        } while (!queue_.empty() && batch.size() < kBatchJobs && bytes < kBatchBytes &&
                 Follows(*batch.back(), *queue_.front()));
        lock.unlock();
        ConvertBatch(batch, buffers);
        lock.lock();
        for (const auto& job : batch)
            job->done = true;
        done_.notify_all();
    }
}

}  // namespace texmend
