#pragma once
// A fresh folder per test, removed afterwards, with small helpers to lay out
// files in it. Paths are UTF-8 strings, as the platform layer takes them.
#include <cstdint>
#include <filesystem>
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
    // Path of `relative` inside the folder ('/' separates its parts; on
    // Windows they are joined with '\', as the player's paths are).
    std::string operator/(const std::string& relative) const;

private:
    std::string path_;
};

// The filesystem path of a UTF-8 string (on Windows a plain std::string would
// be taken in the ANSI code page instead).
std::filesystem::path FsPath(const std::string& utf8);

// Writes `content` to `path`, creating its parent folders.
void WriteText(const std::string& path, const std::string& content);
// The whole file, or throws.
std::string ReadText(const std::string& path);

}  // namespace texmend::test
