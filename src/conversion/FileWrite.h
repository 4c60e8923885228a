#pragma once
// Writing a whole small file so that a failure or a crash leaves the old file
// or the new one, never part of either: the preview's pictures and the skip
// list are written this way.
#include <cstdint>
#include <span>
#include <string>

namespace texmend {

// Writes `bytes` to `path` + ".tmp", syncs it and puts it in place of `path`
// in one atomic replace. With `copyModeFrom`, the new file takes that file's
// permission bits (POSIX). On failure the temporary file is removed and
// `path` is as it was. Throws AccessDeniedError when the system refuses the
// user the folder, else IoError.
void WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, const std::string& copyModeFrom = {});

}  // namespace texmend
