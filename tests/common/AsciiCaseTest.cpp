#include <gtest/gtest.h>

#include "common/AsciiCase.h"

namespace texmend {
namespace {

// Only A-Z fold: the bytes one bit away from a letter ('@', '[', '`', '{')
// and every byte of UTF-8 or a code page stay as they are.
TEST(AsciiCase, FoldsOnlyTheAsciiLetters)
{
    struct Case {
        std::string_view a, b;
        bool equal;
    };
    const Case cases[] = {
        {"RES2.GOB", "res2.gob", true},
        {"Mat\\DFLT.MAT", "mat\\dflt.mat", true},
        {"", "", true},
        {"a", "", false},
        {"abc", "abd", false},
        {"@", "`", false},
        {"[", "{", false},
        {"Z", "z", true},
        {"\xC9", "\xE9", false},                            // É and é in Windows-1252
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\xA9", false},  // "Été" and "éTé" in UTF-8
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AsciiIEquals(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(AsciiIEquals(c.b, c.a), c.equal) << c.b << " / " << c.a;
    }
    EXPECT_EQ(AsciiLowerCopy("AbZ@[\xC9"), "abz@[\xC9");
}

TEST(AsciiCase, PrefixAndContains)
{
    EXPECT_TRUE(AsciiIStartsWith("SOFTWARE\\LucasArts", "software\\"));
    EXPECT_FALSE(AsciiIStartsWith("soft", "software\\"));
    EXPECT_TRUE(AsciiIContains("Star Wars Jedi Knight: Dark Forces II", "JEDI KNIGHT"));
    EXPECT_FALSE(AsciiIContains("Jedi Knight", "Jedi Knights"));
    EXPECT_TRUE(AsciiIContains("anything", ""));
}

}  // namespace
}  // namespace texmend
