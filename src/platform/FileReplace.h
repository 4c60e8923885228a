#pragma once
// The one place where files are replaced. A container is never deleted before
// its replacement is in place, so no failure can leave the player without it.
#include <string>

namespace texmend {

// Gives `from` the name `to` in one atomic step, replacing an existing `to`
// (POSIX rename, then the directory is synced; Windows MoveFileExW with
// REPLACE_EXISTING | WRITE_THROUGH). Throws PlatformError naming both paths.
void ReplaceFileAtomically(const std::string& from, const std::string& to);

// Puts the finished, synced `temporary` in place of `container`. With
// keepBackup the old container also becomes container + ".bak" (an old backup
// is replaced): a second name of it where the file system has hard links, so
// the path is never empty, else the old container is moved there first.
// Without, it is replaced in one atomic step. Close every handle on both files
// first. On failure the old container is left or put back at its path where
// possible and the PlatformError says where the old and the new container now
// are; FileInUseError when another program holds the container.
void CommitContainer(const std::string& container, const std::string& temporary, bool keepBackup);

// Puts container + ".bak" in place of `container` in one atomic step (also when
// the container is missing). FileInUseError while another program holds it.
void RestoreBackupFile(const std::string& container);

}  // namespace texmend
