#include "formats/LevelFile.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <unordered_set>

#include "common/AsciiCase.h"
#include "common/Errors.h"

namespace texmend {

namespace {

// Splits `line` at any of `separators`, dropping empty words.
std::vector<std::string_view> Words(std::string_view line, std::string_view separators)
{
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        const size_t start = line.find_first_not_of(separators, at);
        if (start == std::string_view::npos)
            break;
        const size_t end = std::min(line.find_first_of(separators, start), line.size());
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

// Rows of the tables read to their "end", the params of templates and things
// and sprites are read as the game reads its "args": words split at spaces,
// tabs, carriage returns and commas. Its other lines it reads with scanf,
// whose words end at any space.
constexpr std::string_view kArgSeparators = " \t\r,";
constexpr std::string_view kSpaces = " \t\r\v\f";

// A line as it appears in a message: quoted, and cut where it is long.
std::string Quoted(std::string_view line)
{
    constexpr size_t kShown = 60;
    if (line.size() > kShown)
        return "\"" + std::string(line.substr(0, kShown)) + "...\"";
    return "\"" + std::string(line) + "\"";
}

// The meaningful lines of a text, one at a time, as the game's reader gives
// them, each with the number of the line it starts on.
class LevelText {
public:
    LevelText(std::string_view text, const std::string& name) : text_(text), name_(name) {}

    // Moves to the next line that is not blank; false at the end of the text.
    bool Next()
    {
        while (pos_ < text_.size()) {
            line_.clear();
            number_ = physical_ + 1;
            // A line ending in "\" goes on on the next one, which takes the
            // backslash's place. Comment lines in between are passed over,
            // as the game's reader passes them.
            bool goesOn = true;
            while (goesOn && pos_ < text_.size()) {
                std::string_view piece = TakePhysical();
                if (piece.empty() || piece.front() == '#' || piece.front() == ';') {
                    if (line_.empty())
                        number_ = physical_ + 1;
                    continue;
                }
                goesOn = false;
                if (const size_t hash = piece.find('#'); hash != std::string_view::npos)
                    piece = piece.substr(0, hash);
                else if (piece.back() == '\\') {
                    piece.remove_suffix(1);
                    goesOn = true;
                }
                if (line_.size() + piece.size() > kMaxLevelLineLength)
                    FailTooLong(number_);
                line_.append(piece);
            }
            if (line_.find_first_not_of(kSpaces) != std::string::npos) {
                for (char& c : line_)
                    c = AsciiLower(c);
                return true;
            }
        }
        line_.clear();
        number_ = std::max<size_t>(physical_, 1);
        return false;
    }

    const std::string& Line() const { return line_; }

    // The next line, which must be there for `what`.
    const std::string& Require(std::string_view what)
    {
        if (!Next())
            Fail("the text ends where " + std::string(what) + " should follow");
        return line_;
    }

    [[noreturn]] void Fail(const std::string& why) const { FailAt(number_, why); }

private:
    [[noreturn]] void FailAt(size_t line, const std::string& why) const
    {
        throw FormatError(name_ + ", line " + std::to_string(line) + ": " + why);
    }

    [[noreturn]] void FailTooLong(size_t line) const
    {
        FailAt(line,
               "the line is longer than the " + std::to_string(kMaxLevelLineLength) + " characters the game reads");
    }

    // The physical line at the position, without its line break.
    std::string_view TakePhysical()
    {
        const size_t end = std::min(text_.find('\n', pos_), text_.size());
        std::string_view piece = text_.substr(pos_, end - pos_);
        pos_ = end + 1;
        ++physical_;
        if (piece.find('\0') != std::string_view::npos)
            FailAt(physical_, "the line holds a NUL byte: this is not a text file");
        if (!piece.empty() && piece.back() == '\r')
            piece.remove_suffix(1);
        // Every line counts, comments too: the game would read the rest of a
        // longer one as a line of its own.
        if (piece.size() > kMaxLevelLineLength)
            FailTooLong(physical_);
        return piece;
    }

    std::string_view text_;
    const std::string& name_;
    size_t pos_ = 0;
    size_t physical_ = 0;
    size_t number_ = 0;
    std::string line_;
};

// A count as a level writes it: decimal digits, at most the 32-bit range the
// game reads it into.
std::optional<int32_t> Count(std::string_view word)
{
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || value < 0)
        return std::nullopt;
    return value;
}

// The name a section line starts ("section: name"; "section:name" too, as
// the game's scanf reads it), if `line` is one.
std::optional<std::string_view> SectionName(std::string_view line)
{
    const auto words = Words(line, kSpaces);
    if (words.empty() || !words[0].starts_with("section:"))
        return std::nullopt;
    if (words[0].size() > 8)
        return words[0].substr(8);
    if (words.size() > 1)
        return words[1];
    return std::nullopt;
}

// Checks a name the level gives a file and returns it.
std::string Name(LevelText& text, std::string_view name, std::string_view what)
{
    if (name.size() > kMaxLevelResourceName) {
        text.Fail("the " + std::string(what) + " name is longer than " + std::to_string(kMaxLevelResourceName) +
                  " characters");
    }
    return std::string(name);
}

// The name in a row "i: name ..." of a counted table.
std::string RowName(LevelText& text, std::string_view separators, std::string_view table, std::string_view what)
{
    const auto words = Words(text.Line(), separators);
    const bool indexed = words.size() >= 2 && words[0].size() >= 2 && words[0].back() == ':' &&
                         std::all_of(words[0].begin(), words[0].end() - 1, [](char c) { return c >= '0' && c <= '9'; });
    if (!indexed) {
        text.Fail("a row of " + std::string(table) + " should be \"index: name\", not " + Quoted(text.Line()));
    }
    return Name(text, words[1], what);
}

// The count N of the line "KIND N" (a model's "materials N") or "world KIND
// N" that opens a table.
int32_t TableCount(LevelText& text, std::string_view separators, std::string_view table)
{
    const std::string& line = text.Require("\"" + std::string(table) + " N\"");
    const auto words = Words(line, separators);
    const auto expected = Words(table, kSpaces);
    const bool opens = words.size() > expected.size() &&
                       std::equal(expected.begin(), expected.end(), words.begin(),
                                  [](std::string_view a, std::string_view b) { return AsciiIEquals(a, b); });
    if (!opens)
        text.Fail("\"" + std::string(table) + " N\" should stand here, not " + Quoted(line));
    const std::string_view number = words[expected.size()];
    const auto count = Count(number);
    if (!count) {
        text.Fail("the count of " + std::string(table) + " is " + Quoted(number) +
                  ", not a number from 0 to 2147483647");
    }
    return *count;
}

// A list that takes each name once, in the order first given, and can tell
// so without searching the list (a level may name thousands).
class UniqueNames {
public:
    explicit UniqueNames(std::vector<std::string>& list) : list_(list) {}

