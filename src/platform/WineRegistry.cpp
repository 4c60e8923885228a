#include "platform/WineRegistry.h"

#include "common/AsciiCase.h"
#include "common/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>

namespace texmend {

namespace {

using Status = RegistryString::Status;

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

unsigned HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    return static_cast<unsigned>(c - 'A' + 10);
}

// UTF-16 code units to UTF-8, stopping at the first NUL as the registry's
// readers do. Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(const std::u16string& units)
{
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t unit = units[i];
        if (unit == 0)
            break;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            unit = 0xFFFD;
        }
        AppendUtf8(out, unit);
    }
    return out;
}

// Wine writes characters above 127 as \x escapes, but a hand-edited file may
// hold raw UTF-8; a byte that starts no valid sequence stands for itself.
size_t DecodeRawUtf8(std::string_view text, size_t at, std::u16string& out)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    uint32_t codePoint = length == 4 ? lead & 0x07u : length == 3 ? lead & 0x0Fu : lead & 0x1Fu;
    bool valid = length > 1 && at + length <= text.size();
    for (size_t i = 1; valid && i < length; ++i) {
        valid = (byte(at + i) & 0xC0) == 0x80;
        codePoint = (codePoint << 6) | (byte(at + i) & 0x3Fu);
    }
    if (!valid || codePoint > 0x10FFFF) {
        out += static_cast<char16_t>(lead);
        return 1;
    }
    if (codePoint >= 0x10000) {
        out += static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
    } else {
        out += static_cast<char16_t>(codePoint);
    }
    return length;
}

// Undoes Wine's string escapes (\\, \", \n and the other C letters, \x with
// up to four hex digits, octal with up to three digits) from `at` up to the
// unescaped `end` character. Returns the position after `end`, or nothing
// when the string is not closed.
std::optional<size_t> ParseEscaped(std::string_view text, size_t at, char end, std::u16string& out)
{
    while (at < text.size() && text[at] != end) {
        if (text[at] != '\\') {
            at += DecodeRawUtf8(text, at, out);
            continue;
        }
        if (++at == text.size())
            return std::nullopt;
        const char c = text[at];
        switch (c) {
        case 'a':
            out += u'\a';
            ++at;
            break;
        case 'b':
            out += u'\b';
            ++at;
            break;
        case 'e':
            out += u'\x1b';
            ++at;
            break;
        case 'f':
            out += u'\f';
            ++at;
            break;
        case 'n':
            out += u'\n';
            ++at;
            break;
        case 'r':
            out += u'\r';
            ++at;
            break;
        case 't':
            out += u'\t';
            ++at;
            break;
        case 'v':
            out += u'\v';
            ++at;
            break;
        case 'x': {
            ++at;
            if (at == text.size() || !IsHexDigit(text[at])) {
                out += u'x';
                break;
            }
            unsigned value = 0;
            for (int digits = 0; digits < 4 && at < text.size() && IsHexDigit(text[at]); ++digits)
                value = value * 16 + HexValue(text[at++]);
            out += static_cast<char16_t>(value);
            break;
        }
        default:
            if (c >= '0' && c <= '7') {
                unsigned value = 0;
                for (int digits = 0; digits < 3 && at < text.size() && text[at] >= '0' && text[at] <= '7'; ++digits)
                    value = value * 8 + static_cast<unsigned>(text[at++] - '0');
                out += static_cast<char16_t>(value);
            } else {
                out += static_cast<char16_t>(static_cast<unsigned char>(c));
                ++at;
            }
            break;
        }
    }
    if (at == text.size())
        return std::nullopt;
    return at + 1;
}

size_t SkipSpaces(std::string_view text, size_t at)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    return at;
}

bool StartsWith(std::string_view text, size_t at, std::string_view start)
{
    return text.substr(at, start.size()) == start;
}

std::string TrimLineEnd(std::string line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return line;
}

