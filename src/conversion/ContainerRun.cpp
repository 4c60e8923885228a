#include "conversion/ContainerRun.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "common/Errors.h"
#include "conversion/EntryPlan.h"
#include "FileWrite_detail.h"
#include "conversion/LevelPalettes.h"
#include "conversion/MatEntry.h"
#include "conversion/MaterialPipeline.h"
#include "conversion/OpenedContainer.h"
#include "conversion/RunSource.h"
#include "RunErrors_detail.h"
#include "conversion/TexturePacks.h"
#include "GameFileLinks_detail.h"
#include "platform/BackgroundSync.h"
#include "platform/DiskSpace.h"
#include "platform/ExclusiveFile.h"
#include "platform/FileReplace.h"
#include "platform/FileStatus.h"
#include "platform/PlatformError.h"

namespace texmend {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kEventInterval = std::chrono::milliseconds(50);
constexpr size_t kDirectoryPiece = 512;  // entries written at a time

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
        : container_(container),
          backup_(container + ".bak"),
          temporary_(container + ".tmp"),
          game_(game),
          host_(host),
          context_(context),
          skipList_(SkipListInUse(context.skipList)),
          busy_(host)
    {
    }

    RunResult Run()
    {
        const bool interrupted = IsInterruptedReplace(container_);
        if (!interrupted && !PathExists(container_))
            return {RunOutcome::NoContainer, {}, {}, {}};
        try {
            // The container is replaced by a new file at the end, and its
            // backup by the old one: through a link either would be cut.
            detail::RefuseLinkedGameFiles(container_, "convert");
            if (interrupted) {
                if (std::optional<RunResult> refused = UndoInterruptedReplace())
                    return std::move(*refused);
            }
            if (std::optional<RunResult> refused = OpenAndCheck())
                return std::move(*refused);
            Start();
            for (size_t i = 0; i < EntryCount(); ++i) {
                if (!EntryStarted(i))
                    return Cancel();
                CompleteEntry(i);
            }
            return Commit();
        } catch (const DiskFullError&) {
            // Told against the disk: not the material being written, nor the
            // file the entries are read from.
            Discard();
            throw IoError(DiskFullMessage(container_, "the new " + FileNameOf(container_), SpaceNeeded(),
                                          FreeDiskSpace(container_)));
        } catch (...) {
            Discard();
            detail::RethrowWithPlace([this](const std::string& message) { return WithPlace(message); });
        }
    }

private:
    // An older version was stopped between moving the container to its
    // backup and the new one in, or the power failed there: the backup, the
    // old container, is put back in one step once it reads as a container
    // (the unfinished temporary file goes), and the run goes on as over any
    // container, keeping the backup again whatever KeepBackup says. However it
    // ends, the container's name then holds a whole container. A result means
    // the run ends here with nothing touched.
    std::optional<RunResult> UndoInterruptedReplace()
    {
        // Nothing is touched for a radius the run would refuse.
        if (const char* refusal = RadiusRefusal(host_.Radius()))
            return RunResult{RunOutcome::RadiusRefused, refusal, {}, {}};
        {
            OpenedContainer backup(backup_);
            backup.LoadDirectory();  // one that is no container stays where it is
        }
        RestoreBackupFile(container_);
        undidInterruptedReplace_ = true;
        host_.ConvertingBackup(game_, InterruptedReplaceRunNotice(container_));
        return std::nullopt;
    }

    // Takes hold of the container, decides whether the entries come from it
    // or from the backup it was made from, and asks what must be asked. A
    // result means the run ends here with nothing touched.
    std::optional<RunResult> OpenAndCheck()
    {
        // Held from here to the end, whichever file the entries come from.
        held_.emplace(container_);
        held_->LoadDirectory();
        if (held_->directory.Entries.empty())
            return RunResult{RunOutcome::NothingToConvert, NoEntriesNotice(container_), {}, {}};
        if (std::optional<RunResult> declined = OpenBackupIfMadeFromIt())
            return declined;
        if (!FromBackup()) {
            if (std::optional<RunResult> refused = NothingToConvertOrBackupKept())
                return refused;
        }
        radius_ = host_.Radius();
        if (const char* refusal = RadiusRefusal(radius_))
            return RunResult{RunOutcome::RadiusRefused, refusal, {}, {}};
        if (FromBackup())
            host_.ConvertingBackup(game_, ConvertingBackupNotice(container_));
        return std::nullopt;
    }

