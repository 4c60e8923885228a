#pragma once
// What the portable part of file replacement asks of each system's part.
#include <string>

namespace texmend::detail {

// Gives `container` the second name `backup` (a hard link), replacing an old
// `backup`. False when the file system cannot (no hard links) or the old
// backup cannot be removed; the caller then moves the container instead.
bool LinkAsBackup(const std::string& container, const std::string& backup) noexcept;

}  // namespace texmend::detail
