#include "formats/LEC_MAT.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace texmend {

namespace {

template <typename F>
void ForEachHeaderWord(TMATHeader& h, F&& f)
{
    for (int32_t* p : {&h.Word0, &h.Word1, &h.MatType, &h.RecordCount, &h.TextureCount, &h.ColorMode, &h.BitsPerPixel,
                       &h.RedBits, &h.GreenBits, &h.BlueBits, &h.RedShift, &h.GreenShift, &h.BlueShift, &h.RedLoss,
                       &h.GreenLoss, &h.BlueLoss, &h.Word16, &h.Word17, &h.Word18}) {
        f(*p);
    }
}

template <typename F>
void ForEachTextureWord(TMATTextureHeader& t, F&& f)
{
    for (int32_t* p : {&t.Width, &t.Height, &t.Transparent, &t.Word3, &t.Word4, &t.MipCount}) {
        f(*p);
    }
}

}  // namespace

uint64_t MipPixelCount(int32_t width, int32_t height, int32_t mipCount)
{
    if (mipCount <= 0)
        return 0;
    if (width <= 0 || height <= 0) {
        throw FormatError("texture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels with " +
                          std::to_string(mipCount) + " mipmap levels: width and height must be at least 1");
    }
    uint64_t w = uint64_t(width), h = uint64_t(height);
    uint64_t total = w * h;  // below 2^62: no overflow
    for (int32_t level = 1; level < mipCount; ++level) {
        w /= 2;
        h /= 2;
        if (w == 0 || h == 0)
            break;  // every further level is empty too
        total += w * h;
    }
    return total;
}

uint64_t TMAT::TextureDataSize(const TMATTextureHeader& t) const
{
    const uint64_t bytesPerPixel = Header.BitsPerPixel == 16 ? 2 : 1;
    return MipPixelCount(t.Width, t.Height, t.MipCount) * bytesPerPixel;
}

namespace {

bool HasRecordsOf(int32_t matType)
{
    return matType == kMatTypeColor || matType == kMatTypeTexture;
}

// The walk every reader of a material takes: the header, the records, and
// for a texture material each texture's header and pixels, every count and
// size checked against what is left before it is used. `Cursor` reads the
// material from its start (Require, ReadI32, PeekI32 and What as ByteReader
// has them); `take(bytes, structure)` moves past the records and each texture's
// pixels, `textures(count)` hears how many textures follow, and
// `texture(i, header)` each one's header before its pixels.
template <typename Cursor, typename Take, typename Textures, typename Texture>
TMATHeader WalkMaterial(Cursor& cursor, Take&& take, Textures&& textures, Texture&& texture)
{
    TMATHeader h;
    cursor.Require(kMatHeaderSize, "material header (76 bytes)");
    ForEachHeaderWord(h, [&](int32_t& v) { v = cursor.ReadI32("material header"); });
    if (h.Word0 != kMatMagic || h.Word1 != kMatVersion) {
        throw FormatError(cursor.What() +
                          ": not a material the game reads: it does not begin with \"MAT \" and version 0x32");
    }

    if (HasRecordsOf(h.MatType)) {
        if (h.RecordCount < 0)
            throw FormatError(cursor.What() + ": negative record count " + std::to_string(h.RecordCount));
        // Every record takes at least kMatRecordSize bytes, which bounds the
        // count before each one's first word tells its size.
        const std::string records = std::to_string(h.RecordCount) + " records";
        cursor.Require(uint64_t(h.RecordCount) * kMatRecordSize, records);
        uint64_t recordBytes = 0;
        for (int32_t i = 0; i < h.RecordCount; ++i)
            recordBytes += MatRecordSize(cursor.PeekI32(recordBytes, records));
        take(recordBytes, records);
    }
    if (h.MatType != kMatTypeTexture)
        return h;

    const int32_t count = h.TextureCount;
    if (count < 0)
        throw FormatError(cursor.What() + ": negative texture count " + std::to_string(count));
    // Each texture needs at least its header, so the count is bounded by
    // what is left before anything is sized by it.
    cursor.Require(uint64_t(count) * kMatTextureHeaderSize, std::to_string(count) + " texture headers");
    textures(size_t(count));
    const uint64_t bytesPerPixel = h.BitsPerPixel == 16 ? 2 : 1;
    for (int32_t i = 0; i < count; ++i) {
        TMATTextureHeader t;
        const std::string name = "texture " + std::to_string(i);
        ForEachTextureWord(t, [&](int32_t& v) { v = cursor.ReadI32(name + " header"); });
        uint64_t size = 0;
        try {
            size = MipPixelCount(t.Width, t.Height, t.MipCount) * bytesPerPixel;
        } catch (const FormatError& e) {
            throw FormatError(cursor.What() + ": " + name + ": " + e.what());
        }
        cursor.Require(size, name + " pixel data (" + std::to_string(size) + " bytes)");
        texture(size_t(i), t);
        take(size, name + " pixel data");
    }
    return h;
}

// The bytes of a material in a source, read a field at a time: the walk
// over a material's headers that reads no pixels.
class SourceCursor {
public:
    SourceCursor(ByteSource& source, uint64_t offset, uint64_t length)
        : source_(source), offset_(offset), length_(length)
    {
    }
    const std::string& What() const { return source_.Name(); }
    uint64_t Position() const { return position_; }
    void Require(uint64_t n, std::string_view structure) const
    {
        if (n > length_ - position_)
            throw FormatError(What() + ": " + std::string(structure) + " runs past the end of the material");
    }
    int32_t ReadI32(std::string_view structure)
    {
        const int32_t v = PeekI32(0, structure);
        position_ += 4;
        return v;
    }
    int32_t PeekI32(uint64_t ahead, std::string_view structure) const
    {
        Require(ahead + 4, structure);
        std::array<uint8_t, 4> word{};
        source_.ReadAt(offset_ + position_ + ahead, word);
        return LoadI32LE(word.data());
    }
    void Skip(uint64_t n, std::string_view structure)
    {
        Require(n, structure);
        position_ += n;
    }

private:
    ByteSource& source_;
    uint64_t offset_, length_, position_ = 0;
};

}  // namespace

