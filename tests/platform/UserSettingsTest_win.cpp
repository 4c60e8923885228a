// Values in the real registry under HKEY_CURRENT_USER. Each test works on
// a key of its own and removes it; they run only in the throwaway Wine prefix
// of scripts/test-windows (TEXMEND_TEST_REGISTRY=1), never in a real user's
// registry.
#include "platform/UserSettings.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace texmend {
namespace {

// Each test works on its own key, Software\Texmend Tests\<test name>-<process id>. The key is
// deleted before the test, in case an earlier run left it, and deleted again afterwards.
class UserSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without TEXMEND_TEST_REGISTRY=1 the test is skipped. wideKey then stays empty, so
        // TearDown deletes nothing.
        const char* allowed = std::getenv("TEXMEND_TEST_REGISTRY");
        if (allowed == nullptr || std::string(allowed) != "1")
            GTEST_SKIP() << "writes to HKEY_CURRENT_USER: only in scripts/test-windows' throwaway prefix";
        key = std::string(R"(Software\Texmend Tests\)") +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
              std::to_string(GetCurrentProcessId());
        // Widening each char on its own is enough only while the key stays ASCII, as the fixed
        // prefix, test names and process id are.
        wideKey.assign(key.begin(), key.end());
        RegDeleteTreeW(HKEY_CURRENT_USER, wideKey.c_str());
    }
    void TearDown() override
    {
        if (!wideKey.empty())
            RegDeleteTreeW(HKEY_CURRENT_USER, wideKey.c_str());
    }

