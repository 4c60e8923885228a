/*
 * Tests the level, model and sprite readers and the entry-name helpers against small texts built
 * in code. Each test builds lines, joins them, and either compares the name lists a reader returns
 * or passes bad texts to ExpectRefused, which needs a FormatError whose message is exactly the
 * entry name, a comma and a line-numbered text. Edited and Without derive bad levels from
 * SmallLevel by 0-based index, so those indexes and the line numbers in the expected messages hold
 * only while SmallLevel keeps its exact lines and order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "formats/LevelFile.h"

using namespace texmend;

namespace {

using Lines = std::vector<std::string>;

// Appends `end` after every line, the last one included, so the text always ends with a line end;
// an empty list gives an empty string.
std::string Join(const Lines& lines, const std::string& end = "\n")
{
    std::string text;
    for (const auto& line : lines)
        text += line + end;
    return text;
}

// A level as the level editors write it, cut to the sections that name files.
Lines SmallLevel()
{
    // Rows by 0-based index: 7 is the materials count, 8 and 9 its rows, 10 its "end", 11 to 16
    // the georesource section, 31 to 33 the templates and 37 the thing; the tests below edit these
    // indexes.
    return {
        "# Jedi Knight level, written in code",
        "SECTION: JK",
        "SECTION: HEADER",
        "Version 1",
        "World Gravity 4.00",
        "",
        "SECTION: MATERIALS",
        "World materials 8",
        "0:\twall.mat\t1.000000\t1.000000",
        "1:  Floor.MAT   1.000000 1.000000",
        "end",
        "SECTION: GEORESOURCE",
        "World Colormaps 2",
        "0: dflt.cmp",
        "1: Sky.CMP",
        "World vertices 1",
        "0: 0.0 0.0 0.0",
        "SECTION: MODELS",
        "World models 4",
        "0: crate.3do",
        "end",
        "SECTION: SPRITES",
        "World sprites 4",
        "0: glow.spr",
        "end",
        "SECTION: COGS",
        "World cogs 1",
        "0: torch.cog sprite=unread.spr",  // a cog's values are not params
        "end",
        "SECTION: TEMPLATES",
        "World templates 3",
        "_base none orient=(0/0/0) type=ghost",
        "torch _base type=cog model3d=torch.3do",
        "spark _base type=particle material=Spark.mat",
        "end",
        "SECTION: THINGS",
        "World things 1",
        "0: torch torch 1 2 3 0 0 0 0 thingflags=0x400 sprite=flame.spr model3d=crate.3do",
        "end",
    };
}

// Colormaps come back in table order with names folded to lower case, so "Sky.CMP" reads as
// "sky.cmp".
const std::vector<std::string> kSmallColormaps = {"dflt.cmp", "sky.cmp"};

TEST(LevelFile, ReadsWhatASmallLevelNames)
{
    // The second argument is the entry name, which every error message starts with.
    const LevelResources level = ReadLevelFile(Join(SmallLevel()), "jkl\\small.jkl");
    EXPECT_EQ(level.colormaps, kSmallColormaps);
    // Table rows come first, then names from template params: "spark.mat" comes from the spark
    // template's material param, and "Floor.MAT" is folded to lower case.
    EXPECT_EQ(level.materials, (std::vector<std::string>{"wall.mat", "floor.mat", "spark.mat"}));
    // "crate.3do" is named by the models table and again by the thing's model3d param but is
    // listed once; "torch.3do" comes from a template.
    EXPECT_EQ(level.models, (std::vector<std::string>{"crate.3do", "torch.3do"}));
    // "flame.spr" comes from the thing's sprite param; the cog row's "unread.spr" is not taken.
    EXPECT_EQ(level.sprites, (std::vector<std::string>{"glow.spr", "flame.spr"}));
}

TEST(LevelFile, ReadsLinesAsTheGameDoes)
{
    // Windows line ends, no line end at the last line, comments after text,
    // lines that begin with ";", a line that goes on on the next, blank
    // lines of spaces, and words set apart by commas in the tables the game
    // reads as words.
    const Lines lines = {
        "section: materials   # the textures",
        "  WORLD   MATERIALS   3",
        "; a comment of the game's older form",
        "0: a.mat 1 1",
        "   \t  ",
        "1:,b.mat,1,1",
        "  #   indented comment",
        "end",
        "section:georesource",
        "world colormaps \\",
        "# passed over inside a continued line",
        "1",
        "0:     Level.Cmp    # the level's own",
        "section: models",
        "world models 0",
        "0: skipped.3do",
        "end",
    };
    // Every line ends in "\r\n", and dropping the last two bytes leaves the final "end" with no
    // line end.
    std::string text = Join(lines, "\r\n");
    text.resize(text.size() - 2);
    const LevelResources level = ReadLevelFile(text, "jkl\\odd.jkl");
    // The count line goes on past its backslash, past a comment line, to "1", so the table holds
    // one row; the row's trailing comment is cut off and the name folded to lower case.
    EXPECT_EQ(level.colormaps, std::vector<std::string>{"level.cmp"});
    // "1:,b.mat,1,1" reads like "1: b.mat 1 1" because commas set words apart here.
    EXPECT_EQ(level.materials, (std::vector<std::string>{"a.mat", "b.mat"}));
    // "World models 0" makes no room: the game reads no row of it.
    EXPECT_TRUE(level.models.empty());
    EXPECT_TRUE(level.sprites.empty());
}

TEST(LevelFile, ColormapsKeepTheirPlacesAndNamesAreListedOnce)
{
    Lines lines = SmallLevel();
    // Rows 13 and 14 give the two colormaps names that fold to the same "b.cmp".
    lines[13] = "0: B.cmp";
    lines[14] = "1: b.cmp";
    lines[9] = "1: WALL.mat 2 2";  // the same material again takes no room
    lines[7] = "World materials 1";
    const LevelResources level = ReadLevelFile(Join(lines), "jkl\\again.jkl");
    // Both colormaps stay, duplicate and all, since each keeps its place in the table.
    EXPECT_EQ(level.colormaps, (std::vector<std::string>{"b.cmp", "b.cmp"}));
    // With the count cut to 1 only "wall.mat" fits in the table, yet "spark.mat" from the template
    // is still listed: the count bounds table rows, not names from params.
    EXPECT_EQ(level.materials, (std::vector<std::string>{"wall.mat", "spark.mat"}));
}

TEST(LevelFile, LongestLineIsRead)
{
    Lines lines = SmallLevel();
    // The comment line is exactly kMaxLevelLineLength characters: "# " plus that length less 2.
    lines[3] = "# " + std::string(kMaxLevelLineLength - 2, 'x');
    // "0: wall.mat 1 " is 14 characters, so this row is also exactly the longest line; with "\r\n"
    // ends the limit is counted without the line end.
    lines[8] = "0: wall.mat 1 " + std::string(kMaxLevelLineLength - 14, '1');
    EXPECT_EQ(ReadLevelFile(Join(lines, "\r\n"), "jkl\\long.jkl").materials.front(), "wall.mat");
}

// One text that must be refused, named in the trace by `what`.
struct BadText {
    const char* what;
    std::string text;
    const char* message;  // what the error says after "NAME, "
};

// SmallLevel() with its line `index` (0-based) replaced by `lines`.
std::string Edited(size_t index, const Lines& lines)
{
    Lines level = SmallLevel();
    // Erasing before inserting means an empty `lines` only deletes the line, while more than one
    // line shifts the numbers of every later line.
    level.erase(level.begin() + long(index));
    level.insert(level.begin() + long(index), lines.begin(), lines.end());
    return Join(level);
}

std::string Without(size_t first, size_t count)
{
    Lines level = SmallLevel();
    // Removes `count` lines starting at index `first`, so later lines move up by `count`.
    level.erase(level.begin() + long(first), level.begin() + long(first + count));
    return Join(level);
}

void ExpectRefused(const std::vector<BadText>& cases, const std::string& name,
                   const std::function<void(const std::string&)>& read)
{
    // Any case that returns adds an "accepted" failure; an exception other than FormatError is not
    // caught and fails the whole test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            read(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const FormatError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message, name + ", " + c.message);
        }
    }
}

TEST(LevelFile, RefusesWhatItCannotRead)
{
    // One character over the longest line the reader takes.
    const std::string tooLong(kMaxLevelLineLength + 1, 'x');
    const std::vector<BadText> cases = {
        {"empty text", "", "line 1: the level has no \"section: georesource\", which lists its colormaps"},
        {"no georesource", Without(11, 6),
         "line 33: the level has no \"section: georesource\", which lists its colormaps"},
        {"no materials", Without(6, 5), "line 34: the level has no \"section: materials\""},
        {"a second materials section", Edited(10, {"end", "section: materials", "world materials 1", "end"}),
         "line 12: a second \"section: materials\""},
        {"no count line", Edited(12, {"0: dflt.cmp"}),
         "line 13: \"World colormaps N\" should stand here, not \"0: dflt.cmp\""},
        {"count not a number", Edited(12, {"World Colormaps two"}),
         "line 13: the count of World colormaps is \"two\", not a number from 0 to 2147483647"},
        {"negative count", Edited(7, {"World materials -1"}),
         "line 8: the count of World materials is \"-1\", not a number from 0 to 2147483647"},
        {"count past 32 bits", Edited(12, {"World Colormaps 2147483648"}),
         "line 13: the count of World colormaps is \"2147483648\", not a number from 0 to 2147483647"},
        {"no colormap", Edited(12, {"World Colormaps 0"}),
         "line 13: the level lists no colormap: its textures would have no colours"},
        {"more colormaps than the text holds", Join({"section: georesource", "world colormaps 2147483647", "0: a.cmp"}),
         "line 3: World colormaps announces 2147483647 colormaps, but the text ends after 1"},
        {"the text ends at the count", Join({"section: georesource", "# nothing after the section"}),
         "line 2: the text ends where \"World colormaps N\" should follow"},
        {"a colormap row without its index", Edited(13, {"dflt.cmp"}),
         "line 14: a row of World colormaps should be \"index: name\", not \"dflt.cmp\""},
        {"a colormap row without a name", Edited(13, {"0:"}),
         "line 14: a row of World colormaps should be \"index: name\", not \"0:\""},
        {"an index that is no number", Edited(8, {"x: wall.mat 1 1"}),
         "line 9: a row of World materials should be \"index: name\", not \"x: wall.mat 1 1\""},
        {"more materials than their room", Edited(7, {"World materials 1"}),
         "line 10: World materials has room for 1 material, and this is one more"},
        {"a table without its end", Edited(10, {}),
         "line 11: a row of World materials should be \"index: name\", not \"section: georesource\""},
        {"the text ends inside a table",
         Join({"section: georesource", "world colormaps 1", "0: a.cmp", "section: sprites", "world sprites 1",
               "0: a.spr"}),
         "line 6: the text ends inside World sprites, before its \"end\""},
        {"a name too long for the game's paths", Edited(8, {"0: " + std::string(kMaxLevelResourceName + 1, 'm')}),
         "line 9: the material name is longer than 118 characters"},
        {"a param naming a name too long", Edited(32, {"x _base model3d=" + std::string(119, 'm')}),
         "line 33: the model name is longer than 118 characters"},
        {"a line too long", Edited(4, {tooLong}), "line 5: the line is longer than the 2047 characters the game reads"},
        {"a comment too long", Edited(4, {"# short", "#" + tooLong.substr(1)}),
         "line 6: the line is longer than the 2047 characters the game reads"},
        {"a NUL byte after a comment", Edited(4, {"# short", std::string("#\0", 2)}),
         "line 6: the line holds a NUL byte: this is not a text file"},
        {"a continued line too long",
         Edited(4, {tooLong.substr(0, 1500) + "\\", tooLong.substr(0, kMaxLevelLineLength - 1499)}),
         "line 5: the line is longer than the 2047 characters the game reads"},
        {"a NUL byte", Edited(4, {std::string("World Gravity\0 4", 16)}),
         "line 5: the line holds a NUL byte: this is not a text file"},
    };
    // The reader's result is dropped; only whether it throws, and with which message, is checked.
    ExpectRefused(cases, "jkl\\bad.jkl", [](const std::string& text) { ReadLevelFile(text, "jkl\\bad.jkl"); });
}

Lines SmallModel()
{
    // Rows by index: 1 is the header section, 2 the version, 4 the resource section, 6 the
    // materials count, 8 to 10 its rows, 12 the next section.
    return {
        "# MODEL 'crate.3do' created by a tool",
        "SECTION: HEADER",
        "3DO 2.1",
        "",
        "SECTION: MODELRESOURCE",
        "# Materials list",
        "MATERIALS 3",
        "",
        "0:\tCrate.mat",
        "1:  crate_side.mat",
        "2: crate.mat",
        "",
        "SECTION: GEOMETRYDEF",
    };
}

TEST(ModelFile, ReadsTheMaterialsInTheirPlaces)
{
    // Unlike a level's names, a model's materials keep every place, so "crate.mat" appears twice,
    // at indexes 0 and 2.
    EXPECT_EQ(ReadModelMaterials(Join(SmallModel(), "\r\n"), "3do\\crate.3do"),
              (std::vector<std::string>{"crate.mat", "crate_side.mat", "crate.mat"}));
    Lines none = SmallModel();
    // The count word is matched in any case, and a count of 0 gives an empty list.
    none[6] = "materials 0";
    EXPECT_TRUE(ReadModelMaterials(Join(none), "3do\\crate.3do").empty());
}

TEST(ModelFile, RefusesWhatItCannotRead)
{
    // The same edit as Edited, applied to SmallModel.
    auto edited = [](size_t index, const Lines& lines) {
        Lines model = SmallModel();
        model.erase(model.begin() + long(index));
        model.insert(model.begin() + long(index), lines.begin(), lines.end());
        return Join(model);
    };
    const Lines model = SmallModel();
    const std::string header = Join(Lines(model.begin(), model.begin() + 6));
    const std::vector<BadText> cases = {
        {"empty text", "", "line 1: the text ends where the header section line should follow"},
        {"no section line first", edited(1, {"3DO 2.1"}),
         "line 2: the header section line should stand here, not \"3do 2.1\""},
        {"the version left out", edited(2, {}),
         "line 6: the resource section line should stand here, not \"materials 3\""},
        {"no materials count", edited(6, {}), "line 8: \"materials N\" should stand here, not \"0:\tcrate.mat\""},
        {"negative count", edited(6, {"MATERIALS -2"}),
         "line 7: the count of materials is \"-2\", not a number from 0 to 2147483647"},
        {"more materials than the text holds", header + "materials 2000000000\n0: a.mat\n",
         "line 8: the model announces 2000000000 materials, but the text ends after 1"},
        {"a section where a row should be", edited(6, {"MATERIALS 4"}),
         "line 13: a row of the model's materials should be \"index: name\", not \"section: geometrydef\""},
        {"a row without its index", edited(9, {"crate_side.mat"}),
         "line 10: a row of the model's materials should be \"index: name\", not \"crate_side.mat\""},
        {"a name too long", edited(9, {"1: " + std::string(kMaxLevelResourceName + 1, 'c')}),
         "line 10: the material name is longer than 118 characters"},
    };
    // As for levels, the message must be the entry name, a comma and the case's text.
    ExpectRefused(cases, "3do\\crate.3do", [](const std::string& text) { ReadModelMaterials(text, "3do\\crate.3do"); });
}

TEST(SpriteFile, ReadsTheMaterialOfItsFirstLine)
{
    // The comment and the blank line are passed over; the name is the first word of the first
    // other line, read without its leading spaces or trailing comma and folded to lower case.
    const std::string text = "# sprite\r\n\r\n  Flame.MAT, 2, 0.05, 0.05, 4, 0, 0, 0.0, 0.0, 0.0, 0.0\r\n";
    EXPECT_EQ(ReadSpriteMaterial(text, "misc\\spr\\flame.spr"), "flame.mat");
    // The game keeps 31 characters of the name.
    const std::string name(40, 'n');
    // A 40-character name is cut to its first 31 characters, and "+1" and "1e-1" pass as numbers
    // in the ten words after it.
    EXPECT_EQ(ReadSpriteMaterial(name + " 0 +1 1e-1 0 0 0 0 0 0 0", "misc\\spr\\n.spr"), name.substr(0, 31));
}

TEST(SpriteFile, RefusesWhatItCannotRead)
{
    // "too few words" has 10 words where 11 are needed; a type is refused outside 0 to 2, and a
    // zero width and a height that is no number get the same message.
    const std::vector<BadText> cases = {
        {"empty text", "# nothing\n", "line 1: the sprite is empty"},
        {"only commas", ",,,\n", "line 1: the sprite is empty"},
        {"too few words", "flame.mat 2 0.05 0.05 4 0 0 0 0 0\n",
         "line 1: a sprite is 11 words (material, type, width, height, modes, light, offset), not "
         "\"flame.mat 2 0.05 0.05 4 0 0 0 0 0\""},
        {"type 3", "f.mat 3 1 1 0 0 0 0 0 0 0", "line 1: the sprite's type is \"3\", not 0, 1 or 2"},
        {"type -1", "f.mat -1 1 1 0 0 0 0 0 0 0", "line 1: the sprite's type is \"-1\", not 0, 1 or 2"},
        {"no width", "f.mat 0 0 1 0 0 0 0 0 0 0",
         "line 1: the sprite's width and height must be above 0, not \"f.mat 0 0 1 0 0 0 0 0 0 0\""},
        {"height not a number", "f.mat 0 1 x 0 0 0 0 0 0 0",
         "line 1: the sprite's width and height must be above 0, not \"f.mat 0 1 x 0 0 0 0 0 0 0\""},
    };
    ExpectRefused(cases, "misc\\spr\\f.spr",
                  [](const std::string& text) { ReadSpriteMaterial(text, "misc\\spr\\f.spr"); });
}

TEST(LevelFile, NamesResolveWhereTheGameLooksThemUp)
{
    // Each helper folds the name to lower case and puts it under the folder the game looks in; a
    // material has two candidates, "mat\" first, then "3do\mat\".
    EXPECT_EQ(LevelEntryName("01NAR.jkl"), "jkl\\01nar.jkl");
    EXPECT_EQ(ColormapEntryName("Dflt.CMP"), "misc\\cmp\\dflt.cmp");
    EXPECT_EQ(MaterialEntryNames("Wall.MAT"), (std::vector<std::string>{"mat\\wall.mat", "3do\\mat\\wall.mat"}));
    EXPECT_EQ(ModelEntryName("Crate.3DO"), "3do\\crate.3do");
    EXPECT_EQ(SpriteEntryName("GLOW.spr"), "misc\\spr\\glow.spr");
    // Only A-Z fold, as the game folds: other bytes stay as they are.
    EXPECT_EQ(ColormapEntryName("\xC3\x89T\xC3\x89.cmp"), "misc\\cmp\\\xC3\x89t\xC3\x89.cmp");
}

}  // namespace
