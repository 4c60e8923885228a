#include "FileWrite_detail.h"

#include "common/Errors.h"
#include "platform/ExclusiveFile.h"
#include "platform/FileReplace.h"
#include "platform/FileStatus.h"
#include "platform/PlatformError.h"

namespace texmend::detail {

void WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, const std::string& copyModeFrom)
{
    const std::string temporary = path + ".tmp";
    try {
        ExclusiveFile file = ExclusiveFile::CreateForWriting(temporary, copyModeFrom);
        file.Write(bytes);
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

}  // namespace texmend::detail
