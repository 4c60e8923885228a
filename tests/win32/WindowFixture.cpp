/*
 * Fixture support for driving the real main window from tests. Probe queues callbacks on a hidden
 * window so they run in order with other posted messages, and PumpUntil spins the message loop
 * until a condition holds or time runs out. WindowTest::SetUp builds a scratch folder holding a
 * generated container and a skip list, and clears a registry key unique to the test. OpenWindow
 * must come after SetUp: it builds the window over platform services swapped for scratch-folder
 * ones. The input helpers send or post messages and pump the queue before returning.
 */
#include "WindowFixture.h"

#include <commctrl.h>

#include "win32/MessagePump.h"
#include "SampleContainer.h"
#include "win32/Win32Support.h"

namespace texmend::win32::test {

Probe::Probe()
{
    // HWND_MESSAGE makes a message-only window that is never shown and exists only to receive the
    // probe messages.
    window_ = CreateWindowExW(0, WC_STATICW, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    // Passing `this` as the subclass data is how the static Proc finds the object.
    SetWindowSubclass(window_, Proc, 1, reinterpret_cast<DWORD_PTR>(this));
}

Probe::~Probe()
{
    DestroyWindow(window_);
}

void Probe::Post(std::function<void()> probe)
{
    probes_.push_back(std::move(probe));
    // wParam carries the probe's index. probes_ only grows, so the index stays valid even when the
    // vector reallocates.
    PostMessageW(window_, WM_APP, probes_.size() - 1, 0);
}

LRESULT CALLBACK Probe::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
{
    if (message == WM_APP) {
        reinterpret_cast<Probe*>(self)->probes_[wParam]();
        return 0;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

bool PumpUntil(const std::function<bool()>& done, int milliseconds)
{
    // With the default 5000 ms, the deadline is now plus 5000 ticks.
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
    while (!done()) {
        // The condition is checked before the deadline, so one that already holds returns true
        // even with 0 ms.
        if (GetTickCount64() > deadline)
            return false;
        PumpWaitingMessages();
        Sleep(5);
    }
    return true;
}

void WindowTest::SetUp()
{
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    scratch_.emplace();
    folder_ = scratch_->Path();
    container_ = folder_ / "Res2.gob";
    original_ = samplegen::MakeSampleContainer();
    WriteBytes(container_, original_);
    WriteBytes(folder_ / "SkipList.txt", {'m', 'a', 't', '\\', 'n', 'o', 'n', 'e', '.', 'm', 'a', 't', '\r', '\n'});
    // The process id and test name keep concurrent runs and separate tests from sharing settings.
    settingsKey_ = "Software\\Texmend Tests\\Window-" + std::to_string(GetCurrentProcessId()) + "-" + name;
    // Clears anything left by an earlier aborted run, so the store starts empty.
    RegDeleteTreeW(HKEY_CURRENT_USER, Wide(settingsKey_).c_str());
    settings_ = std::make_unique<RegistrySettingsStore>(settingsKey_);
}

void WindowTest::TearDown()
{
    window_.reset();
    // The window goes first and its remaining messages are handled before its settings key and
    // files are removed.
    PumpWaitingMessages();
    RegDeleteTreeW(HKEY_CURRENT_USER, Wide(settingsKey_).c_str());
    scratch_.reset();
}

void WindowTest::OpenWindow()
{
    forms::MainFormServices services = forms::MainFormServices::Platform();
    const std::string container = Narrow(container_.wstring());
    services.readGamePath = [container](const GameKey& game) {
        // Only Jedi Knight resolves to the test's container; any other game gets an empty path.
        return game.key == kJediKnightKey.key ? container : std::string();
    };
    // 1 << 40 bytes (1 TiB) keeps every free-space check passing.
    services.freeDiskSpace = [](const std::string&) { return int64_t{1} << 40; };
    services.sameVolume = [](const std::string&, const std::string&) { return true; };
    const std::string folder = Narrow(folder_.wstring());
    services.workingFolder = [folder] { return folder; };
    // Runs after the defaults are in place, so a test can replace any of them.
    if (adjustServices_)
        adjustServices_(services);
    window_ = std::make_unique<MainWindow>(*settings_, services);
    window_->EndLoopWhenClosed(false);
    window_->Create();
    window_->Show(SW_SHOWNORMAL);
    PumpWaitingMessages();
}

void WindowTest::Click(forms::MainControl control) const
{
    SendMessageW(Control(control), BM_CLICK, 0, 0);
    PumpWaitingMessages();
}

void WindowTest::PressKey(UINT key) const
{
    HWND focus = GetFocus();
    ASSERT_NE(focus, nullptr) << "nothing has the keyboard focus";
    PostMessageW(focus, WM_KEYDOWN, key, 1);
    // For key-up, the lParam 0xC0000001 sets bit 30 (key was down) and bit 31 (being released)
    // with a repeat count of 1.
    PostMessageW(focus, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    PumpWaitingMessages();
}

void WindowTest::PressAlt(wchar_t letter) const
{
    HWND focus = GetFocus();
    ASSERT_NE(focus, nullptr) << "nothing has the keyboard focus";
    // Bit 29 of 0x20000001 marks Alt as held, and the low word is a repeat count of 1.
    PostMessageW(focus, WM_SYSCHAR, letter, 0x20000001);
    PumpWaitingMessages();
}

std::wstring WindowTest::TextOf(forms::MainControl control) const
{
    HWND window = Control(control);
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    // The buffer has room for the terminator, and is then cut to the count GetWindowTextW actually
    // copied.
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

bool WindowTest::IsChecked(forms::MainControl control) const
{
    // An indeterminate box counts as not checked.
    return SendMessageW(Control(control), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void WindowTest::CloseByTitleBar() const
{
    PostMessageW(window_->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    PumpWaitingMessages();
}

}  // namespace texmend::win32::test
