#include "ByteSource.h"

#include <cstring>
#include <system_error>

#include "Errors.h"

namespace texmend {

std::filesystem::path PathFromUtf8(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string PathToUtf8(const std::filesystem::path& path) {
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

void MemorySource::ReadAt(uint64_t offset, std::span<uint8_t> dst) {
    if (offset > data_.size() || dst.size() > data_.size() - offset) {
        throw FormatError(name_ + ": read of " + std::to_string(dst.size()) + " bytes at offset " +
                          std::to_string(offset) + " runs past the end (" +
                          std::to_string(data_.size()) + " bytes)");
    }
    if (!dst.empty()) std::memcpy(dst.data(), data_.data() + offset, dst.size());
}

FileSource::FileSource(const std::string& path) : name_(path) {
    const auto p = PathFromUtf8(path);
    std::error_code ec;
    if (std::filesystem::is_directory(p, ec)) throw IoError(path + ": is a folder, not a file");
    in_.open(p, std::ios::binary);
    if (!in_) throw IoError(path + ": cannot open for reading");
    in_.seekg(0, std::ios::end);
    const auto end = in_.tellg();
    if (end < 0) throw IoError(path + ": cannot determine the file's size");
    size_ = static_cast<uint64_t>(end);
}

void FileSource::ReadAt(uint64_t offset, std::span<uint8_t> dst) {
    if (offset > size_ || dst.size() > size_ - offset) {
        throw FormatError(name_ + ": read of " + std::to_string(dst.size()) + " bytes at offset " +
                          std::to_string(offset) + " runs past the end of the file (" +
                          std::to_string(size_) + " bytes)");
    }
    if (dst.empty()) return;
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
    in_.read(reinterpret_cast<char*>(dst.data()), static_cast<std::streamsize>(dst.size()));
    if (static_cast<size_t>(in_.gcount()) != dst.size()) {
        throw IoError(name_ + ": read failed at offset " + std::to_string(offset));
    }
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    FileSource src(path);
    std::vector<uint8_t> data(static_cast<size_t>(src.Size()));
    src.ReadAt(0, data);
    return data;
}

}  // namespace texmend
