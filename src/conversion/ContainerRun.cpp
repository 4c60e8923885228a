#include "conversion/ContainerRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <limits>
#include <vector>

#include "platform/BackgroundSync.h"
#include "formats/ByteIO.h"
#include "common/Errors.h"
#include "platform/ExclusiveFile.h"
#include "platform/FileReplace.h"
#include "platform/FileStatus.h"
#include "formats/LEC_GOB.h"
#include "conversion/LevelPalettes.h"
#include "conversion/MatEntry.h"
#include "conversion/MaterialPipeline.h"
#include "platform/PlatformError.h"
#include "conversion/RunSource.h"

namespace texmend {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kEventInterval = std::chrono::milliseconds(50);

// The container file as a source for the format readers, and for the
// workers, several at once. Its size is taken once: the file is locked for
// the run.
class ExclusiveFileSource : public ByteSource {
public:
    explicit ExclusiveFileSource(const ExclusiveFile& file) : file_(file), size_(file.Size()) {}
    uint64_t Size() const override { return size_; }
    const std::string& Name() const override { return file_.Path(); }

protected:
    void ReadWithin(uint64_t offset, std::span<uint8_t> dst) override { file_.ReadAt(offset, dst); }

private:
    const ExclusiveFile& file_;
    uint64_t size_;
};

int32_t CheckedOffset(uint64_t position, const std::string& temporary)
{
    if (position > uint64_t(std::numeric_limits<int32_t>::max())) {
        throw FormatError(temporary +
                          ": the new container would grow past the 2 GiB that its "
                          "32-bit offsets can address");
    }
    return int32_t(position);
}

std::string EntryContext(const std::string& container, const std::string& entryName)
{
    return container + ": entry \"" + entryName + "\": ";
}

// The container is replaced by a new file at the end. Through a symbolic link
// that would cut the link and leave the file it points to unconverted; a
// read-only file is one the player asked to keep as it is.
void RefuseLinkOrReadOnly(const std::string& container)
{
    namespace fs = std::filesystem;
    const fs::path path = PathFromUtf8(container);
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        const fs::path target = fs::read_symlink(path, ec);
        throw IoError(container + ": is a symbolic link (to \"" + PathToUtf8(target) +
                      "\"); convert the file it points to instead");
    }
    const fs::perms writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const fs::file_status status = fs::status(path, ec);
    if (!ec && fs::is_regular_file(status) && (status.permissions() & writable) == fs::perms::none) {
        throw IoError(container + ": is read-only; make it writable to convert it");
    }
}

// A regular file at `backup` that is not the container itself under a second
// name (which a run stopped between making the backup and replacing the
// container leaves behind).
bool IsBackupOf(const std::string& backup, const std::string& container)
{
    if (!IsRegularFile(backup))
        return false;
    std::error_code ec;
    const bool same = std::filesystem::equivalent(PathFromUtf8(backup), PathFromUtf8(container), ec);
    return !ec && !same;
}

std::string FileName(const std::string& path)
{
    return PathToUtf8(PathFromUtf8(path).filename());
}

}  // namespace

std::string FinishedCaption(int32_t matCount)
{
    return "Finished converting " + std::to_string(matCount) + " MAT textures";
}

std::string NotConvertedReport(const std::vector<NotConvertedMaterial>& materials, size_t maxNamed)
{
    if (materials.empty())
        return {};
    std::string report =
        std::to_string(materials.size()) + (materials.size() == 1 ? " material" : " materials") + " copied unchanged: ";
    const size_t named = std::min(materials.size(), std::max<size_t>(maxNamed, 1));
    for (size_t i = 0; i < named; ++i)
        report += (i == 0 ? "" : "; ") + materials[i].entry + ": " + materials[i].reason;
    if (named < materials.size())
        report += "; and " + std::to_string(materials.size() - named) + " more";
    return report;
}

