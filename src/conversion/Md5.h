#pragma once
// MD5 (RFC 1321): the digest texture packs name the textures they replace by.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace texmend {

using Md5Digest = std::array<uint8_t, 16>;

// The digest of bytes given in any number of pieces.
class Md5 {
public:
    void Update(std::span<const uint8_t> bytes);
    // The digest of everything given; the object is then spent.
    Md5Digest Finish();

private:
    void Block(const uint8_t* block);

    std::array<uint32_t, 4> state_{0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
    std::array<uint8_t, 64> pending_{};
    size_t pendingSize_ = 0;
    uint64_t length_ = 0;  // bytes given so far
};

// 32 lower-case hexadecimal digits.
std::string Md5Hex(const Md5Digest& digest);
// The digest written as 32 hexadecimal digits of either case; nothing for any other text.
std::optional<Md5Digest> Md5FromHex(std::string_view hex);

struct Md5DigestHash {
    size_t operator()(const Md5Digest& digest) const
    {
        // The digest's bytes are as good as random already.
        size_t h = 0;
        for (size_t i = 0; i < sizeof(size_t); ++i)
            h = (h << 8) | digest[i];
        return h;
    }
};

}  // namespace texmend
