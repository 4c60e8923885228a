#pragma once
// The help window: created hidden with the main window, shown modally by
// Help. Its links open with the shell.
#include <windows.h>

#include "win32/FormWindow.h"
#include "forms/Texmend_HelpForm.h"

namespace texmend::win32 {

class HelpWindow : public forms::IHelpFormView {
public:
    HelpWindow();
    ~HelpWindow() override;
    HelpWindow(const HelpWindow&) = delete;
    HelpWindow& operator=(const HelpWindow&) = delete;

    // Creates the window, hidden and centred on the screen, owned by `owner`.
    void Create(HWND owner);
    // Shows the window and returns when it is closed, `owner` disabled meanwhile.
    void ShowModal();

    HWND Handle() const { return window_; }
    const FormWindow& Controls() const { return controls_; }
    bool IsShowing() const { return showing_; }

    void OpenLink(const std::string& link) override;
    void CloseWindow() override;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
    HWND owner_ = nullptr;
    FormWindow controls_;
    forms::THelpForm logic_;
    bool showing_ = false;
};

}  // namespace texmend::win32
