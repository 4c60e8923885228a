#pragma once
// Errors of the platform layer. The conversion layer catches them and turns
// them into its own error family; every message names the file(s) concerned.
#include <stdexcept>
#include <string>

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

// "cannot create a file in the folder "<folder of path>": <reason>": for a
// folder that refuses new files, whose name is what the player must fix.
std::string FolderRefusedMessage(const std::string& path, const std::string& reason);

}  // namespace texmend
