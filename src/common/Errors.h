#pragma once
// The core's one family of errors. Every message is meant for the player:
// it names the file and, where there is one, the entry.
#include <stdexcept>
#include <string>
#include <utility>

namespace texmend {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Data that is not what the format says it must be (truncated, out of range).
class FormatError : public Error {
public:
    using Error::Error;
};

// The file system refused (open, read, write, rename, lock).
class IoError : public Error {
public:
    using Error::Error;
};

// The user may not create or replace files in Folder(). On Windows that is a
// folder such as Program Files, which a program started as administrator
// may change; elsewhere the folder belongs to someone else.
class AccessDeniedError : public IoError {
public:
    AccessDeniedError(const std::string& message, std::string folder) : IoError(message), folder_(std::move(folder)) {}
    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
};

}  // namespace texmend