    // Holds the backup when the container is exactly a conversion of it, or
    // one changed since that the host agrees to have converted again: the
    // entries then come from the backup. A result when the host keeps the
    // changed container as it is.
    std::optional<RunResult> OpenBackupIfMadeFromIt()
    {
        const BackupFound found = OpenBackupMadeFrom(backup_, container_, *held_, original_);
        backupProblem_ = found.problem;
        if (!found.changed)
            return std::nullopt;
        const std::string changes = ChangesText(found.changes);
        const std::string keptAt = ReplacedContainerPath(container_);
        if (!host_.ConfirmConvertChanged(game_, ConvertChangedQuestion(container_, changes, keptAt), changes, keptAt))
            return RunResult{RunOutcome::ChangedDeclined, {}, {}, {}};
        keptAt_ = keptAt;
        return std::nullopt;
    }

    bool FromBackup() const { return original_.has_value(); }

    // A converted container with no backup to start from has nothing left to
    // convert; a backup already there is replaced only when the user agrees.
    std::optional<RunResult> NothingToConvertOrBackupKept()
    {
        const auto skipped = [this](const std::string& name) { return skipList_->InSkipList(name); };
        // The skip list's question is only asked when its answer matters.
        const bool noneLeft = !HasMaterialToConvert(held_->directory, held_->bytes, nullptr);
        if (noneLeft && !backupProblem_.empty())
            return RunResult{RunOutcome::NothingToConvert, UnreadableBackupNotice(container_, backupProblem_), {}, {}};
        if (noneLeft || (skipList_ != nullptr && !HasMaterialToConvert(held_->directory, held_->bytes, skipped) &&
                         host_.UseSkipList())) {
            return RunResult{RunOutcome::NothingToConvert, NothingToConvertNotice(container_, !noneLeft), {}, {}};
        }
        if (PathExists(backup_) && !host_.ConfirmOverwriteBackup(game_, OverwriteBackupQuestion(game_)))
            return RunResult{RunOutcome::BackupDeclined, {}, {}, {}};
        return std::nullopt;
    }

    // From here on files are written: the temporary file is made, every
    // entry's place in it is planned, and the workers start on the materials.
    void Start()
    {
        busy_.Start();
        detail::RefuseReadOnly(container_);
        source_ = FromBackup() ? &*original_ : &*held_;

        output_.emplace(ExclusiveFile::CreateForWriting(temporary_, container_));
        flusher_.emplace(*output_);
        host_.RunStarted(int32_t(EntryCount()));
        context_.palettes.Load(source_->directory, source_->bytes);
        LeaveTexturesForPacks();

        // The skip list's answer the entries are planned with. It is asked
        // again at each material: should it change, the rest is planned anew.
        const bool useSkipList = skipList_ != nullptr && host_.UseSkipList();
        materials_.emplace(source_->bytes, *output_, source_->directory, context_.palettes, *radius_);
        plan_.emplace(*source_, *output_, *materials_, skipList_, useSkipList, packs_.Any() ? &packs_.packOf : nullptr);
        if (plan_->End() != 0)
            output_->Reserve(plan_->End());
    }

    // The materials whose textures an installed pack replaces are left as
    // they are, unless the host wants them converted anyway.
    void LeaveTexturesForPacks()
    {
        if (host_.ConvertPackTextures())
            return;
        const InstalledPacks installed = ReadTexturePacks(TexturePackFolder(container_));
        figures_.packFaults = installed.faults;
        packs_ = MatchTexturePacks(installed, context_.palettes, source_->directory, source_->bytes,
                                   [this] { KeepAlive(); });
        const std::vector<PackLeft> left = MaterialsLeftFor(installed, packs_);
        if (packs_.Any() && host_.ConfirmConvertPackTextures(game_, PackQuestion(FileNameOf(container_), left))) {
            packs_ = {};
            figures_.packFaults.clear();
            return;
        }
        for (const PackLeft& pack : left)
            figures_.leftForPacks.push_back({pack.pack, 0});
    }

