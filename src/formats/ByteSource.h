#pragma once
// Random-access byte sources: a file on disk or bytes in memory. Readers of
// the formats take what they need from a source and parse it with ByteReader.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "common/Utf8Path.h"

namespace texmend {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t Size() const = 0;
    // Reads exactly dst.size() bytes at `offset`. A read past Size() throws
    // FormatError naming the source; a failed read throws.
    void ReadAt(uint64_t offset, std::span<uint8_t> dst);
    // The name used in error messages (usually the file's path).
    virtual const std::string& Name() const = 0;

protected:
    // Called by ReadAt with a range that lies within Size().
    virtual void ReadWithin(uint64_t offset, std::span<uint8_t> dst) = 0;
};

class MemorySource : public ByteSource {
public:
    MemorySource(std::span<const uint8_t> data, std::string name) : data_(data), name_(std::move(name)) {}
    uint64_t Size() const override { return data_.size(); }
    const std::string& Name() const override { return name_; }

protected:
    void ReadWithin(uint64_t offset, std::span<uint8_t> dst) override;

private:
    std::span<const uint8_t> data_;
    std::string name_;
};

// A file opened for reading with the standard library (no locking).
class FileSource : public ByteSource {
public:
    explicit FileSource(const std::string& path);
    uint64_t Size() const override { return size_; }
    const std::string& Name() const override { return name_; }

protected:
    void ReadWithin(uint64_t offset, std::span<uint8_t> dst) override;

private:
    std::ifstream in_;
    uint64_t size_ = 0;
    std::string name_;
};

// Reads another source through a window of `windowSize` bytes, so that many
// small reads moving forward through a file cost one read of it per window.
// Not for use by more than one thread at a time.
class BufferedSource : public ByteSource {
public:
    BufferedSource(ByteSource& inner, size_t windowSize);
    uint64_t Size() const override { return inner_.Size(); }
    const std::string& Name() const override { return inner_.Name(); }

    // The `size` bytes at `offset` (at most the window's size) without a copy,
    // valid until the next call.
    std::span<const uint8_t> View(uint64_t offset, size_t size);
    size_t WindowSize() const { return window_.size(); }

protected:
    // Reads larger than the window go straight to the inner source.
    void ReadWithin(uint64_t offset, std::span<uint8_t> dst) override;

private:
    ByteSource& inner_;
    std::vector<uint8_t> window_;
    uint64_t start_ = 0;  // offset of window_[0]
    size_t filled_ = 0;   // bytes of window_ that hold the file
};

// Whole contents of a file (for small files: tests, tools, skip lists).
std::vector<uint8_t> ReadWholeFile(const std::string& path);

}  // namespace texmend
