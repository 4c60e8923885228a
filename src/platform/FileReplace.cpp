#include "platform/FileReplace.h"

#include <filesystem>

#include "platform/FileLock.h"
#include "FileReplace_detail.h"
#include "platform/PlatformError.h"

namespace texmend {

namespace {

std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

std::string Unchanged(const std::string& container, const std::string& temporary)
{
    return ". The old container is unchanged at " + Quoted(container) + "; the new one is at " + Quoted(temporary) +
           ".";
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
    lock.AllowReplace();

    if (!keepBackup) {
        try {
            ReplaceFileAtomically(temporary, container);
        } catch (const PlatformError& e) {
            RethrowWith(e, Unchanged(container, temporary));
        }
        return;
    }

    // The backup becomes a second name of the old container, which thus stays
    // at its path until the new one replaces it in one step: no moment leaves
    // the path empty, whenever the program is stopped.
    if (detail::LinkAsBackup(container, backup)) {
        try {
            ReplaceFileAtomically(temporary, container);
        } catch (const PlatformError& e) {
            RethrowWith(e, Unchanged(container, temporary));
        }
        return;
    }

    // Without hard links: move the old container aside, then the new one in.
    try {
        ReplaceFileAtomically(container, backup);
    } catch (const PlatformError& e) {
        RethrowWith(e, Unchanged(container, temporary));
    }

    try {
        ReplaceFileAtomically(temporary, container);
    } catch (const PlatformError& e) {
        const std::string failure = e.what();
        try {
            ReplaceFileAtomically(backup, container);
        } catch (const PlatformError& putBack) {
            throw PlatformError(failure + ". Putting the old container back failed too (" + putBack.what() +
                                "). The old container is now at " + Quoted(backup) + "; the new one is at " +
                                Quoted(temporary) + ".");
        }
        RethrowWith(e, ". The old container was put back at " + Quoted(container) + "; the new one is at " +
                           Quoted(temporary) + ".");
    }
}

void RestoreBackupFile(const std::string& container)
{
    FileLock lock = FileLock::Acquire(container);
    lock.AllowReplace();
    ReplaceFileAtomically(container + ".bak", container);
}

}  // namespace texmend
