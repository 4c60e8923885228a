#pragma once
// The preview window: the radius, the list of materials and the sheet of
// pictures before and after the blur, drawn again on a thread of its own as
// soon as the radius or the picked materials change. Shown modally by the
// main window's radius label; it changes nothing in the main window.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "forms/PreviewDrawer.h"
#include "forms/Texmend_PreviewForm.h"

namespace texmend::win32 {

class TPreviewWindow {
public:
    TPreviewWindow(forms::TPreviewForm& form, const std::string& radiusText, char decimalSeparator);
    ~TPreviewWindow();
    TPreviewWindow(const TPreviewWindow&) = delete;
    TPreviewWindow& operator=(const TPreviewWindow&) = delete;

    // Creates the window and draws the first sheet, shows it with `owner`
    // disabled, and returns when it is closed.
    void ShowModal(HWND owner);

    HWND Handle() const { return Window; }
    HWND RadiusEdit() const { return Edit; }
    HWND MaterialList() const { return List; }
    HWND Picture() const { return PictureWindow; }
    HWND MessageLabel() const { return Message; }
    HWND CloseButton() const { return Close; }
    // What is shown: a sheet (nothing while the message is shown).
    const RgbImage* Sheet() const { return HasSheet ? &Shown : nullptr; }
    // The preview window open now, if any (for the tests and the screenshots).
    static TPreviewWindow* Current();

    // Asks for the sheet of the radius and materials shown now; the one
    // being drawn, if any, is abandoned.
    void Redraw();
    // True until the sheet of the last change is shown.
    bool Drawing() const { return Drawer && Drawer->Drawing(); }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK PictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandlePicture(UINT message, WPARAM wParam, LPARAM lParam);
    void Create(HWND owner);
    // The font at `dpi`, given to every control.
    void ApplyFont(UINT dpi);
    void Layout();
    void MaterialsPicked();
    // Shows the drawer's picture, if it has the newest one.
    void ShowDrawn();
    void UpdateScrollBars();
    void Scroll(int bar, WPARAM wParam);

    forms::TPreviewForm& Form;
    std::string FirstRadius;
    char DecimalSeparator;
    HWND Window = nullptr;
    HWND Owner = nullptr;
    HWND RadiusLabel = nullptr;
    HWND Edit = nullptr;
    HWND List = nullptr;
    HWND PictureWindow = nullptr;
    HWND Message = nullptr;
    HWND Legend = nullptr;
    HWND Close = nullptr;
    HFONT Font = nullptr;
    UINT Dpi = 96;  // the window's, which its font and places are scaled to
    std::unique_ptr<forms::TPreviewDrawer> Drawer;
    RgbImage Shown;
    std::vector<uint8_t> ShownBits;  // Shown as the DIB painted
    bool HasSheet = false;
    int ScrollX = 0, ScrollY = 0;
    bool Showing = false;
};

}  // namespace texmend::win32
