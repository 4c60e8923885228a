// texmend-drive: presses Enter in a running texmend.exe as a player would,
// waits for the run to finish, then closes the window. The Windows lane runs
// it beside the program unpacked from the download. Exit code 0 when the
// finished caption was seen, 1 otherwise.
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

}  // namespace

int wmain()
{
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
