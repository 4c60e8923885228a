/*
 * Computes MD5 digests piece by piece and converts them to and from hexadecimal text. Update
 * buffers input in pending_ until 64 bytes are there and passes each full block to Block, which
 * mixes it into the four words of state_. Finish appends the padding and bit length through Update
 * itself, so the last blocks take the same path, then writes the state out as 16 bytes, low byte
 * of each word first. Md5Hex and Md5FromHex work on a finished digest and share no state with the
 * hashing object.
 */
#include "conversion/Md5.h"

#include <algorithm>
#include <cstring>

#include "common/AsciiCase.h"

namespace texmend {

namespace {

constexpr std::array<uint32_t, 64> kSine{
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// n must be from 1 to 31, because a shift by 32 is undefined for a 32-bit value; every shift Block
// passes lies between 4 and 23.
constexpr uint32_t RotateLeft(uint32_t x, uint32_t n)
{
    return (x << n) | (x >> (32 - n));
}

}  // namespace

// One step of a round: `f` is the round's function of b, c and d.
template <typename F>
inline void Step(F f, uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t m, uint32_t sine, uint32_t shift)
{
    a = b + RotateLeft(a + f(b, c, d) + m + sine, shift);
}

void Md5::Block(const uint8_t* block)
{
    std::array<uint32_t, 16> m{};
    for (size_t i = 0; i < 16; ++i) {
        // Words are read low byte first: bytes 01 02 03 04 give 0x04030201, whatever the machine's
        // own byte order.
        m[i] = uint32_t(block[4 * i]) | uint32_t(block[4 * i + 1]) << 8 | uint32_t(block[4 * i + 2]) << 16 |
               uint32_t(block[4 * i + 3]) << 24;
    }
    // f picks each bit from y or z by x, g picks it from x or y by z, h is parity, and k mixes x
    // with the complement of z.
    const auto f = [](uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); };
    const auto g = [](uint32_t x, uint32_t y, uint32_t z) { return y ^ (z & (x ^ y)); };
    const auto h = [](uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; };
    const auto k = [](uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); };
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    // Each round takes the message words in its own order; the four
    // registers turn by one at every step.
    for (uint32_t i = 0; i < 16; i += 4) {
        // The same four registers are passed in turned order, so each step updates a different one
        // through the reference.
        Step(f, a, b, c, d, m[i], kSine[i], 7);
        Step(f, d, a, b, c, m[i + 1], kSine[i + 1], 12);
        Step(f, c, d, a, b, m[i + 2], kSine[i + 2], 17);
        Step(f, b, c, d, a, m[i + 3], kSine[i + 3], 22);
    }
    for (uint32_t i = 16; i < 32; i += 4) {
        // The index (5i + 1) mod 16 steps by 5: for i = 16 these four steps take words 1, 6, 11
        // and 0.
        Step(g, a, b, c, d, m[(5 * i + 1) % 16], kSine[i], 5);
        Step(g, d, a, b, c, m[(5 * i + 6) % 16], kSine[i + 1], 9);
        Step(g, c, d, a, b, m[(5 * i + 11) % 16], kSine[i + 2], 14);
        Step(g, b, c, d, a, m[(5 * i + 16) % 16], kSine[i + 3], 20);
    }
    for (uint32_t i = 32; i < 48; i += 4) {
        // For i = 32 these steps take words 5, 8, 11 and 14; the index advances by 3 per step.
        Step(h, a, b, c, d, m[(3 * i + 5) % 16], kSine[i], 4);
        Step(h, d, a, b, c, m[(3 * i + 8) % 16], kSine[i + 1], 11);
        Step(h, c, d, a, b, m[(3 * i + 11) % 16], kSine[i + 2], 16);
        Step(h, b, c, d, a, m[(3 * i + 14) % 16], kSine[i + 3], 23);
    }
    for (uint32_t i = 48; i < 64; i += 4) {
        // For i = 48 these steps take words 0, 7, 14 and 5; the index advances by 7 per step.
        Step(k, a, b, c, d, m[(7 * i) % 16], kSine[i], 6);
        Step(k, d, a, b, c, m[(7 * i + 7) % 16], kSine[i + 1], 10);
        Step(k, c, d, a, b, m[(7 * i + 14) % 16], kSine[i + 2], 15);
        Step(k, b, c, d, a, m[(7 * i + 21) % 16], kSine[i + 3], 21);
    }
    // The block's result is added to the state rather than stored over it, so each block depends
    // on all blocks before it.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

void Md5::Update(std::span<const uint8_t> bytes)
{
    // length_ counts every byte given, including the tail Finish passes in; Finish reads it before
    // that.
    length_ += bytes.size();
    size_t at = 0;
    // Bytes left from an earlier call are completed first: with 60 pending and 10 given, 4 fill
    // the block, it is hashed, and the other 6 become the new pending bytes.
    if (pendingSize_ > 0) {
        const size_t take = std::min(bytes.size(), pending_.size() - pendingSize_);
        std::memcpy(pending_.data() + pendingSize_, bytes.data(), take);
        pendingSize_ += take;
        at = take;
        if (pendingSize_ < pending_.size())
            return;
        Block(pending_.data());
        pendingSize_ = 0;
    }
    // pending_ is empty here, so whole blocks are hashed straight from the caller's bytes without
    // copying.
    for (; bytes.size() - at >= 64; at += 64)
        Block(bytes.data() + at);
    std::memcpy(pending_.data(), bytes.data() + at, bytes.size() - at);
    pendingSize_ = bytes.size() - at;
}

Md5Digest Md5::Finish()
{
    // Taken before the tail goes to Update, which adds the tail's own bytes to length_.
    const uint64_t bits = length_ * 8;
    // 72 bytes is the longest tail: 64 of padding plus 8 of length, needed when 56 bytes are
    // pending.
    std::array<uint8_t, 72> tail{};
    tail[0] = 0x80;
    // Padding to 56 bytes past a block's start, then the length in bits.
    const size_t padding = pendingSize_ < 56 ? 56 - pendingSize_ : 120 - pendingSize_;
    for (size_t i = 0; i < 8; ++i)
        tail[padding + i] = uint8_t(bits >> (8 * i));
    Update(std::span<const uint8_t>(tail.data(), padding + 8));
    Md5Digest digest{};
    for (size_t i = 0; i < 16; ++i)
        digest[i] = uint8_t(state_[i / 4] >> (8 * (i % 4)));
    return digest;
}

std::string Md5Hex(const Md5Digest& digest)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const uint8_t byte : digest) {
        // High nibble first: byte 0xa5 gives "a5".
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

std::optional<Md5Digest> Md5FromHex(std::string_view hex)
{
    if (hex.size() != 32)
        return std::nullopt;
    Md5Digest digest{};
    for (size_t i = 0; i < 16; ++i) {
        const int high = AsciiHexDigit(hex[2 * i]);
        const int low = AsciiHexDigit(hex[2 * i + 1]);
        // A negative result from AsciiHexDigit marks a character that is not a hex digit, and the
        // whole text is refused.
        if (high < 0 || low < 0)
            return std::nullopt;
        digest[i] = uint8_t(high << 4 | low);
    }
    return digest;
}

}  // namespace texmend
