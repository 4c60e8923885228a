#pragma once
// Converts a container's texture materials on a fixed set of worker threads.
// Each material is read, converted and written into its place in the new
// container by the worker that takes it, so that nothing waits for the
// materials before it; materials that follow each other are read and
// written together.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "conversion/Game.h"
#include "conversion/MatEntry.h"
#include "formats/ByteSource.h"
#include "formats/LEC_GOB.h"
#include "imaging/TextureConversion.h"
#include "platform/ExclusiveFile.h"

namespace texmend {

// Threads that convert materials: one per core, the cores asked once per program.
size_t MaterialWorkerCount();

class MaterialPipeline {
public:
    // Workers read the entries from `source`, which must take reads from
    // several threads at once, and write their new bytes to `output` at
    // the places they are queued with.
    MaterialPipeline(ByteSource& source, ExclusiveFile& output, const TGOB& directory, TGame game,
                     const PaletteSet& palettes, float radius);
    ~MaterialPipeline() { Stop(); }
    MaterialPipeline(const MaterialPipeline&) = delete;
    MaterialPipeline& operator=(const MaterialPipeline&) = delete;

    // Queues material entry `index` to be converted and written at `offset`
    // of the output. Workers take the materials in the order they are queued.
    void Queue(size_t index, uint64_t offset);

    struct Result {
        uint64_t length = 0;  // of the new bytes, as written
        // Converted to 16 bits per pixel, or copied as it was (and why, when
        // it is an 8-bit texture material that cannot be converted).
        MatEntryOutcome outcome;
    };
    // Whether the queued entry `index` is converted and written (or failed).
    bool IsDone(size_t index);
    // Waits for the queued entry `index`, calling `idle` every 50 ms
    // meanwhile. Errors of reading, converting or writing that entry are
    // thrown here.
    Result Wait(size_t index, const std::function<void()>& idle);

    // Drops the queued materials and joins the workers once each has finished
    // (and written) the one it is on. Materials may be queued again afterwards.
    void Stop();

    // Bytes the workers have written to the output so far.
    uint64_t BytesWritten() const { return written_.load(std::memory_order_relaxed); }

private:
    struct Job {
        size_t index = 0;
        uint64_t offset = 0;
        Result result;
        std::exception_ptr error;
        bool done = false;  // guarded by mutex_
    };

    // What one worker keeps from batch to batch.
    struct WorkerBuffers {
        TextureScratch scratch;
        std::vector<uint8_t> input;   // the batch's entries as read
        std::vector<uint8_t> output;  // new bytes that follow each other in the output, not written yet
    };
    // A worker takes the next queued material with those queued right behind
    // it whose entries follow it in the source, up to these limits.
    static constexpr size_t kBatchJobs = 32;
    static constexpr uint64_t kBatchBytes = 256 << 10;

    void Work();
    bool Follows(const Job& job, const Job& next) const;
    void ConvertBatch(const std::vector<std::shared_ptr<Job>>& batch, WorkerBuffers& buffers);
    void WriteOut(const std::vector<std::shared_ptr<Job>>& batch, size_t from, size_t to, uint64_t offset,
                  std::vector<uint8_t>& bytes);

    ByteSource& source_;
    ExclusiveFile& output_;
    const TGOB& directory_;
    TGame game_;
    const PaletteSet& palettes_;
    float radius_;
    std::atomic<uint64_t> written_{0};

    std::mutex mutex_;
    std::condition_variable work_;            // a job was queued, or stopping
    std::condition_variable done_;            // a job is done
    std::vector<std::shared_ptr<Job>> jobs_;  // by entry index, the latest queued
    std::deque<std::shared_ptr<Job>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;  // started with the first job
};

}  // namespace texmend
