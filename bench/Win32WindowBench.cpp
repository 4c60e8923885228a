// win32-bench CONTAINER FOLDER [RUNS]: what a player waits for in the Win32
// window, for scripts/bench. Copies CONTAINER to FOLDER\Res2.gob as the
// Jedi Knight container and presses GO RUNS times (radius 1, no backup, no
// skip list, as scripts/bench runs texmend-cli), each on a fresh copy, and
// prints the best run's seconds. Then opens the preview on a fresh copy and
// picks every texture; at Fit, 1x and 8x it prints the time to the first
// visible picture (every cell in view drawn), how long a keystroke (a new
// radius) takes to be answered (the window handles its next message), and
// the peak memory, after checking that the picture shows every picked
// texture (scrolled through from top to bottom, every row drawn on the way)
// rather than a message. Settings go to a registry key of its own, removed
// at the end.
#include <windows.h>

#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "win32/MainWindow.h"
#include "win32/MessagePump.h"
#include "win32/PreviewWindow.h"
#include "win32/RegistrySettingsStore.h"
#include "win32/Win32Support.h"
#include "PreviewBench.h"

namespace {

using namespace texmend;
using forms::MainControl;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr const char* kSettingsKey = "Software\\Texmend Bench";
fs::path source, container;

// A fresh copy of the container (copy_file cannot replace a file here).
void FreshCopy()
{
    fs::remove(container);
    fs::copy_file(source, container);
}

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

std::wstring Text(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

win32::MainWindow* mainWindow = nullptr;
int failures = 0;

// The process's peak working set so far, in bytes. Under Wine, as on
// Windows, it is never reset: what the runs before took counts too.
size_t PeakBytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters.PeakWorkingSetSize;
}

// Inside the preview's own loop: every texture picked, radii typed.
void MeasurePreview()
{
    win32::PreviewWindow* preview = win32::PreviewWindow::Current();
    if (preview == nullptr) {
        std::fprintf(stderr, "win32-bench: no preview window\n");
        ++failures;
        return;
    }
    const auto settle = [preview] {
        while (preview->Drawing()) {
            win32::PumpWaitingMessages();
            Sleep(0);
        }
        win32::PumpWaitingMessages();
    };
    forms::PreviewCanvas& canvas = *preview->Canvas();
    HWND list = preview->MaterialList();
    HWND edit = preview->RadiusEdit();
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    // As a click would tell the window.
    const auto picked = [&] {
        SendMessageW(preview->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
    };
    struct Zoom {
        const char* name;
        forms::PreviewControl button;
    };
    for (const Zoom zoom :
         {Zoom{"Fit", forms::PreviewControl::FitButton}, Zoom{"1x", forms::PreviewControl::Zoom1Button},
          Zoom{"8x", forms::PreviewControl::Zoom8Button}}) {
        SetWindowTextW(edit, L"1");
        SendMessageW(preview->Control(zoom.button), BM_CLICK, 0, 0);
        SendMessageW(list, LB_SETSEL, FALSE, -1);
        picked();
        settle();
        const auto firstStart = Clock::now();
        SendMessageW(list, LB_SETSEL, TRUE, -1);
        picked();
        settle();
        const double first = Seconds(Clock::now() - firstStart);
        if (!canvas.HasSheet()) {
            std::fprintf(stderr, "win32-bench: the preview shows \"%s\" instead of a picture\n",
                         canvas.Message().c_str());
            ++failures;
            break;
        }
        bench::PreviewFigures figures;
        figures.zoom = zoom.name;
        figures.firstPicture = first;
        figures.firstGoal = 1.0;
        std::vector<double>& answered = figures.answered;
        std::vector<double>& drawn = figures.drawn;
        for (wchar_t radius : std::wstring(L"234567892")) {
            SendMessageW(edit, EM_SETSEL, 0, -1);
            const auto start = Clock::now();
            PostMessageW(edit, WM_CHAR, radius, 1);
            win32::PumpWaitingMessages();
            answered.push_back(Seconds(Clock::now() - start));
            settle();
            drawn.push_back(Seconds(Clock::now() - start));
        }
        // Scrolled through, a page at a time: every row drawn on the way.
        std::set<size_t> rowsSeen;
        int& views = figures.views;
        SendMessageW(preview->Picture(), WM_VSCROLL, SB_TOP, 0);
        for (int lastTop = -1;;) {
            settle();
            ++views;
            bench::NoteRowsDrawn(canvas, rowsSeen);
            if (canvas.View().top == lastTop)
                break;
            lastTop = canvas.View().top;
            SendMessageW(preview->Picture(), WM_VSCROLL, SB_PAGEDOWN, 0);
        }
        SendMessageW(preview->Picture(), WM_VSCROLL, SB_TOP, 0);
        settle();
        if (rowsSeen.size() != static_cast<size_t>(count) || canvas.Layout().RowCount() != static_cast<size_t>(count)) {
            std::fprintf(stderr, "win32-bench: at %s, %zu of %d picked textures were drawn\n", zoom.name,
                         rowsSeen.size(), count);
            ++failures;
            continue;  // no figures of a picture that was not drawn whole
        }
        figures.peakMegabytes = static_cast<double>(PeakBytes()) / (1 << 20);
        bench::PrintPreviewFigures(canvas, count, figures);
    }
    PostMessageW(preview->Handle(), WM_CLOSE, 0, 0);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: win32-bench CONTAINER FOLDER [RUNS]\n");
        return 2;
    }
    source = argv[1];
    const fs::path folder = fs::absolute(argv[2]);
    const int runs = argc > 3 ? std::max(1, _wtoi(argv[3])) : 5;
    fs::create_directories(folder);
    container = folder / L"Res2.gob";
    {
        std::ofstream(folder / L"SkipList.txt");
    }
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);

