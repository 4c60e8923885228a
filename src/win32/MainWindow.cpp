#include "win32/MainWindow.h"

#include <commctrl.h>

#include "forms/FormTexts.h"
#include "win32/MessageBoxes.h"
#include "win32/MessagePump.h"
#include "win32/PreviewWindow.h"
#include "win32/ResourceIds.h"
#include "win32/Win32Support.h"

namespace texmend::win32 {

using forms::TMainControl;

namespace {

constexpr const wchar_t* kMainClass = L"TexmendMainForm";

}  // namespace

TMainWindow::TMainWindow(forms::ISettingsStore& settings, forms::TMainFormServices services)
    : MainForm(std::make_unique<forms::TMainForm>(*this, settings, std::move(services)))
{
}

TMainWindow::~TMainWindow()
{
    if (Window && !Destroyed)
        DestroyWindow(Window);
    for (HICON icon : Icons) {
        if (icon)
            DestroyIcon(icon);
    }
}

void TMainWindow::Create()
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterWindowClass(kMainClass, WindowProc, GetSysColorBrush(COLOR_BTNFACE));

    const forms::TFormSpec& spec = forms::MainFormSpec();
    const DWORD style = TFormWindow::WindowStyle(spec);
    const DWORD exStyle = WS_EX_CONTROLPARENT;
    const UINT dpi = WindowDpi(nullptr);
    const SIZE size = TFormWindow::WindowSize(spec, style, exStyle, dpi);
    const int left = (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2;
    CreateWindowExW(exStyle, kMainClass, Wide(spec.Caption).c_str(), style, left, top, size.cx, size.cy, nullptr,
                    nullptr, instance, this);
    Icons[0] = LoadPicture(IDI_TEXMEND, 16, dpi);
    Icons[1] = LoadPicture(IDI_TEXMEND, 32, dpi);
    SendMessageW(Window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(Icons[0]));
    SendMessageW(Window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(Icons[1]));

    Form.Build(Window, spec, forms::MainFormControls());
    Form.SetMaxWidth(Index(TMainControl::ProgressLabel), forms::kProgressLabelMaxWidth);
    AddDialogWindow(Window);
    HelpWindow.Create(Window);
    AddDialogWindow(HelpWindow.Handle());
    MainForm->FormCreate();
}

void TMainWindow::Show(int showCommand)
{
    ShowWindow(Window, showCommand);
    UpdateWindow(Window);
    SetFocus(Control(TMainControl::GOButton));
}

HWND TMainWindow::Control(TMainControl control) const
{
    return Form.Control(Index(control));
}

bool TMainWindow::IsChecked(TMainControl checkBox)
{
    return SendMessageW(Control(checkBox), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TMainWindow::SetChecked(TMainControl checkBox, bool checked)
{
    SendMessageW(Control(checkBox), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TMainWindow::SetEnabled(TMainControl control, bool enabled)
{
    EnableWindow(Control(control), enabled ? TRUE : FALSE);
}

void TMainWindow::SetToolTip(TMainControl control, const std::string& text)
{
    Form.SetToolTip(Index(control), text);
}

std::string TMainWindow::BlurText()
{
    HWND edit = Control(TMainControl::BlurBox);
    const int length = GetWindowTextLengthW(edit);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(edit, text.data(), length + 1);
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return Narrow(text);
}

void TMainWindow::SetBlurText(const std::string& text)
{
    SetWindowTextW(Control(TMainControl::BlurBox), Wide(text).c_str());
}

char TMainWindow::DecimalSeparator()
{
    wchar_t separator[4] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 4) > 0 && separator[0] > 0 &&
        separator[0] < 0x80)
        return static_cast<char>(separator[0]);
    return '.';
}

void TMainWindow::FocusBlurBox()
{
    SetFocus(Control(TMainControl::BlurBox));
}

void TMainWindow::SetProgressMax(int32_t max)
{
    SendMessageW(Control(TMainControl::ProgressBar), PBM_SETRANGE32, 0, max);
}

void TMainWindow::SetProgressPosition(int32_t position)
{
    SendMessageW(Control(TMainControl::ProgressBar), PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void TMainWindow::SetProgressCaption(const std::string& caption)
{
    Form.SetText(Index(TMainControl::ProgressLabel), caption);
    UpdateWindow(Control(TMainControl::ProgressLabel));
}

void TMainWindow::ShowWarning(const std::string& text)
{
    WarningBox(Window, text);
}

void TMainWindow::ShowError(const std::string& text)
{
    ErrorBox(Window, text);
}

bool TMainWindow::AskYesNo(const std::string& text)
{
    return win32::AskYesNo(Window, text);
}

void TMainWindow::ProcessEvents()
{
    PumpWaitingMessages();
}

void TMainWindow::ShowHelpModal()
{
    HelpWindow.ShowModal();
}

void TMainWindow::ShowPreviewModal(forms::TPreviewForm& preview, const std::string& radiusText)
{
    TPreviewWindow window(preview, radiusText, DecimalSeparator());
    window.ShowModal(Window);
}

void TMainWindow::CloseWindow()
{
    // Posted: the form may ask from inside one of the window's own handlers.
    PostMessageW(Window, WM_CLOSE, 0, 0);
}

void TMainWindow::Command(int index)
{
    switch (static_cast<TMainControl>(index)) {
    case TMainControl::GOButton:
        MainForm->GOButtonClick();
        break;
    case TMainControl::CancelButton:
        MainForm->CancelButtonClick();
        break;
    case TMainControl::RestoreButton:
        MainForm->RestoreButtonClick();
        break;
    case TMainControl::HelpButton:
        MainForm->HelpButtonClick();
        break;
    case TMainControl::Label1:
        MainForm->Label1Click();
        break;
    default:
        break;
    }
}

LRESULT CALLBACK TMainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RouteToOwner(window, message, wParam, lParam, &TMainWindow::Window, &TMainWindow::Handle);
}

LRESULT TMainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // A link label's STN_CLICKED is the same code as BN_CLICKED.
        if (HIWORD(wParam) == BN_CLICKED) {
            const int index = Form.IndexOfCommand(LOWORD(wParam));
            if (index >= 0)
                Command(index);
        }
        return 0;
    case WM_CTLCOLORSTATIC: {
        HWND control = reinterpret_cast<HWND>(lParam);
        if (control != Control(TMainControl::Label1))
            break;
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, RGB(0, 0, 255));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_SETCURSOR:
        if (reinterpret_cast<HWND>(wParam) == Control(TMainControl::Label1)) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    case DM_GETDEFID:
        return MAKELRESULT(Form.DefaultCommand(), DC_HASDEFID);
    case DM_SETDEFID:
        Form.SetDefaultCommand(static_cast<int>(wParam));
        return TRUE;
    case WM_DPICHANGED: {
        Form.Layout(HIWORD(wParam));
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(Window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_CLOSE:
        if (MainForm->FormCloseQuery())
            DestroyWindow(Window);
        return 0;
    case WM_DESTROY:
        RemoveDialogWindow(HelpWindow.Handle());
        RemoveDialogWindow(Window);
        Destroyed = true;
        if (QuitWhenClosed)
            PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(Window, message, wParam, lParam);
}

}  // namespace texmend::win32
