#include "win32/HelpWindow.h"

#include <shellapi.h>

#include "forms/FormTexts.h"
#include "win32/MessagePump.h"
#include "win32/ResourceIds.h"
#include "win32/Win32Support.h"

namespace texmend::win32 {

using forms::THelpControl;

namespace {

constexpr const wchar_t* kHelpClass = L"TexmendHelpForm";

}  // namespace

THelpWindow::THelpWindow() : Logic(*this)
{
}

THelpWindow::~THelpWindow()
{
    if (Window)
        DestroyWindow(Window);
    for (HICON icon : Icons) {
        if (icon)
            DestroyIcon(icon);
    }
}

void THelpWindow::Create(HWND owner)
{
    Owner = owner;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterWindowClass(kHelpClass, WindowProc, GetSysColorBrush(COLOR_BTNFACE));

    const forms::TFormSpec& spec = forms::HelpFormSpec();
    const DWORD style = TFormWindow::WindowStyle(spec);
    const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    const UINT dpi = WindowDpi(owner);
    const SIZE size = TFormWindow::WindowSize(spec, style, exStyle, dpi);
    const int left = (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2;
    Window = CreateWindowExW(exStyle, kHelpClass, Wide(spec.Caption).c_str(), style, left, top, size.cx, size.cy, owner,
                             nullptr, instance, this);
    Icons[0] = LoadPicture(IDI_HELPFORM, 16, dpi);
    Icons[1] = LoadPicture(IDI_HELPFORM, 32, dpi);
    SendMessageW(Window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(Icons[0]));
    SendMessageW(Window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(Icons[1]));

    Form.Build(Window, spec, forms::HelpFormControls());
    HWND list = Form.Control(Index(THelpControl::ListBox1));
    for (const char* line : forms::kHelpLines)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(line).c_str()));
}

void THelpWindow::ShowModal()
{
    if (Showing)
        return;
    Showing = true;
    EnableWindow(Owner, FALSE);
    ShowWindow(Window, SW_SHOW);
    SetForegroundWindow(Window);
    SetFocus(Form.Control(Index(THelpControl::CloseButton)));
    PumpMessagesWhile([this] { return Showing; });
    EnableWindow(Owner, TRUE);
    ShowWindow(Window, SW_HIDE);
    SetActiveWindow(Owner);
}

void THelpWindow::OpenLink(const std::string& link)
{
    // The shell reports its own failures, if any; the window does not.
    ShellExecuteW(Window, L"open", Wide(link).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void THelpWindow::CloseWindow()
{
    Showing = false;
}

LRESULT CALLBACK THelpWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RouteToOwner(window, message, wParam, lParam, &THelpWindow::Window, &THelpWindow::Handle);
}

LRESULT THelpWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (const auto answer = HandleCloseAndDestroy(
            Window, Showing, [this] { Logic.CloseButtonClick(); }, message, wParam, lParam))
        return *answer;
    switch (message) {
    case WM_COMMAND: {
        const int index = Form.IndexOfCommand(LOWORD(wParam));
        if (index == static_cast<int>(Index(THelpControl::CloseButton)) && HIWORD(wParam) == BN_CLICKED)
            Logic.CloseButtonClick();
        else if (index == static_cast<int>(Index(THelpControl::WebsiteLabel)) && HIWORD(wParam) == STN_CLICKED)
            Logic.WebsiteLabelClick();
        else if (index == static_cast<int>(Index(THelpControl::EmailLabel)) && HIWORD(wParam) == STN_CLICKED)
            Logic.EmailLabelClick();
        return 0;  // Esc arrives as IDCANCEL, which nothing here answers
    }
    case DM_GETDEFID:
        return MAKELRESULT(Form.DefaultCommand(), DC_HASDEFID);
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        HWND control = reinterpret_cast<HWND>(lParam);
        const bool link = control == Form.Control(Index(THelpControl::WebsiteLabel)) ||
                          control == Form.Control(Index(THelpControl::EmailLabel));
        SetTextColor(dc, link ? RGB(0, 0, 255) : GetSysColor(COLOR_BTNTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_SETCURSOR: {
        HWND control = reinterpret_cast<HWND>(wParam);
        if (control == Form.Control(Index(THelpControl::WebsiteLabel)) ||
            control == Form.Control(Index(THelpControl::EmailLabel))) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    }
    case WM_DPICHANGED: {
        Form.Layout(HIWORD(wParam));
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(Window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(Window, message, wParam, lParam);
}

}  // namespace texmend::win32
