#pragma once
// What becomes of one material entry of a container.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/Game.h"
#include "conversion/LevelPalettes.h"
#include "formats/ByteSource.h"
#include "formats/LEC_MAT.h"
#include "imaging/TextureConversion.h"

namespace texmend {

// True for names whose extension (after the last '.' that follows the last
// '\' or ':') is ".mat" in any letter case.
bool IsMatEntryName(const std::string& entryName);

// Only texture materials that are not at 16 bits per pixel yet are rewritten:
// anything else passes through whole, so nothing is converted twice.
inline bool IsMaterialToConvert(int32_t matType, int32_t bitsPerPixel)
{
    return matType == kMatTypeTexture && bitsPerPixel != 16;
}
// The same for a whole entry (or at least its first kMatHeaderSize bytes).
// One too short for its header counts too: converting it tells why it
// cannot be converted.
bool RewritesMatEntry(std::span<const uint8_t> entry);

// What ConvertMatEntry makes of a material entry, told from its headers
// alone (read from `source`, where the entry's `length` bytes are at
// `offset`): whether it is handed to the conversion, and the length of its
// new bytes. A rewritten one gets the header, the records and each texture's
// header with its pixels at 16 bits (bytes past the last texture are
// dropped); any other passes through whole. The length is left out where the
// headers do not hold together or cannot be read: converting it then copies
// it unchanged and says why.
struct MatEntryForecast {
    bool rewritten = true;
    std::optional<uint64_t> length;
};
MatEntryForecast ForecastMatEntry(ByteSource& source, uint64_t offset, uint64_t length);

// A material entry read as the game reads it, or nothing and why not
// (`why` names the structure, "texture 1 pixel data (...) runs past the end
// (...)"; the caller names the entry).
std::optional<TMAT> ReadMaterial(std::span<const uint8_t> entry, std::string& why);

// What became of one material entry.
struct MatEntryOutcome {
    bool rewritten = false;  // converted to 16 bits per pixel
    // Why an 8-bit texture material could not be converted, and so was
    // copied unchanged (the game's own reading of it is left as it was);
    // empty otherwise.
    std::string notConverted;
};

// The new bytes of a material entry. An 8-bit texture material gets the
// 16-bit header and every texture converted with the palette `palettes`
// gives it (a loaded source); every
// other material (already 16-bit, colour or other types) is returned as it
// was, and so is one that cannot be read as a texture material (too short, a
// header other than "MAT " 0x32, counts or sizes that do not fit the entry):
// `outcome`, when given, says which and why. Errors other than the
// material's own (out of memory) are thrown.
std::vector<uint8_t> ConvertMatEntry(std::span<const uint8_t> entry, const std::string& entryName,
                                     const PaletteSource& palettes, float radius, MatEntryOutcome* outcome = nullptr);
// The same with images kept by the caller from one material to the next.
std::vector<uint8_t> ConvertMatEntry(std::span<const uint8_t> entry, const std::string& entryName,
                                     const PaletteSource& palettes, float radius, TextureScratch& scratch,
                                     MatEntryOutcome* outcome = nullptr);
// The same bytes handed to `write` piece by piece: the header and records,
// then each texture as soon as it is converted, its new pixels freed once
// written, so that one converted texture is held at a time. Should it
// throw, some pieces may have been written.
MatEntryOutcome WriteConvertedMatEntry(std::span<const uint8_t> entry, const std::string& entryName,
                                       const PaletteSource& palettes, float radius, TextureScratch& scratch,
                                       const std::function<void(std::span<const uint8_t>)>& write);

}  // namespace texmend
