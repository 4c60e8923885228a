#pragma once
// The core's one family of errors. Every message is meant for the player:
// it names the file and, where there is one, the entry.
#include <stdexcept>
#include <string>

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

}  // namespace texmend
