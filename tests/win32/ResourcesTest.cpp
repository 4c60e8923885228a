// What texmend.rc gives the program (this test program links the same
// resources): comctl32 version 6 through the manifest, the version
// resource, and the pictures the windows load.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "win32/ResourceIds.h"

namespace texmend::win32::test {
namespace {

// Returns a lower-cased copy so the module path can be searched without caring how its folder name
// is capitalised.
std::wstring Lower(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

TEST(ResourcesTest, TheManifestBringsCommonControls6)
{
    // Wine's copy reports version 5.81 like the old one: tell them apart by
    // where they were loaded from.
    HMODULE comctl = GetModuleHandleW(L"comctl32.dll");
    ASSERT_NE(comctl, nullptr);
    // Zeroed so that, if GetModuleFileNameW fails, the path is empty and the search below simply
    // finds nothing.
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(comctl, path, MAX_PATH);
    // The common controls 6 side-by-side folder name carries this token, while a comctl32 loaded
    // from the system folder does not.
    EXPECT_NE(Lower(path).find(L"microsoft.windows.common-controls_6595b64144ccf1df_6."), std::wstring::npos)
        << "loaded from " << std::string(path, path + wcslen(path));
}

TEST(ResourcesTest, VersionResourceNamesTheProgramAndItsVersion)
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // A size of 0 means the executable has no version resource, so the test stops here.
    const DWORD size = GetFileVersionInfoSizeW(self, nullptr);
    ASSERT_GT(size, 0u);
    std::vector<unsigned char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(self, 0, size, info.data()));
    auto text = [&](const wchar_t* name) {
        wchar_t* value = nullptr;
        UINT length = 0;
        // Block 040904B0 is language 0x0409 (US English) with code page 0x04B0 (1200, UTF-16), so
        // the resource must use exactly that pair.
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        // A missing entry becomes an empty string, so the expectation reports a mismatch instead
        // of reading through a null pointer.
        if (!VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) || !value)
            return std::wstring();
        return std::wstring(value);
    };
    EXPECT_EQ(text(L"ProductName"), L"Texmend");
    EXPECT_EQ(text(L"ProductVersion"), TEXMEND_TEST_VERSION);
    EXPECT_EQ(text(L"OriginalFilename"), L"texmend.exe");
}

TEST(ResourcesTest, EveryPictureLoadsAtItsSizes)
{
    const struct {
        int id;
        int size;
    } pictures[] = {{IDI_TEXMEND, 16},    {IDI_TEXMEND, 32}, {IDI_TEXMEND, 48}, {IDI_HELPFORM, 16}, {IDI_HELPFORM, 32},
                    {IDI_HELPBUTTON, 15}, {IDI_OK, 16},      {IDI_CANCEL, 16},  {IDI_RETRY, 16}};
    for (const auto& picture : pictures) {
        SCOPED_TRACE(testing::Message() << "icon " << picture.id << " at " << picture.size);
        // Asking for an explicit width and height loads the icon at that size, for example 48 by
        // 48 for the largest IDI_TEXMEND.
        HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(picture.id), IMAGE_ICON,
                                                   picture.size, picture.size, 0));
        ASSERT_NE(icon, nullptr);
        ICONINFO iconInfo{};
        // GetIconInfo hands back its own colour and mask bitmaps, which the loop deletes once the
        // width is read.
        ASSERT_TRUE(GetIconInfo(icon, &iconInfo));
        BITMAP colour{};
        // A monochrome icon has no colour bitmap, so GetObjectW fails, the width stays 0 and the
        // expectation fails.
        GetObjectW(iconInfo.hbmColor, sizeof(colour), &colour);
        EXPECT_EQ(colour.bmWidth, picture.size);
        DeleteObject(iconInfo.hbmColor);
        DeleteObject(iconInfo.hbmMask);
        // The icon was loaded without LR_SHARED, so the test owns it and must destroy it.
        DestroyIcon(icon);
    }
}

}  // namespace
}  // namespace texmend::win32::test
