#include "conversion/MaterialPipeline.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "conversion/MatEntry.h"
#include "platform/MemoryReuse.h"
#include "platform/Processors.h"

namespace texmend {

namespace {

constexpr auto kIdleInterval = std::chrono::milliseconds(50);

// One worker per processor the process may use, and no more than four: a
// run's floor is writing the new container and flushing it to the disk, and
// past four workers no run measured got faster. On the Jedi Knight shape
// (0.45 to 0.6 s of processor time at radius 50, 0.1 to 0.2 s at radius 1,
// a floor of 0.1 to 0.2 s), three rounds of 1 to 15 workers found radius 1
// fastest at two to four, radius 50 at four (six as fast in one round);
// six, eight and fifteen were slower at radius 1 and took more processor
// time in wake-ups and in waiting on the output file. Workers are started
// only as batches wait for them, so a small container starts fewer.
constexpr size_t kMostWorkers = 4;

}  // namespace

size_t MaterialWorkerLimit(size_t processors)
{
    return std::clamp<size_t>(processors, 1, kMostWorkers);
}

size_t MaterialWorkerCount()
{
    // Asked once: the system's processor list is read each time.
    static const size_t count = [] {
        if (const char* forced = std::getenv("TEXMEND_WORKERS")) {
            const int n = std::atoi(forced);
            if (n > 0)
                return size_t(n);
        }
        return MaterialWorkerLimit(UsableProcessorCount());
    }();
    return count;
}

uint64_t MaterialBatchMemory(uint64_t inputBytes)
{
    // Each entry byte (an 8-bit pixel, most of them) is held as read, as the
    // material read from it, at 16 bits in the converted material and again
    // in its new bytes waiting to be written, and at 24 bits in the image the
    // blur works on (the top level, three quarters of a texture with
    // mipmaps): 1 + 1 + 2 + 2 + 2.25, rounded up.
    return 9 * inputBytes;
}

MaterialPipeline::MaterialPipeline(ByteSource& source, ExclusiveFile& output, const TGOB& directory,
                                   const PaletteSource& palettes, float radius, size_t workers)
    : source_(source),
      output_(output),
      directory_(directory),
      palettes_(palettes),
      radius_(radius),
      workerLimit_(std::max<size_t>(workers, 1)),
      jobs_(directory.Entries.size())
{
    KeepFreedMemoryForReuse();
}

void MaterialPipeline::Queue(size_t index, uint64_t offset)
{
    auto job = std::make_shared<Job>();
    job->index = index;
    job->offset = offset;
    jobs_.at(index) = job;
    if (!gathering_.jobs.empty() && !Follows(*gathering_.jobs.back(), *job))
        HandOver();
    gathering_.bytes += uint64_t(directory_.Entries[index].Length);
    gathering_.jobs.push_back(std::move(job));
    if (gathering_.jobs.size() >= kBatchJobs || gathering_.bytes >= kBatchBytes)
        HandOver();
}

// Hands the batch gathered so far to the workers: one lock and at most one
// wake-up for the whole batch.
void MaterialPipeline::HandOver()
{
    if (gathering_.jobs.empty())
        return;
    for (const auto& job : gathering_.jobs)
        job->handedOver = true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(gathering_));
        StartWorkerIfNeeded();
    }
    gathering_ = Batch{};
    work_.notify_one();
}

// A worker is started for a waiting batch when none is free to take it.
void MaterialPipeline::StartWorkerIfNeeded()
{
    if (free_ >= queue_.size() || workers_.size() >= workerLimit_)
        return;
    if (workers_.empty())
        workers_.reserve(workerLimit_);
    workers_.emplace_back([this] { Work(); });
}

bool MaterialPipeline::IsDone(size_t index)
{
    const std::shared_ptr<Job>& job = jobs_.at(index);
    if (!job)
        return false;
    // The batch still gathering goes once one of its own is asked after:
    // the materials queued as others are done fill it meanwhile.
    if (!job->handedOver)
        HandOver();
    return job->done.load(std::memory_order_acquire);
}

MaterialPipeline::Result MaterialPipeline::Wait(size_t index, const std::function<void()>& idle)
{
    std::shared_ptr<Job> job = std::move(jobs_.at(index));
    if (!job)
        throw std::logic_error("material entry " + std::to_string(index) + " was never queued");
    if (!job->handedOver)
        HandOver();
    if (!job->done.load(std::memory_order_acquire)) {
        std::unique_lock<std::mutex> lock(mutex_);
        waiting_ = true;
        while (!done_.wait_for(lock, kIdleInterval, [&] { return job->done.load(std::memory_order_acquire); })) {
            lock.unlock();
            idle();
            lock.lock();
        }
        waiting_ = false;
    }
    if (job->error)
        std::rethrow_exception(job->error);
    return job->result;
}

void MaterialPipeline::Stop()
{
    gathering_ = Batch{};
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
    inFlight_ = 0;
    free_ = 0;
}

