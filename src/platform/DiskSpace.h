#pragma once
// Free space and volumes, for the check before a run writes its temporary files.
#include <cstdint>
#include <string>

namespace texmend {

// Bytes free to this user on the volume holding `path`, which must exist (a
// file or a folder); -1 when that cannot be determined, including when `path`
// does not exist (no parent is guessed: it might sit on another volume).
int64_t FreeDiskSpace(const std::string& path);

// True when both existing paths are on one volume; false when either is missing.
bool SameVolume(const std::string& a, const std::string& b);

// Whether the volume holding the existing `path` gives a file a second name
// (a hard link), which makes a backup cost no space. False for FAT and exFAT
// (SD cards, USB drives), and where it cannot be told: FUSE and network
// volumes, which may be either, and a path that cannot be looked at.
bool HasHardLinks(const std::string& path);

}  // namespace texmend
