#include "ContainerRun.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <vector>

#include "BufferedWriter.h"
#include "ByteIO.h"
#include "Errors.h"
#include "ExclusiveFile.h"
#include "FileReplace.h"
#include "FileStatus.h"
#include "LEC_GOB.h"
#include "LevelPalettes.h"
#include "MatEntry.h"
#include "MaterialPipeline.h"
#include "PlatformError.h"
#include "RunSource.h"

namespace texmend {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kEventInterval = std::chrono::milliseconds(50);
// Reads and writes go through buffers of this size: a container holds
// thousands of small entries, and a system call for each would cost more than
// copying them.
constexpr size_t kIoBufferSize = size_t{1} << 20;

// The container file as a source for the format readers. Its size is taken
// once: the file is locked for the run.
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

// Copies the `length` bytes at `offset`, a window at a time, never holding
// a large entry whole.
template <typename Idle>
void CopyEntry(BufferedSource& source, uint64_t offset, uint64_t length, BufferedWriter& output, Idle&& idle) {
    while (length > 0) {
        const size_t n = size_t(std::min<uint64_t>(length, source.WindowSize()));
        output.Write(source.View(offset, n));
        offset += n;
        length -= n;
        idle();
    }
}

int32_t CheckedOffset(uint64_t position, const std::string& temporary) {
    if (position > uint64_t(std::numeric_limits<int32_t>::max())) {
        throw FormatError(temporary + ": the new container would grow past the 2 GiB that its "
                                      "32-bit offsets can address");
    }
    return int32_t(position);
}

std::string EntryContext(const std::string& container, const std::string& entryName) {
    return container + ": entry \"" + entryName + "\": ";
}

// The container is replaced by a new file at the end. Through a symbolic link
// that would cut the link and leave the file it points to unconverted; a
// read-only file is one the player asked to keep as it is.
void RefuseLinkOrReadOnly(const std::string& container) {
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
bool IsBackupOf(const std::string& backup, const std::string& container) {
    if (!IsRegularFile(backup)) return false;
    std::error_code ec;
    const bool same = std::filesystem::equivalent(PathFromUtf8(backup), PathFromUtf8(container), ec);
    return !ec && !same;
}

std::string FileName(const std::string& path) { return PathToUtf8(PathFromUtf8(path).filename()); }

}  // namespace

const char* GameName(TGame game) {
    return game == TGame::JediKnight ? "Jedi Knight" : "Mysteries of the Sith";
}

std::string FinishedCaption(int32_t matCount) {
    return "Finished converting " + std::to_string(matCount) + " MAT textures";
}

std::string ProgressCaption(TGame game, int32_t index1, int32_t count) {
    return std::string(GameName(game)) + " - processing file " + std::to_string(index1) + " of " +
           std::to_string(count);
}

std::string OverwriteBackupQuestion(TGame game) {
    return std::string(GameName(game)) + " backup file exists. Overwrite?";
}

std::string ConvertingBackupNotice(const std::string& containerPath) {
    const std::string name = FileName(containerPath);
    return name + " is already converted; converting its backup " + name + ".bak again";
}

std::string NothingToConvertNotice(const std::string& containerPath, bool allSkipped) {
    return FileName(containerPath) + (allSkipped ? ": every 8-bit texture in it is on the skip list"
                                                 : " is already converted") +
           "; nothing is left to convert";
}

std::optional<float> ParseRadiusText(const std::string& text, char decimalSeparator) {
    // Blanks around the number are allowed, as the platform's conversion does.
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    std::string s;
    size_t i = begin;
    auto digits = [&] {
        const size_t start = i;
        while (i < end && text[i] >= '0' && text[i] <= '9') s += text[i++];
        return i - start;
    };
    if (i < end && (text[i] == '+' || text[i] == '-')) s += text[i++];
    size_t mantissaDigits = digits();
    if (i < end && text[i] == decimalSeparator) {
        s += '.';
        ++i;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0) return std::nullopt;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        s += 'e';
        ++i;
        if (i < end && (text[i] == '+' || text[i] == '-')) s += text[i++];
        if (digits() == 0) return std::nullopt;
    }
    if (i != end) return std::nullopt;

