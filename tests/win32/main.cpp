// The Win32 window's tests: a console program that runs the real windows on
// its own thread. A watchdog turns a hang (a box nobody answers, a loop that
// never ends) into a failure with its own exit code.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

constexpr int kHangExitCode = 3;
constexpr DWORD kWatchdogMilliseconds = 90'000;

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    std::thread([] {
        Sleep(kWatchdogMilliseconds);
        std::fprintf(stderr, "win32_tests: no end after %lu s, taken as a hang\n", kWatchdogMilliseconds / 1000);
        std::fflush(stderr);
        std::_Exit(kHangExitCode);
    }).detach();

    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
