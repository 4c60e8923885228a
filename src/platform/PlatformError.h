#pragma once
// Errors of the platform layer. The conversion layer catches them and turns
// them into its own error family; every message names the file(s) concerned.
#include <stdexcept>
#include <string>
#include <utility>

namespace texmend {

class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Another program (or another copy of this one) holds the file.
class FileInUseError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

// The volume had no room left for what was written (ENOSPC, a quota;
// Windows: the disk is full).
class DiskFullError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

// The system refused the user the right to create or replace a file in
// Folder() (Windows: access denied; POSIX: EACCES or EPERM). On Windows a
// program started as administrator may be allowed what this one was not.
class FolderAccessDenied : public PlatformError {
public:
    FolderAccessDenied(const std::string& message, std::string folder)
        : PlatformError(message), folder_(std::move(folder))
    {
    }
    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
};

// The folder a file lies in, as the player knows it: the part of `path`
// before its last separator, or the working folder for a bare file name.
std::string FolderOf(const std::string& path);

// "cannot create a file in the folder "<folder of path>": <reason>": for a
// folder that refuses new files, whose name is what the player must fix.
std::string FolderRefusedMessage(const std::string& path, const std::string& reason);

}  // namespace texmend
