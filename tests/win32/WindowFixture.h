#pragma once
// A main window of the real program in a folder of its own: a Jedi Knight
// container made by the test (Mysteries of the Sith not installed), a skip
// list, and settings under a registry key of the test's own.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include <gtest/gtest.h>

#include "MainWindow.h"
#include "RegistrySettingsStore.h"

namespace texmend::win32::test {

std::vector<uint8_t> ReadAll(const std::filesystem::path& path);
void WriteAll(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the window (FormCreate runs: boxes need an answerer in place).
    void OpenWindow();
    HWND Control(forms::TMainControl control) const { return Window->Control(control); }
    // A click as the mouse gives it; returns once its handler has.
    void Click(forms::TMainControl control) const;
    // A key pressed on the focused control, routed as the program's loop routes it.
    void PressKey(UINT key) const;
    void PressAlt(wchar_t letter) const;
    std::wstring TextOf(forms::TMainControl control) const;
    bool IsChecked(forms::TMainControl control) const;
    // Closes the window as the title bar's close button does and handles
    // what follows.
    void CloseByTitleBar() const;

    std::filesystem::path Folder;
    std::filesystem::path Container;  // Res2.gob in Folder
    std::vector<uint8_t> Original;    // the container as made
    std::string SettingsKey;          // below HKEY_CURRENT_USER
    std::unique_ptr<TRegistrySettingsStore> Settings;
    std::unique_ptr<TMainWindow> Window;
};

}  // namespace texmend::win32::test