std::string ProgressCaption(TGame game, int32_t index1, int32_t count)
{
    return std::string(GameName(game)) + " - processing file " + std::to_string(index1) + " of " +
           std::to_string(count);
}

std::string OverwriteBackupQuestion(TGame game)
{
    return std::string(GameName(game)) + " backup file exists. Overwrite?";
}

std::string ConvertingBackupNotice(const std::string& containerPath)
{
    const std::string name = FileName(containerPath);
    return name + " is already converted; converting its backup " + name + ".bak again";
}

std::string NothingToConvertNotice(const std::string& containerPath, bool allSkipped)
{
    return FileName(containerPath) +
           (allSkipped ? ": every 8-bit texture in it is on the skip list" : " is already converted") +
           "; nothing is left to convert";
}

std::optional<float> ParseRadiusText(const std::string& text, char decimalSeparator)
{
    // Blanks around the number are allowed, as the platform's conversion does.
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    std::string s;
    size_t i = begin;
    auto digits = [&] {
        const size_t start = i;
        while (i < end && text[i] >= '0' && text[i] <= '9')
            s += text[i++];
        return i - start;
    };
    if (i < end && (text[i] == '+' || text[i] == '-'))
        s += text[i++];
    size_t mantissaDigits = digits();
    if (i < end && text[i] == decimalSeparator) {
        s += '.';
        ++i;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        s += 'e';
        ++i;
        if (i < end && (text[i] == '+' || text[i] == '-'))
            s += text[i++];
        if (digits() == 0)
            return std::nullopt;
    }
    if (i != end)
        return std::nullopt;

    // strtod on text of our own making: digits, '.', sign and exponent only.
    const double value = std::strtod(s.c_str(), nullptr);
    if (!std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<float>::max())) {
        return std::nullopt;
    }
    return float(value);
}

const char* RadiusRefusal(const std::optional<float>& radius)
{
    if (!radius)
        return kRadiusNotANumber;
    if (*radius == 0.0f)
        return kRadiusZero;
    return nullptr;
}

namespace {

// Rethrows the error being handled as the same kind of the core's error
// family, its message prefixed by `place`: the file, and the entry when there
// is one. The platform layer's errors are file system refusals.
[[noreturn]] void RethrowNamed(const std::function<std::string(const std::string&)>& place)
{
    try {
        throw;
    } catch (const FormatError& e) {
        throw FormatError(place(e.what()));
    } catch (const AccessDeniedError& e) {
        throw AccessDeniedError(place(e.what()), e.Folder());
    } catch (const FolderAccessDenied& e) {
        throw AccessDeniedError(place(e.what()), e.Folder());
    } catch (const IoError& e) {
        throw IoError(place(e.what()));
    } catch (const PlatformError& e) {
        throw IoError(place(e.what()));
    } catch (const std::bad_alloc& e) {
        throw Error(place(std::string(e.what()) + " (out of memory)"));
    } catch (const std::exception& e) {
        throw Error(place(e.what()));
    }
}

// Busy is set once the run starts on the files and cleared here, however the
// run ends.
class BusyScope {
public:
    explicit BusyScope(RunHost& host) : host_(host) {}
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    ~BusyScope()
    {
        if (busy_)
            host_.SetBusy(false);
    }
    void Start()
    {
        host_.SetBusy(true);
        busy_ = true;
    }

private:
    RunHost& host_;
    bool busy_ = false;
};

// One run over one container, step by step: open and check, start, then each
// entry copied or its material converted, then cancel or commit.
class ContainerRunner {
public:
    ContainerRunner(const std::string& container, TGame game, RunHost& host, RunContext context)
        : P_(container),
          backup_(container + ".bak"),
          temporary_(container + ".tmp"),
          game_(game),
          host_(host),
          context_(context),
          busy_(host),
          readFrom_(container)
    {
    }

