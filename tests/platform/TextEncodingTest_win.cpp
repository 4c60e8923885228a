// UTF-8 paths become UTF-16 at the Windows API and come back unchanged.
#include "platform/PlatformError.h"
#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

namespace texmend {
namespace {

TEST(TextEncoding, ConvertsBothWaysWithoutLoss)
{
    struct Case {
        std::string utf8;
        std::wstring wide;
    };
    // Each case is checked in both directions. The last case's embedded NUL must survive, so
    // conversion has to go by the string's length, not stop at a terminator.
    for (const Case& c : {Case{"", L""}, Case{R"(C:\Games\Jedi Knight)", LR"(C:\Games\Jedi Knight)"},
                          Case{"Myst\xC3\xA8res", L"Myst\u00E8res"},            // two bytes
                          Case{"\xE2\x80\x93 \xE6\x97\xA5", L"\u2013 \u65E5"},  // three bytes
                          Case{"\xF0\x9F\x98\x80", L"\U0001F600"},              // four bytes: a surrogate pair
                          Case{std::string("a\0b", 3), std::wstring(L"a\0b", 3)}}) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Utf8ToWide(c.utf8), c.wide);
        EXPECT_EQ(WideToUtf8(c.wide), c.utf8);
    }
}

TEST(TextEncoding, InvalidUtf8IsRefusedAndUnpairedSurrogatesReplaced)
{
    for (const std::string& bad :
         {std::string("Res2\xFF.gob"), std::string("\xC3"), std::string("\xC0\xAF"), std::string("\xED\xA0\x80")}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Utf8ToWide(bad), PlatformError);
    }
    // A lone high surrogate is expected to become U+FFFD, the bytes EF BF BD, instead of throwing.
    // The literal is split so that "b" is not read as a further hex digit of \xBD.
    EXPECT_EQ(WideToUtf8(std::wstring(L"a") + wchar_t(0xD800) + L"b"),
              "a\xEF\xBF\xBD"
              "b");
}

}  // namespace
}  // namespace texmend
