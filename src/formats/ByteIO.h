#pragma once
// Bounded little-endian reading and writing. Byte order is assembled
// explicitly; nothing is ever read by casting memory to a struct.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/Errors.h"

namespace texmend {

inline int32_t LoadI32LE(const uint8_t* p)
{
    const uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    return static_cast<int32_t>(v);
}

inline void StoreI32LE(uint8_t* p, int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// Reads from a span that it never leaves: a read that would run past the end
// throws a FormatError naming the structure and the data (`what`).
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> data, std::string what = "data") : data_(data), what_(std::move(what))
    {
    }

    size_t Size() const { return data_.size(); }
    size_t Position() const { return pos_; }
    size_t Remaining() const { return data_.size() - pos_; }
    const std::string& What() const { return what_; }

    // Throws unless `n` more bytes are there for `structure`.
    void Require(uint64_t n, std::string_view structure) const
    {
        if (n > Remaining()) {
            throw FormatError(what_ + ": " + std::string(structure) + " runs past the end (needs " + std::to_string(n) +
                              " bytes at offset " + std::to_string(pos_) + ", " + std::to_string(Remaining()) +
                              " left)");
        }
    }

    int32_t ReadI32(std::string_view structure = "field")
    {
        Require(4, structure);
        const int32_t v = LoadI32LE(data_.data() + pos_);
        pos_ += 4;
        return v;
    }

    // The word `ahead` bytes past the position, which does not move.
    int32_t PeekI32(uint64_t ahead, std::string_view structure) const
    {
        Require(ahead + 4, structure);
        return LoadI32LE(data_.data() + pos_ + size_t(ahead));
    }

    std::span<const uint8_t> Take(size_t n, std::string_view structure)
    {
        Require(n, structure);
        auto s = data_.subspan(pos_, n);
        pos_ += n;
        return s;
    }

    void Read(std::span<uint8_t> dst, std::string_view structure)
    {
        auto s = Take(dst.size(), structure);
        if (!s.empty())
            std::memcpy(dst.data(), s.data(), s.size());
    }

private:
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    std::string what_;
};

// Appends little-endian fields to a byte vector.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}

    void WriteI32(int32_t v)
    {
        uint8_t b[4];
        StoreI32LE(b, v);
        out_.insert(out_.end(), b, b + 4);
    }
    void Write(std::span<const uint8_t> bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
    size_t Size() const { return out_.size(); }

private:
    std::vector<uint8_t>& out_;
};

}  // namespace texmend
