#include "formats/LEC_MAT.h"

#include <string>

namespace texmend {

namespace {

constexpr size_t kColorRecordSize = 24;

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

size_t TMAT::RecordSize() const
{
    if (Header.MatType == kMatTypeColor)
        return kColorRecordSize;
    if (Header.MatType == kMatTypeTexture)
        return kMatTextureRecordSize;
    return 0;
}

uint64_t TMAT::TextureDataSize(const TMATTextureHeader& t) const
{
    const uint64_t bytesPerPixel = Header.BitsPerPixel == 16 ? 2 : 1;
    return MipPixelCount(t.Width, t.Height, t.MipCount) * bytesPerPixel;
}

void TMAT::ReadFromStream(ByteReader& reader)
{
    TMAT m;
    reader.Require(kMatHeaderSize, "material header (76 bytes)");
    ForEachHeaderWord(m.Header, [&](int32_t& v) { v = reader.ReadI32("material header"); });
    if (m.Header.Word0 != kMatMagic || m.Header.Word1 != kMatVersion) {
        throw FormatError(reader.What() +
                          ": not a material the game reads: it does not begin with \"MAT \" and version 0x32");
    }

    const size_t recordSize = m.RecordSize();
    if (recordSize != 0) {
        if (m.Header.RecordCount < 0) {
            throw FormatError(reader.What() + ": negative record count " + std::to_string(m.Header.RecordCount));
        }
        const uint64_t recordBytes = uint64_t(m.Header.RecordCount) * recordSize;
        const auto records = reader.Take(static_cast<size_t>(std::min<uint64_t>(recordBytes, SIZE_MAX)),
                                         std::to_string(m.Header.RecordCount) + " records");
        m.Records.assign(records.begin(), records.end());
    }

    if (m.Header.MatType == kMatTypeTexture) {
        const int32_t count = m.Header.TextureCount;
        if (count < 0)
            throw FormatError(reader.What() + ": negative texture count " + std::to_string(count));
        // Each texture needs at least its header, so the count is bounded by
        // what is left before the vector is sized.
        reader.Require(uint64_t(count) * kMatTextureHeaderSize, std::to_string(count) + " texture headers");
        m.Textures.resize(static_cast<size_t>(count));
        for (size_t i = 0; i < m.Textures.size(); ++i) {
            auto& t = m.Textures[i];
            const std::string name = "texture " + std::to_string(i);
            ForEachTextureWord(t.Header, [&](int32_t& v) { v = reader.ReadI32(name + " header"); });
            uint64_t size = 0;
            try {
                size = m.TextureDataSize(t.Header);
            } catch (const FormatError& e) {
                throw FormatError(reader.What() + ": " + name + ": " + e.what());
            }
            reader.Require(size, name + " pixel data (" + std::to_string(size) + " bytes)");
            const auto data = reader.Take(static_cast<size_t>(size), name + " pixel data");
            t.Data.assign(data.begin(), data.end());
        }
    }
    *this = std::move(m);
}

void TMAT::WriteToStream(ByteWriter& writer) const
{
    TMATHeader h = Header;
    ForEachHeaderWord(h, [&](int32_t& v) { writer.WriteI32(v); });
    if (RecordSize() != 0)
        writer.Write(Records);
    if (Header.MatType != kMatTypeTexture)
        return;
    for (const auto& t : Textures) {
        TMATTextureHeader th = t.Header;
        ForEachTextureWord(th, [&](int32_t& v) { writer.WriteI32(v); });
        const uint64_t size = TextureDataSize(t.Header);
        if (size != t.Data.size()) {
            throw FormatError("texture data holds " + std::to_string(t.Data.size()) + " bytes where its header needs " +
                              std::to_string(size));
        }
        writer.Write(t.Data);
    }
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
