/*
 * Refuses to work on a container, or on its ".bak" backup, when either is a symbolic link, because
 * renames would replace the link instead of the file it names; the message gives the link's target
 * when the system reports it.
 */
#include "GameFileLinks_detail.h"

#include <filesystem>
#include <system_error>

#include "common/Errors.h"
#include "common/Utf8Path.h"
#include "platform/FileStatus.h"

namespace texmend::detail {

namespace {

// " (to "<target>")", or nothing where the system does not tell.
std::string LinkTarget(const std::string& link)
{
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(PathFromUtf8(link), error);
    return error ? std::string() : " (to \"" + PathToUtf8(target) + "\")";
}

}  // namespace

void RefuseLinkedGameFiles(const std::string& container, const std::string& action)
{
    // The container is checked first, so when both are links only the container is named.
    if (IsSymbolicLink(container))
        throw IoError(container + ": is a symbolic link" + LinkTarget(container) + "; " + action +
                      " the file it points to instead");
    const std::string backup = container + ".bak";
    if (IsSymbolicLink(backup))
        throw IoError(backup + ": is a symbolic link" + LinkTarget(backup) +
                      "; replace it with a copy of the file it points to, then " + action + " again");
}

}  // namespace texmend::detail
