/*
 * Tests the per-entry steps of a material run. A level number is read from the first two
 * characters after the entry name's last separator, and that level picks a palette slot for each
 * game. Names ending in .mat are recognised, and the radius text is parsed. Converting a material
 * entry rewrites only 8-bit texture materials and passes every other entry through byte for byte,
 * with the reason it could not be read.
 */
#include <gtest/gtest.h>

#include "conversion/ContainerRun.h"
#include "common/Errors.h"
#include "conversion/MatEntry.h"
#include "SampleEntries.h"

using namespace texmend;

namespace {

TEST(LevelNumber, IntegerRulesOfTheFirstTwoCharacters)
{
    // The name is read after its last '\\' or ':', so "c:21q.mat" gives 21, while '/' is no
    // separator, which makes "mat/09fuel.mat" give 0. "xa" gives 10 and "$c" gives 12 as hex
    // forms, "1a" and "5x" give 0, " 7x" gives 7, and a lone "7" also counts. The embedded NUL in
    // the last case ends the characters looked at, so "12" gives 12.
    const std::pair<std::string, int32_t> cases[] = {
        {"mat\\01wall.mat", 1}, {"mat\\10door.mat", 10},
        {"mat\\dflt.mat", 0},   {"mat\\x.mat", 0},
        {"mat\\1a.mat", 0},     {"mat\\ 7x.mat", 7},
        {"mat\\xa.mat", 10},    {"mat\\xbar.mat", 11},
        {"mat\\Xf.mat", 15},    {"mat\\$c.mat", 12},
        {"mat\\5x.mat", 0},     {"mat\\5.mat", 0},
        {"5.mat", 0},           {"mat\\-3.mat", -3},
        {"mat\\+4.mat", 4},     {"mat\\-x.mat", 0},
        {"mat\\0x.mat", 0},     {"mat\\  .mat", 0},
        {"mat\\7", 7},          {"a:b\\c:21q.mat", 21},
        {"mat/09fuel.mat", 0},  {std::string("mat\\12\0xx", 9), 12},
    };
    for (const auto& [name, level] : cases)
        EXPECT_EQ(LevelNumber(name), level) << name;
}

// The whole text must parse. Leading spaces are allowed, but tabs and trailing spaces are not, and
// "0x1F" gives 31.
TEST(LevelNumber, IntegerParserWholeText)
{
    EXPECT_EQ(ParseLevelInteger("0x1F"), 31);
    EXPECT_EQ(ParseLevelInteger("  42"), 42);
    EXPECT_EQ(ParseLevelInteger("42 "), std::nullopt);
    EXPECT_EQ(ParseLevelInteger(""), std::nullopt);
    EXPECT_EQ(ParseLevelInteger("   "), std::nullopt);
    EXPECT_EQ(ParseLevelInteger("-"), std::nullopt);
    EXPECT_EQ(ParseLevelInteger("$"), std::nullopt);
    EXPECT_EQ(ParseLevelInteger("+$1"), std::nullopt);
    EXPECT_EQ(ParseLevelInteger("\t1"), std::nullopt);
}

TEST(PaletteSlot, LevelsMapToTheirGamesSlots)
{
    struct Case {
        TGame game;
        int32_t level;
        int slot;
    };
    // Jedi Knight keeps levels 1 to 21 in their own slot, except levels 5 and 13, which fall to
    // slot 0 with every other level. Mysteries of the Sith puts level n at slot 22 + n (10 gives
    // 32, 14 gives 36), and 0, 15 and -2 all give 22.
    const Case cases[] = {
        {TGame::JediKnight, 1, 1},           {TGame::JediKnight, 21, 21},         {TGame::JediKnight, 5, 0},
        {TGame::JediKnight, 13, 0},          {TGame::JediKnight, 22, 0},          {TGame::JediKnight, -1, 0},
        {TGame::MysteriesOfTheSith, 10, 32}, {TGame::MysteriesOfTheSith, 0, 22},  {TGame::MysteriesOfTheSith, 14, 36},
        {TGame::MysteriesOfTheSith, 15, 22}, {TGame::MysteriesOfTheSith, -2, 22},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PaletteSlot(c.game, c.level), c.slot) << c.level;
}

TEST(MatEntryName, ExtensionAfterTheLastSeparator)
{
    // The extension is compared without case after the last separator, so a dot in a folder part
    // ("mat.d\\x") does not count and ".mats" is no match.
    const std::pair<const char*, bool> cases[] = {
        {"mat\\x.mat", true}, {"mat\\x.MAT", true}, {"x.Mat", true},   {"mat\\x.mat.bak", false}, {"mat\\x", false},
        {"mat.d\\x", false},  {"a.mat\\x", false},  {"c:x.mat", true}, {"mat\\x.mats", false},    {".mat", true},
    };
    for (const auto& [name, mat] : cases)
        EXPECT_EQ(IsMatEntryName(name), mat) << name;
}

TEST(ConvertMatEntry, OnlyEightBitTextureMaterialsAreRewritten)
{
    PaletteSet palettes{};
    const auto texture = samplegen::MakeTextureMat({{4, 4, 0, 1, std::vector<uint8_t>(16, 1)}});
    auto converted = ConvertMatEntry(texture, "mat\\01a.mat", GamePalettes(TGame::JediKnight, palettes), 1.0f);
    // One 4x4 texture of 16 pixels makes the rewritten entry exactly 16 bytes longer.
    EXPECT_EQ(converted.size(), texture.size() + 16);

    auto colour = samplegen::MakeColorMat({4, 5});
    // A trailing byte on a colour material is kept, because that material passes through
    // unchanged.
    colour.push_back(0x77);
    EXPECT_EQ(ConvertMatEntry(colour, "mat\\c.mat", GamePalettes(TGame::JediKnight, palettes), 1.0f), colour);
    // Converting the result again leaves it as it is.
    EXPECT_EQ(ConvertMatEntry(converted, "mat\\01a.mat", GamePalettes(TGame::JediKnight, palettes), 1.0f), converted);
    std::vector<uint8_t> otherType = texture;
    // Setting byte 8 to 1 makes a material the converter copies unchanged.
    otherType[8] = 1;
    EXPECT_EQ(ConvertMatEntry(otherType, "mat\\o.mat", GamePalettes(TGame::JediKnight, palettes), 1.0f), otherType);
}

TEST(ConvertMatEntry, DropsBytesAfterTheLastTextureOfARewrittenMaterial)
{
    PaletteSet palettes{};
    auto texture = samplegen::MakeTextureMat({{2, 2, 0, 1, std::vector<uint8_t>(4, 1)}});
    const size_t size = texture.size();
    texture.insert(texture.end(), 5, 0xEE);
    // The 5 trailing 0xEE bytes are dropped, and the 2x2 texture's 4 pixels add 4 bytes, so the
    // result is the original size plus 4.
    EXPECT_EQ(ConvertMatEntry(texture, "mat\\a.mat", GamePalettes(TGame::JediKnight, palettes), 1.0f).size(), size + 4);
}

TEST(ConvertMatEntry, WhatCannotBeReadIsCopiedAndTheReasonSaid)
{
    PaletteSet palettes{};
    const auto texture = samplegen::MakeTextureMat({{4, 4, 0, 1, std::vector<uint8_t>(16, 1)}});
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"too short for a header", std::vector<uint8_t>(40, 0), "material header (76 bytes) runs past the end"},
        {"cut inside the pixels", std::vector<uint8_t>(texture.begin(), texture.end() - 3),
         "texture 0 pixel data (16 bytes) runs past the end"},
        {"a foreign header", samplegen::WithWord(texture, 0, 0), "does not begin with \"MAT \" and version 0x32"},
        {"a negative texture count", samplegen::WithWord(texture, 16, -2), "negative texture count -2"},
        {"a zero height with pixels", samplegen::WithWord(texture, 76 + 40 + 4, 0),
         "width and height must be at least 1"},
    };
    for (const auto& c : cases) {
        MatEntryOutcome outcome;
        EXPECT_EQ(ConvertMatEntry(c.bytes, "mat\\tiny.mat", GamePalettes(TGame::JediKnight, palettes), 1.0f, &outcome),
                  c.bytes)
            << c.what;
        EXPECT_FALSE(outcome.rewritten) << c.what;
        EXPECT_NE(outcome.notConverted.find(c.reason), std::string::npos) << c.what << ": " << outcome.notConverted;
        // The reason leaves out "the material" because the run puts the entry's name in front of
        // it.
        EXPECT_EQ(outcome.notConverted.find("the material"), std::string::npos)
            << "the run names the entry: " << outcome.notConverted;
    }
    MatEntryOutcome outcome;
    ConvertMatEntry(texture, "mat\\01a.mat", GamePalettes(TGame::JediKnight, palettes), 1.0f, &outcome);
    EXPECT_TRUE(outcome.rewritten);
    EXPECT_EQ(outcome.notConverted, "");
}

