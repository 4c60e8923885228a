#include "conversion/MaterialPipeline.h"

#include <chrono>

#include "formats/ByteIO.h"
#include "formats/LEC_MAT.h"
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

MaterialPipeline::MaterialPipeline(ByteSource& source, const TGOB& directory, TGame game, const TPaletteSet& palettes,
                                   float radius, const TSkipList* skipList, Limits limits)
    : source_(source),
      directory_(directory),
      game_(game),
      palettes_(palettes),
      radius_(radius),
      skipList_(skipList),
      limits_(limits)
{
    KeepFreedMemoryForReuse();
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
}

std::vector<uint8_t> MaterialPipeline::Take(size_t index, const std::function<void()>& idle, bool* rewritten)
{
    // Entries passed over (copied after all) are dropped; a worker still on
    // one keeps it alive until it is done.
    while (!ahead_.empty() && ahead_.front()->index < index)
        Pop();
    FillAhead(index);
    if (ahead_.empty() || ahead_.front()->index != index) {
        // Not converted ahead (skip-listed, but the skip list is not in use
        // now): it goes before everything queued.
        ahead_.push_front(NewJob(index));
        bytesAhead_ += ahead_.front()->readSize;
        Submit(ahead_.front(), true);
    }
    const std::shared_ptr<Job> job = ahead_.front();
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!done_.wait_for(lock, kIdleInterval, [&] { return job->done; })) {
            lock.unlock();
            idle();
            lock.lock();
        }
    }
    Pop();
    if (job->error)
        std::rethrow_exception(job->error);
    if (rewritten)
        *rewritten = job->rewrites;
    FillAhead(index + 1);
    return std::move(job->bytes);
}

void MaterialPipeline::Pop()
{
    bytesAhead_ -= ahead_.front()->readSize;
    ahead_.pop_front();
}

void MaterialPipeline::FillAhead(size_t from)
{
    if (next_ < from)
        next_ = from;
    while (next_ < directory_.Entries.size() && ahead_.size() < limits_.entriesAhead &&
           (ahead_.empty() || bytesAhead_ < limits_.bytesAhead)) {
        const size_t i = next_++;
        const TGOBEntry& e = directory_.Entries[i];
        if (e.Length == 0 || !IsMatEntryName(e.NameString()))
            continue;
        if (skipList_ && skipList_->InSkipList(e.NameString()))
            continue;
        ahead_.push_back(NewJob(i));
        bytesAhead_ += ahead_.back()->readSize;
        Submit(ahead_.back(), false);
    }
}

std::shared_ptr<MaterialPipeline::Job> MaterialPipeline::NewJob(size_t index)
{
    auto job = std::make_shared<Job>();
    job->index = index;
    job->readSize = size_t(directory_.Entries[index].Length);
    return job;
}

// Reads the job's entry into `input` (this worker's, grown to the largest
// entry so far) and converts it into the job's new bytes.
void MaterialPipeline::Convert(Job& job, std::vector<uint8_t>& input, TextureScratch& scratch) const
{
    const TGOBEntry& entry = directory_.Entries[job.index];
    const size_t length = size_t(entry.Length);
    if (input.size() < length)
        input.resize(length);
    const std::span<uint8_t> bytes(input.data(), length);
    source_.ReadAt(uint64_t(entry.Offset), bytes);
    // One too short for its header is rewritten as far as the run is concerned: converting it fails.
    job.rewrites =
        length < kMatHeaderSize || IsMaterialToConvert(LoadI32LE(bytes.data() + 8), LoadI32LE(bytes.data() + 24));
    job.bytes = ConvertMatEntry(bytes, entry.NameString(), game_, palettes_, radius_, scratch);
}

void MaterialPipeline::Submit(const std::shared_ptr<Job>& job, bool first)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (first) {
            queue_.push_front(job);
        } else {
            queue_.push_back(job);
        }
        if (workers_.empty()) {
            const size_t n = MaterialWorkerCount();
            workers_.reserve(n);
            for (size_t k = 0; k < n; ++k)
                workers_.emplace_back([this] { Work(); });
        }
    }
    work_.notify_one();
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
            // Reported when the writer reaches this entry, under its name.
            error = std::current_exception();
            job->bytes = {};
        }
        lock.lock();
        job->error = error;
        job->done = true;
        done_.notify_all();
    }
}

}  // namespace texmend
