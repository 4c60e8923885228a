#pragma once
// Pictures of the running program for looking at its windows, saved as PNG
// files. Started by main() when TEXMEND_SCREENSHOT_DIR names a folder; the
// program closes its window when done.
#include <QString>

namespace texmend::app {

class TMainWindow;
class THelpWindow;

inline constexpr const char* kScreenshotDirVariable = "TEXMEND_SCREENSHOT_DIR";

// Once the event loop runs: main.png of the main window, help.png of the
// help window and help-again.png of it shown a second time with its list
// scrolled to the end, preview.png of the preview window the radius's label
// opens, then presses Restore (GO when no game is checked) and saves message-1.png,
// message-2.png, ... of each box that comes up, answering each with its Esc
// button (No or OK). Then closes the main window.
void StartScreenshotTour(TMainWindow& mainForm, THelpWindow& helpForm, const QString& folder);

}  // namespace texmend::app
