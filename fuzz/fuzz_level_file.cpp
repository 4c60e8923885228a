// The readers of a level's text, a model's materials and a sprite's material
// over arbitrary bytes: each either refuses with a FormatError that names the
// file and a line of the text, or returns names the game could ask a
// container for (lower case, one word, short enough for an entry's name).
// Letter case never matters: the text in upper case reads the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Errors.h"
#include "FuzzSupport.h"
#include "formats/LEC_GOB.h"
#include "formats/LevelFile.h"

namespace {

using namespace texmend;

// The outcome of one read: the names, or the message it was refused with.
struct Outcome {
    std::optional<std::vector<std::vector<std::string>>> names;
    std::string error;

    bool operator==(const Outcome&) const = default;
};

template <typename Read>
Outcome Try(Read read)
{
    try {
        return {read(), {}};
    } catch (const FormatError& e) {
        return {std::nullopt, e.what()};
    }
}

size_t LineCount(std::string_view text)
{
    return std::max<size_t>(1, size_t(std::count(text.begin(), text.end(), '\n')) + 1);
}

void CheckRefusal(const Outcome& outcome, const std::string& file, std::string_view text)
{
    const std::string prefix = file + ", line ";
    FUZZ_CHECK(outcome.error.rfind(prefix, 0) == 0, outcome.error);
    const size_t line = std::stoul(outcome.error.substr(prefix.size()));
    FUZZ_CHECK(line >= 1 && line <= LineCount(text), outcome.error);
}

// A name as the readers hand it on: one word of the game's lower-cased text.
void CheckName(const std::string& name, size_t longest, std::string_view separators)
{
    FUZZ_CHECK(!name.empty());
    FUZZ_CHECK(name.size() <= longest, name);
    FUZZ_CHECK(name.find_first_of(separators) == std::string::npos, name);
    FUZZ_CHECK(name.find_first_of("\n#") == std::string::npos, name);
    FUZZ_CHECK(std::none_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; }), name);
}

void CheckEntries(const std::vector<std::string>& entries)
{
    for (const std::string& entry : entries)
        FUZZ_CHECK(entry.size() < kGobNameSize, entry);
}

std::vector<std::vector<std::string>> Level(std::string_view text)
{
    LevelResources level = ReadLevelFile(text, "fuzz.jkl");
    return {level.colormaps, level.materials, level.models, level.sprites};
}

std::vector<std::vector<std::string>> Model(std::string_view text)
{
    return {ReadModelMaterials(text, "fuzz.3do")};
}

std::vector<std::vector<std::string>> Sprite(std::string_view text)
{
    return {{ReadSpriteMaterial(text, "fuzz.spr")}};
}

template <typename Read>
Outcome CheckReader(const std::string& file, std::string_view text, std::string_view upper, Read read)
{
    const Outcome outcome = Try([&] { return read(text); });
    FUZZ_CHECK(Try([&] { return read(upper); }) == outcome, file + ": upper case reads differently");
    if (!outcome.names)
        CheckRefusal(outcome, file, text);
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }

    const Outcome level = CheckReader("fuzz.jkl", text, upper, Level);
    if (level.names) {
        const auto& lists = *level.names;
        FUZZ_CHECK(!lists[0].empty(), "a level read without colormap 0");
        for (size_t list = 0; list < lists.size(); ++list) {
            for (const std::string& name : lists[list]) {
                CheckName(name, kMaxLevelResourceName, list == 0 ? " \t\r\v\f" : " \t\r,");
                // Colormaps keep their places; every other name is listed once.
                if (list != 0)
                    FUZZ_CHECK(std::count(lists[list].begin(), lists[list].end(), name) == 1, name);
            }
        }
        for (const std::string& name : lists[0])
            CheckEntries({ColormapEntryName(name)});
        for (const std::string& name : lists[1])
            CheckEntries(MaterialEntryNames(name));
        for (const std::string& name : lists[2])
            CheckEntries({ModelEntryName(name)});
        for (const std::string& name : lists[3])
            CheckEntries({SpriteEntryName(name)});
    }

    const Outcome model = CheckReader("fuzz.3do", text, upper, Model);
    if (model.names) {
        for (const std::string& name : model.names->front())
            CheckName(name, kMaxLevelResourceName, " \t\r\v\f");
    }

    const Outcome sprite = CheckReader("fuzz.spr", text, upper, Sprite);
    if (sprite.names)
        CheckName(sprite.names->front().front(), 31, " \t\r,");
    return 0;
}