// "hex(1):" and "hex(2):" hold a string as UTF-16LE bytes (Wine writes them so
// when the data is not a clean NUL-terminated string). Lines ending in a
// backslash go on in the next line.
RegistryString ParseHexString(std::istream& registry, std::string line, size_t at)
{
    std::vector<uint8_t> bytes;
    for (;;) {
        at = SkipSpaces(line, at);
        while (at + 1 < line.size() && IsHexDigit(line[at]) && IsHexDigit(line[at + 1])) {
            bytes.push_back(static_cast<uint8_t>(HexValue(line[at]) * 16 + HexValue(line[at + 1])));
            at += 2;
            if (at < line.size() && line[at] == ',')
                ++at;
        }
        at = SkipSpaces(line, at);
        if (at < line.size() && line[at] == '\\' && std::getline(registry, line)) {
            line = TrimLineEnd(std::move(line));
            at = 0;
            continue;
        }
        break;
    }
    std::u16string units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        units += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    return {Status::Found, Utf16ToUtf8(units)};
}

// The data after `"name"=`: a string, or some other type.
RegistryString ParseData(std::istream& registry, const std::string& line, size_t at)
{
    for (const std::string_view tag : {"\"", "str:\"", "str(2):\""}) {
        if (StartsWith(line, at, tag)) {
            std::u16string units;
            if (!ParseEscaped(line, at + tag.size(), '"', units))
                return {Status::WrongType, {}};
            return {Status::Found, Utf16ToUtf8(units)};
        }
    }
    for (const std::string_view tag : {"hex(1):", "hex(2):"})
        if (StartsWith(line, at, tag))
            return ParseHexString(registry, line, at + tag.size());
    return {Status::WrongType, {}};
}

bool IsAsciiLetter(unsigned char c)
{
    return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}

// Whether `text` holds `part` (lower case) ignoring ASCII case. Sixteen
// starting positions at a time are tested on the part's first and last
// bytes; only where both match is the rest compared.
bool ContainsFolded(std::string_view text, std::string_view part)
{
    const size_t length = part.size();
    if (length == 0)
        return true;
    if (text.size() < length)
        return false;
    const size_t starts = text.size() - length + 1;
    const auto first = static_cast<unsigned char>(part.front());
    const auto last = static_cast<unsigned char>(part.back());
    // Setting bit 5 folds letters to lower case; other bytes compare as they are.
    const unsigned char firstFold = IsAsciiLetter(first) ? 0x20 : 0;
    const unsigned char lastFold = IsAsciiLetter(last) ? 0x20 : 0;
    const auto matchesAt = [&](size_t at) { return AsciiIEquals(text.substr(at + 1, length - 1), part.substr(1)); };

    typedef unsigned char Bytes __attribute__((vector_size(16)));
    size_t at = 0;
    for (; at + 16 <= starts; at += 16) {
        Bytes head;
        Bytes tail;
        std::memcpy(&head, text.data() + at, 16);
        std::memcpy(&tail, text.data() + at + length - 1, 16);
        const auto hits = ((head | firstFold) == first) & ((tail | lastFold) == last);
        uint64_t halves[2];
        std::memcpy(halves, &hits, 16);
        if ((halves[0] | halves[1]) == 0)
            continue;
        for (size_t lane = 0; lane < 16; ++lane)
            if (hits[lane] != 0 && matchesAt(at + lane))
                return true;
    }
    for (; at < starts; ++at)
        if (AsciiLower(text[at]) == static_cast<char>(first) && matchesAt(at))
            return true;
    return false;
}

// Wine writes a key name's printable ASCII as it is, and escapes backslashes,
// the closing bracket and everything else.
bool WrittenAsIs(std::string_view part)
{
    return std::all_of(part.begin(), part.end(), [](char c) { return c >= ' ' && c <= '~' && c != ']'; });
}

}  // namespace

bool MayHoldAnyKey(std::string_view registryText, const std::vector<std::string>& keys)
{
    std::vector<std::string> parts;
    for (const std::string& key : keys) {
        std::string_view longest;
        for (size_t start = 0; start <= key.size();) {
            const size_t end = std::min(key.find('\\', start), key.size());
            const std::string_view part = std::string_view(key).substr(start, end - start);
            if (part.size() > longest.size() && WrittenAsIs(part))
                longest = part;
            start = end + 1;
        }
        if (longest.empty())
            return true;  // nothing to search for: only reading the file tells
        parts.push_back(AsciiLowerCopy(longest));
    }
    // A part that holds another is found only where the other is.
    std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
    std::vector<std::string> needed;
    for (const std::string& part : parts)
        if (std::none_of(needed.begin(), needed.end(),
                         [&](const std::string& shorter) { return part.find(shorter) != std::string::npos; }))
            needed.push_back(part);
    return std::any_of(needed.begin(), needed.end(),
                       [&](const std::string& part) { return ContainsFolded(registryText, part); });
}

