#pragma once
// Writing a whole small file so that a failure or a crash leaves the old file
// or the new one, never part of either: the preview's pictures and the skip
// list are written this way. And keeping a file under a second name before
// its own name is given to another.
#include <cstdint>
#include <span>
#include <string>

namespace texmend::detail {

// Writes `bytes` to `path` + ".tmp", syncs it and puts it in place of `path`
// in one atomic replace. With `copyModeFrom`, the new file takes that file's
// permission bits (POSIX). On failure the temporary file is removed and
// `path` is as it was. Throws AccessDeniedError when the system refuses the
// user the folder, else IoError.
void WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, const std::string& copyModeFrom = {});

// Gives the file at `path` the second name `keptAt` (a hard link) or, where
// the file system has no hard links, copies it there and syncs the copy.
// Nothing may be at `keptAt`. On failure nothing is left at `keptAt`; throws
// AccessDeniedError when the system refuses the user the folder, else IoError.
void KeepFileAs(const std::string& path, const std::string& keptAt);

}  // namespace texmend::detail
