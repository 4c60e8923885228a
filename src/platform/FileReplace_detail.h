#pragma once
// What the portable part of file replacement asks of each system's part.
#include <atomic>
#include <string>

namespace texmend::detail {

// Gives `container` the second name `backup` (a hard link), replacing an old
// `backup`. False when the file system cannot (no hard links) or the old
// backup cannot be removed; the caller then makes the backup as a copy.
bool LinkAsBackup(const std::string& container, const std::string& backup) noexcept;

// Lets `path` be replaced by a rename: Windows refuses to rename onto a
// read-only file, so its read-only attribute is cleared. Nothing elsewhere.
void AllowRenamingOnto(const std::string& path) noexcept;

// For tests: while set, LinkAsBackup fails as it does where the file system
// has no hard links (FAT, exFAT), so the copying path can be tried anywhere.
extern std::atomic<bool> hardLinksRefused;

}  // namespace texmend::detail
