/*
 * Keeps a list of top-level windows whose keyboard input goes through the dialog manager, plus the
 * three loops that share DispatchOne. A message whose root window is listed and that
 * IsDialogMessageW consumes goes no further; all others are translated and dispatched.
 */
#include "win32/MessagePump.h"

#include <algorithm>
#include <vector>

namespace texmend::win32 {

namespace {

std::vector<HWND>& DialogWindows()
{
    static std::vector<HWND> windows;
    return windows;
}

}  // namespace

void AddDialogWindow(HWND window)
{
    DialogWindows().push_back(window);
}

void RemoveDialogWindow(HWND window)
{
    std::erase(DialogWindows(), window);
}

void DispatchOne(MSG& message)
{
    // GA_ROOT finds the top-level window of the control a message is aimed at; thread messages
    // have no window.
    HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    const auto& dialogs = DialogWindows();
    if (root && std::find(dialogs.begin(), dialogs.end(), root) != dialogs.end() && IsDialogMessageW(root, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

bool PumpWaitingMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Posted again so the loop further out sees WM_QUIT too and ends with the same exit
            // code.
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        DispatchOne(message);
    }
    return true;
}

void PumpMessagesWhile(const std::function<bool()>& keepGoing)
{
    MSG message;
    while (keepGoing()) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        // GetMessageW's -1 is an error; the loop stops without posting anything.
        if (got < 0)
            return;
        DispatchOne(message);
    }
}

int RunMessageLoop()
{
    MSG message;
    BOOL got;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
        if (got < 0)
            return 1;
        DispatchOne(message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace texmend::win32
