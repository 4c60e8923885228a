/*
 * Decides which container entries are materials to convert and converts them one at a time.
 * IsMatEntryName and RewritesMatEntry select the entries. ForecastMatEntry predicts from the
 * headers alone what WriteConvertedMatEntry will produce, and both ConvertMatEntry overloads
 * gather that function's pieces into one vector. WriteConvertedMatEntry reads the material through
 * ReadMaterial, switches it to the 565 colour format and streams the header, the records and each
 * converted texture to the caller's sink. An entry that is not rewritten, or cannot be read, goes
 * to the sink whole.
 */
#include "conversion/MatEntry.h"

#include <array>

#include "common/AsciiCase.h"
#include "formats/ByteIO.h"
#include "common/Errors.h"
#include "formats/LEC_MAT.h"
#include "conversion/LevelPalettes.h"
#include "imaging/TextureConversion.h"

namespace texmend {

bool IsMatEntryName(const std::string& entryName)
{
    const size_t start = EntryFileNameStart(entryName);
    const size_t dot = entryName.rfind('.');
    // A '.' before the file name belongs to a directory part, so "a.b\file" has no extension and
    // gives false.
    if (dot == std::string::npos || dot < start)
        return false;
    return AsciiIEquals(std::string_view(entryName).substr(dot), ".mat");
}

bool RewritesMatEntry(std::span<const uint8_t> entry)
{
    if (entry.size() < kMatHeaderSize)
        return true;
    const MATKind kind = PeekMatKind(entry);
    return IsMaterialToConvert(kind.MatType, kind.BitsPerPixel);
}

MatEntryForecast ForecastMatEntry(ByteSource& source, uint64_t offset, uint64_t length)
{
    MatEntryForecast forecast;
    try {
        if (length < kMatHeaderSize)
            return forecast;
        // Only the first kMatKindSize bytes are read to learn the kind, after the length check has
        // ensured the entry holds its whole header.
        std::array<uint8_t, kMatKindSize> head{};
        source.ReadAt(offset, head);
        const MATKind kind = PeekMatKind(head);
        forecast.rewritten = IsMaterialToConvert(kind.MatType, kind.BitsPerPixel);
        // An entry passed through keeps its length; a rewritten one's length is computed from its
        // headers.
        forecast.length = forecast.rewritten ? ConvertedMatLength(source, offset, length) : length;
    } catch (const std::exception&) {
        // Unreadable: converting it tells why.
    }
    return forecast;
}

std::vector<uint8_t> ConvertMatEntry(std::span<const uint8_t> entry, const std::string& entryName,
                                     const PaletteSource& palettes, float radius, MatEntryOutcome* outcome)
{
    TextureScratch scratch;
    return ConvertMatEntry(entry, entryName, palettes, radius, scratch, outcome);
}

std::vector<uint8_t> ConvertMatEntry(std::span<const uint8_t> entry, const std::string& entryName,
                                     const PaletteSource& palettes, float radius, TextureScratch& scratch,
                                     MatEntryOutcome* outcome)
{
    std::vector<uint8_t> out;
    // Pixels go from 8 to 16 bits, so the new bytes come to about twice the entry's size.
    out.reserve(entry.size() * 2);
    MatEntryOutcome result = WriteConvertedMatEntry(
        entry, entryName, palettes, radius, scratch,
        [&](std::span<const uint8_t> piece) { out.insert(out.end(), piece.begin(), piece.end()); });
    if (outcome != nullptr)
        *outcome = std::move(result);
    return out;
}

std::optional<TMAT> ReadMaterial(std::span<const uint8_t> entry, std::string& why)
{
    // The reasons name the structure alone: the caller names the entry.
    ByteReader reader(entry, "the material");
    TMAT mat;
    try {
        mat.ReadFromStream(reader);
    } catch (const FormatError& e) {
        why = e.what();
        const std::string_view prefix = "the material: ";
        // The reader's own label is stripped so the caller can put the entry's name in its place.
        if (why.rfind(prefix, 0) == 0)
            why.erase(0, prefix.size());
        return std::nullopt;
    }
    return mat;
}

MatEntryOutcome WriteConvertedMatEntry(std::span<const uint8_t> entry, const std::string& entryName,
                                       const PaletteSource& palettes, float radius, TextureScratch& scratch,
                                       const std::function<void(std::span<const uint8_t>)>& write)
{
    MatEntryOutcome outcome;
    if (!RewritesMatEntry(entry)) {
        write(entry);
        return outcome;
    }
    std::optional<TMAT> mat = ReadMaterial(entry, outcome.notConverted);
    if (!mat) {
        write(entry);
        return outcome;
    }
    mat->SetColorFormat565();
    const TPalette& palette = palettes.MaterialPalette(entryName);
    // The first write carries the header and records together with the first texture's header;
    // later writes carry one texture header each.
    std::vector<uint8_t> head;
    ByteWriter writer(head);
    mat->WriteHeaderAndRecords(writer);
    for (MATTexture& texture : mat->Textures) {
        ConvertTexture(texture, palette, double(radius), scratch);
        mat->WriteTextureHeader(texture, writer);
        write(head);
        write(texture.Data);
        head.clear();
        // Swapping with an empty vector frees the capacity, which clear alone would keep.
        std::vector<uint8_t>().swap(texture.Data);  // written: only one converted texture is held at a time
    }
    if (!head.empty())
        write(head);  // a material of no textures
    outcome.rewritten = true;
    return outcome;
}

}  // namespace texmend
