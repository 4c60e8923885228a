/*
 * Reads and writes test files whole, in binary mode. Each UTF-8 overload converts its path with
 * PathFromUtf8 and calls the std::filesystem overload.
 */
#include "WholeFile.h"

#include <fstream>
#include <stdexcept>

#include "common/Utf8Path.h"

namespace texmend::test {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + PathToUtf8(path));
    std::vector<uint8_t> bytes;
    char piece[1 << 16];
    // The last read of a file stops short and fails, but gcount still holds the bytes it got, so
    // they are appended. The next read gets 0 bytes and ends the loop, and bad() then tells a read
    // error from end of file.
    while (in.read(piece, sizeof piece) || in.gcount() > 0)
        bytes.insert(bytes.end(), piece, piece + in.gcount());
    if (in.bad())
        throw std::runtime_error("cannot read " + PathToUtf8(path));
    return bytes;
}

std::vector<uint8_t> ReadBytes(const std::string& utf8Path)
{
    return ReadBytes(PathFromUtf8(utf8Path));
}

std::string ReadText(const fs::path& path)
{
    const std::vector<uint8_t> bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

std::string ReadText(const std::string& utf8Path)
{
    return ReadText(PathFromUtf8(utf8Path));
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    // create_directories throws std::filesystem_error, which is also a std::runtime_error.
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // The stream is closed before the check, so a failed flush of buffered bytes is reported too.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + PathToUtf8(path));
}

void WriteBytes(const std::string& utf8Path, const std::vector<uint8_t>& bytes)
{
    WriteBytes(PathFromUtf8(utf8Path), bytes);
}

void WriteText(const fs::path& path, const std::string& content)
{
    WriteBytes(path, std::vector<uint8_t>(content.begin(), content.end()));
}

void WriteText(const std::string& utf8Path, const std::string& content)
{
    WriteText(PathFromUtf8(utf8Path), content);
}

}  // namespace texmend::test
