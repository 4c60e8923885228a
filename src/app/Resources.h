#pragma once
// The program's own pictures, compiled in from resources/.
#include <QIcon>

namespace texmend::app {

// Registers the compiled-in pictures; safe to call more than once.
void InitResources();

QIcon MainIcon();        // the main window's
QIcon HelpIcon();        // the help window's
QIcon HelpButtonIcon();  // the Help button's 15 x 15 picture
// The GO, Cancel and Restore buttons' pictures, the Win32 window's own:
// a green check mark, a red cross, a blue circular arrow.
QIcon OkIcon();
QIcon CancelIcon();
QIcon RetryIcon();

}  // namespace texmend::app
