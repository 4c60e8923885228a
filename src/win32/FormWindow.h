#pragma once
// A top-level window and its controls built from one of the forms' tables:
// native controls (button, check box, group box, edit, static, list box,
// progress bar) at their tabled positions, scaled from 96 dpi to the
// window's dpi, in the forms' font. Labels grow to the right with their text.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <windows.h>

#include "forms/FormTables.h"

namespace texmend::win32 {

class FormWindow {
public:
    FormWindow() = default;
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;
    ~FormWindow();

    // Creates a top-level window of the registered class `className` for
    // `form` (its caption, style and client size at the owner's dpi, the
    // system's without an owner), hidden and centred on the screen; `self`
    // reaches the class's procedure at WM_NCCREATE.
    static HWND CreateTopLevel(const wchar_t* className, const forms::FormSpec& form, DWORD exStyle, HWND owner,
                               void* self);

    // Creates the controls inside `window` (already created, of the size
    // the form asks for) and lays them out at the window's dpi.
    // A label marked centred stands centred on the window's middle instead,
    // growing both ways.
    void Build(HWND window, const forms::FormSpec& form, std::span<const forms::ControlSpec> controls);

    // The control's window, and the command identifier its clicks arrive
    // with (IDOK for the default button, IDCANCEL for the one Esc presses).
    HWND Control(std::size_t index) const { return controls_[index]; }
    bool Built() const { return !controls_.empty(); }
    int CommandId(std::size_t index) const;
    // The table index of a command identifier, or of a control's window; -1 for none.
    int IndexOfCommand(int commandId) const;
    int IndexOfControl(HWND control) const;
    // The default button's command: the push button with the focus, else the
    // tabled default (as in a dialog, whose default border follows the focus).
    int DefaultCommand() const { return defaultId_; }
    // Makes the button of `commandId` the default (its border, and Enter when
    // the focus is on no push button); the window forwards DM_SETDEFID here.
    void SetDefaultCommand(int commandId);

    // What every tabled window answers alike; nothing for a message the
    // window handles itself: link labels drawn blue with the hand cursor,
    // the default button asked and set (DM_GETDEFID, DM_SETDEFID), and a
    // move to a screen of another dpi (everything laid out again, the window
    // at the size Windows suggests).
    std::optional<LRESULT> HandleShared(UINT message, WPARAM wParam, LPARAM lParam);
    // Gives the focus to the control the table says has it when the window
    // opens (forms::InitialFocus).
    void FocusInitial();
    // The window's small and large icon, one of texmend.rc's, at its dpi.
    void SetIcon(int iconId);

    // Lays everything out again, as when the window moves to a screen of another dpi.
    void Layout(UINT dpi);
    // Places of the controls other than the table's, pixels at 96 dpi in the
    // window's client area (a resizable window's, as its size asks); a label
    // so placed keeps its width instead of growing with its text.
    void SetPlaces(std::span<const forms::ControlPlace> places);
    // Makes control `index` again as a window of `className` with these
    // style changes, in its place, Tab order, font and tooltip: for a
    // control the table's kind does not make as the window needs it (a list
    // of several picked lines, a picture of the window's own drawing).
    HWND Recreate(std::size_t index, const wchar_t* className, DWORD addStyle, DWORD removeStyle = 0);
    UINT Dpi() const { return currentDpi_; }
    // Sets a control's text and, for a label, fits its width to it.
    void SetText(std::size_t index, const std::string& text);
    // The hint shown when the pointer rests on a control; "" for none.
    void SetToolTip(std::size_t index, const std::string& text);
    // The widest a growing label may become, in pixels at 96 dpi (0: no limit).
    void SetMaxWidth(std::size_t index, int width96) { maxWidth96_[index] = width96; }

    // The window size whose client area is the form's, at `dpi`.
    static SIZE WindowSize(const forms::FormSpec& form, DWORD style, DWORD exStyle, UINT dpi);
    static DWORD WindowStyle(const forms::FormSpec& form);

    // True for a control drawn blue with the hand cursor.
    bool IsLink(std::size_t index) const { return specs_[index].Kind == forms::ControlKind::LinkLabel; }
    // The font a label is drawn in (for measuring).
    HFONT FontOf(std::size_t index) const;

private:
    // A push button gained the focus (`focus` is it), or one lost it to
    // `focus` (any window, or none): the default follows.
    void DefaultFollowsFocus(HWND focus);
    static LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR self);
    static LRESULT CALLBACK LinkProc(HWND link, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR);
    // A button that is a push button now (not one made a toggle).
    bool IsPushButton(std::size_t index) const;
    void Reposition();
    // The id of the tip shown over a control's rectangle of the window.
    static UINT_PTR AreaToolId(std::size_t index);
    void FitLabel(std::size_t index);
    RECT TabledRect(std::size_t index) const;
    void ReleaseGdi();

    HWND window_ = nullptr;
    const forms::FormSpec* form_ = nullptr;
    std::span<const forms::ControlSpec> specs_;
    std::vector<HWND> controls_;
    std::vector<int> maxWidth96_;
    std::vector<forms::ControlPlace> places_;  // empty: the table's
    std::vector<HFONT> ownFonts_;              // per control; nullptr: the form's font
    HFONT formFont_ = nullptr;
    std::vector<HICON> pictures_;
    HICON icons_[2] = {};  // the window's, small and large
    HWND toolTips_ = nullptr;
    UINT currentDpi_ = 96;
    int defaultId_ = 0;        // the default button's command now
    int tabledDefaultId_ = 0;  // the one the table marks
};

}  // namespace texmend::win32
