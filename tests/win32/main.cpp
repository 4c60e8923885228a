// The Win32 window's tests: a console program that runs the real windows on
// its own thread. A watchdog turns a hang (a box nobody answers, a loop that
// never ends) into a failure with its own exit code: each test gets its own
// time, however slow the machine is overall.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <mutex>
#include <thread>

namespace {

constexpr int kHangExitCode = 3;
constexpr ULONGLONG kMillisecondsPerTest = 60'000;

std::atomic<ULONGLONG> deadline{0};
std::mutex runningLock;
std::string running;

class Watchdog : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& test) override
    {
        {
            std::lock_guard lock(runningLock);
            running = std::string(test.test_suite_name()) + "." + test.name();
        }
        deadline = GetTickCount64() + kMillisecondsPerTest;
    }
};

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
    deadline = GetTickCount64() + kMillisecondsPerTest;
    std::thread([] {
        for (;;) {
            Sleep(500);
            if (GetTickCount64() > deadline) {
                std::lock_guard lock(runningLock);
                std::fprintf(stderr, "win32_tests: %s did not end within %llu s, taken as a hang\n", running.c_str(),
                             kMillisecondsPerTest / 1000);
                std::fflush(stderr);
                std::_Exit(kHangExitCode);
            }
        }
    }).detach();
    return RUN_ALL_TESTS();
}