    size_t EntryCount() const { return source_->directory.Entries.size(); }

    // Tells the host entry `i` is next and lets it react; false when it asks to cancel.
    bool EntryStarted(size_t i)
    {
        currentEntry_ = source_->directory.Entries[i].NameString();
        const int32_t count = int32_t(EntryCount());
        host_.EntryStarted(int32_t(i), count, ProgressCaption(game_, int32_t(i) + 1, count), currentEntry_);
        KeepAlive();
        return !host_.CancelRequested();
    }

    // Entry `i` written to the new container: copied, or its material waited
    // for; the skip list asked for each material entry, as it may be switched
    // on or off during the run.
    void CompleteEntry(size_t i)
    {
        if (source_->directory.Entries[i].Length == 0)
            return;
        if (!IsMatEntryName(currentEntry_)) {
            CopyThrough(i);
            return;
        }
        ++context_.matCount;
        const bool use = host_.UseSkipList();
        if (plan_->Skips(currentEntry_, use) != plan_->At(i).skipped)
            plan_->PlanAgain(i, use);
        const EntryPlan::Placement& place = plan_->At(i);
        if (place.skipped) {
            ++figures_.skipped;
            CopyThrough(i);
        } else if (place.leftForPack) {
            ++figures_.leftForPacks[size_t(packs_.packOf[i])].materials;
            CopyThrough(i);
        } else if (!place.converted) {
            ++figures_.copied;  // already at 16 bits, or not a texture material
            CopyThrough(i);
        } else {
            WaitForMaterial(i);
        }
        NoteWritten();
    }

    // The workers' result for material `i`, counted; the entries that follow
    // are copied while they convert it.
    void WaitForMaterial(size_t i)
    {
        while (!materials_->IsDone(i) && CopyAhead())
            KeepAliveWhenDue();
        const MaterialPipeline::Result result = materials_->Wait(i, [this] { KeepAlive(); });
        if (result.outcome.rewritten)
            ++figures_.converted;
        else if (!result.outcome.notConverted.empty())
            figures_.notConverted.push_back({currentEntry_, result.outcome.notConverted});
        else
            ++figures_.copied;
        plan_->MaterialDone(i, result.length);
    }

    // Lets the flushing thread know how much has been written so far.
    void NoteWritten() { flusher_->Written(plan_->BytesCopied() + materials_->BytesWritten()); }

    // Copies the next planned piece; false when none is left.
    bool CopyAhead()
    {
        if (!plan_->CopyNextPiece())
            return false;
        NoteWritten();
        return true;
    }

    // Copies planned entries until entry `i` is copied.
    void CopyThrough(size_t i)
    {
        while (!plan_->CopiedThrough(i) && CopyAhead())
            KeepAliveWhenDue();
    }

    // The container stays as it was; the temporary file goes.
    RunResult Cancel()
    {
        materials_->Stop();
        flusher_.reset();
        output_->Close();
        source_->file.Close();
        RemoveFileNoThrow(temporary_);
        output_.reset();
        return {RunOutcome::Cancelled, kCancelledCaption, {}, {}};
    }

    // Completes the new container, syncs it and puts it in the container's place.
    RunResult Commit()
    {
        currentEntry_.clear();
        KeepAlive();  // from here on the run always completes

        materials_->Stop();
        if (output_->Size() > plan_->End())
            output_->SetSize(plan_->End());  // planned anew: the first plan reached further
        WriteNewDirectory();
        flusher_->Finish();
        flusher_.reset();
        output_->Close();
        source_->file.Close();
        held_->file.Close();  // the commit takes its own hold

        // Converting the backup again leaves it as it is: only the container is
        // replaced. The backup an interrupted replace left is made again.
        const bool keepBackup = !FromBackup() && (undidInterruptedReplace_ || host_.KeepBackup());
        // A container changed since its conversion keeps its name's data
        // under another name before the new one takes its place.
        if (!keptAt_.empty())
            detail::KeepFileAs(container_, keptAt_);
        try {
            CommitContainer(container_, temporary_, keepBackup);
        } catch (const PlatformError& e) {
            output_.reset();
            // The old container is back at its path: the new one and the
            // kept copy are not needed. If it is not, both stay where the
            // message says they are.
            if (!PathExists(container_))
                throw;
            if (!keptAt_.empty())
                RemoveFileNoThrow(keptAt_);
            RemoveFileNoThrow(temporary_);
            detail::ThrowWithoutRemoved(e, temporary_);
        }
        output_.reset();
        std::erase_if(figures_.leftForPacks, [](const PackLeft& left) { return left.materials == 0; });
        return {FromBackup() ? RunOutcome::FinishedFromBackup : RunOutcome::Finished,
                FinishedCaption(context_.matCount), figures_, keptAt_};
    }

