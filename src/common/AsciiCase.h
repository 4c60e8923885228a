#pragma once
// Case folding as the game and Windows treat file names and keys: only the
// ASCII letters A-Z fold; every other byte, UTF-8 included, compares as it
// is. Locale-free, unlike std::tolower.
#include <algorithm>
#include <string>
#include <string_view>

namespace texmend {

constexpr char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

inline std::string AsciiLowerCopy(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = AsciiLower(c);
    return out;
}

constexpr bool AsciiIEquals(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}

constexpr bool AsciiIStartsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && AsciiIEquals(text.substr(0, prefix.size()), prefix);
}

// The value of an ASCII hexadecimal digit of either case; -1 for any other byte.
constexpr int AsciiHexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Whether `text` holds `part` anywhere, ignoring ASCII case.
constexpr bool AsciiIContains(std::string_view text, std::string_view part)
{
    const auto same = [](char a, char b) { return AsciiLower(a) == AsciiLower(b); };
    return std::search(text.begin(), text.end(), part.begin(), part.end(), same) != text.end();
}

}  // namespace texmend
