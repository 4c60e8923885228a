#pragma once
// The MAT material: a 76-byte header ("MAT ", version 0x32), `RecordCount`
// records (for colour and texture materials; none otherwise), each sized as
// the game sizes it: 24 bytes, 40 when bit 3 of its first word is set (a
// texture record), and, for a texture material, `TextureCount` textures, each a
// 24-byte header followed by its mipmap levels. The game reads as many
// textures as `TextureCount` says, whatever `RecordCount` says; in its own
// files the two agree. Fields the conversion does not need are carried as read.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/ByteIO.h"
#include "formats/ByteSource.h"

namespace texmend {

inline constexpr size_t kMatHeaderSize = 76;
inline constexpr size_t kMatTextureHeaderSize = 24;
inline constexpr size_t kMatRecordSize = 24;         // a record whose first word has bit 3 clear
inline constexpr size_t kMatTextureRecordSize = 40;  // a record whose first word has bit 3 set
inline constexpr int32_t kMatTextureRecordBit = 8;
inline constexpr int32_t kMatMagic = 0x2054414D;  // "MAT "
inline constexpr int32_t kMatVersion = 0x32;
inline constexpr int32_t kMatTypeColor = 0;
inline constexpr int32_t kMatTypeTexture = 2;

struct TMATHeader {
    int32_t Word0 = 0, Word1 = 0;  // kMatMagic and kMatVersion in the games' files
    int32_t MatType = 0;
    int32_t RecordCount = 0;
    int32_t TextureCount = 0;  // textures of a texture material
    int32_t ColorMode = 0;
    int32_t BitsPerPixel = 0;
    int32_t RedBits = 0, GreenBits = 0, BlueBits = 0;
    int32_t RedShift = 0, GreenShift = 0, BlueShift = 0;
    int32_t RedLoss = 0, GreenLoss = 0, BlueLoss = 0;
    int32_t Word16 = 0, Word17 = 0, Word18 = 0;

    bool operator==(const TMATHeader&) const = default;
};

struct TMATTextureHeader {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Transparent = 0;  // bit 0 set: palette index 0 is a hole (drawn 1-5-5-5)
    int32_t Word3 = 0, Word4 = 0;
    int32_t MipCount = 0;

    // The game draws a texture with holes whenever bit 0 is set, whatever else is.
    bool HasTransparency() const { return (Transparent & 1) != 0; }

    bool operator==(const TMATTextureHeader&) const = default;
};

struct MATTexture {
    TMATTextureHeader Header;
    // All mipmap levels back to back, one byte a pixel at 8 bits per pixel,
    // one little-endian word a pixel at 16.
    std::vector<uint8_t> Data;
};

// Pixels in all `mipCount` levels of a `width` x `height` texture: level 0 is
// width x height, each further level halves both (rounding toward zero).
// 0 when mipCount is 0 or less. Throws FormatError for a non-positive size
// with mipCount >= 1.
uint64_t MipPixelCount(int32_t width, int32_t height, int32_t mipCount);

// The size of a record whose first word is `firstWord`, as the game reads it.
inline size_t MatRecordSize(int32_t firstWord)
{
    return (firstWord & kMatTextureRecordBit) != 0 ? kMatTextureRecordSize : kMatRecordSize;
}

// What a material is, told by two words at the start of its header.
struct MATKind {
    int32_t MatType = 0;
    int32_t BitsPerPixel = 0;
};
inline constexpr size_t kMatKindSize = 28;  // the header up to BitsPerPixel
// The kind of the material whose first bytes (at least kMatKindSize) are
// `header`; throws FormatError for fewer.
MATKind PeekMatKind(std::span<const uint8_t> header);

// The length a texture material has once converted to 16 bits per pixel
// (its header and records as they are, each texture's header with its pixels
// at two bytes, bytes after the last texture dropped), told from its headers
// alone: the `length` bytes at `offset` of `source` are the material, and
// no pixel is read. Throws FormatError where TMAT::ReadFromStream would.
uint64_t ConvertedMatLength(ByteSource& source, uint64_t offset, uint64_t length);

// A texture material's headers, its pixels skipped: what tells whether one
// material is the conversion of another. `RecordsEnd` is where the records
// end (and the first texture begins), `End` where the last texture's pixels
// end, both from the material's start.
struct MATLayout {
    TMATHeader Header;
    uint64_t RecordsEnd = kMatHeaderSize;
    std::vector<TMATTextureHeader> Textures;
    uint64_t End = kMatHeaderSize;
};
// The layout of the material in the `length` bytes at `offset` of `source`.
// Throws FormatError where TMAT::ReadFromStream would.
MATLayout ReadMatLayout(ByteSource& source, uint64_t offset, uint64_t length);

class TMAT {
public:
    TMATHeader Header;
    std::vector<uint8_t> Records;  // RecordCount records back to back, carried unchanged
    std::vector<MATTexture> Textures;

    // Whether the header's MatType has records (colour and texture materials).
    bool HasRecords() const;
    // Bytes of pixel data of one texture at the header's current BitsPerPixel.
    uint64_t TextureDataSize(const TMATTextureHeader& t) const;

    // Reads a material from the start of `reader`. Throws FormatError for a
    // header other than "MAT " version 0x32, a negative count, and anything
    // that runs past the end; counts and sizes are checked against the bytes
    // that are left before anything is allocated.
    void ReadFromStream(ByteReader& reader);
    // Writes header, records and (texture materials) each texture's header
    // and data; each texture's data must be TextureDataSize() bytes.
    void WriteToStream(ByteWriter& writer) const;
    // The same in parts, for a writer that sends each texture's data on by
    // itself: the header and records, then one texture's header (throwing
    // FormatError when its data is not TextureDataSize() bytes).
    void WriteHeaderAndRecords(ByteWriter& writer) const;
    void WriteTextureHeader(const MATTexture& texture, ByteWriter& writer) const;
    // Switches the header to 16-bit 5-6-5 colour; textures are not touched.
    void SetColorFormat565();
};

}  // namespace texmend