public:  // used by the table of cases below
    // Opens with KEY_READ and never creates, so checking for the key cannot itself make it exist.
    bool KeyExists() const
    {
        HKEY handle = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, wideKey.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
            return false;
        RegCloseKey(handle);
        return true;
    }
    void Set(const wchar_t* name, DWORD type, const void* data, DWORD bytes) const
    {
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, wideKey.c_str(), name, type, data, bytes), ERROR_SUCCESS);
    }
    // The byte count includes the terminating NUL, e.g. L"yes" is stored as 8 bytes.
    void SetString(const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ) const
    {
        Set(name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    void SetDword(const wchar_t* name, DWORD value) const { Set(name, REG_DWORD, &value, sizeof(value)); }
    // RRF_NOEXPAND lets a REG_EXPAND_SZ report its own type, and the null data and size ask only
    // for the type. A missing value fails the expectation and returns REG_NONE.
    DWORD TypeOf(const wchar_t* name) const
    {
        DWORD type = REG_NONE;
        EXPECT_EQ(
            RegGetValueW(HKEY_CURRENT_USER, wideKey.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr, nullptr),
            ERROR_SUCCESS)
            << "value missing";
        return type;
    }

    std::string key;
    std::wstring wideKey;
};

TEST_F(UserSettingsTest, MissingKeyGivesNothingAndIsNotCreated)
{
    EXPECT_FALSE(ReadUserString(key, "Text"));
    EXPECT_FALSE(ReadUserNumber(key, "Number"));
    EXPECT_FALSE(KeyExists()) << "reading must not create the key";
}

TEST_F(UserSettingsTest, WrittenValuesHaveTheirTypesAndReadBack)
{
    // Text is stored as given, outside ASCII included.
    const std::string text = "abc \xC3\xA9";
    // 0xFFFFFFFF checks that the top of the unsigned 32-bit range reads back unchanged.
    const UserValue values[] = {{"Text", text}, {"Zero", std::uint32_t{0}}, {"Large", std::uint32_t{0xFFFFFFFFu}}};
    ASSERT_TRUE(WriteUserValues(key, values));
    EXPECT_EQ(TypeOf(L"Text"), static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(TypeOf(L"Zero"), static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(TypeOf(L"Large"), static_cast<DWORD>(REG_DWORD));

    EXPECT_EQ(ReadUserString(key, "Text"), text);
    EXPECT_EQ(ReadUserNumber(key, "Zero"), 0u);
    EXPECT_EQ(ReadUserNumber(key, "Large"), 0xFFFFFFFFu);
    EXPECT_FALSE(ReadUserNumber(key, "Text")) << "a string is not a number";
    EXPECT_FALSE(ReadUserString(key, "Zero")) << "a number is not a string";
}

TEST_F(UserSettingsTest, ValuesAsOtherProgramsMayHaveLeftThem)
{
    struct Case {
        const char* what;
        void (*store)(const UserSettingsTest&);
        std::optional<std::string> text;
        std::optional<std::uint32_t> number;
    };
    // Each case stores raw values through Set, bypassing WriteUserValues, and lists what the two
    // reads must return, where nullopt means nothing.
    const Case cases[] = {
        {"values of the wrong type are ignored",
         [](const UserSettingsTest& t) {
             t.SetDword(L"Text", 3);
             // The array holds 1 followed by seven zero bytes, stored as REG_QWORD, while Text
             // gets a DWORD. Neither is the type its reader accepts.
             const unsigned char eight[8] = {1};
             t.Set(L"Number", REG_QWORD, eight, sizeof(eight));
         },
         std::nullopt, std::nullopt},
        {"a number of the wrong size is ignored",
         [](const UserSettingsTest& t) {
             // Two bytes tagged REG_DWORD: the reader is expected to reject them rather than read
             // four.
             const unsigned char two[2] = {1, 0};
             t.Set(L"Number", REG_DWORD, two, sizeof(two));
         },
         std::nullopt, std::nullopt},
        {"a string is read up to its first NUL",
         [](const UserSettingsTest& t) {
             // sizeof covers the whole array, so the stored data is 2.5, a NUL, junk and a final
             // NUL.
             const wchar_t text[] = L"2.5\0junk";
             t.Set(L"Text", REG_SZ, text, sizeof(text));
         },
         "2.5", std::nullopt},
        {"an expandable string is taken without expansion",
         [](const UserSettingsTest& t) { t.SetString(L"Text", L"%TEMP%", REG_EXPAND_SZ); }, "%TEMP%", std::nullopt},
        {"an empty string is a value", [](const UserSettingsTest& t) { t.SetString(L"Text", L""); }, "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Deleting the key keeps one case's values out of the next. RegSetKeyValueW creates the
        // key again when the case stores a value.
        RegDeleteTreeW(HKEY_CURRENT_USER, wideKey.c_str());
        c.store(*this);
        EXPECT_EQ(ReadUserString(key, "Text"), c.text);
        EXPECT_EQ(ReadUserNumber(key, "Number"), c.number);
    }
}

TEST_F(UserSettingsTest, WritingReplacesValuesOfTheWrongType)
{
    // Number starts out as REG_SZ, so a successful write must change its stored type to REG_DWORD.
    SetString(L"Number", L"yes");
    const UserValue values[] = {{"Number", std::uint32_t{1}}};
    ASSERT_TRUE(WriteUserValues(key, values));
    EXPECT_EQ(TypeOf(L"Number"), static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(ReadUserNumber(key, "Number"), 1u);
}

// A value that cannot be written is a false result, never an exception, and
// the others are written all the same.
TEST_F(UserSettingsTest, AValueThatCannotBeWrittenIsReportedAndTheOthersWritten)
{
    // The \xFF byte is not valid UTF-8, so the middle name cannot be converted.
    const UserValue values[] = {{"Before", std::uint32_t{1}}, {"Bad \xFF name", std::uint32_t{2}}, {"After", "x"}};
    EXPECT_FALSE(WriteUserValues(key, values));
    EXPECT_EQ(ReadUserNumber(key, "Before"), 1u);
    EXPECT_EQ(ReadUserString(key, "After"), "x");
    EXPECT_FALSE(WriteUserValues("Software\\Bad \xFF key", values)) << "a key that cannot be named";
}

}  // namespace
}  // namespace texmend