    // Writes the source's directory with every entry's place in the new
    // container. The source's directory is not needed any more: it becomes
    // the new one.
    void WriteNewDirectory()
    {
        std::vector<TGOBEntry>& entries = source_->directory.Entries;
        for (size_t i = 0; i < entries.size(); ++i) {
            entries[i].Offset = int32_t(plan_->At(i).offset);
            entries[i].Length = int32_t(plan_->At(i).length);
        }
        uint64_t at = 0;
        source_->directory.SerializeDirectory(kDirectoryPiece, [&](std::span<const uint8_t> piece) {
            output_->WriteAt(at, piece);
            at += piece.size();
        });
    }

    // The new container's length as planned, else the source's.
    uint64_t SpaceNeeded() const
    {
        if (plan_)
            return plan_->End();
        return source_ != nullptr ? source_->bytes.Size() : held_ ? held_->bytes.Size() : 0;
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

    // The error's message with the file and the entry it happened at: the
    // entries' file once they are read, else the container.
    std::string WithPlace(const std::string& message) const
    {
        return detail::PlacedMessage(message, container_, currentEntry_.empty() ? container_ : source_->file.Path(),
                                     currentEntry_);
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

    const std::string container_, backup_, temporary_;
    const TGame game_;
    RunHost& host_;
    RunContext context_;
    const SkipList* skipList_;  // the context's, when it has a line
    BusyScope busy_;
    std::string currentEntry_;  // named in errors; empty outside the entries
    std::optional<float> radius_;
    std::string backupProblem_;             // why CONTAINER.bak cannot be read; empty when it can, or is not there
    std::string keptAt_;                    // where a container changed since its conversion is kept
    bool undidInterruptedReplace_ = false;  // the backup was put back at the start

    std::optional<OpenedContainer> held_;      // the container, held from the first read to the end
    std::optional<OpenedContainer> original_;  // the backup, when the container was made from it
    OpenedContainer* source_ = nullptr;        // the one the entries come from

    RunFigures figures_;  // what was done with the material entries so far
    PackMatches packs_;   // the materials installed texture packs replace
    Clock::time_point lastEvents_ = Clock::now();

    std::optional<ExclusiveFile> output_;  // the temporary file while it exists
    std::optional<BackgroundSync> flusher_;
    std::optional<MaterialPipeline> materials_;
    std::optional<EntryPlan> plan_;
};

}  // namespace

std::optional<SpaceForecast> ForecastSpace(const std::string& containerPath)
{
    std::optional<SpaceForecast> forecast;
    const bool present = IsRegularFile(containerPath);
    for (const std::string& path : {containerPath, containerPath + ".bak"}) {
        if (!IsRegularFile(path))
            continue;
        try {
            OpenedContainer source(path);
            source.LoadDirectory();
            const uint64_t length = ForecastContainerLength(source);
            if (!forecast)
                forecast.emplace();
            forecast->newContainer = std::max(forecast->newContainer, length);
            if (path == containerPath || !present)
                forecast->oldContainer = source.bytes.Size();
        } catch (const std::exception&) {
            // Not a container, or held by another program: the run says which.
        }
    }
    return forecast;
}

RunResult ConvertContainer(const std::string& containerPath, TGame game, RunHost& host, RunContext context)
{
    return ContainerRunner(containerPath, game, host, context).Run();
}

}  // namespace texmend
