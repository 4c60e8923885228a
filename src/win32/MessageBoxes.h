#pragma once
// The main window's modal boxes, titled after their icon (the forms' titles). A question has Yes
// as its default button, and Esc or the title bar's close button answer No,
// on Windows (whose standard Yes/No box takes neither) and under Wine (whose
// box takes both but answers "cancel") alike.
#include <string>

#include <windows.h>

namespace texmend::win32 {

void WarningBox(HWND owner, const std::string& text);
void ErrorBox(HWND owner, const std::string& text);
// True for Yes; a warning icon.
bool AskYesNo(HWND owner, const std::string& text);

}  // namespace texmend::win32
