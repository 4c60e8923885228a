#pragma once
// A fresh folder per test, removed afterwards, with small helpers to lay out
// files in it.
#include <cstdint>
#include <string>
#include <vector>

namespace texmend::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    // Path of `relative` inside the folder.
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

private:
    std::string path_;
};

// Writes `content` to `path`, creating its parent folders.
void WriteText(const std::string& path, const std::string& content);
// The whole file, or throws.
std::string ReadText(const std::string& path);

}  // namespace texmend::test
