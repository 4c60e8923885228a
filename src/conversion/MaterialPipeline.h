#pragma once
// Converts a container's material entries ahead of the writer on a fixed set
// of worker threads, and hands their new bytes back in directory order.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "formats/ByteSource.h"
#include "conversion/Game.h"
#include "formats/LEC_GOB.h"
#include "conversion/SkipList.h"
#include "imaging/TextureConversion.h"

namespace texmend {

// Threads that convert materials: one per core, the cores asked once per program.
size_t MaterialWorkerCount();

class MaterialPipeline {
public:
    struct Limits {
        size_t entriesAhead;  // materials read and converted ahead of the writer
        size_t bytesAhead;    // their entry bytes, together (one is always allowed)
    };
    static constexpr Limits kDefaultLimits{64, 4u << 20};

    // Each worker reads the materials it converts from `source`, which must
    // take reads from several threads at once. Entries on `skipList` are not
    // converted ahead: they are most likely copied, and converted only when
    // asked for.
    MaterialPipeline(ByteSource& source, const TGOB& directory, TGame game, const TPaletteSet& palettes, float radius,
                     const TSkipList* skipList, Limits limits = kDefaultLimits);
    ~MaterialPipeline() { Stop(); }
    MaterialPipeline(const MaterialPipeline&) = delete;
    MaterialPipeline& operator=(const MaterialPipeline&) = delete;

    // The converted bytes of material entry `index`; calls `idle` every 50 ms
    // while it waits. Indexes must rise from call to call. Errors of reading
    // or converting that entry are thrown here. `rewritten`, when given, tells
    // whether the material was rewritten (a texture material not at 16 bits
    // per pixel) or copied as it was.
    std::vector<uint8_t> Take(size_t index, const std::function<void()>& idle, bool* rewritten = nullptr);

    // Stops the workers (a material being converted is finished first) and
    // joins them; nothing may be taken afterwards.
    void Stop();

    // The writer is at entry `index`: keeps the workers fed with the materials
    // that follow it, so that they convert while other entries are copied.
    void ReadAhead(size_t index) { FillAhead(index); }

private:
    struct Job {
        size_t index = 0;
        size_t readSize = 0;         // the entry's length, counted against bytesAhead
        std::vector<uint8_t> bytes;  // the entry's new bytes
        std::exception_ptr error;
        bool rewrites = true;  // from the entry's header, as read
        bool done = false;     // guarded by mutex_
    };

    void FillAhead(size_t from);
    void Pop();
    std::shared_ptr<Job> NewJob(size_t index);
    void Convert(Job& job, std::vector<uint8_t>& input, TextureScratch& scratch) const;
    void Submit(const std::shared_ptr<Job>& job, bool first);
    void Work();

    ByteSource& source_;
    const TGOB& directory_;
    TGame game_;
    const TPaletteSet& palettes_;
    float radius_;
    const TSkipList* skipList_;
    Limits limits_;

    // The writer's side: materials handed to the workers, in directory order.
    std::deque<std::shared_ptr<Job>> ahead_;
    size_t bytesAhead_ = 0;
    size_t next_ = 0;

    // Shared with the workers.
    std::mutex mutex_;
    std::condition_variable work_;  // a job was queued, or stopping
    std::condition_variable done_;  // a job is done
    std::deque<std::shared_ptr<Job>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;  // started with the first job
};

}  // namespace texmend
