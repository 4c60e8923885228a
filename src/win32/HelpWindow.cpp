#include "win32/HelpWindow.h"

#include <shellapi.h>

#include "forms/FormTexts.h"
#include "win32/MessagePump.h"
#include "win32/ResourceIds.h"
#include "win32/Win32Support.h"

namespace texmend::win32 {

using forms::HelpControl;

namespace {

constexpr const wchar_t* kHelpClass = L"TexmendHelpForm";

}  // namespace

HelpWindow::HelpWindow() : Logic(*this)
{
}

HelpWindow::~HelpWindow()
{
    if (Window)
        DestroyWindow(Window);
}

void HelpWindow::Create(HWND owner)
{
    Owner = owner;
    RegisterWindowClass(kHelpClass, WindowProc, GetSysColorBrush(COLOR_BTNFACE));
    const forms::FormSpec& spec = forms::HelpFormSpec();
    Window = FormWindow::CreateTopLevel(kHelpClass, spec, WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, owner, this);
    Form.Build(Window, spec, forms::HelpFormControls());
    Form.SetIcon(IDI_HELPFORM);
    HWND list = Form.Control(Index(HelpControl::ListBox1));
    for (const char* line : forms::kHelpLines)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(line).c_str()));
}

void HelpWindow::ShowModal()
{
    if (Showing)
        return;
    Showing = true;
    EnableWindow(Owner, FALSE);
    ShowWindow(Window, SW_SHOW);
    SetForegroundWindow(Window);
    Form.FocusInitial();
    PumpMessagesWhile([this] { return Showing; });
    EnableWindow(Owner, TRUE);
    ShowWindow(Window, SW_HIDE);
    SetActiveWindow(Owner);
}

void HelpWindow::OpenLink(const std::string& link)
{
    // The shell reports its own failures, if any; the window does not.
    ShellExecuteW(Window, L"open", Wide(link).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void HelpWindow::CloseWindow()
{
    Showing = false;
}

LRESULT CALLBACK HelpWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RouteToOwner(window, message, wParam, lParam, &HelpWindow::Window, &HelpWindow::Handle);
}

LRESULT HelpWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (const auto answer = HandleCloseAndDestroy(
            Window, Showing, [this] { Logic.CloseButtonClick(); }, message, wParam, lParam))
        return *answer;
    if (const auto answer = Form.HandleShared(message, wParam, lParam))
        return *answer;
    switch (message) {
    case WM_COMMAND: {
        const int index = Form.IndexOfCommand(LOWORD(wParam));
        if (index == static_cast<int>(Index(HelpControl::CloseButton)) && HIWORD(wParam) == BN_CLICKED)
            Logic.CloseButtonClick();
        else if (index == static_cast<int>(Index(HelpControl::WebsiteLabel)) && HIWORD(wParam) == STN_CLICKED)
            Logic.WebsiteLabelClick();
        else if (index == static_cast<int>(Index(HelpControl::EmailLabel)) && HIWORD(wParam) == STN_CLICKED)
            Logic.EmailLabelClick();
        return 0;  // Esc arrives as IDCANCEL, which nothing here answers
    }
    default:
        break;
    }
    return DefWindowProcW(Window, message, wParam, lParam);
}

}  // namespace texmend::win32