    RunResult Run()
    {
        if (!PathExists(P_))
            return {RunOutcome::NoContainer, {}, {}};
        try {
            if (std::optional<RunResult> refused = OpenAndCheck())
                return std::move(*refused);
            Start();
            for (size_t i = 0; i < entryCount_; ++i) {
                if (!EntryStarted(i))
                    return Cancel();
                Pass(i);
            }
            return Commit();
        } catch (...) {
            Discard();
            RethrowNamed([this](const std::string& message) { return Named(message); });
        }
    }

private:
    // Takes hold of the container, decides whether the entries come from it
    // or from the backup it was made from, and asks what must be asked. A
    // result means the run ends here with nothing touched.
    std::optional<RunResult> OpenAndCheck()
    {
        // Held from here to the end, whichever file the entries come from.
        held_.emplace(ExclusiveFile::OpenForReading(P_));
        heldBytes_.emplace(*held_);
        heldDirectory_.LoadDirectory(*heldBytes_);

        if (IsBackupOf(backup_, P_)) {
            original_.emplace(ExclusiveFile::OpenForReading(backup_));
            originalBytes_.emplace(*original_);
            bool madeFrom = false;
            try {
                originalDirectory_.LoadDirectory(*originalBytes_);
                madeFrom = MadeFromBackup(heldDirectory_, *heldBytes_, originalDirectory_, *originalBytes_);
            } catch (const FormatError&) {
                // No container at all: nothing can have been made from it.
            }
            if (!madeFrom) {
                originalBytes_.reset();
                original_.reset();
            }
        }
        fromBackup_ = original_.has_value();
        if (!fromBackup_) {
            const TSkipList* skipList = context_.skipList;
            const bool skipListed = skipList != nullptr && !skipList->Lines.empty();
            const auto skipped = [&](const std::string& name) { return skipList->InSkipList(name); };
            // The skip list's question is only asked when its answer matters.
            const bool noneLeft = !HasMaterialToConvert(heldDirectory_, *heldBytes_, nullptr);
            if (noneLeft ||
                (skipListed && !HasMaterialToConvert(heldDirectory_, *heldBytes_, skipped) && host_.UseSkipList())) {
                return RunResult{RunOutcome::NothingToConvert, NothingToConvertNotice(P_, !noneLeft), {}};
            }
            if (PathExists(backup_) && !host_.ConfirmOverwriteBackup(game_, OverwriteBackupQuestion(game_))) {
                return RunResult{RunOutcome::BackupDeclined, {}, {}};
            }
        }
        radius_ = host_.Radius();
        if (const char* refusal = RadiusRefusal(radius_))
            return RunResult{RunOutcome::RadiusRefused, refusal, {}};
        if (fromBackup_)
            host_.ConvertingBackup(game_, ConvertingBackupNotice(P_));
        return std::nullopt;
    }

    // From here on files are written: the temporary file is made, every
    // entry's place in it is planned, and the workers start on the materials.
    void Start()
    {
        busy_.Start();
        RefuseLinkOrReadOnly(P_);
        source_ = fromBackup_ ? &*original_ : &*held_;
        sourceBytes_ = fromBackup_ ? &*originalBytes_ : &*heldBytes_;
        directory_ = fromBackup_ ? &originalDirectory_ : &heldDirectory_;
        readFrom_ = source_->Path();
        entryCount_ = size_t(directory_->Count());
        placed_.assign(entryCount_, {});

        output_.emplace(ExclusiveFile::CreateForWriting(temporary_, P_));
        flusher_.emplace(*output_);
        host_.RunStarted(int32_t(entryCount_));
        LoadPalettes(game_, *directory_, *sourceBytes_, context_.palettes);

        // The skip list's answer the entries are planned with. It is asked
        // again at each material: should it change, the rest is planned anew.
        planSkips_ = context_.skipList && !context_.skipList->Lines.empty() && host_.UseSkipList();
        materials_.emplace(*sourceBytes_, *output_, *directory_, game_, context_.palettes, *radius_);
        headers_.emplace(*sourceBytes_, kHeaderWindow);
        Plan(0, uint64_t(directory_->DataStart()));
        if (end_ != 0)
            output_->Reserve(end_);
    }