    forms::MainFormServices services = forms::MainFormServices::Platform();
    const std::string path = win32::Narrow(container.wstring());
    services.readGamePath = [path](const GameKey& game) {
        return game.key == kJediKnightKey.key ? path : std::string();
    };
    services.freeDiskSpace = [](const std::string&) { return int64_t{1} << 40; };
    services.sameVolume = [](const std::string&, const std::string&) { return true; };
    const std::string working = win32::Narrow(folder.wstring());
    services.workingFolder = [working] { return working; };
    FreshCopy();
    RegDeleteTreeW(HKEY_CURRENT_USER, win32::Wide(kSettingsKey).c_str());
    win32::RegistrySettingsStore settings(kSettingsKey);
    win32::MainWindow window(settings, services);
    mainWindow = &window;
    window.EndLoopWhenClosed(false);
    window.Create();
    window.Show(SW_SHOWNORMAL);
    window.SetChecked(MainControl::BackupCheckBox, false);
    window.SetChecked(MainControl::SkipCheckBox, false);
    window.SetBlurText("1");
    win32::PumpWaitingMessages();

    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        FreshCopy();
        const auto start = Clock::now();
        // As a click gives it: the run goes on inside, handling messages.
        SendMessageW(window.Control(MainControl::GOButton), BM_CLICK, 0, 0);
        times.push_back(Seconds(Clock::now() - start));
        const std::wstring caption = Text(window.Control(MainControl::ProgressLabel));
        if (caption.rfind(L"Finished converting", 0) != 0) {
            std::fprintf(stderr, "win32-bench: the run ended with \"%ls\"\n", caption.c_str());
            return 1;
        }
    }
    std::printf("window run: %.3f s (best of %d)\n", *std::min_element(times.begin(), times.end()), runs);

    FreshCopy();
    HWND stepper = CreateWindowExW(0, WC_STATICW, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    SetWindowSubclass(
        stepper,
        [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) -> LRESULT {
            if (message == WM_APP) {
                MeasurePreview();
                return 0;
            }
            return DefSubclassProc(hwnd, message, wParam, lParam);
        },
        1, 0);
    PostMessageW(stepper, WM_APP, 0, 0);
    window.Logic().Label1Click();
    DestroyWindow(stepper);
    RegDeleteTreeW(HKEY_CURRENT_USER, win32::Wide(kSettingsKey).c_str());
    return failures == 0 ? 0 : 1;
}
