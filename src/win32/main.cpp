// texmend.exe: the window program for Windows.
#include <windows.h>

#include <commctrl.h>

#include "win32/MainWindow.h"
#include "win32/MessagePump.h"
#include "win32/RegistrySettingsStore.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand)
{
    // The standard, progress and bar control classes are registered before any window that uses
    // them is created.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);

    texmend::win32::RegistrySettingsStore settings;
    texmend::win32::MainWindow window(settings, texmend::forms::MainFormServices::Platform());
    window.Create();
    window.Show(showCommand);
    // The settings store and the main window live on this frame, so both outlast the loop; its
    // result is the exit code.
    return texmend::win32::RunMessageLoop();
}