bool MaterialPipeline::Follows(const Job& job, const Job& next) const
{
    const TGOBEntry& a = directory_.Entries[job.index];
    const TGOBEntry& b = directory_.Entries[next.index];
    return uint64_t(b.Offset) == uint64_t(a.Offset) + uint64_t(a.Length);
}

// Reads the batch's entries with one read and converts them one by one; the
// new bytes of those whose places follow each other go out together, in
// writes of up to kKeptBuffer bytes (a larger piece, a texture's pixels,
// goes out by itself). A failure belongs to the entry that failed, or to
// every entry of the write that failed.
void MaterialPipeline::ConvertBatch(const std::vector<std::shared_ptr<Job>>& batch, WorkerBuffers& buffers)
{
    const TGOBEntry& first = directory_.Entries[batch.front()->index];
    const TGOBEntry& last = directory_.Entries[batch.back()->index];
    const uint64_t start = uint64_t(first.Offset);
    const size_t span = size_t(uint64_t(last.Offset) + uint64_t(last.Length) - start);
    if (!ReadBatch(batch, buffers, start, span))
        return;

    std::vector<uint8_t>& out = buffers.output;
    out.clear();
    size_t from = 0;     // the first job whose bytes are not all written
    uint64_t outAt = 0;  // where out's bytes go
    size_t k = 0;
    // Writes out's bytes, those of jobs [from, to).
    const auto flush = [&](size_t to) {
        WriteOut(batch, from, to, outAt, out);
        outAt += out.size();
        out.clear();
    };
    const auto write = [&](std::span<const uint8_t> piece) {
        batch[k]->result.length += piece.size();
        if (out.size() + piece.size() > kKeptBuffer) {
            flush(k + 1);
            from = k;
            if (piece.size() >= kKeptBuffer) {
                WriteOut(batch, from, k + 1, outAt, piece);
                outAt += piece.size();
                return;
            }
        }
        out.insert(out.end(), piece.begin(), piece.end());
    };
    for (; k < batch.size(); ++k) {
        Job& job = *batch[k];
        const TGOBEntry& entry = directory_.Entries[job.index];
        const std::span<const uint8_t> bytes(buffers.input.data() + (uint64_t(entry.Offset) - start),
                                             size_t(entry.Length));
        if (job.offset != outAt + out.size()) {
            flush(k);
            from = k;
            outAt = job.offset;
        }
        try {
            job.result.outcome =
                WriteConvertedMatEntry(bytes, entry.NameString(), palettes_, radius_, buffers.scratch, write);
        } catch (...) {
            job.error = std::current_exception();
        }
    }
    flush(batch.size());
}

// Reads the batch's `span` bytes from `start` into the input buffer. On a
// failure each entry is converted alone, so that the failure is the one
// entry's it belongs to, and false is returned.
bool MaterialPipeline::ReadBatch(const std::vector<std::shared_ptr<Job>>& batch, WorkerBuffers& buffers, uint64_t start,
                                 size_t span)
{
    if (buffers.input.size() < span)
        buffers.input.resize(span);
    try {
        source_.ReadAt(start, std::span(buffers.input.data(), span));
        return true;
    } catch (...) {
        if (batch.size() == 1) {
            batch.front()->error = std::current_exception();
            return false;
        }
        for (const auto& job : batch)
            ConvertBatch({job}, buffers);
        return false;
    }
}

// Writes `bytes`, the new bytes of jobs [from, to) of the batch, at `offset`.
void MaterialPipeline::WriteOut(const std::vector<std::shared_ptr<Job>>& batch, size_t from, size_t to, uint64_t offset,
                                std::span<const uint8_t> bytes)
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
}

void MaterialPipeline::ReleaseLargeBuffers(WorkerBuffers& buffers)
{
    for (std::vector<uint8_t>* buffer : {&buffers.input, &buffers.output}) {
        if (buffer->capacity() > kKeptBuffer)
            std::vector<uint8_t>().swap(*buffer);
    }
    TImage24& image = buffers.scratch.Image();
    if (int64_t(image.Width()) * int64_t(image.Height()) > kKeptPixels)
        buffers.scratch = TextureScratch();
}

void MaterialPipeline::Work()
{
    WorkerBuffers buffers;  // this worker's, reused from batch to batch
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        ++free_;
        work_.wait(lock, [&] {
            return stopping_ ||
                   (!queue_.empty() &&
                    (inFlight_ == 0 || inFlight_ + MaterialBatchMemory(queue_.front().bytes) <= kInFlightMemory));
        });
        --free_;
        if (stopping_)
            return;
        Batch batch = std::move(queue_.front());
        queue_.pop_front();
        const uint64_t memory = MaterialBatchMemory(batch.bytes);
        inFlight_ += memory;
        lock.unlock();
        ConvertBatch(batch.jobs, buffers);
        ReleaseLargeBuffers(buffers);
        lock.lock();
        inFlight_ -= memory;
        for (const auto& job : batch.jobs)
            job->done.store(true, std::memory_order_release);
        if (waiting_)
            done_.notify_all();
        // A batch held back for memory may go now.
        if (!queue_.empty() && free_ > 0)
            work_.notify_one();
    }
}

}  // namespace texmend