namespace {

// Calls `section(name)` for each key of the file, which answers where its
// values go (nullptr: nowhere), and `value(into, name, data)` for each value there.
template <typename Section, typename Value>
void ReadWineRegistry(std::istream& registry, Section section, Value value)
{
    std::string line;
    if (!std::getline(registry, line) || TrimLineEnd(line) != "WINE REGISTRY Version 2")
        return;
    std::vector<RegistryString>* into = nullptr;
    while (std::getline(registry, line)) {
        line = TrimLineEnd(std::move(line));
        const size_t at = SkipSpaces(line, 0);
        if (at == line.size())
            continue;
        if (line[at] == '[') {
            into = nullptr;
            std::u16string units;
            if (ParseEscaped(line, at + 1, ']', units))
                into = section(Utf16ToUtf8(units));
            continue;
        }
        if (into == nullptr || line[at] != '"')
            continue;
        std::u16string units;
        const std::optional<size_t> afterName = ParseEscaped(line, at + 1, '"', units);
        if (!afterName)
            continue;
        const size_t equals = SkipSpaces(line, *afterName);
        if (equals == line.size() || line[equals] != '=')
            continue;
        value(*into, Utf16ToUtf8(units), [&] { return ParseData(registry, line, SkipSpaces(line, equals + 1)); });
    }
}

// Sets the result of the value named `name` among `names` to what `data()` reads.
template <typename Data>
void SetNamedValue(std::vector<RegistryString>& results, const std::vector<std::string>& names, const std::string& name,
                   Data data)
{
    for (size_t i = 0; i < names.size(); ++i) {
        if (AsciiIEquals(name, names[i])) {
            // A key written twice takes its later value, as Wine loads it.
            results[i] = data();
            return;
        }
    }
}

}  // namespace

std::vector<RegistryString> ReadWineRegistryStrings(std::istream& registry, const std::vector<std::string>& keys,
                                                    const std::string& valueName)
{
    std::vector<RegistryString> results(keys.size());
    // One result per key; a key's value goes through a one-value list.
    std::vector<std::vector<RegistryString>> values(keys.size(), std::vector<RegistryString>(1));
    const std::vector<std::string> names{valueName};
    ReadWineRegistry(
        registry,
        [&](const std::string& name) -> std::vector<RegistryString>* {
            for (size_t i = 0; i < keys.size(); ++i) {
                if (AsciiIEquals(name, keys[i])) {
                    if (values[i][0].status == Status::KeyMissing)
                        values[i][0].status = Status::ValueMissing;
                    return &values[i];
                }
            }
            return nullptr;
        },
        [&](std::vector<RegistryString>& into, const std::string& name, auto data) {
            SetNamedValue(into, names, name, data);
        });
    for (size_t i = 0; i < keys.size(); ++i)
        results[i] = values[i][0];
    return results;
}

std::vector<RegistrySubkey> ReadWineRegistrySubkeys(std::istream& registry, const std::string& parentKey,
                                                    const std::vector<std::string>& valueNames)
{
    std::vector<RegistrySubkey> subkeys;
    const std::string start = parentKey + "\\";
    ReadWineRegistry(
        registry,
        [&](const std::string& name) -> std::vector<RegistryString>* {
            if (!AsciiIStartsWith(name, start) || name.size() == start.size() ||
                name.find('\\', start.size()) != std::string::npos)
                return nullptr;
            const std::string child = name.substr(start.size());
            for (RegistrySubkey& subkey : subkeys)
                if (AsciiIEquals(subkey.name, child))
                    return &subkey.values;
            std::vector<RegistryString> missing(valueNames.size());
            for (RegistryString& value : missing)
                value.status = Status::ValueMissing;
            subkeys.push_back({child, missing});
            return &subkeys.back().values;
        },
        [&](std::vector<RegistryString>& into, const std::string& name, auto data) {
            SetNamedValue(into, valueNames, name, data);
        });
    return subkeys;
}

}  // namespace texmend