TEST(RadiusText, ParsesAsThePlatformDoes)
{
    struct Case {
        const char* text;
        char separator;
        std::optional<float> value;
    };
    // The separator is given per case, so "2,5" parses only with ','. "1e-50" underflows to 0 and
    // is accepted, while "1e39" overflows a float and is refused, as are nan, inf and hex text.
    const Case cases[] = {
        {"1", '.', 1.0f},
        {"2.5", '.', 2.5f},
        {"2,5", ',', 2.5f},
        {"2,5", '.', std::nullopt},
        {" 3 ", '.', 3.0f},
        {"-4", '.', -4.0f},
        {"+.5", '.', 0.5f},
        {"1.", '.', 1.0f},
        {"1e1", '.', 10.0f},
        {"1E-2", '.', 0.01f},
        {"0", '.', 0.0f},
        {"1e-50", '.', 0.0f},
        {"abc", '.', std::nullopt},
        {"", '.', std::nullopt},
        {"nan", '.', std::nullopt},
        {"inf", '.', std::nullopt},
        {"1e39", '.', std::nullopt},
        {"1e", '.', std::nullopt},
        {"0x10", '.', std::nullopt},
        {"1 2", '.', std::nullopt},
        {".", '.', std::nullopt},
        {"3.4e38", '.', 3.4e38f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseRadiusText(c.text, c.separator), c.value) << "\"" << c.text << "\"";
}

}  // namespace
