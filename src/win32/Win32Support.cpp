/*
 * Implements the shared window helpers: UTF-8 and UTF-16 conversion, the dpi lookup, fonts and
 * icons sized from 96-dpi measures, text measuring, class registration and the close and destroy
 * answer for windows shown by their own loop. Every size given at 96 dpi goes through Scale, so it
 * doubles at 192 dpi. The only state kept is the cached GetDpiForWindow lookup.
 */
#include "win32/Win32Support.h"

#include "platform/TextEncoding.h"

namespace texmend::win32 {

std::wstring Wide(const std::string& text)
{
    // The first call only counts UTF-16 units; the string is then sized to that count and filled
    // by a second call. A zero count (empty input or a failed conversion) skips the second call
    // and gives an empty string.
    const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(units), L'\0');
    if (units > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), units);
    return wide;
}

std::string Narrow(const std::wstring& text)
{
    return WideToUtf8(text);
}

UINT WindowDpi(HWND window)
{
    // Windows 10 1607 and later know each window's dpi; older ones have one for the system.
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    // Looked up by name at run time, so the program still starts where user32 lacks the export;
    // the static does the lookup once.
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow && window) {
        // A zero answer falls through to the screen's dpi.
        if (const UINT dpi = getDpiForWindow(window))
            return dpi;
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // A screen that reports no dpi counts as 96, at which Scale leaves sizes unchanged.
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

namespace {

HFONT CreateFaceFont(const char* face, int height)
{
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    const std::wstring name = Wide(face);
    lstrcpynW(font.lfFaceName, name.c_str(), LF_FACESIZE);
    return CreateFontIndirectW(&font);
}

}  // namespace

HFONT CreatePointFont(const char* face, int points, UINT dpi)
{
    // A negative height asks for the character height rather than the cell: 8 points at 96 dpi
    // gives -MulDiv(8, 96, 72) = -11 (10.67 rounded).
    return CreateFaceFont(face, -MulDiv(points, static_cast<int>(dpi), 72));
}

HFONT CreatePixelFont(const char* face, int pixels96, UINT dpi)
{
    // For example, 13 pixels at 192 dpi gives a height of -26.
    return CreateFaceFont(face, -Scale(pixels96, dpi));
}

HICON LoadPicture(int id, int size96, UINT dpi)
{
    const int size = Scale(size96, dpi);
    // Taken from the running program's resources at size by size pixels; null when the id is not
    // there.
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0));
}

SIZE TextExtent(HWND window, HFONT font, const std::wstring& text)
{
    HDC dc = GetDC(window);
    // The previous font is put back before the DC is released.
    HGDIOBJ old = SelectObject(dc, font);
    RECT rect{0, 0, 0, 0};
    // DT_CALCRECT measures without drawing: the empty rectangle is grown to fit the text.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_CALCRECT | DT_SINGLELINE | DT_LEFT);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

std::optional<LRESULT> HandleCloseAndDestroy(HWND& window, bool& showing, const std::function<void()>& close,
                                             UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        close();
        return 0;
    }
    if (message == WM_NCDESTROY) {
        // The handle is copied before it is cleared so DefWindowProcW still gets the window being
        // destroyed; clearing it and `showing` keeps the owner from hiding or using a window that
        // is gone.
        HWND destroyed = window;
        window = nullptr;
        showing = false;
        return DefWindowProcW(destroyed, message, wParam, lParam);
    }
    return std::nullopt;
}

void RegisterWindowClass(const wchar_t* name, WNDPROC procedure, HBRUSH background)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);  // fails harmlessly when already registered
}

}  // namespace texmend::win32