    void Add(std::string name)
    {
        if (seen_.insert(name).second)
            list_.push_back(std::move(name));
    }
    size_t Size() const { return list_.size(); }

private:
    std::vector<std::string>& list_;
    std::unordered_set<std::string> seen_;
};

// The lists of a level that take each name once.
struct LevelNames {
    UniqueNames materials;
    UniqueNames models;
    UniqueNames sprites;
};

void ReadColormaps(LevelText& text, LevelResources& level)
{
    constexpr std::string_view kTable = "World colormaps";
    const int32_t count = TableCount(text, kSpaces, kTable);
    if (count == 0)
        text.Fail("the level lists no colormap: its textures would have no colours");
    for (int32_t i = 0; i < count; ++i) {
        if (!text.Next()) {
            text.Fail("World colormaps announces " + std::to_string(count) + " colormaps, but the text ends after " +
                      std::to_string(i));
        }
        level.colormaps.push_back(RowName(text, kSpaces, kTable, "colormap"));
    }
}

// A table the game reads up to its "end" row, making room for `count`
// names (a name listed again takes no room). Models and sprites counted 0
// are not read at all, as the game reads them.
enum class ZeroCount { ReadsRows, SkipsRows };
void ReadEndedTable(LevelText& text, std::string_view table, std::string_view what, UniqueNames& names, ZeroCount zero)
{
    const int32_t count = TableCount(text, kArgSeparators, table);
    if (count == 0 && zero == ZeroCount::SkipsRows)
        return;
    const size_t before = names.Size();
    for (;;) {
        if (!text.Next())
            text.Fail("the text ends inside " + std::string(table) + ", before its \"end\"");
        const auto words = Words(text.Line(), kArgSeparators);
        if (words.empty())
            continue;  // only commas: the game passes over a line without words
        if (words[0] == "end")
            return;
        names.Add(RowName(text, kArgSeparators, table, what));
        if (names.Size() - before > size_t(count)) {
            text.Fail(std::string(table) + " has room for " + std::to_string(count) + " " + std::string(what) +
                      (count == 1 ? "" : "s") + ", and this is one more");
        }
    }
}

// The params of a template or thing that name what it is drawn with.
void ReadParams(LevelText& text, LevelNames& names)
{
    for (const std::string_view word : Words(text.Line(), kArgSeparators)) {
        const size_t equals = word.find('=');
        if (equals == std::string_view::npos || equals + 1 == word.size())
            continue;
        const std::string_view key = word.substr(0, equals);
        const std::string_view value = word.substr(equals + 1);
        if (key == "material")
            names.materials.Add(Name(text, value, "material"));
        else if (key == "model3d")
            names.models.Add(Name(text, value, "model"));
        else if (key == "sprite")
            names.sprites.Add(Name(text, value, "sprite"));
    }
}

std::string InFolder(std::string_view folder, std::string_view name)
{
    return std::string(folder) + AsciiLowerCopy(name);
}

}  // namespace

LevelResources ReadLevelFile(std::string_view text, const std::string& levelName)
{
    LevelText lines(text, levelName);
    LevelResources level;
    LevelNames names{UniqueNames(level.materials), UniqueNames(level.models), UniqueNames(level.sprites)};
    bool colormapsRead = false;
    bool materialsRead = false;
    bool modelsRead = false;
    bool spritesRead = false;
    bool inParams = false;
    auto once = [&](bool& read, std::string_view section) {
        if (read)
            lines.Fail("a second \"section: " + std::string(section) + "\"");
        read = true;
    };
    while (lines.Next()) {
        const auto section = SectionName(lines.Line());
        if (!section) {
            if (inParams)
                ReadParams(lines, names);
            continue;
        }
        inParams = false;
        if (*section == "georesource") {
            once(colormapsRead, *section);
            ReadColormaps(lines, level);
        } else if (*section == "materials") {
            once(materialsRead, *section);
            ReadEndedTable(lines, "World materials", "material", names.materials, ZeroCount::ReadsRows);
        } else if (*section == "models") {
            once(modelsRead, *section);
            ReadEndedTable(lines, "World models", "model", names.models, ZeroCount::SkipsRows);
        } else if (*section == "sprites") {
            once(spritesRead, *section);
            ReadEndedTable(lines, "World sprites", "sprite", names.sprites, ZeroCount::SkipsRows);
        } else if (*section == "templates" || *section == "things") {
            inParams = true;
        }
    }
    if (!colormapsRead)
        lines.Fail("the level has no \"section: georesource\", which lists its colormaps");
    if (!materialsRead)
        lines.Fail("the level has no \"section: materials\"");
    return level;
}

std::vector<std::string> ReadModelMaterials(std::string_view text, const std::string& modelName)
{
    LevelText lines(text, modelName);
    constexpr std::string_view kTable = "materials";
    auto sectionLine = [&](std::string_view which) {
        const std::string& line = lines.Require("the " + std::string(which) + " section line");
        if (!SectionName(line))
            lines.Fail("the " + std::string(which) + " section line should stand here, not " + Quoted(line));
    };
    sectionLine("header");
    lines.Require("the model's version");  // the game does not look at it
    sectionLine("resource");
    const int32_t count = TableCount(lines, kSpaces, kTable);
    std::vector<std::string> materials;
    for (int32_t i = 0; i < count; ++i) {
        if (!lines.Next()) {
            lines.Fail("the model announces " + std::to_string(count) + " materials, but the text ends after " +
                       std::to_string(i));
        }
        materials.push_back(RowName(lines, kSpaces, "the model's materials", "material"));
    }
    return materials;
}

std::string ReadSpriteMaterial(std::string_view text, const std::string& spriteName)
{
    LevelText lines(text, spriteName);
    std::vector<std::string_view> words;
    // The game reads the first line that holds a word.
    do {
        if (!lines.Next())
            lines.Fail("the sprite is empty");
        words = Words(lines.Line(), kArgSeparators);
    } while (words.empty());
    if (words.size() < 11) {
        lines.Fail("a sprite is 11 words (material, type, width, height, modes, light, offset), not " +
                   Quoted(lines.Line()));
    }
    // The game's atoi and atof: what reads as a number at the word's start,
    // 0 when nothing does; the type is compared unsigned.
    auto skipPlus = [](std::string_view word) {
        return (!word.empty() && word.front() == '+') ? word.substr(1) : word;
    };
    auto whole = [&](std::string_view word) {
        word = skipPlus(word);
        int64_t value = 0;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        return ec == std::errc::result_out_of_range ? std::optional<int64_t>() : std::optional<int64_t>(value);
    };
    auto real = [&](std::string_view word) {
        word = skipPlus(word);
        double value = 0;
        std::from_chars(word.data(), word.data() + word.size(), value);
        return value;
    };
    const auto type = whole(words[1]);
    if (!type || *type < 0 || *type > 2)
        lines.Fail("the sprite's type is " + Quoted(words[1]) + ", not 0, 1 or 2");
    if (!(real(words[2]) > 0) || !(real(words[3]) > 0))
        lines.Fail("the sprite's width and height must be above 0, not " + Quoted(lines.Line()));
    constexpr size_t kGameKeeps = 31;
    return std::string(words[0].substr(0, kGameKeeps));
}

std::string LevelEntryName(std::string_view name)
{
    return InFolder("jkl\\", name);
}

std::string ColormapEntryName(std::string_view name)
{
    return InFolder("misc\\cmp\\", name);
}

std::vector<std::string> MaterialEntryNames(std::string_view name)
{
    return {InFolder("mat\\", name), InFolder("3do\\mat\\", name)};
}

std::string ModelEntryName(std::string_view name)
{
    return InFolder("3do\\", name);
}

std::string SpriteEntryName(std::string_view name)
{
    return InFolder("misc\\spr\\", name);
}

}  // namespace texmend
