#pragma once
// Converts a container's texture materials on a few worker threads. Each
// material is read, converted and written into its place in the new
// container by the worker that takes it, so that nothing waits for the
// materials before it; materials that follow each other are handed over,
// read and written together. What the workers hold at once is bounded
// (kInFlightMemory), whatever their number and the textures' size.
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

// The most workers a run starts with `processors` usable processors (see
// MaterialWorkerLimit in the source for the measurements behind it).
size_t MaterialWorkerLimit(size_t processors);
// The same for this process: its usable processors asked once per program.
// TEXMEND_WORKERS=N sets the limit instead (for measuring the run).
size_t MaterialWorkerCount();

// What a worker converting `inputBytes` of material entries at once holds
// for them at most, as the pipeline counts it against kInFlightMemory.
uint64_t MaterialBatchMemory(uint64_t inputBytes);

class MaterialPipeline {
public:
    // Workers read the entries from `source`, which must take reads from
    // several threads at once, and write their new bytes to `output` at
    // the places they are queued with.
    // At most `workers` threads are started, each when a batch is waiting
    // and no worker is free to take it.
    MaterialPipeline(ByteSource& source, ExclusiveFile& output, const TGOB& directory, const PaletteSource& palettes,
                     float radius, size_t workers = MaterialWorkerCount());
    ~MaterialPipeline() { Stop(); }
    MaterialPipeline(const MaterialPipeline&) = delete;
    MaterialPipeline& operator=(const MaterialPipeline&) = delete;

    // Queues material entry `index` to be converted and written at `offset`
    // of the output. Workers take the materials in the order they are queued,
    // in batches: a material whose entry follows the one queued before it in
    // the source joins that one's batch, and a batch is handed to the workers
    // once it is full, once the next material does not join it, or once one
    // of its materials is asked after (IsDone, Wait).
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

    // What the batches being converted may hold at once (MaterialBatchMemory
    // of each); a batch that would take more waits until the others are done,
    // and one alone always starts, however large.
    static constexpr uint64_t kInFlightMemory = uint64_t{40} << 20;

private:
    struct Job {
        size_t index = 0;
        uint64_t offset = 0;
        Result result;
        std::exception_ptr error;
        std::atomic<bool> done{false};  // set once result and error are
        bool handedOver = false;        // to the workers; the queuing thread's own
    };
    // Materials whose entries follow each other in the source, converted by one worker.
    struct Batch {
        std::vector<std::shared_ptr<Job>> jobs;
        uint64_t bytes = 0;  // of their entries
    };

    // What one worker keeps from batch to batch: what one batch of the
    // usual size needs. Buffers grown past that for a larger one are freed.
    struct WorkerBuffers {
        TextureScratch scratch;
        std::vector<uint8_t> input;   // the batch's entries as read
        std::vector<uint8_t> output;  // new bytes that follow each other in the output, not written yet
    };
    // A batch ends at the first of these limits.
    static constexpr size_t kBatchJobs = 32;
    static constexpr uint64_t kBatchBytes = 256 << 10;
    // A worker keeps buffers of up to this size, and images of up to
    // 256 x 256 pixels, from one batch to the next.
    static constexpr size_t kKeptBuffer = 1 << 20;
    static constexpr int64_t kKeptPixels = 256 * 256;

    void HandOver();
    void StartWorkerIfNeeded();
    void Work();
    bool Follows(const Job& job, const Job& next) const;
    void ConvertBatch(const std::vector<std::shared_ptr<Job>>& batch, WorkerBuffers& buffers);
    bool ReadBatch(const std::vector<std::shared_ptr<Job>>& batch, WorkerBuffers& buffers, uint64_t start, size_t span);
    void WriteOut(const std::vector<std::shared_ptr<Job>>& batch, size_t from, size_t to, uint64_t offset,
                  std::span<const uint8_t> bytes);
    static void ReleaseLargeBuffers(WorkerBuffers& buffers);

    ByteSource& source_;
    ExclusiveFile& output_;
    const TGOB& directory_;
    const PaletteSource& palettes_;
    float radius_;
    size_t workerLimit_;
    std::atomic<uint64_t> written_{0};

    // The queuing thread's own: the latest queued by entry index, and the
    // batch being gathered.
    std::vector<std::shared_ptr<Job>> jobs_;
    Batch gathering_;

    std::mutex mutex_;
    std::condition_variable work_;  // a batch was handed over, memory was freed, or stopping
    std::condition_variable done_;  // a batch is done
    std::deque<Batch> queue_;
    uint64_t inFlight_ = 0;  // MaterialBatchMemory of the batches being converted
    size_t free_ = 0;        // workers waiting for a batch (or for memory)
    bool waiting_ = false;   // the queuing thread waits for a job
    bool stopping_ = false;
    std::vector<std::thread> workers_;  // started as batches wait for them
};

}  // namespace texmend
