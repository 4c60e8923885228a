/*
 * Puts whole files in place so that a failure leaves either the old file or the new one: bytes go
 * to a ".tmp" beside the target, are synced, and then replace the target in one step. KeepFileAs
 * gives an existing file a second name, by a hard link where the system allows it and otherwise by
 * a synced copy. Both map platform failures to AccessDeniedError or IoError and remove whatever
 * they began writing before rethrowing.
 */
#include "FileWrite_detail.h"

#include <filesystem>
#include <system_error>

#include "common/Utf8Path.h"
#include "conversion/RunTexts.h"
#include "platform/DiskSpace.h"

#include "common/Errors.h"
#include "platform/ExclusiveFile.h"
#include "platform/FileReplace.h"
#include "platform/FileStatus.h"
#include "platform/PlatformError.h"

namespace texmend {

void WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, const std::string& copyModeFrom)
{
    const std::string temporary = path + ".tmp";
    try {
        ExclusiveFile file = ExclusiveFile::CreateForWriting(temporary, copyModeFrom);
        file.Write(bytes);
        // The sync comes before the replace so the bytes are on disk before the name points at
        // them.
        file.Sync();
        file.Close();
        ReplaceFileAtomically(temporary, path);
    } catch (const FolderAccessDenied& e) {
        RemoveFileNoThrow(temporary);
        throw AccessDeniedError(e.what(), e.Folder());
    } catch (const PlatformError& e) {
        RemoveFileNoThrow(temporary);
        throw IoError(e.what());
    } catch (...) {
        RemoveFileNoThrow(temporary);
        throw;
    }
}

}  // namespace texmend

namespace texmend::detail {

void KeepFileAs(const std::string& path, const std::string& keptAt)
{
    // Whatever is there is someone's: never replaced.
    if (PathExists(keptAt))
        throw IoError(keptAt + ": already exists; " + path + " is kept under no other name");
    std::error_code linkError;
    // The error_code form makes a failed link fall through to copying instead of throwing. With a
    // link, no bytes are copied and both names share one file.
    std::filesystem::create_hard_link(PathFromUtf8(path), PathFromUtf8(keptAt), linkError);
    if (!linkError)
        return;
    // The size is held outside the try so the disk-full message can state it. It stays 0 when
    // opening the source failed.
    uint64_t size = 0;
    try {
        const ExclusiveFile source = ExclusiveFile::OpenForReading(path);
        size = source.Size();
        ExclusiveFile copy = ExclusiveFile::CreateForWriting(keptAt, path);
        copy.CopyAt(0, source, 0, source.Size());
        copy.Sync();
        copy.Close();
    } catch (const DiskFullError&) {
        // The partial copy is removed, and the message names the size needed and the free space
        // left on the volume.
        RemoveFileNoThrow(keptAt);
        throw IoError(DiskFullMessage(path, "keeping " + FileNameOf(path) + " as " + FileNameOf(keptAt), size,
                                      FreeDiskSpace(path)));
    } catch (const FolderAccessDenied& e) {
        RemoveFileNoThrow(keptAt);
        throw AccessDeniedError(e.what(), e.Folder());
    } catch (const PlatformError& e) {
        RemoveFileNoThrow(keptAt);
        throw IoError(e.what());
    } catch (...) {
        RemoveFileNoThrow(keptAt);
        throw;
    }
}

}  // namespace texmend::detail
