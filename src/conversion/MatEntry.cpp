#include "conversion/MatEntry.h"

#include <array>

#include "common/AsciiCase.h"
#include "formats/ByteIO.h"
#include "common/Errors.h"
#include "formats/LEC_MAT.h"
#include "conversion/LevelPalettes.h"
#include "imaging/TextureConversion.h"

namespace texmend {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

size_t FileNameStart(const std::string& name)
{
    const size_t sep = name.find_last_of("\\:");
    return sep == std::string::npos ? 0 : sep + 1;
}

}  // namespace

std::optional<int32_t> ParseLevelInteger(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i == text.size())
        return std::nullopt;

    int base = 10;
    bool negative = false;
    if (text[i] == '$' || text[i] == 'x' || text[i] == 'X') {
        base = 16;
        ++i;
    } else if (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;  // a prefix or sign needs digits after it

    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const int d = HexDigit(text[i]);
        if (d < 0 || d >= base)
            return std::nullopt;
        value = value * base + d;
        if (value > (int64_t(1) << 32))
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (base == 10 && (value < INT32_MIN || value > INT32_MAX))
        return std::nullopt;
    return static_cast<int32_t>(static_cast<uint32_t>(value));  // hex may fill all 32 bits
}

int32_t LevelNumber(const std::string& entryName)
{
    const std::string name = entryName.substr(0, entryName.find('\0'));
    const std::string file = name.substr(FileNameStart(name));
    return ParseLevelInteger(std::string_view(file).substr(0, 2)).value_or(0);
}

int PaletteSlot(TGame game, int32_t level)
{
    if (game == TGame::JediKnight) {
        const bool inTable =
            level >= 0 && level < int32_t(JKPaletteNames.size()) && JKPaletteNames[size_t(level)] != nullptr;
        return inTable ? level : 0;
    }
    const bool inTable = level >= 0 && level < int32_t(MotSPaletteNames.size());
    return kMotsFirstSlot + (inTable ? level : 0);
}

const TPalette& MaterialPalette(const std::string& entryName, TGame game, const TPaletteSet& palettes)
{
    return palettes[size_t(PaletteSlot(game, LevelNumber(entryName)))];
}

bool IsMatEntryName(const std::string& entryName)
{
    const size_t start = FileNameStart(entryName);
    const size_t dot = entryName.rfind('.');
    if (dot == std::string::npos || dot < start)
        return false;
    return AsciiIEquals(std::string_view(entryName).substr(dot), ".mat");
}

bool RewritesMatEntry(std::span<const uint8_t> entry)
{
    if (entry.size() < kMatHeaderSize)
        return true;
    const TMATKind kind = PeekMatKind(entry);
    return IsMaterialToConvert(kind.MatType, kind.BitsPerPixel);
}

MatEntryForecast ForecastMatEntry(ByteSource& source, uint64_t offset, uint64_t length)
{
    MatEntryForecast forecast;
    try {
        if (length < kMatHeaderSize)
            return forecast;
        std::array<uint8_t, kMatKindSize> head{};
        source.ReadAt(offset, head);
        const TMATKind kind = PeekMatKind(head);
        forecast.rewritten = IsMaterialToConvert(kind.MatType, kind.BitsPerPixel);
        forecast.length = forecast.rewritten ? ConvertedMatLength(source, offset, length) : length;
    } catch (const std::exception&) {
        // Unreadable: converting it tells why.
    }
    return forecast;
}

std::vector<uint8_t> ConvertMatEntry(std::span<const uint8_t> entry, const std::string& entryName, TGame game,
                                     const TPaletteSet& palettes, float radius, MatEntryOutcome* outcome)
{
    TextureScratch scratch;
    return ConvertMatEntry(entry, entryName, game, palettes, radius, scratch, outcome);
}

std::vector<uint8_t> ConvertMatEntry(std::span<const uint8_t> entry, const std::string& entryName, TGame game,
                                     const TPaletteSet& palettes, float radius, TextureScratch& scratch,
                                     MatEntryOutcome* outcome)
{
    std::vector<uint8_t> out;
    out.reserve(entry.size() * 2);
    MatEntryOutcome result = AppendConvertedMatEntry(entry, entryName, game, palettes, radius, scratch, out);
    if (outcome != nullptr)
        *outcome = std::move(result);
    return out;
}

namespace {

// A texture material read and converted, or why it cannot be.
std::optional<TMAT> ReadAndConvert(std::span<const uint8_t> entry, const std::string& entryName, TGame game,
                                   const TPaletteSet& palettes, float radius, TextureScratch& scratch, std::string& why)
{
    // The reasons name the structure alone: the run names the entry.
    ByteReader reader(entry, "the material");
    TMAT mat;
    try {
        mat.ReadFromStream(reader);
    } catch (const FormatError& e) {
        why = e.what();
        const std::string_view prefix = "the material: ";
        if (why.rfind(prefix, 0) == 0)
            why.erase(0, prefix.size());
        return std::nullopt;
    }
    mat.SetColorFormat565();
    const TPalette& palette = MaterialPalette(entryName, game, palettes);
    for (auto& texture : mat.Textures)
        ConvertTexture(texture, palette, double(radius), scratch);
    return mat;
}

}  // namespace

MatEntryOutcome AppendConvertedMatEntry(std::span<const uint8_t> entry, const std::string& entryName, TGame game,
                                        const TPaletteSet& palettes, float radius, TextureScratch& scratch,
                                        std::vector<uint8_t>& out)
{
    MatEntryOutcome outcome;
    if (!RewritesMatEntry(entry)) {
        out.insert(out.end(), entry.begin(), entry.end());
        return outcome;
    }
    std::optional<TMAT> mat = ReadAndConvert(entry, entryName, game, palettes, radius, scratch, outcome.notConverted);
    if (!mat) {
        out.insert(out.end(), entry.begin(), entry.end());
        return outcome;
    }
    const size_t before = out.size();
    try {
        ByteWriter writer(out);
        mat->WriteToStream(writer);
    } catch (...) {
        out.resize(before);
        throw;
    }
    outcome.rewritten = true;
    return outcome;
}

}  // namespace texmend
