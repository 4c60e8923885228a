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
}

void TMainWindow::Create()
{
    RegisterWindowClass(kMainClass, WindowProc, GetSysColorBrush(COLOR_BTNFACE));
    const forms::TFormSpec& spec = forms::MainFormSpec();
    TFormWindow::CreateTopLevel(kMainClass, spec, WS_EX_CONTROLPARENT, nullptr, this);
    Form.Build(Window, spec, forms::MainFormControls());
    Form.SetIcon(IDI_TEXMEND);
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
    Form.FocusInitial();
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
    if (const auto answer = Form.HandleShared(message, wParam, lParam))
        return *answer;
    switch (message) {
    case WM_COMMAND:
        // A link label's STN_CLICKED is the same code as BN_CLICKED.
        if (HIWORD(wParam) == BN_CLICKED) {
            const int index = Form.IndexOfCommand(LOWORD(wParam));
            if (index >= 0)
                Command(index);
        }
        return 0;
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
