#pragma once
// Pictures of the running program for looking at its windows: the main
// window, the help window and a message box, saved as PNG files. Started by
// main() when TEXMEND_SCREENSHOT_DIR names a folder; the program ends after.
#include <QString>

namespace texmend::app {

class TMainForm;
class THelpForm;

inline constexpr const char* kScreenshotDirVariable = "TEXMEND_SCREENSHOT_DIR";

// Takes the pictures once the event loop runs: main.png, help.png, then
// message.png of the box Restore (or, with no game, GO) brings up, which is
// answered No or OK. Quits the application when done.
void StartScreenshotTour(TMainForm& mainForm, THelpForm& helpForm, const QString& folder);

}  // namespace texmend::app
