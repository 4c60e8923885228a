/*
 * Shows the help form as a modal window over its owner. Create registers the class, builds the
 * help table's controls and fills the list with the help lines. ShowModal disables the owner and
 * pumps messages until showing_ is cleared, then hides the window and hands activation back.
 * Messages pass first to the close and destroy handling, then to the shared FormWindow answers,
 * and commands from the close button and the two links go to logic_, which calls back into this
 * window.
 */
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

// logic_ is given this window while it is still being constructed.
HelpWindow::HelpWindow() : logic_(*this)
{
}

HelpWindow::~HelpWindow()
{
    if (window_)
        DestroyWindow(window_);
}

void HelpWindow::Create(HWND owner)
{
    // Create must run before ShowModal, which uses owner_ and window_.
    owner_ = owner;
    RegisterWindowClass(kHelpClass, WindowProc, GetSysColorBrush(COLOR_BTNFACE));
    const forms::FormSpec& spec = forms::HelpFormSpec();
    window_ = FormWindow::CreateTopLevel(kHelpClass, spec, WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, owner, this);
    controls_.Build(window_, spec, forms::HelpFormControls());
    controls_.SetIcon(IDI_HELPFORM);
    HWND list = controls_.Control(Index(HelpControl::ListBox1));
    // Each Wide temporary lives until its LB_ADDSTRING call returns.
    for (const char* line : forms::kHelpLines)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(line).c_str()));
}

void HelpWindow::ShowModal()
{
    // A call made while the window is already showing returns at once.
    if (showing_)
        return;
    showing_ = true;
    EnableWindow(owner_, FALSE);
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    controls_.FocusInitial();
    // Returns once showing_ is false, set by CloseWindow or the close handling.
    PumpMessagesWhile([this] { return showing_; });
    // The owner is enabled again before the help window hides, so activation can return to it.
    EnableWindow(owner_, TRUE);
    ShowWindow(window_, SW_HIDE);
    SetActiveWindow(owner_);
}

void HelpWindow::OpenLink(const std::string& link)
{
    // The shell reports its own failures, if any; the window does not.
    ShellExecuteW(window_, L"open", Wide(link).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void HelpWindow::CloseWindow()
{
    showing_ = false;
}

LRESULT CALLBACK HelpWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RouteToOwner(window, message, wParam, lParam, &HelpWindow::window_, &HelpWindow::Handle);
}

LRESULT HelpWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Close and destroy handling comes first; on close it asks logic_ as the close button does.
    if (const auto answer = HandleCloseAndDestroy(
            window_, showing_, [this] { logic_.CloseButtonClick(); }, message, wParam, lParam))
        return *answer;
    if (const auto answer = controls_.HandleShared(message, wParam, lParam))
        return *answer;
    switch (message) {
    case WM_COMMAND: {
        // IndexOfCommand maps IDOK and IDCANCEL back to their rows.
        const int index = controls_.IndexOfCommand(LOWORD(wParam));
        // The notification code is checked, so other notices from these controls are ignored.
        if (index == static_cast<int>(Index(HelpControl::CloseButton)) && HIWORD(wParam) == BN_CLICKED)
            logic_.CloseButtonClick();
        else if (index == static_cast<int>(Index(HelpControl::WebsiteLabel)) && HIWORD(wParam) == STN_CLICKED)
            logic_.WebsiteLabelClick();
        else if (index == static_cast<int>(Index(HelpControl::EmailLabel)) && HIWORD(wParam) == STN_CLICKED)
            logic_.EmailLabelClick();
        return 0;  // Esc arrives as IDCANCEL, which nothing here answers
    }
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace texmend::win32