    // Tells the host entry `i` is next and lets it react; false when it asks to cancel.
    bool EntryStarted(size_t i)
    {
        currentEntry_ = directory_->Entries[i].NameString();
        const int32_t count = int32_t(entryCount_);
        host_.EntryStarted(int32_t(i), count, ProgressCaption(game_, int32_t(i) + 1, count), currentEntry_);
        KeepAlive();
        return !host_.CancelRequested();
    }

    // Places the entries from `from` on one after the other from `position`,
    // each material to convert queued for the workers with its place. Stops
    // after a material whose new length its headers do not tell: what follows
    // it is planned once it is converted.
    void Plan(size_t from, uint64_t position)
    {
        materials_->Stop();  // what the workers are on was planned before
        planEnd_ = from;
        queueNext_ = from;
        queued_ = 0;
        copyNext_ = from;
        copiedInto_ = 0;
        bool whole = true;
        for (size_t i = from; i < entryCount_; ++i) {
            const TGOBEntry& entry = directory_->Entries[i];
            Placement& place = placed_[i];
            place = Placement{position, uint64_t(entry.Length)};
            planEnd_ = i + 1;
            if (entry.Length == 0)
                continue;
            const std::string name = entry.NameString();
            if (IsMatEntryName(name)) {
                place.skipped = planSkips_ && context_.skipList->InSkipList(name);
                if (!place.skipped) {
                    const MatEntryForecast forecast =
                        ForecastMatEntry(*headers_, uint64_t(entry.Offset), uint64_t(entry.Length));
                    place.converted = forecast.rewritten;
                    place.known = forecast.length.has_value();
                    place.length = forecast.length.value_or(0);
                    FeedWorkers();  // they start while the rest is planned
                    if (!place.known) {
                        whole = false;
                        break;
                    }
                }
            }
            position += place.length;
            CheckedOffset(position, temporary_);
        }
        if (whole)
            end_ = position;
        FeedWorkers();
    }

    // Queues the planned materials to convert, in order, up to kQueued of
    // them waiting or being converted at a time.
    void FeedWorkers()
    {
        for (; queueNext_ < planEnd_ && queued_ < kQueued; ++queueNext_) {
            if (placed_[queueNext_].converted) {
                materials_->Queue(queueNext_, placed_[queueNext_].offset);
                ++queued_;
            }
        }
    }

    // Entry `i`: copied, or its material waited for; the skip list asked for
    // each material entry, as it may be switched on or off during the run.
    void Pass(size_t i)
    {
        if (directory_->Entries[i].Length == 0)
            return;
        if (!IsMatEntryName(currentEntry_)) {
            CopyThrough(i);
            return;
        }
        ++context_.matCount;
        const bool use = host_.UseSkipList();
        const bool skip = use && context_.skipList && context_.skipList->InSkipList(currentEntry_);
        if (skip != placed_[i].skipped) {
            planSkips_ = use;
            Plan(i, placed_[i].offset);
        }
        const Placement& place = placed_[i];
        if (place.skipped) {
            ++figures_.skipped;
            CopyThrough(i);
        } else if (!place.converted) {
            ++figures_.copied;  // already at 16 bits, or not a texture material
            CopyThrough(i);
        } else {
            // The entries that follow are copied while the workers convert this one.
            while (!materials_->IsDone(i) && CopyAhead())
                KeepAliveWhenDue();
            const MaterialPipeline::Result result = materials_->Wait(i, [this] { KeepAlive(); });
            --queued_;
            FeedWorkers();
            if (result.outcome.rewritten)
                ++figures_.converted;
            else if (!result.outcome.notConverted.empty())
                figures_.notConverted.push_back({currentEntry_, result.outcome.notConverted});
            else
                ++figures_.copied;
            if (!place.known || result.length != place.length) {
                // Its headers told another length (or none): the rest follows its real end.
                placed_[i].length = result.length;
                placed_[i].known = true;
                Plan(i + 1, CheckedOffset(place.offset + result.length, temporary_));
            }
        }
        NoteWritten();
    }