MATKind PeekMatKind(std::span<const uint8_t> header)
{
    if (header.size() < kMatKindSize)
        throw FormatError("a material's kind needs its first " + std::to_string(kMatKindSize) + " bytes");
    return MATKind{LoadI32LE(header.data() + 8), LoadI32LE(header.data() + 24)};
}

uint64_t ConvertedMatLength(ByteSource& source, uint64_t offset, uint64_t length)
{
    SourceCursor cursor(source, offset, length);
    uint64_t converted = 0;  // header and records as they are, pixels at two bytes
    const auto skip = [&](uint64_t n, std::string_view structure) { cursor.Skip(n, structure); };
    WalkMaterial(
        cursor, skip, [&](size_t) { converted = cursor.Position(); },
        [&](size_t, const TMATTextureHeader& t) {
            converted += kMatTextureHeaderSize + 2 * MipPixelCount(t.Width, t.Height, t.MipCount);
        });
    return converted;
}

MATLayout ReadMatLayout(ByteSource& source, uint64_t offset, uint64_t length)
{
    SourceCursor cursor(source, offset, length);
    MATLayout layout;
    const auto skip = [&](uint64_t n, std::string_view structure) { cursor.Skip(n, structure); };
    layout.Header = WalkMaterial(
        cursor, skip,
        [&](size_t count) {
            layout.RecordsEnd = cursor.Position();
            layout.Textures.reserve(count);
        },
        [&](size_t, const TMATTextureHeader& t) { layout.Textures.push_back(t); });
    layout.End = cursor.Position();
    if (layout.Header.MatType != kMatTypeTexture)
        layout.RecordsEnd = layout.End;
    return layout;
}

void TMAT::ReadFromStream(ByteReader& reader)
{
    TMAT m;
    bool records = true;  // the first bytes taken are the records, the rest pixels
    const auto take = [&](uint64_t n, std::string_view structure) {
        const auto bytes = reader.Take(static_cast<size_t>(std::min<uint64_t>(n, SIZE_MAX)), structure);
        if (records)
            m.Records.assign(bytes.begin(), bytes.end());
        else
            m.Textures.back().Data.assign(bytes.begin(), bytes.end());
    };
    m.Header = WalkMaterial(
        reader, take,
        [&](size_t count) {
            records = false;
            m.Textures.reserve(count);
        },
        [&](size_t, const TMATTextureHeader& t) {
            m.Textures.push_back(MATTexture{t, {}});
        });
    *this = std::move(m);
}

bool TMAT::HasRecords() const
{
    return HasRecordsOf(Header.MatType);
}

void TMAT::WriteToStream(ByteWriter& writer) const
{
    WriteHeaderAndRecords(writer);
    if (Header.MatType != kMatTypeTexture)
        return;
    for (const auto& t : Textures) {
        WriteTextureHeader(t, writer);
        writer.Write(t.Data);
    }
}

void TMAT::WriteHeaderAndRecords(ByteWriter& writer) const
{
    TMATHeader h = Header;
    ForEachHeaderWord(h, [&](int32_t& v) { writer.WriteI32(v); });
    if (HasRecords())
        writer.Write(Records);
}

void TMAT::WriteTextureHeader(const MATTexture& texture, ByteWriter& writer) const
{
    const uint64_t size = TextureDataSize(texture.Header);
    if (size != texture.Data.size()) {
        throw FormatError("texture data holds " + std::to_string(texture.Data.size()) +
                          " bytes where its header needs " + std::to_string(size));
    }
    TMATTextureHeader th = texture.Header;
    ForEachTextureWord(th, [&](int32_t& v) { writer.WriteI32(v); });
}

void TMAT::SetColorFormat565()
{
    Header.ColorMode = 1;
    Header.BitsPerPixel = 16;
    Header.RedBits = 5;
    Header.GreenBits = 6;
    Header.BlueBits = 5;
    Header.RedShift = 11;
    Header.GreenShift = 5;
    Header.BlueShift = 0;
    Header.RedLoss = 3;
    Header.GreenLoss = 2;
    Header.BlueLoss = 3;
}

}  // namespace texmend
