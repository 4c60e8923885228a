// One material entry through the conversion with fixed palettes. An 8-bit
// texture material comes out as a 16-bit one with the same textures, which a
// second conversion leaves alone; anything else comes out unchanged; what the
// reader refuses, the conversion refuses with a texmend::Error.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/ByteIO.h"
#include "common/Errors.h"
#include "FuzzSupport.h"
#include "formats/LEC_MAT.h"
#include "conversion/MatEntry.h"

namespace {

// Entry names whose first two characters pick different palette slots:
// a level of the table, a level without a colormap, a hexadecimal level,
// and no level at all.
constexpr std::array<const char*, 4> kNames = {"mat\\00wall.mat", "mat\\13wrust2.mat", "3do\\mat\\x5lava.MAT",
                                               "mat\\zz.mat"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace texmend;
    const std::span<const uint8_t> input(data, size);
    if (fuzz::PixelsToBlur(input) > fuzz::kPixelBudget)
        return 0;

    const std::string name = kNames[size % kNames.size()];
    const TGame game = (size / kNames.size()) % 2 == 0 ? TGame::JediKnight : TGame::MysteriesOfTheSith;
    // An 8-bit texture material, or too short to tell: the conversion tries it.
    const bool candidate =
        size < kMatHeaderSize || (LoadI32LE(data + 8) == kMatTypeTexture && LoadI32LE(data + 24) != 16);

    // What the reader makes of the entry on its own.
    TMAT original;
    bool readable = true;
    try {
        ByteReader reader(input, "entry");
        original.ReadFromStream(reader);
    } catch (const Error&) {
        readable = false;
    }

    // A material is never refused: one the conversion cannot read goes
    // through whole, and the outcome says why.
    MatEntryOutcome outcome;
    PaletteSet fixed = fuzz::FixedPalettes();
    const GamePalettes palettes(game, fixed);
    const std::vector<uint8_t> out = ConvertMatEntry(input, name, palettes, 1.5f, &outcome);
    FUZZ_CHECK(outcome.rewritten == (candidate && readable));
    FUZZ_CHECK(outcome.notConverted.empty() == (!candidate || readable), outcome.notConverted.c_str());
    if (!outcome.rewritten) {
        FUZZ_CHECK(out.size() == size && std::equal(out.begin(), out.end(), data));
        return 0;
    }
    FUZZ_CHECK(readable);
    ByteReader reader(out, "converted");
    TMAT converted;
    converted.ReadFromStream(reader);
    FUZZ_CHECK(reader.Position() == out.size(), "trailing bytes after the converted material");
    FUZZ_CHECK(converted.Header.BitsPerPixel == 16 && converted.Header.ColorMode == 1);
    FUZZ_CHECK(converted.Header.MatType == original.Header.MatType &&
               converted.Header.RecordCount == original.Header.RecordCount &&
               converted.Header.Word0 == original.Header.Word0 && converted.Header.Word18 == original.Header.Word18);
    FUZZ_CHECK(converted.Records == original.Records);
    FUZZ_CHECK(converted.Textures.size() == original.Textures.size());
    for (size_t i = 0; i < converted.Textures.size(); ++i) {
        FUZZ_CHECK(converted.Textures[i].Header == original.Textures[i].Header);
    }
    // Never converted twice.
    const std::vector<uint8_t> again = ConvertMatEntry(out, name, palettes, 1.5f);
    FUZZ_CHECK(again == out);
    return 0;
}