    // Lets the flushing thread know how much has been written so far.
    void NoteWritten() { flusher_->Written(copied_ + materials_->BytesWritten()); }

    // Copies planned entries until entry `i` is copied.
    void CopyThrough(size_t i)
    {
        while (copyNext_ <= i && CopyAhead())
            KeepAliveWhenDue();
    }

    bool IsCopied(size_t i) const { return directory_->Entries[i].Length != 0 && !placed_[i].converted; }

    // Copies the next piece of the planned entries that go over as they are:
    // entries that follow each other in both files are copied together, up
    // to kCopyPiece bytes, by the system; a larger entry a piece at a time.
    // False when no planned entry is left to copy.
    bool CopyAhead()
    {
        while (copyNext_ < planEnd_ && !IsCopied(copyNext_))
            ++copyNext_;
        if (copyNext_ >= planEnd_)
            return false;
        const TGOBEntry& first = directory_->Entries[copyNext_];
        const uint64_t from = uint64_t(first.Offset) + copiedInto_;
        const uint64_t to = placed_[copyNext_].offset + copiedInto_;
        uint64_t length = std::min(uint64_t(first.Length) - copiedInto_, kCopyPiece);
        copiedInto_ += length;
        if (copiedInto_ == uint64_t(first.Length)) {
            copiedInto_ = 0;
            ++copyNext_;
            for (; copyNext_ < planEnd_; ++copyNext_) {
                const TGOBEntry& e = directory_->Entries[copyNext_];
                if (e.Length == 0)
                    continue;
                if (!IsCopied(copyNext_) || uint64_t(e.Offset) != from + length ||
                    placed_[copyNext_].offset != to + length || length + uint64_t(e.Length) > kCopyPiece) {
                    break;
                }
                length += uint64_t(e.Length);
            }
        }
        output_->CopyAt(to, *source_, from, length);
        copied_ += length;
        NoteWritten();
        return true;
    }

    // The container stays as it was; the temporary file goes.
    RunResult Cancel()
    {
        materials_->Stop();
        flusher_.reset();
        output_->Close();
        source_->Close();
        RemoveFileNoThrow(temporary_);
        output_.reset();
        return {RunOutcome::Cancelled, kCancelledCaption, {}};
    }

    // Completes the new container, syncs it and puts it in the container's place.
    RunResult Commit()
    {
        currentEntry_.clear();
        KeepAlive();  // from here on the run always completes

        materials_->Stop();
        if (output_->Size() > end_)
            output_->SetSize(end_);  // planned anew: the first plan reached further
        WriteNewDirectory();
        flusher_->Finish();
        flusher_.reset();
        output_->Close();
        source_->Close();
        held_->Close();  // the commit takes its own hold

        // Converting the backup again leaves it as it is: only the container is replaced.
        const bool keepBackup = !fromBackup_ && host_.KeepBackup();
        try {
            CommitContainer(P_, temporary_, keepBackup);
        } catch (const PlatformError&) {
            // The old container is back at its path: the new one is not needed.
            // If it is not, the new one stays where the message says it is.
            if (PathExists(P_))
                RemoveFileNoThrow(temporary_);
            output_.reset();
            throw;
        }
        output_.reset();
        return {fromBackup_ ? RunOutcome::FinishedFromBackup : RunOutcome::Finished, FinishedCaption(context_.matCount),
                figures_};
    }

    // Writes the source's directory with every entry's place in the new
    // container. The source's directory is not needed any more: it becomes
    // the new one.
    void WriteNewDirectory()
    {
        for (size_t i = 0; i < entryCount_; ++i) {
            directory_->Entries[i].Offset = int32_t(placed_[i].offset);
            directory_->Entries[i].Length = int32_t(placed_[i].length);
        }
        uint64_t at = 0;
        directory_->SerializeDirectory(kDirectoryPiece, [&](std::span<const uint8_t> piece) {
            output_->WriteAt(at, piece);
            at += piece.size();
        });
    }

