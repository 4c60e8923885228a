#pragma once
// The program's own pictures, compiled in from resources/.
#include <QIcon>

namespace texmend::app {

// Registers the compiled-in pictures; safe to call more than once.
void InitResources();

QIcon MainIcon();        // the main window's
QIcon HelpIcon();        // the help window's
QIcon HelpButtonIcon();  // the Help button's 15 x 15 picture

}  // namespace texmend::app
