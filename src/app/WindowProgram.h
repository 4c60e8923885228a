#pragma once
// The window program's run, from its application object to the end of its
// event loop: texmend's main() and the screenshot tool run the same one.
#include <functional>

namespace texmend::app {

class MainWindow;
class HelpWindow;

// The main window, then the hidden help window, then the event loop until the
// main window closes; returns the loop's exit code. `started`, when given, is
// called with both windows once they are shown, before the loop runs.
int RunWindowProgram(int argc, char* argv[], const std::function<void(MainWindow&, HelpWindow&)>& started = {});

}  // namespace texmend::app
