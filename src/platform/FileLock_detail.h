#pragma once
// What the POSIX files of the platform layer share about locking.
#include <string>

namespace texmend::detail {

// Takes the advisory lock that every copy of the program takes on the files it
// works on, on the open file `fd`. FileInUseError naming `path` when another
// holder has it; file systems that cannot lock leave the file unguarded.
void LockOrThrow(int fd, const std::string& path);

}  // namespace texmend::detail
