#pragma once
// Paths as UTF-8 text and back. Every path the program passes around is
// UTF-8; on Windows a plain std::string would be taken in the ANSI code page,
// so paths are made and read through these two only.
#include <filesystem>
#include <string>

namespace texmend {

inline std::filesystem::path PathFromUtf8(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string PathToUtf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace texmend
