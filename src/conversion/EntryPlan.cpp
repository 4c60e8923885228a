/*
 * Plans where each directory entry lands in the new container and drives two streams of work from
 * that plan: materials to convert are queued to the MaterialPipeline, and every other non-empty
 * entry is copied across in pieces. The constructor plans from the data start. Plan stops after
 * the first material whose new length its headers do not tell, and MaterialDone replans from the
 * entry after it once its real length comes back. Each Plan resets the queue and copy cursors to
 * its first entry, so queueing and copying resume from there.
 */
#include "conversion/EntryPlan.h"

#include <algorithm>
#include <limits>
#include <string>

#include "common/Errors.h"
#include "conversion/MatEntry.h"

namespace texmend {

namespace {

// The new container's offsets are 32-bit: `end` must fit in them.
void RequireAddressable(uint64_t end, const std::string& container)
{
    // The limit is 2147483647, so an `end` exactly at INT32_MAX still passes.
    if (end > uint64_t(std::numeric_limits<int32_t>::max())) {
        throw FormatError(container +
                          ": the new container would grow past the 2 GiB that its "
                          "32-bit offsets can address");
    }
}

}  // namespace

uint64_t ForecastContainerLength(OpenedContainer& source)
{
    // This window is local to the forecast, so a forecast never moves the window of a plan in
    // progress.
    BufferedSource headers(source.bytes, 64 << 10);
    uint64_t end = source.directory.DataStart();
    for (const TGOBEntry& entry : source.directory.Entries) {
        uint64_t length = uint64_t(entry.Length);
        // Empty entries and entries that are not materials count at their own length.
        if (length != 0 && IsMatEntryName(entry.NameString())) {
            const MatEntryForecast forecast = ForecastMatEntry(headers, uint64_t(entry.Offset), length);
            // A material that will not be rewritten, or whose forecast gives no length, counts at
            // its source length, the same bytes the copy would write.
            if (forecast.rewritten && forecast.length)
                length = *forecast.length;
        }
        end += length;
    }
    return end;
}

// There is one Placement per directory entry, and planning starts at once, so materials can be
// queued before the first call to CopyNextPiece.
EntryPlan::EntryPlan(OpenedContainer& source, ExclusiveFile& output, MaterialPipeline& materials,
                     const SkipList* skipList, bool useSkipList, const std::vector<int>* packOf)
    : source_(source),
      output_(output),
      materials_(materials),
      skipList_(SkipListInUse(skipList)),
      packOf_(packOf),
      useSkipList_(useSkipList && skipList_ != nullptr),
      placed_(size_t(source.directory.Count())),
      headers_(source.bytes, kHeaderWindow)
{
    Plan(0, uint64_t(source.directory.DataStart()));
}

void EntryPlan::PlanAgain(size_t i, bool useSkipList)
{
    useSkipList_ = useSkipList && skipList_ != nullptr;
    // Entries before `i` keep their places, and replanning starts at entry `i`'s existing offset.
    Plan(i, placed_[i].offset);
}

void EntryPlan::MaterialDone(size_t i, uint64_t length)
{
    // One worker slot is free now, so the next planned material can be queued even when nothing
    // needs replanning.
    --queued_;
    FeedWorkers();
    Placement& place = placed_[i];
    // When the forecast gave this exact length, nothing after the entry moves. Otherwise every
    // entry from i+1 on shifts. For example, a material at 5000 forecast at 1000 bytes that comes
    // back at 1200 puts entry i+1 at 6200 instead of 6000.
    if (!place.known || length != place.length) {
        place.length = length;
        place.known = true;
        RequireAddressable(place.offset + length, output_.Path());
        Plan(i + 1, place.offset + length);
    }
}

// Places the entries from `from` on one after the other from `position`,
// each material to convert queued for the workers with its place. Stops
// after a material whose new length its headers do not tell: what follows it
// is planned once it is converted.
void EntryPlan::Plan(size_t from, uint64_t position)
{
    // The cursors restart at `from` for both queueing and copying, and queued_ is set to zero
    // because Stop dropped whatever was in flight.
    materials_.Stop();  // what the workers are on was planned before
    planEnd_ = from;
    queueNext_ = from;
    queued_ = 0;
    copyNext_ = from;
    copiedInto_ = 0;
    bool whole = true;
    for (size_t i = from; i < placed_.size(); ++i) {
        const TGOBEntry& entry = source_.directory.Entries[i];
        Placement& place = placed_[i];
        // By default an entry is copied at its source length with a known length. The material
        // branch below overrides this.
        place = Placement{position, uint64_t(entry.Length)};
        planEnd_ = i + 1;
        // An empty entry takes no room and is never copied, because IsCopied is false for it.
        if (entry.Length == 0)
            continue;
        const std::string name = entry.NameString();
        if (IsMatEntryName(name)) {
            place.skipped = Skips(name, useSkipList_);
            // The skip list is checked first, so a material on both the skip list and a pack's
            // list counts only as skipped.
            place.leftForPack = !place.skipped && packOf_ != nullptr && (*packOf_)[i] >= 0;
            if (!place.skipped && !place.leftForPack) {
                const MatEntryForecast forecast =
                    ForecastMatEntry(headers_, uint64_t(entry.Offset), uint64_t(entry.Length));
                place.converted = forecast.rewritten;
                place.known = forecast.length.has_value();
                place.length = forecast.length.value_or(0);
                FeedWorkers();  // they start while the rest is planned
                // planEnd_ already includes this entry, so it still gets queued, but nothing after
                // it is placed until MaterialDone reports its length.
                if (!place.known) {
                    whole = false;
                    break;
                }
            }
        }
        position += place.length;
        // The check runs after each entry, so the error is raised before any entry would start
        // past the 32-bit range.
        RequireAddressable(position, output_.Path());
    }
    // end_ is set only when the loop placed the last entry; while a length is pending it is not
    // set here.
    if (whole)
        end_ = position;
    FeedWorkers();
}

// Queues the planned materials to convert, in order, up to kQueued of them
// waiting or being converted at a time.
void EntryPlan::FeedWorkers()
{
    // Materials go out in directory order. Entries that are not converted are stepped over without
    // using a slot.
    for (; queueNext_ < planEnd_ && queued_ < kQueued; ++queueNext_) {
        if (placed_[queueNext_].converted) {
            materials_.Queue(queueNext_, placed_[queueNext_].offset);
            ++queued_;
        }
    }
}

bool EntryPlan::IsCopied(size_t i) const
{
    // Converted materials are written by the workers, so only the non-empty rest is copied here.
    return source_.directory.Entries[i].Length != 0 && !placed_[i].converted;
}

bool EntryPlan::CopyNextPiece()
{
    while (copyNext_ < planEnd_ && !IsCopied(copyNext_))
        ++copyNext_;
    if (copyNext_ >= planEnd_)
        return false;
    const std::vector<TGOBEntry>& entries = source_.directory.Entries;
    const TGOBEntry& first = entries[copyNext_];
    // copiedInto_ makes a large entry resume where the previous call stopped, in both the source
    // and the output.
    const uint64_t from = uint64_t(first.Offset) + copiedInto_;
    const uint64_t to = placed_[copyNext_].offset + copiedInto_;
    // For example, an entry 2.5 times kCopyPiece long takes three calls: two full pieces and then
    // a half piece.
    uint64_t length = std::min(uint64_t(first.Length) - copiedInto_, kCopyPiece);
    copiedInto_ += length;
    // The entry is now finished. The copied entries after it are merged into this copy while they
    // follow on in both files and the total stays within kCopyPiece. For example, a piece from 100
    // to 200 of length 50, followed by a 30-byte entry at source 150 and output 250, becomes one
    // 80-byte copy.
    if (copiedInto_ == uint64_t(first.Length)) {
        copiedInto_ = 0;
        for (++copyNext_; copyNext_ < planEnd_; ++copyNext_) {
            const TGOBEntry& e = entries[copyNext_];
            // Empty entries in between do not break a run of adjacent entries.
            if (e.Length == 0)
                continue;
            if (!IsCopied(copyNext_) || uint64_t(e.Offset) != from + length ||
                placed_[copyNext_].offset != to + length || length + uint64_t(e.Length) > kCopyPiece) {
                break;
            }
            length += uint64_t(e.Length);
        }
    }
    output_.CopyAt(to, source_.file, from, length);
    copied_ += length;
    return true;
}

}  // namespace texmend
