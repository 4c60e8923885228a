#pragma once
// What is at a path, asked without throwing, and removing a file on clean-up
// paths. Paths are UTF-8 on both systems.
#include <string>

namespace texmend {

// A regular file, following symbolic links.
bool IsRegularFile(const std::string& path);

// Anything at all at `path` (file, folder, device...), following symbolic links.
bool PathExists(const std::string& path);

// A symbolic link at `path` itself, whether or not what it names exists; on
// Windows also a junction (the other reparse point that names another path).
bool IsSymbolicLink(const std::string& path);

// The name of the user who owns `path` (its number when it has no name); ""
// when it cannot be told, and on Windows, where folders are guarded by
// access lists rather than an owner.
std::string OwnerOf(const std::string& path);

// Removes a file if it can; for clean-up paths that must not throw.
void RemoveFileNoThrow(const std::string& path) noexcept;

}  // namespace texmend
