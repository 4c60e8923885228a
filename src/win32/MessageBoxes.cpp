/*
 * Shows warning and error boxes and a Yes/No question through MessageBoxW, each disabling its
 * owner while it is up. While a question waits, AskYesNo keeps a CBT hook on this thread. When a
 * standard dialog window activates, the hook subclasses it with QuestionProc, which turns Esc, the
 * close button and WM_CLOSE into a No answer.
 */
#include "win32/MessageBoxes.h"

#include <commctrl.h>

#include "forms/FormTexts.h"
#include "win32/Win32Support.h"

namespace texmend::win32 {

namespace {

constexpr UINT_PTR kQuestionSubclass = 0x7E51;

// The question's own handling of the ways to dismiss it without a button.
LRESULT CALLBACK QuestionProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    const bool escape = message == WM_COMMAND && LOWORD(wParam) == IDCANCEL;
    const bool closeButton = message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE;
    if (escape || closeButton || message == WM_CLOSE) {
        // MessageBoxW then returns IDNO, just as if No had been clicked.
        EndDialog(box, IDNO);
        return 0;
    }
    // WM_NCDESTROY is the box's last message, so the subclass is taken off here.
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(box, QuestionProc, kQuestionSubclass);
    return DefSubclassProc(box, message, wParam, lParam);
}

// Set while AskYesNo waits: the next dialog activated on this thread is its box.
thread_local HHOOK questionHook = nullptr;

LRESULT CALLBACK QuestionHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE) {
        HWND box = reinterpret_cast<HWND>(wParam);
        wchar_t className[16] = {};
        GetClassNameW(box, className, 16);
        // The system dialog class, which message boxes use; other windows activated meanwhile are
        // left alone.
        if (lstrcmpW(className, L"#32770") == 0) {
            SetWindowSubclass(box, QuestionProc, kQuestionSubclass, 0);
            // Windows greys the close button of a box without a cancel button.
            EnableMenuItem(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
        }
    }
    return CallNextHookEx(questionHook, code, wParam, lParam);
}

int ShowBox(HWND owner, const std::string& text, const char* title, UINT style)
{
    const std::wstring wide = Wide(text);
    return MessageBoxW(owner, wide.c_str(), Wide(title).c_str(), style | MB_APPLMODAL | MB_SETFOREGROUND);
}

}  // namespace

void WarningBox(HWND owner, const std::string& text)
{
    ShowBox(owner, text, forms::kWarningTitle, MB_OK | MB_ICONWARNING);
}

void ErrorBox(HWND owner, const std::string& text)
{
    ShowBox(owner, text, forms::kErrorTitle, MB_OK | MB_ICONERROR);
}

bool AskYesNo(HWND owner, const std::string& text)
{
    // The previous hook is kept and put back afterwards, so a question asked while another is open
    // restores the outer one's hook; if hooking fails the box still shows, only without the No
    // handling.
    HHOOK outer = questionHook;
    questionHook = SetWindowsHookExW(WH_CBT, QuestionHook, nullptr, GetCurrentThreadId());
    const int answer = ShowBox(owner, text, forms::kWarningTitle, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON1);
    if (questionHook)
        UnhookWindowsHookEx(questionHook);
    questionHook = outer;
    // Every answer but Yes, including a failed box (0), counts as No.
    return answer == IDYES;
}

}  // namespace texmend::win32
