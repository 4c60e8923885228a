#include "conversion/MaterialPipeline.h"

#include <chrono>

#include "conversion/MatEntry.h"
#include "formats/ByteIO.h"
#include "formats/LEC_MAT.h"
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
                                   const TPaletteSet& palettes, float radius)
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

// Reads the job's entry into `input` (this worker's, grown to the largest
// entry so far), converts it and writes the new bytes at the job's place.
void MaterialPipeline::Convert(Job& job, std::vector<uint8_t>& input, TextureScratch& scratch)
{
    const TGOBEntry& entry = directory_.Entries[job.index];
    const size_t length = size_t(entry.Length);
    if (input.size() < length)
        input.resize(length);
    const std::span<uint8_t> bytes(input.data(), length);
    source_.ReadAt(uint64_t(entry.Offset), bytes);
    // One too short for its header is rewritten as far as the run is concerned: converting it fails.
    job.result.rewritten =
        length < kMatHeaderSize || IsMaterialToConvert(LoadI32LE(bytes.data() + 8), LoadI32LE(bytes.data() + 24));
    const std::vector<uint8_t> converted =
        ConvertMatEntry(bytes, entry.NameString(), game_, palettes_, radius_, scratch);
    output_.WriteAt(job.offset, converted);
    job.result.length = converted.size();
    written_.fetch_add(converted.size(), std::memory_order_relaxed);
}

void MaterialPipeline::Work()
{
    TextureScratch scratch;      // this worker's images, reused for every material
    std::vector<uint8_t> input;  // and the entry as read
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_)
            return;
        const std::shared_ptr<Job> job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        std::exception_ptr error;
        try {
            Convert(*job, input, scratch);
        } catch (...) {
            // Reported when the run reaches this entry, under its name.
            error = std::current_exception();
        }
        lock.lock();
        job->error = error;
        job->done = true;
        done_.notify_all();
    }
}

}  // namespace texmend
