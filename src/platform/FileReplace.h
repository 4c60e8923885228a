#pragma once
// The one place where files are replaced. A container is never deleted before
// its replacement is in place, so no failure can leave the player without it.
#include <string>

namespace texmend {

// Gives `from` the name `to` in one atomic step, replacing an existing `to`
// (POSIX rename, then the directory is synced; Windows MoveFileExW with
// REPLACE_EXISTING | WRITE_THROUGH). Throws PlatformError naming both paths.
void ReplaceFileAtomically(const std::string& from, const std::string& to);

// Puts the finished, synced `temporary` in place of `container` in one atomic
// step, so the path holds the old container or the new one at every moment.
// With keepBackup the old container also becomes container + ".bak" first (an
// old backup is replaced): a second name of it where the file system has hard
// links, else a copy, synced under BackupCopyPath and then renamed. Close
// every handle on both files first. On failure the old container is left at
// its path and the PlatformError says where the old and the new container now
// are; FileInUseError when another program holds the container.
void CommitContainer(const std::string& container, const std::string& temporary, bool keepBackup);

// Where CommitContainer copies the old container to, without hard links,
// before the copy becomes the backup: container + ".bak.tmp". What is found
// there is an unfinished copy of a container that is still in place.
std::string BackupCopyPath(const std::string& container);

// Nothing at `container`, but its backup (container + ".bak") and a temporary
// file (container + ".tmp") beside it: what an older version leaves when it is
// stopped between moving the old container to the backup and the new one in
// (or a power cut there). The backup holds the old container.
bool IsInterruptedReplace(const std::string& container);

// A regular file at `path`, or an interrupted replace of it: either way the
// game is there, and a run or a restore can go on from what is there.
bool ContainerPresent(const std::string& path);

// Puts container + ".bak" in place of `container` in one atomic step (also when
// the container is missing; the temporary file of an interrupted replace is
// then removed). FileInUseError while another program holds either file.
void RestoreBackupFile(const std::string& container);

}  // namespace texmend
