#pragma once
// A folder in which this process may not create, replace or remove files,
// for the tests of what a write-protected game folder brings (POSIX).
#include <filesystem>

namespace texmend::test {

// Write-protects `folder` for as long as it lives: the immutable flag when
// the tests run as root (whom permission bits do not stop), else the folder's
// write permission removed. Protected() is false when neither works here.
class WriteProtect {
public:
    explicit WriteProtect(const std::filesystem::path& folder);
    ~WriteProtect();
    WriteProtect(const WriteProtect&) = delete;
    WriteProtect& operator=(const WriteProtect&) = delete;

    bool Protected() const { return how_ != How::None; }

private:
    enum class How { None, Immutable, Permissions };
    void Undo();
    std::filesystem::path folder_;
    How how_ = How::None;
};

}  // namespace texmend::test
