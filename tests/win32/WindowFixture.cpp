#include "WindowFixture.h"

#include <commctrl.h>

#include "win32/MessagePump.h"
#include "SampleContainer.h"
#include "win32/Win32Support.h"

namespace texmend::win32::test {

Probe::Probe()
{
    Window = CreateWindowExW(0, WC_STATICW, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    SetWindowSubclass(Window, Proc, 1, reinterpret_cast<DWORD_PTR>(this));
}

Probe::~Probe()
{
    DestroyWindow(Window);
}

void Probe::Post(std::function<void()> probe)
{
    Probes.push_back(std::move(probe));
    PostMessageW(Window, WM_APP, Probes.size() - 1, 0);
}

LRESULT CALLBACK Probe::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
{
    if (message == WM_APP) {
        reinterpret_cast<Probe*>(self)->Probes[wParam]();
        return 0;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

bool PumpUntil(const std::function<bool()>& done, int milliseconds)
{
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
    while (!done()) {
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
    Scratch.emplace();
    Folder = Scratch->Path();
    Container = Folder / "Res2.gob";
    Original = samplegen::MakeSampleContainer();
    WriteBytes(Container, Original);
    WriteBytes(Folder / "SkipList.txt", {'m', 'a', 't', '\\', 'n', 'o', 'n', 'e', '.', 'm', 'a', 't', '\r', '\n'});
    SettingsKey = "Software\\Texmend Tests\\Window-" + std::to_string(GetCurrentProcessId()) + "-" + name;
    RegDeleteTreeW(HKEY_CURRENT_USER, Wide(SettingsKey).c_str());
    Settings = std::make_unique<RegistrySettingsStore>(SettingsKey);
}

void WindowTest::TearDown()
{
    Window.reset();
    PumpWaitingMessages();
    RegDeleteTreeW(HKEY_CURRENT_USER, Wide(SettingsKey).c_str());
    Scratch.reset();
}

void WindowTest::OpenWindow()
{
    forms::MainFormServices services = forms::MainFormServices::Platform();
    const std::string container = Narrow(Container.wstring());
    services.ReadGamePath = [container](const GameKey& game) {
        return game.key == kJediKnightKey.key ? container : std::string();
    };
    services.FreeDiskSpace = [](const std::string&) { return int64_t{1} << 40; };
    services.SameVolume = [](const std::string&, const std::string&) { return true; };
    const std::string folder = Narrow(Folder.wstring());
    services.WorkingFolder = [folder] { return folder; };
    if (AdjustServices)
        AdjustServices(services);
    Window = std::make_unique<MainWindow>(*Settings, services);
    Window->EndLoopWhenClosed(false);
    Window->Create();
    Window->Show(SW_SHOWNORMAL);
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
    PostMessageW(focus, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    PumpWaitingMessages();
}

void WindowTest::PressAlt(wchar_t letter) const
{
    HWND focus = GetFocus();
    ASSERT_NE(focus, nullptr) << "nothing has the keyboard focus";
    PostMessageW(focus, WM_SYSCHAR, letter, 0x20000001);
    PumpWaitingMessages();
}

std::wstring WindowTest::TextOf(forms::MainControl control) const
{
    HWND window = Control(control);
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

bool WindowTest::IsChecked(forms::MainControl control) const
{
    return SendMessageW(Control(control), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void WindowTest::CloseByTitleBar() const
{
    PostMessageW(Window->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    PumpWaitingMessages();
}

}  // namespace texmend::win32::test