    // strtod on text of our own making: digits, '.', sign and exponent only.
    const double value = std::strtod(s.c_str(), nullptr);
    if (!std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<float>::max())) {
        return std::nullopt;
    }
    return float(value);
}

const char* RadiusRefusal(const std::optional<float>& radius) {
    if (!radius) return kRadiusNotANumber;
    if (*radius == 0.0f) return kRadiusZero;
    return nullptr;
}

RunOutcome ConvertContainer(const std::string& containerPath, TGame game, RunHost& host,
                            RunContext context) {
    const std::string& P = containerPath;
    const std::string backup = P + ".bak";
    const std::string temporary = P + ".tmp";

    if (!PathExists(P)) return RunOutcome::NoContainer;

    bool busy = false;
    bool temporaryCreated = false;
    std::string readFrom = P;  // the file the entries come from, named in errors
    std::string currentEntry;
    try {
        // Held from here to the end, whichever file the entries come from.
        ExclusiveFile held = ExclusiveFile::OpenForReading(P);
        ExclusiveFileSource heldBytes(held);
        TGOB heldDirectory;
        heldDirectory.LoadDirectory(heldBytes);

        std::optional<ExclusiveFile> original;
        TGOB originalDirectory;
        if (IsBackupOf(backup, P)) {
            original.emplace(ExclusiveFile::OpenForReading(backup));
            ExclusiveFileSource originalBytes(*original);
            bool madeFrom = false;
            try {
                originalDirectory.LoadDirectory(originalBytes);
                madeFrom = MadeFromBackup(heldDirectory, heldBytes, originalDirectory, originalBytes);
            } catch (const FormatError&) {
                // No container at all: nothing can have been made from it.
            }
            if (!madeFrom) original.reset();
        }
        const bool fromBackup = original.has_value();
        if (!fromBackup) {
            const bool skipListed = context.skipList != nullptr && !context.skipList->Lines.empty();
            const auto skipped = [&](const std::string& name) {
                return context.skipList->InSkipList(name);
            };
            // The skip list's question is only asked when its answer matters.
            const bool noneLeft = !HasMaterialToConvert(heldDirectory, heldBytes, nullptr);
            if (noneLeft ||
                (skipListed && !HasMaterialToConvert(heldDirectory, heldBytes, skipped) && host.UseSkipList())) {
                host.NothingToConvert(game, NothingToConvertNotice(P, !noneLeft));
                return RunOutcome::NothingToConvert;
            }
            if (PathExists(backup) && !host.ConfirmOverwriteBackup(game, OverwriteBackupQuestion(game))) {
                return RunOutcome::BackupDeclined;
            }
        }
        const std::optional<float> radius = host.Radius();
        if (const char* refusal = RadiusRefusal(radius)) {
            host.RadiusRefused(refusal);
            return RunOutcome::RadiusRefused;
        }
        if (fromBackup) host.ConvertingBackup(game, ConvertingBackupNotice(P));

        host.SetBusy(true);
        busy = true;
        RefuseLinkOrReadOnly(P);
        ExclusiveFile& source = fromBackup ? *original : held;
        readFrom = source.Path();
        ExclusiveFileSource sourceBytes(source);
        TGOB& directory = fromBackup ? originalDirectory : heldDirectory;
        TGOB newDirectory;
        newDirectory.InitFrom(directory);

        ExclusiveFile output = ExclusiveFile::CreateForWriting(temporary, P);
        temporaryCreated = true;
        BufferedWriter writer(output, kIoBufferSize);
        // The source directory reserves the new directory's place until the end.
        writer.Write(directory.SerializeDirectory());

        const int32_t count = directory.Count();
        host.RunStarted(count);
        LoadPalettes(game, directory, sourceBytes, context.palettes);

        // Materials are read ahead of the other entries: each gets its own window.
        BufferedSource materialBytes(sourceBytes, kIoBufferSize);
        BufferedSource copyBytes(sourceBytes, kIoBufferSize);
        MaterialPipeline materials(materialBytes, directory, game, context.palettes, *radius, context.skipList);
        std::vector<bool> skippedEntries(size_t(count), false);
        auto lastEvents = Clock::now();
        auto keepAlive = [&] {
            host.ProcessEvents();
            lastEvents = Clock::now();
        };
        auto keepAliveWhenDue = [&] {
            if (Clock::now() - lastEvents > kEventInterval) keepAlive();
        };

        for (int32_t i = 0; i < count; ++i) {
            const TGOBEntry& entry = directory.Entries[size_t(i)];
            currentEntry = entry.NameString();
            host.EntryStarted(i, count, ProgressCaption(game, i + 1, count), currentEntry);
            keepAlive();
            if (host.CancelRequested()) {
                materials.Stop();
                output.Close();
                source.Close();
                RemoveFileNoThrow(temporary);
                host.SetBusy(false);
                host.RunCancelled();
                return RunOutcome::Cancelled;
            }
            materials.ReadAhead(size_t(i));

            TGOBEntry& out = newDirectory.Entries[size_t(i)];
            out.Offset = CheckedOffset(writer.Position(), temporary);
            out.Name = entry.Name;
            if (entry.Length == 0) continue;

            if (IsMatEntryName(currentEntry)) {
                ++context.matCount;
                if (host.UseSkipList() && context.skipList && context.skipList->InSkipList(currentEntry)) {
                    skippedEntries[size_t(i)] = true;
                    CopyEntry(copyBytes, uint64_t(entry.Offset), uint64_t(entry.Length), writer, keepAliveWhenDue);
                } else {
                    writer.Write(materials.Take(size_t(i), keepAlive));
                }
            } else {
                CopyEntry(copyBytes, uint64_t(entry.Offset), uint64_t(entry.Length), writer, keepAliveWhenDue);
            }
            out.Length = CheckedOffset(writer.Position() - uint64_t(out.Offset), temporary);
            CheckedOffset(writer.Position(), temporary);
        }
        currentEntry.clear();
        keepAlive();  // from here on the run always completes

        writer.Flush();
        const RunFigures figures = CountMaterials(directory, sourceBytes, skippedEntries);
        output.WriteAt(0, newDirectory.SerializeDirectory());
        output.Sync();
        output.Close();
        source.Close();
        held.Close();  // the commit takes its own hold

        // Converting the backup again leaves it as it is: only the container is replaced.
        const bool keepBackup = !fromBackup && host.KeepBackup();
        try {
            CommitContainer(P, temporary, keepBackup);
        } catch (const PlatformError&) {
            // The old container is back at its path: the new one is not needed.
            // If it is not, the new one stays where the message says it is.
            if (PathExists(P)) RemoveFileNoThrow(temporary);
            temporaryCreated = false;
            throw;
        }
        host.SetBusy(false);
        host.MaterialsDone(figures);
        host.RunFinished(FinishedCaption(context.matCount));
        return fromBackup ? RunOutcome::FinishedFromBackup : RunOutcome::Finished;
    } catch (const std::exception& e) {
        if (temporaryCreated) RemoveFileNoThrow(temporary);
        if (busy) host.SetBusy(false);
        std::string message = e.what();
        if (!currentEntry.empty()) {
            // Errors of a material already name their entry.
            const std::string entry = "entry \"" + currentEntry + "\": ";
            message = message.rfind(entry, 0) == 0 ? readFrom + ": " + message
                                                   : EntryContext(readFrom, currentEntry) + message;
        } else if (message.rfind(P, 0) != 0) {
            message = P + ": " + message;
        }
        if (dynamic_cast<const std::bad_alloc*>(&e)) message += " (out of memory)";
        throw Error(message);
    }
}

}  // namespace texmend
