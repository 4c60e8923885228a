#pragma once
// A main window of the real program in a folder of its own: a Jedi Knight
// container made by the test (Mysteries of the Sith not installed), a skip
// list, and settings under a registry key of the test's own.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

#include <gtest/gtest.h>

#include "win32/MainWindow.h"
#include "win32/RegistrySettingsStore.h"
#include "ScratchFolder.h"

namespace texmend::win32::test {

using ::texmend::test::ReadBytes;
using ::texmend::test::WriteBytes;

// Runs `probe` when the loop that is running reaches it: after the messages
// posted before, before those posted after.
class Probe {
public:
    Probe();
    ~Probe();
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;
    void Post(std::function<void()> probe);

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self);
    HWND window_ = nullptr;
    std::vector<std::function<void()>> probes_;
};

// Handles messages until `done` holds or `milliseconds` have gone by; true when it holds.
bool PumpUntil(const std::function<bool()>& done, int milliseconds = 5000);

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the window (FormCreate runs: boxes need an answerer in place).
    void OpenWindow();
    HWND Control(forms::MainControl control) const { return window_->Control(control); }
    // A click as the mouse gives it; returns once its handler has.
    void Click(forms::MainControl control) const;
    // A key pressed on the focused control, routed as the program's loop routes it.
    void PressKey(UINT key) const;
    void PressAlt(wchar_t letter) const;
    std::wstring TextOf(forms::MainControl control) const;
    bool IsChecked(forms::MainControl control) const;
    // Closes the window as the title bar's close button does and handles
    // what follows.
    void CloseByTitleBar() const;

    std::optional<::texmend::test::ScratchFolder> scratch_;  // from SetUp to TearDown
    std::filesystem::path folder_;                           // scratch_'s
    std::filesystem::path container_;                        // Res2.gob in folder_
    std::vector<uint8_t> original_;                          // the container as made
    std::string settingsKey_;                                // below HKEY_CURRENT_USER
    std::unique_ptr<RegistrySettingsStore> settings_;
    std::unique_ptr<MainWindow> window_;
    // Called with the services OpenWindow gives the window, to change them.
    std::function<void(forms::MainFormServices&)> adjustServices_;
};

}  // namespace texmend::win32::test