    // A failed run: workers joined, files closed, the temporary file removed.
    void Discard() noexcept
    {
        if (materials_)
            materials_->Stop();
        flusher_.reset();
        if (output_) {
            output_.reset();
            RemoveFileNoThrow(temporary_);
        }
    }

    // The error's message with the file and the entry it happened at.
    std::string Named(const std::string& message) const
    {
        if (!currentEntry_.empty()) {
            // Errors of a material already name their entry.
            const std::string entry = "entry \"" + currentEntry_ + "\": ";
            return message.rfind(entry, 0) == 0 ? readFrom_ + ": " + message
                                                : EntryContext(readFrom_, currentEntry_) + message;
        }
        return message.rfind(P_, 0) == 0 ? message : P_ + ": " + message;
    }

    void KeepAlive()
    {
        host_.ProcessEvents();
        lastEvents_ = Clock::now();
    }

    // KeepAlive, once kEventInterval has passed since the last time.
    void KeepAliveWhenDue()
    {
        if (Clock::now() - lastEvents_ > kEventInterval)
            KeepAlive();
    }

    const std::string P_, backup_, temporary_;
    const TGame game_;
    RunHost& host_;
    RunContext context_;
    BusyScope busy_;
    std::string readFrom_;      // the file the entries come from, named in errors
    std::string currentEntry_;  // named in errors; empty outside the entries
    std::optional<float> radius_;

    std::optional<ExclusiveFile> held_;
    std::optional<ExclusiveFileSource> heldBytes_;
    TGOB heldDirectory_;
    std::optional<ExclusiveFile> original_;  // the backup, when the container was made from it
    std::optional<ExclusiveFileSource> originalBytes_;
    TGOB originalDirectory_;
    bool fromBackup_ = false;

    ExclusiveFile* source_ = nullptr;
    ExclusiveFileSource* sourceBytes_ = nullptr;
    TGOB* directory_ = nullptr;
    size_t entryCount_ = 0;
    RunFigures figures_;  // what was done with the material entries so far
    Clock::time_point lastEvents_ = Clock::now();

    // Each entry's place in the new container, planned ahead.
    struct Placement {
        uint64_t offset = 0;
        uint64_t length = 0;     // of its new bytes
        bool skipped = false;    // a material copied as it is for the skip list
        bool converted = false;  // a material the workers rewrite (else copied)
        bool known = true;       // its length was told before it was converted
    };
    std::vector<Placement> placed_;
    size_t queueNext_ = 0;  // the first planned entry not queued for the workers
    size_t queued_ = 0;     // materials queued and not waited for yet
    static constexpr size_t kQueued = 256;
    size_t planEnd_ = 0;       // entries below are placed
    uint64_t end_ = 0;         // where the last entry ends, once all are placed
    bool planSkips_ = false;   // the skip list's answer the plan holds
    size_t copyNext_ = 0;      // the first entry not copied yet (all below are)
    uint64_t copiedInto_ = 0;  // bytes of it already copied
    uint64_t copied_ = 0;      // bytes copied so far
    static constexpr uint64_t kCopyPiece = BackgroundSync::kInterval;
    // The material headers the plan reads, through a window: in most
    // containers the materials lie in directory order, several to a window.
    std::optional<BufferedSource> headers_;
    static constexpr size_t kHeaderWindow = 64 << 10;
    static constexpr size_t kDirectoryPiece = 512;  // entries written at a time

    std::optional<ExclusiveFile> output_;  // the temporary file while it exists
    std::optional<BackgroundSync> flusher_;
    std::optional<MaterialPipeline> materials_;
};

}  // namespace

RunResult ConvertContainer(const std::string& containerPath, TGame game, RunHost& host, RunContext context)
{
    return ContainerRunner(containerPath, game, host, context).Run();
}

}  // namespace texmend
