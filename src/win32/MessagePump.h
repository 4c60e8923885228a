#pragma once
// The one message loop of the window thread, in its three uses: the
// program's main loop, the waiting messages a run hands over to between
// entries, and the help window's modal loop. Keys go through the dialog
// manager of the window they are meant for, so Tab, Enter (the default
// button), Esc (the cancel button) and Alt+letter work as in a dialog.
#include <functional>

#include <windows.h>

namespace texmend::win32 {

// Windows whose keyboard the dialog manager handles.
void AddDialogWindow(HWND window);
void RemoveDialogWindow(HWND window);

// Handles one message as the loops do.
void DispatchOne(MSG& message);
// Handles every message waiting now. False when the program was asked to
// end (the quit message is posted again for the main loop).
bool PumpWaitingMessages();
// Waits for and handles messages while `keepGoing` holds, until the program is asked to end.
void PumpMessagesWhile(const std::function<bool()>& keepGoing);
// The main loop: until the quit message; returns its exit code.
int RunMessageLoop();

}  // namespace texmend::win32
