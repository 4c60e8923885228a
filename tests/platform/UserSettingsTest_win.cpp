// The options in the real registry under HKEY_CURRENT_USER. Each test works on
// a key of its own and removes it; they run only in the throwaway Wine prefix
// of scripts/test-windows (TEXMEND_TEST_REGISTRY=1), never in a real user's
// registry.
#include "platform/UserSettings.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace texmend {
namespace {

class UserSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* allowed = std::getenv("TEXMEND_TEST_REGISTRY");
        if (allowed == nullptr || std::string(allowed) != "1")
            GTEST_SKIP() << "writes to HKEY_CURRENT_USER: only in scripts/test-windows' throwaway prefix";
        key = std::string(R"(Software\Texmend Tests\)") +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
              std::to_string(GetCurrentProcessId());
        wideKey.assign(key.begin(), key.end());
        RegDeleteTreeW(HKEY_CURRENT_USER, wideKey.c_str());
    }
    void TearDown() override
    {
        if (!wideKey.empty())
            RegDeleteTreeW(HKEY_CURRENT_USER, wideKey.c_str());
    }

public:  // used by the table of cases below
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
    void SetString(const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ) const
    {
        Set(name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    void SetDword(const wchar_t* name, DWORD value) const { Set(name, REG_DWORD, &value, sizeof(value)); }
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
    const StoredUserSettings stored = ReadUserSettings(key);
    EXPECT_FALSE(stored.blurRadius);
    EXPECT_FALSE(stored.saveBackup);
    EXPECT_FALSE(stored.useSkipList);
    EXPECT_FALSE(KeyExists()) << "loading must not create the key";
}

TEST_F(UserSettingsTest, WrittenValuesHaveTheirTypesAndReadBack)
{
    // The radius is stored as typed, number or not, outside ASCII included.
    const std::string radius = "abc \xC3\xA9";
    ASSERT_TRUE(WriteUserSettings(radius, false, true, key));
    EXPECT_EQ(TypeOf(L"GaussianBlurRadius"), static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(TypeOf(L"SaveBackup"), static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(TypeOf(L"UseSkipList"), static_cast<DWORD>(REG_DWORD));

    const StoredUserSettings stored = ReadUserSettings(key);
    EXPECT_EQ(stored.blurRadius, radius);
    EXPECT_EQ(stored.saveBackup, false);
    EXPECT_EQ(stored.useSkipList, true);

    DWORD value = 7;
    DWORD size = sizeof(value);
    ASSERT_EQ(
        RegGetValueW(HKEY_CURRENT_USER, wideKey.c_str(), L"UseSkipList", RRF_RT_REG_DWORD, nullptr, &value, &size),
        ERROR_SUCCESS);
    EXPECT_EQ(value, 1u) << "a checked box is written as 1";
}

TEST_F(UserSettingsTest, ValuesAsOtherProgramsMayHaveLeftThem)
{
    struct Case {
        const char* what;
        void (*store)(const UserSettingsTest&);
        std::optional<std::string> radius;
        std::optional<bool> saveBackup;
        std::optional<bool> useSkipList;
    };
    const Case cases[] = {
        {"any non-zero number reads as checked",
         [](const UserSettingsTest& t) {
             t.SetDword(L"SaveBackup", 2);
             t.SetDword(L"UseSkipList", 0);
         },
         std::nullopt, true, false},
        {"values of the wrong type are ignored",
         [](const UserSettingsTest& t) {
             t.SetString(L"SaveBackup", L"1");
             t.SetDword(L"GaussianBlurRadius", 3);
             const unsigned char eight[8] = {1};
             t.Set(L"UseSkipList", REG_QWORD, eight, sizeof(eight));
         },
         std::nullopt, std::nullopt, std::nullopt},
        {"a string is read up to its first NUL",
         [](const UserSettingsTest& t) {
             const wchar_t text[] = L"2.5\0junk";
             t.Set(L"GaussianBlurRadius", REG_SZ, text, sizeof(text));
         },
         "2.5", std::nullopt, std::nullopt},
        {"an expandable string is taken without expansion",
         [](const UserSettingsTest& t) { t.SetString(L"GaussianBlurRadius", L"%TEMP%", REG_EXPAND_SZ); }, "%TEMP%",
         std::nullopt, std::nullopt},
        {"an empty string is a value", [](const UserSettingsTest& t) { t.SetString(L"GaussianBlurRadius", L""); }, "",
         std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegDeleteTreeW(HKEY_CURRENT_USER, wideKey.c_str());
        c.store(*this);
        const StoredUserSettings stored = ReadUserSettings(key);
        EXPECT_EQ(stored.blurRadius, c.radius);
        EXPECT_EQ(stored.saveBackup, c.saveBackup);
        EXPECT_EQ(stored.useSkipList, c.useSkipList);
    }
}

TEST_F(UserSettingsTest, SavingReplacesValuesOfTheWrongType)
{
    SetString(L"SaveBackup", L"yes");
    ASSERT_TRUE(WriteUserSettings("1", true, false, key));
    EXPECT_EQ(TypeOf(L"SaveBackup"), static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(ReadUserSettings(key).saveBackup, true);
}

}  // namespace
}  // namespace texmend
