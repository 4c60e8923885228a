#pragma once
// Small helpers both windows use: text in the API's UTF-16, the screen's dpi
// and scaling from the forms' 96 dpi, the forms' fonts and our pictures.
#include <string>

#include <windows.h>

namespace texmend::win32 {

// UTF-8 to UTF-16; invalid bytes become U+FFFD rather than failing.
std::wstring Wide(const std::string& text);
std::string Narrow(const std::wstring& text);

// The dpi a window is shown at (the system's when the window's own is not
// known to this Windows).
UINT WindowDpi(HWND window);
inline int Scale(int pixels96, UINT dpi)
{
    return MulDiv(pixels96, static_cast<int>(dpi), 96);
}

// "MS Sans Serif" (or another face) at a point size, or at a character
// height in pixels at 96 dpi, both scaled to `dpi`.
HFONT CreatePointFont(const char* face, int points, UINT dpi);
HFONT CreatePixelFont(const char* face, int pixels96, UINT dpi);

// One of texmend.rc's icons at a size given at 96 dpi.
HICON LoadPicture(int id, int size96, UINT dpi);

// The width and height `text` takes in `font`, single line, "&" accelerators
// drawn as underlines.
SIZE TextExtent(HWND window, HFONT font, const std::wstring& text);

}  // namespace texmend::win32
