#include "platform/FileReplace.h"

#include <filesystem>

#include "platform/ExclusiveFile.h"
#include "platform/FileLock.h"
#include "FileReplace_detail.h"
#include "platform/FileStatus.h"
#include "platform/PlatformError.h"

namespace texmend {

namespace detail {

std::atomic<bool> hardLinksRefused{false};

}  // namespace detail

namespace {

std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

std::string Unchanged(const std::string& container, const std::string& temporary)
{
    // Finishing an interrupted replace: the old container is its backup.
    if (!PathExists(container) && !IsSymbolicLink(container))
        return ". There is no container at " + Quoted(container) + "; the old one is at " + Quoted(container + ".bak") +
               " and the new one at " + Quoted(temporary) + ".";
    return ". The old container is unchanged at " + Quoted(container) + "; the new one is at " + Quoted(temporary) +
           ".";
}

// Copies the held `original` to BackupCopyPath and flushes the copy to the
// disk; no copy is left behind on failure.
void CopyForBackup(const ExclusiveFile& original, const std::string& container)
{
    const std::string copyPath = BackupCopyPath(container);
    try {
        ExclusiveFile copy = ExclusiveFile::CreateForWriting(copyPath, container);
        const uint64_t size = original.Size();
        copy.Reserve(size);  // a full disk is told before anything is copied
        copy.CopyAt(0, original, 0, size);
        copy.Sync();
        copy.Close();
    } catch (...) {
        RemoveFileNoThrow(copyPath);
        throw;
    }
}

// Rethrows `e` as the same kind of error with `more` after its message.
[[noreturn]] void RethrowWith(const PlatformError& e, const std::string& more)
{
    if (const auto* denied = dynamic_cast<const FolderAccessDenied*>(&e))
        throw FolderAccessDenied(e.what() + more, denied->Folder());
    if (dynamic_cast<const FileInUseError*>(&e) != nullptr)
        throw FileInUseError(e.what() + more);
    throw PlatformError(e.what() + more);
}

}  // namespace

std::string FolderOf(const std::string& path)
{
#ifdef _WIN32
    const size_t separator = path.find_last_of("/\\:");
#else
    const size_t separator = path.find_last_of('/');
#endif
    if (separator != std::string::npos)
        return path.substr(0, separator == 0 ? 1 : separator);
    // A bare file name: the working directory, which the player may not know by name.
    std::error_code ec;
    const std::u8string current = std::filesystem::current_path(ec).u8string();
    return ec ? "." : std::string(current.begin(), current.end());
}

std::string FolderRefusedMessage(const std::string& path, const std::string& reason)
{
    return "cannot create a file in the folder \"" + FolderOf(path) + "\": " + reason;
}

void CommitContainer(const std::string& container, const std::string& temporary, bool keepBackup)
{
    const std::string backup = container + ".bak";
    // The run has closed its own handle by now; another copy of the program
    // that opened the container since then must not have it renamed away.
    FileLock lock;
    try {
        lock = FileLock::Acquire(container);
    } catch (const FileInUseError& e) {
        RethrowWith(e, Unchanged(container, temporary));
    }

    // The backup becomes a second name of the old container, or a copy of it,
    // and the container stays at its path until the new one replaces it in
    // one step: no moment leaves the path empty, whenever the program is
    // stopped. Windows cannot remove or replace a second name of a file
    // that is open, so there the hold ends here.
    lock.AllowReplace();
    if (keepBackup && (detail::hardLinksRefused || !detail::LinkAsBackup(container, backup))) {
        // Without hard links the copy is complete and on the disk under a
        // name of its own before it becomes the backup: that name holds the
        // old backup or the whole copy at every moment.
        try {
            lock.Release();
            {
                // Read through a handle of its own, which holds it meanwhile.
                const ExclusiveFile original = ExclusiveFile::OpenForReading(container);
                CopyForBackup(original, container);
            }
            lock = FileLock::Acquire(container);
            lock.AllowReplace();
            detail::AllowRenamingOnto(backup);
            ReplaceFileAtomically(BackupCopyPath(container), backup);
        } catch (const PlatformError& e) {
            RemoveFileNoThrow(BackupCopyPath(container));
            RethrowWith(e, Unchanged(container, temporary));
        }
    }

    detail::AllowRenamingOnto(container);
    try {
        ReplaceFileAtomically(temporary, container);
    } catch (const PlatformError& e) {
        RethrowWith(e, Unchanged(container, temporary));
    }
}

std::string BackupCopyPath(const std::string& container)
{
    return container + ".bak.tmp";
}

bool IsInterruptedReplace(const std::string& container)
{
    return !PathExists(container) && !IsSymbolicLink(container) && IsRegularFile(container + ".bak") &&
           IsRegularFile(container + ".tmp");
}

bool ContainerPresent(const std::string& path)
{
    return IsRegularFile(path) || IsInterruptedReplace(path);
}

void RestoreBackupFile(const std::string& container)
{
    const bool interrupted = IsInterruptedReplace(container);
    FileLock lock = FileLock::Acquire(container);
    // Finishing an interrupted replace, a run holds the backup instead.
    FileLock backupLock = FileLock::Acquire(container + ".bak");
    backupLock.AllowReplace();
    lock.AllowReplace();
    ReplaceFileAtomically(container + ".bak", container);
    // The unfinished new container of the interrupted replace: the old one is back.
    if (interrupted)
        RemoveFileNoThrow(container + ".tmp");
}

}  // namespace texmend
