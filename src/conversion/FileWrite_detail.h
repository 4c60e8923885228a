#pragma once
// Keeping a file under a second name before its own name is given to
// another. Writing a whole small file is conversion/FileWrite.h.
#include <string>

#include "conversion/FileWrite.h"

namespace texmend::detail {

// Gives the file at `path` the second name `keptAt` (a hard link) or, where
// the file system has no hard links, copies it there and syncs the copy.
// Nothing may be at `keptAt`. On failure nothing is left at `keptAt`; throws
// AccessDeniedError when the system refuses the user the folder, else IoError.
void KeepFileAs(const std::string& path, const std::string& keptAt);

}  // namespace texmend::detail
