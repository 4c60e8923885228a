#pragma once
// The preview window: the radius, the list of materials and the sheet of
// pictures before and after the blur, drawn again shortly after the radius
// or the picked materials change. Shown modally by the main window's radius
// label; it changes nothing in the main window.
#include <string>
#include <vector>

#include <windows.h>

#include "forms/Texmend_PreviewForm.h"

namespace texmend::win32 {

class TPreviewWindow {
public:
    // How long after the last change the sheet is drawn again.
    static constexpr UINT kRedrawDelayMs = 150;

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

    // Draws the sheet for the radius and materials shown now.
    void Redraw();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK PictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandlePicture(UINT message, WPARAM wParam, LPARAM lParam);
    void Create(HWND owner);
    void Layout();
    void MaterialsPicked();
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
    RgbImage Shown;
    bool HasSheet = false;
    int ScrollX = 0, ScrollY = 0;
    bool Showing = false;
};

}  // namespace texmend::win32
