#pragma once
// Where every entry of a run goes in the new container, planned ahead of the
// copying: the materials to convert are handed to the workers as soon as
// their place is known, and the entries that go over as they are copied in
// pieces between them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "conversion/MaterialPipeline.h"
#include "conversion/OpenedContainer.h"
#include "conversion/SkipList.h"
#include "formats/ByteSource.h"
#include "platform/BackgroundSync.h"
#include "platform/ExclusiveFile.h"

namespace texmend {

// The length of the container a run over `source` writes, at most: the
// directory, then every entry copied, each material to convert at the length
// its forecast tells and any other (also one whose headers tell nothing,
// which is then copied) at its own. The skip list is left out: an entry it
// keeps is never longer than its conversion.
uint64_t ForecastContainerLength(OpenedContainer& source);

class EntryPlan {
public:
    // One entry's place in the new container.
    struct Placement {
        uint64_t offset = 0;
        uint64_t length = 0;       // of its new bytes
        bool skipped = false;      // a material copied as it is for the skip list
        bool leftForPack = false;  // a material copied as it is for a texture pack
        bool converted = false;    // a material the workers rewrite (else copied)
        bool known = true;         // its length was told before it was converted
    };

    // Plans the entries of `source` into `output` from the directory's data
    // start, with `useSkipList` the skip list's answer; nothing is planned
    // from the skip list when `skipList` is null or empty. The materials
    // `packOf` gives a pack (0 or more; one a directory entry) are copied as
    // they are. All must outlive the plan.
    EntryPlan(OpenedContainer& source, ExclusiveFile& output, MaterialPipeline& materials, const SkipList* skipList,
              bool useSkipList, const std::vector<int>* packOf = nullptr);
    EntryPlan(const EntryPlan&) = delete;
    EntryPlan& operator=(const EntryPlan&) = delete;

    const Placement& At(size_t i) const { return placed_[i]; }
    // Where the last entry ends once all are placed, else 0.
    uint64_t End() const { return end_; }
    // The skip list's answer the plan was made with.
    bool UsesSkipList() const { return useSkipList_; }
    // True when material `name` is copied as it is for the skip list, with
    // `useSkipList` the skip list's answer.
    bool Skips(const std::string& name, bool useSkipList) const
    {
        return useSkipList && skipList_ != nullptr && skipList_->InSkipList(name);
    }

    // Plans entry `i` and all after it again with the skip list's new answer.
    void PlanAgain(size_t i, bool useSkipList);

    // Material `i` came back from the workers with its new `length`: the
    // next one waiting is queued, and when the forecast told another length
    // (or none) what follows is planned again after its real end.
    void MaterialDone(size_t i, uint64_t length);

    // Copies the next piece of the planned entries that go over as they are:
    // entries that follow each other in both files are copied together, up
    // to kCopyPiece bytes, by the system; a larger entry a piece at a time.
    // False when no planned entry is left to copy.
    bool CopyNextPiece();
    // Every entry up to `i` that is copied has been.
    bool CopiedThrough(size_t i) const { return copyNext_ > i; }
    // Bytes copied so far.
    uint64_t BytesCopied() const { return copied_; }

private:
    void Plan(size_t from, uint64_t position);
    void FeedWorkers();
    bool IsCopied(size_t i) const;

    OpenedContainer& source_;
    ExclusiveFile& output_;
    MaterialPipeline& materials_;
    const SkipList* skipList_;
    const std::vector<int>* packOf_;
    bool useSkipList_;
    std::vector<Placement> placed_;
    // The material headers the plan reads, through a window: in most
    // containers the materials lie in directory order, several to a window.
    BufferedSource headers_;

    size_t planEnd_ = 0;    // entries below are placed
    uint64_t end_ = 0;      // where the last entry ends, once all are placed
    size_t queueNext_ = 0;  // the first planned entry not queued for the workers
    size_t queued_ = 0;     // materials queued and not done yet

    size_t copyNext_ = 0;      // the first entry not copied yet (all below are)
    uint64_t copiedInto_ = 0;  // bytes of it already copied
    uint64_t copied_ = 0;      // bytes copied so far

    static constexpr size_t kQueued = 256;  // materials waiting or being converted at a time
    static constexpr uint64_t kCopyPiece = BackgroundSync::kInterval;
    static constexpr size_t kHeaderWindow = 64 << 10;
};

}  // namespace texmend
