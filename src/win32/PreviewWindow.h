#pragma once
// The preview window, built from the forms' table: the radius, the zoom
// buttons, the list of materials (kept ones marked), the check box that keeps
// the picked ones as they are through the skip list, and the labelled sheet
// of pictures before and after the blur, drawn again on a thread of its own
// as soon as the radius, the picked or kept materials or the zoom change.
// Shown modally by the main window's radius label; its size and zoom go back
// to the form when it closes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "forms/PreviewCanvas.h"
#include "forms/Texmend_PreviewForm.h"
#include "win32/FormWindow.h"

namespace texmend::win32 {

class PreviewWindow {
public:
    PreviewWindow(forms::TPreviewForm& form, const std::string& radiusText, char decimalSeparator);
    ~PreviewWindow();
    PreviewWindow(const PreviewWindow&) = delete;
    PreviewWindow& operator=(const PreviewWindow&) = delete;

    // Creates the window and draws the first sheet, shows it with `owner`
    // disabled, and returns when it is closed.
    void ShowModal(HWND owner);

    HWND Handle() const { return window_; }
    HWND Control(forms::PreviewControl control) const;
    HWND RadiusEdit() const { return Control(forms::PreviewControl::RadiusEdit); }
    HWND MaterialList() const { return Control(forms::PreviewControl::MaterialList); }
    HWND KeepCheckBox() const { return Control(forms::PreviewControl::KeepCheckBox); }
    HWND Picture() const { return Control(forms::PreviewControl::PictureBox); }
    HWND MessageLabel() const { return Control(forms::PreviewControl::MessageLabel); }
    HWND CloseButton() const { return Control(forms::PreviewControl::CloseButton); }
    // What the picture shows (tests and benchmarks); null before Create.
    forms::PreviewCanvas* Canvas() const { return canvas_.get(); }
    // The preview window open now, if any (for the tests and the screenshots).
    static PreviewWindow* Current();

    // Asks for the sheet of the radius, materials and zoom shown now; the
    // one being drawn, if any, is abandoned.
    void Redraw();
    // True while a cell in view is not drawn yet.
    bool Drawing() const { return canvas_ && canvas_->Drawing(); }
    // Paints the picture's part in view into `dc` (WM_PAINT, WM_PRINTCLIENT).
    void PaintPicture(HDC dc);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK PictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandlePicture(UINT message, WPARAM wParam, LPARAM lParam);
    void Create(HWND owner);
    void Layout();
    // The list's lines (kept ones marked) and the check box, as the form has them.
    void FillList();
    void ShowKeepState();
    void MaterialsPicked();
    void KeepClicked();
    void SetZoom(forms::PreviewZoom zoom);
    // Shows what the drawing thread has drawn.
    void ShowDrawn();
    // The message or the picture, and the legend, as the canvas has them.
    void ShowState();
    // Tells the canvas where the view is now.
    void TellView();
    void UpdateScrollBars();
    void Scroll(int bar, WPARAM wParam);
    void ScrollTo(int x, int y);

    forms::TPreviewForm& logic_;
    std::string firstRadius_;
    char decimalSeparator_;
    HWND window_ = nullptr;
    HWND owner_ = nullptr;
    FormWindow controls_;
    std::unique_ptr<forms::PreviewCanvas> canvas_;
    int shownScale_ = 1;  // the factor the shown sheet is drawn at
    // The view's top-left corner, in sheet pixels (a sheet pixel is a pixel
    // at 96 dpi).
    int scrollX_ = 0, scrollY_ = 0;
    bool showing_ = false;
};

}  // namespace texmend::win32
