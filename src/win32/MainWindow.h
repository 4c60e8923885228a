#pragma once
// The main window: native controls built from the forms' table, every click
// and key forwarded to TMainForm, and TMainForm's questions answered with
// the controls' states and modal boxes.
#include <memory>

#include <windows.h>

#include "win32/FormWindow.h"
#include "win32/HelpWindow.h"
#include "forms/SettingsStore.h"
#include "forms/Texmend_MainForm.h"

namespace texmend::win32 {

class MainWindow : public forms::IMainFormView {
public:
    MainWindow(forms::ISettingsStore& settings, forms::MainFormServices services);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Creates the window (hidden, centred) and the hidden help window, then
    // runs FormCreate; its boxes, if any, come before the window is shown.
    void Create();
    void Show(int showCommand);

    HWND Handle() const { return window_; }
    const FormWindow& Controls() const { return controls_; }
    HWND Control(forms::MainControl control) const;
    HelpWindow& Help() { return helpWindow_; }
    forms::TMainForm& Logic() { return *logic_; }
    // True once the window is gone (closed and its settings saved).
    bool Closed() const { return destroyed_; }
    // Whether closing the window ends the thread's message loop (the
    // program's one window does; tests make many).
    void EndLoopWhenClosed(bool end) { quitWhenClosed_ = end; }

    // IMainFormView
    bool IsChecked(forms::MainControl checkBox) override;
    void SetChecked(forms::MainControl checkBox, bool checked) override;
    void SetEnabled(forms::MainControl control, bool enabled) override;
    void SetToolTip(forms::MainControl control, const std::string& text) override;
    std::string BlurText() override;
    void SetBlurText(const std::string& text) override;
    char DecimalSeparator() override;
    void FocusBlurBox() override;
    void SetProgressMax(int32_t max) override;
    void SetProgressPosition(int32_t position) override;
    void SetProgressCaption(const std::string& caption) override;
    void ShowWarning(const std::string& text) override;
    void ShowError(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    void ProcessEvents() override;
    void ShowHelpModal() override;
    void ShowPreviewModal(forms::TPreviewForm& preview, const std::string& radiusText) override;
    std::string PickGameContainer(const std::string& title, const std::string& containerName,
                                  const std::string& startFolder) override;
    void CloseWindow() override;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Command(int index);

    HWND window_ = nullptr;
    FormWindow controls_;
    HelpWindow helpWindow_;
    std::unique_ptr<forms::TMainForm> logic_;
    bool destroyed_ = false;
    bool quitWhenClosed_ = true;
};

}  // namespace texmend::win32
