// texmend-drive: presses Enter in a running texmend.exe as a player would,
// waits for the run to finish, then closes the window. The Windows lane runs
// it beside the program unpacked from the download. Exit code 0 when the
// finished caption was seen, 1 otherwise.
// texmend-drive --protected-folder: presses Enter in a texmend.exe whose
// game folder refuses it, under Wine: the message naming the folder comes,
// never the question whether to start again as administrator (the copy
// started would be refused alike). Answers OK, sees the window stay open
// and no second texmend.exe start, and closes it. Exit code 0 when all of
// that happened.
#include <windows.h>

#include <cstdio>
#include <iterator>
#include <string>

namespace {

constexpr wchar_t kFinished[] = L"Finished converting ";

std::wstring TextOf(HWND window)
{
    wchar_t text[256] = {};
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, &ignored);
    return text;
}

BOOL CALLBACK FindFinished(HWND child, LPARAM found)
{
    if (TextOf(child).compare(0, std::size(kFinished) - 1, kFinished) == 0) {
        *reinterpret_cast<HWND*>(found) = child;
        return FALSE;
    }
    return TRUE;
}

HWND WaitFor(const auto& find, DWORD milliseconds)
{
    for (DWORD waited = 0; waited < milliseconds; waited += 50) {
        if (HWND window = find())
            return window;
        Sleep(50);
    }
    return nullptr;
}

// A main window of texmend.exe, shown or not yet; of a process other than
// `other` when it is given.
HWND FindMain(DWORD other = 0)
{
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, L"TexmendMainForm", L"Texmend")) != nullptr) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process != other)
            return window;
    }
    return nullptr;
}

BOOL CALLBACK FindQuestion(HWND window, LPARAM found)
{
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (std::wstring(name) == L"#32770" && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

std::wstring TextsIn(HWND box)
{
    std::wstring texts;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        texts += TextOf(child) + L"\n";
    return texts;
}

int ProtectedFolder(HWND main, HWND focus)
{
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(main, &process);
    PostMessageW(focus, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(focus, WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC0000001u));
    HWND box = WaitFor(
        [&] {
            HWND found = nullptr;
            EnumThreadWindows(thread, FindQuestion, reinterpret_cast<LPARAM>(&found));
            return found;
        },
        60'000);
    if (!box) {
        std::fprintf(stderr, "texmend-drive: no question after Enter\n");
        return 1;
    }
    const std::wstring texts = TextsIn(box);
    if (texts.find(L"Texmend may not change the game's files in this folder") == std::wstring::npos ||
        texts.find(L"administrator") != std::wstring::npos) {
        std::fprintf(stderr, "texmend-drive: another box: %ls\n", texts.c_str());
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        PostMessageW(main, WM_CLOSE, 0, 0);
        return 1;
    }
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    Sleep(2000);
    if (!IsWindow(main)) {
        std::fprintf(stderr, "texmend-drive: the window closed after the message\n");
        return 1;
    }
    if (HWND second = FindMain(process); second != nullptr && second != main) {
        std::fprintf(stderr, "texmend-drive: a second texmend.exe started\n");
        PostMessageW(second, WM_CLOSE, 0, 0);
        PostMessageW(main, WM_CLOSE, 0, 0);
        return 1;
    }
    std::printf("the message named the folder; the window stayed open\n");
    PostMessageW(main, WM_CLOSE, 0, 0);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const bool protectedFolder = argc > 1 && std::wstring(argv[1]) == L"--protected-folder";
    HWND main = WaitFor([] { return FindWindowW(L"TexmendMainForm", L"Texmend"); }, 30'000);
    if (!main || !WaitFor([&] { return IsWindowVisible(main) ? main : nullptr; }, 10'000)) {
        std::fprintf(stderr, "texmend-drive: the main window did not appear\n");
        return 1;
    }
    GUITHREADINFO thread{};
    thread.cbSize = sizeof(thread);
    HWND focus = nullptr;
    WaitFor(
        [&] {
            focus = GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &thread) ? thread.hwndFocus : nullptr;
            return focus;
        },
        10'000);
    if (!focus) {
        std::fprintf(stderr, "texmend-drive: nothing in the window has the keyboard focus\n");
        return 1;
    }
    if (protectedFolder)
        return ProtectedFolder(main, focus);
    PostMessageW(focus, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(focus, WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC0000001u));
    HWND finished = WaitFor(
        [&] {
            HWND found = nullptr;
            EnumChildWindows(main, FindFinished, reinterpret_cast<LPARAM>(&found));
            return found;
        },
        120'000);
    if (!finished) {
        std::fprintf(stderr, "texmend-drive: no finished caption after Enter\n");
        PostMessageW(main, WM_CLOSE, 0, 0);
        return 1;
    }
    std::printf("%ls\n", TextOf(finished).c_str());
    PostMessageW(main, WM_CLOSE, 0, 0);
    return 0;
}
