#pragma once
// A test's files read and written whole. Paths are either std::filesystem
// paths or UTF-8 text, as the core takes them. Each throws
// std::runtime_error naming the file when the system refuses: a test that
// expects a file fails when it is missing.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace texmend::test {

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);
std::vector<uint8_t> ReadBytes(const std::string& utf8Path);
std::string ReadText(const std::filesystem::path& path);
std::string ReadText(const std::string& utf8Path);

// Writes the whole file, replacing what is there and creating its parent
// folders.
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
void WriteBytes(const std::string& utf8Path, const std::vector<uint8_t>& bytes);
void WriteText(const std::filesystem::path& path, const std::string& content);
void WriteText(const std::string& utf8Path, const std::string& content);

}  // namespace texmend::test
