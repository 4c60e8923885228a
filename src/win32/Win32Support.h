#pragma once
// Small helpers the windows share: text in the API's UTF-16, the screen's dpi
// and scaling from the forms' 96 dpi, the forms' fonts and our pictures, a
// control's place in its form's table, window classes and the object a
// window belongs to, and how a window that is hidden between showings ends.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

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

// A control's place in its form's table (FormWindow): the forms' control
// enumerations count the table's rows from 0.
template <typename Control>
constexpr std::size_t Index(Control control)
{
    static_assert(std::is_enum_v<Control>, "Index() takes a form's control enumeration");
    return static_cast<std::size_t>(control);
}

// Registers a window class with the arrow cursor and `background`;
// registering a class again fails harmlessly.
void RegisterWindowClass(const wchar_t* name, WNDPROC procedure, HBRUSH background);

// The object a window belongs to: CreateWindowExW's last argument, kept in the
// window's user data from WM_NCCREATE on; null for the messages before it.
template <typename Owner>
Owner* WindowOwner(HWND window, UINT message, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* owner = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
        return owner;
    }
    return reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// A window procedure's whole work for a window that belongs to an object: the
// object learns its handle (`window` member) at WM_NCCREATE and answers every
// message from then on through `handler`; messages before it get the default.
template <typename Owner>
LRESULT RouteToOwner(HWND window, UINT message, WPARAM wParam, LPARAM lParam, HWND Owner::*handle,
                     LRESULT (Owner::*handler)(UINT, WPARAM, LPARAM))
{
    Owner* owner = WindowOwner<Owner>(window, message, lParam);
    if (!owner)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCCREATE)
        owner->*handle = window;
    return (owner->*handler)(message, wParam, lParam);
}

// For a window shown by a message loop of its own while `showing`, and
// hidden, not destroyed, between showings: the title bar's close (WM_CLOSE)
// calls `close`, which ends the loop, and when the window is destroyed with
// the window that owns it (WM_NCDESTROY) it forgets its handle. Returns the
// answer to `message` when it is one of the two, nothing otherwise.
std::optional<LRESULT> HandleCloseAndDestroy(HWND& window, bool& showing, const std::function<void()>& close,
                                             UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace texmend::win32
