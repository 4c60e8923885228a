/*
 * Implements the main form's view with native controls. Create registers the window class, makes
 * the top-level window from the form table and builds its controls. It then registers both this
 * window and the hidden help window with the message pump's dialog handling, and only then runs
 * TMainForm's FormCreate. After that TMainForm drives the controls through the view methods here,
 * and Handle feeds input back to it: clicks become TMainForm calls by control index, a close
 * happens only if FormCloseQuery agrees, and destruction unregisters both windows and, by default,
 * ends the message loop.
 */
#include "win32/MainWindow.h"

#include <commctrl.h>
#include <commdlg.h>

#include <cwchar>

#include "forms/FormTexts.h"
#include "win32/MessageBoxes.h"
#include "win32/MessagePump.h"
#include "win32/PreviewWindow.h"
#include "win32/ResourceIds.h"
#include "win32/Win32Support.h"

namespace texmend::win32 {

using forms::MainControl;

namespace {

constexpr const wchar_t* kMainClass = L"TexmendMainForm";

}  // namespace

// TMainForm is given this object as its view, so the view methods below can be called from inside
// its handlers.
MainWindow::MainWindow(forms::ISettingsStore& settings, forms::MainFormServices services)
    : logic_(std::make_unique<forms::TMainForm>(*this, settings, std::move(services)))
{
}

MainWindow::~MainWindow()
{
    // destroyed_ is set by WM_DESTROY, so a window already closed is not destroyed twice;
    // destroying it here still runs that handler, which may post the quit message.
    if (window_ && !destroyed_)
        DestroyWindow(window_);
}

void MainWindow::Create()
{
    RegisterWindowClass(kMainClass, WindowProc, GetSysColorBrush(COLOR_BTNFACE));
    const forms::FormSpec& spec = forms::MainFormSpec();
    FormWindow::CreateTopLevel(kMainClass, spec, WS_EX_CONTROLPARENT, nullptr, this);
    controls_.Build(window_, spec, forms::MainFormControls());
    controls_.SetIcon(IDI_TEXMEND);
    controls_.SetMaxWidth(Index(MainControl::ProgressLabel), forms::kProgressLabelMaxWidth);
    AddDialogWindow(window_);
    helpWindow_.Create(window_);
    AddDialogWindow(helpWindow_.Handle());
    // Last, because the form's start-up code reads and sets the controls built above.
    logic_->FormCreate();
}

void MainWindow::Show(int showCommand)
{
    ShowWindow(window_, showCommand);
    UpdateWindow(window_);
    controls_.FocusInitial();
}

HWND MainWindow::Control(MainControl control) const
{
    return controls_.Control(Index(control));
}

bool MainWindow::IsChecked(MainControl checkBox)
{
    return SendMessageW(Control(checkBox), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void MainWindow::SetChecked(MainControl checkBox, bool checked)
{
    SendMessageW(Control(checkBox), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void MainWindow::SetEnabled(MainControl control, bool enabled)
{
    EnableWindow(Control(control), enabled ? TRUE : FALSE);
}

void MainWindow::SetToolTip(MainControl control, const std::string& text)
{
    controls_.SetToolTip(Index(control), text);
}

std::string MainWindow::BlurText()
{
    HWND edit = Control(MainControl::BlurBox);
    const int length = GetWindowTextLengthW(edit);
    // One wide character more than the length for the terminating NUL; the copy's own count then
    // trims the string, and a failed copy (0) leaves it empty.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(edit, text.data(), length + 1);
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return Narrow(text);
}

void MainWindow::SetBlurText(const std::string& text)
{
    SetWindowTextW(Control(MainControl::BlurBox), Wide(text).c_str());
}

char MainWindow::DecimalSeparator()
{
    wchar_t separator[4] = {};
    // Only the first character is used, and only if it is ASCII: a failed lookup, an empty answer
    // or a non-ASCII character all fall back to '.', while a user locale whose separator is ','
    // gives ','.
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 4) > 0 && separator[0] > 0 &&
        separator[0] < 0x80)
        return static_cast<char>(separator[0]);
    return '.';
}

void MainWindow::FocusBlurBox()
{
    SetFocus(Control(MainControl::BlurBox));
}

void MainWindow::SetProgressMax(int32_t max)
{
    SendMessageW(Control(MainControl::ProgressBar), PBM_SETRANGE32, 0, max);
}

void MainWindow::SetProgressPosition(int32_t position)
{
    SendMessageW(Control(MainControl::ProgressBar), PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void MainWindow::SetProgressCaption(const std::string& caption)
{
    controls_.SetText(Index(MainControl::ProgressLabel), caption);
    // Repaints the label now rather than when the queue is next handled, so the caption changes
    // even while a long run keeps the thread busy.
    UpdateWindow(Control(MainControl::ProgressLabel));
}

void MainWindow::ShowWarning(const std::string& text)
{
    WarningBox(window_, text);
}

void MainWindow::ShowError(const std::string& text)
{
    ErrorBox(window_, text);
}

bool MainWindow::AskYesNo(const std::string& text)
{
    return win32::AskYesNo(window_, text);
}

void MainWindow::ProcessEvents()
{
    PumpWaitingMessages();
}

void MainWindow::ShowHelpModal()
{
    helpWindow_.ShowModal();
}

void MainWindow::ShowPreviewModal(forms::TPreviewForm& preview, const std::string& radiusText)
{
    // Lives only for this call: ShowModal returns once the preview is closed, and the object then
    // goes away.
    PreviewWindow window(preview, radiusText, DecimalSeparator());
    window.ShowModal(window_);
}

std::string MainWindow::PickGameContainer(const std::string& title, const std::string& containerName,
                                          const std::string& startFolder)
{
    // "Res2.gob\0Res2.gob\0All files\0*.*\0\0": Windows matches names in any case.
    const std::wstring name = Wide(containerName);
    // Appending a wchar_t puts a real NUL into the string, which a literal L"\0" would not; c_str
    // adds one more terminator after the two written here.
    std::wstring filter = name + L'\0' + name + L'\0' + L"All files" + L'\0' + L"*.*" + L'\0' + L'\0';
    std::wstring file(32768, L'\0');
    const std::wstring wideTitle = Wide(title);
    const std::wstring folder = Wide(startFolder);
    OPENFILENAMEW open{};
    open.lStructSize = sizeof open;
    open.hwndOwner = window_;
    open.lpstrFilter = filter.c_str();
    open.nFilterIndex = 1;
    open.lpstrFile = file.data();
    open.nMaxFile = static_cast<DWORD>(file.size());
    open.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    open.lpstrTitle = wideTitle.c_str();
    // OFN_NOCHANGEDIR leaves the process's current directory as it was, and the must-exist flags
    // let only an existing file be chosen.
    open.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER;
    if (!GetOpenFileNameW(&open))
        return "";
    // The buffer is cut at its first NUL, leaving just the chosen path.
    file.resize(wcsnlen(file.c_str(), file.size()));
    return Narrow(file);
}

void MainWindow::CloseWindow()
{
    // Posted: the form may ask from inside one of the window's own handlers.
    PostMessageW(window_, WM_CLOSE, 0, 0);
}

void MainWindow::Command(int index)
{
    // index is the control's position in the main form's table; any index not listed here does
    // nothing.
    switch (static_cast<MainControl>(index)) {
    case MainControl::GOButton:
        logic_->GOButtonClick();
        break;
    case MainControl::CancelButton:
        logic_->CancelButtonClick();
        break;
    case MainControl::RestoreButton:
        logic_->RestoreButtonClick();
        break;
    case MainControl::HelpButton:
        logic_->HelpButtonClick();
        break;
    case MainControl::Label1:
        logic_->Label1Click();
        break;
    case MainControl::JKPickButton:
        logic_->PickGameButtonClick(TGame::JediKnight);
        break;
    case MainControl::MOTSPickButton:
        logic_->PickGameButtonClick(TGame::MysteriesOfTheSith);
        break;
    default:
        break;
    }
}

LRESULT CALLBACK MainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Hands the message through RouteToOwner, given the handle member and the Handle method, to
    // this window's MainWindow.
    return RouteToOwner(window, message, wParam, lParam, &MainWindow::window_, &MainWindow::Handle);
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (const auto answer = controls_.HandleShared(message, wParam, lParam))
        return *answer;
    switch (message) {
    case WM_COMMAND:
        // A link label's STN_CLICKED is the same code as BN_CLICKED.
        if (HIWORD(wParam) == BN_CLICKED) {
            // A negative index means the command's id belongs to none of the table's controls.
            const int index = controls_.IndexOfCommand(LOWORD(wParam));
            if (index >= 0)
                Command(index);
        }
        return 0;
    case WM_CLOSE:
        // If FormCloseQuery refuses, the window stays open and the close is swallowed.
        if (logic_->FormCloseQuery())
            DestroyWindow(window_);
        return 0;
    case WM_DESTROY:
        RemoveDialogWindow(helpWindow_.Handle());
        RemoveDialogWindow(window_);
        destroyed_ = true;
        // Ends RunMessageLoop for the program's window; after EndLoopWhenClosed(false) the loop
        // keeps running.
        if (quitWhenClosed_)
            PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace texmend::win32
