/*
 * Builds a top-level window's native controls from a table of control specs and keeps them laid
 * out for the window's dpi. Build creates one child window per table row in table order. Layout
 * then creates the fonts and button pictures for the dpi, and Reposition moves each control to its
 * tabled rectangle. Controls, fonts, pictures and width limits are vectors indexed by table row
 * alongside the spec span. Push buttons and focusable link labels are subclassed so that the
 * default border follows the focus and links answer the keyboard. HandleShared gives the owning
 * window procedure the answers that every form shares.
 */
#include "win32/FormWindow.h"

#include <commctrl.h>

#include <algorithm>

#include "win32/ResourceIds.h"
#include "win32/Win32Support.h"

namespace texmend::win32 {

using forms::ButtonPicture;
using forms::ControlKind;
using forms::ControlSpec;

namespace {

// Ordinary controls get this plus their table index as command id, so row 3 sends 103, well clear
// of IDOK (1) and IDCANCEL (2).
constexpr int kFirstControlId = 100;
// Button picture edge in pixels at 96 dpi; the Help picture uses 15 instead (see Layout).
constexpr int kPictureSize = 16;

// Returns 0 for None, which Layout tests as false to skip loading a picture.
int PictureId(ButtonPicture picture)
{
    switch (picture) {
    case ButtonPicture::Ok:
        return IDI_OK;
    case ButtonPicture::Cancel:
        return IDI_CANCEL;
    case ButtonPicture::Retry:
        return IDI_RETRY;
    case ButtonPicture::Help:
        return IDI_HELPBUTTON;
    case ButtonPicture::None:
        break;
    }
    return 0;
}

// The window class, style and extended style a control kind is created with.
struct ClassAndStyle {
    const wchar_t* className;
    DWORD style;
    DWORD exStyle;
};

// The common bits make every control a visible child whose tab stop and disabled state come from
// the spec; Centred only changes the alignment of the two static label kinds.
ClassAndStyle NativeControl(const ControlSpec& spec)
{
    const DWORD labelAlignment = spec.Centred ? SS_CENTER : SS_LEFT;
    const DWORD common = WS_CHILD | WS_VISIBLE | (spec.TabStop ? WS_TABSTOP : 0u) | (spec.Enabled ? 0u : WS_DISABLED);
    switch (spec.Kind) {
    case ControlKind::Button:
        return {WC_BUTTONW, common | (spec.DefaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0};
    case ControlKind::CheckBox:
        return {WC_BUTTONW, common | BS_AUTOCHECKBOX, 0};
    case ControlKind::GroupBox:
        return {WC_BUTTONW, common | BS_GROUPBOX, 0};
    case ControlKind::Edit:
        return {WC_EDITW, common | ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE};
    case ControlKind::Label:
        return {WC_STATICW, common | labelAlignment, 0};
    case ControlKind::LinkLabel:
        return {WC_STATICW, common | labelAlignment | SS_NOTIFY | SS_NOPREFIX, 0};
    case ControlKind::ProgressBar:
        return {PROGRESS_CLASSW, common, 0};
    case ControlKind::ListBox:
        return {WC_LISTBOXW, common | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY, WS_EX_CLIENTEDGE};
    case ControlKind::PictureBox:
        // The preview window draws its picture itself.
        return {WC_STATICW, common, WS_EX_CLIENTEDGE};
    }
    // Reached only for a Kind value the switch does not list: a plain static.
    return {WC_STATICW, common, 0};
}

}  // namespace

// ReleaseGdi never touches icons_, so the window's icons are destroyed only here.
FormWindow::~FormWindow()
{
    ReleaseGdi();
    for (HICON icon : icons_) {
        if (icon)
            DestroyIcon(icon);
    }
}

HWND FormWindow::CreateTopLevel(const wchar_t* className, const forms::FormSpec& form, DWORD exStyle, HWND owner,
                                void* self)
{
    const DWORD style = WindowStyle(form);
    const SIZE size = WindowSize(form, style, exStyle, WindowDpi(owner));
    // Centres on the primary screen, e.g. a 1920-pixel screen and an 800-pixel window give left
    // 560; max(0, …) keeps a window wider than the screen from starting left of 0.
    const int left = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - static_cast<int>(size.cx)) / 2);
    const int top = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - static_cast<int>(size.cy)) / 2);
    // No WS_VISIBLE is passed, so the window stays hidden until shown; `self` is the creation
    // parameter.
    return CreateWindowExW(exStyle, className, Wide(form.Caption).c_str(), style, left, top, size.cx, size.cy, owner,
                           nullptr, GetModuleHandleW(nullptr), self);
}

void FormWindow::SetIcon(int iconId)
{
    // Slot 0 is the small icon at 16 px and slot 1 the large at 32, loaded for currentDpi_; the
    // new handle is sent before the old is destroyed, so the window never holds a freed icon.
    for (int i = 0; i < 2; ++i) {
        HICON old = icons_[i];
        icons_[i] = LoadPicture(iconId, i == 0 ? 16 : 32, currentDpi_);
        SendMessageW(window_, WM_SETICON, i == 0 ? ICON_SMALL : ICON_BIG, reinterpret_cast<LPARAM>(icons_[i]));
        if (old)
            DestroyIcon(old);
    }
}

void FormWindow::FocusInitial()
{
    // InitialFocus gives a table row, or a negative value when no control takes the first focus.
    const int row = forms::InitialFocus(specs_);
    if (row >= 0)
        SetFocus(controls_[static_cast<std::size_t>(row)]);
}

// A value means the message is answered here; nullopt leaves it to the caller's own handling.
std::optional<LRESULT> FormWindow::HandleShared(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Only link labels are recoloured; the brush returned is a system colour brush, which is not
    // deleted.
    case WM_CTLCOLORSTATIC: {
        const int index = IndexOfControl(reinterpret_cast<HWND>(lParam));
        // Other statics, and windows outside the table, get the caller's default colours.
        if (index < 0 || !IsLink(static_cast<std::size_t>(index)))
            return std::nullopt;
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, RGB(0, 0, 255));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_SETCURSOR: {
        // For WM_SETCURSOR, wParam is the window under the pointer; returning TRUE stops the
        // cursor from being set again afterwards.
        const int index = IndexOfControl(reinterpret_cast<HWND>(wParam));
        if (index < 0 || !IsLink(static_cast<std::size_t>(index)))
            return std::nullopt;
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
    }
    case DM_GETDEFID:
        // As the dialog manager answers: DC_HASDEFID in the high word, the current default command
        // in the low word.
        return MAKELRESULT(DefaultCommand(), DC_HASDEFID);
    case DM_SETDEFID:
        SetDefaultCommand(static_cast<int>(wParam));
        return TRUE;
    case WM_DPICHANGED: {
        // The high word of wParam is the new dpi; fonts and controls are rebuilt first, then the
        // window takes the rectangle Windows suggests in lParam.
        Layout(HIWORD(wParam));
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    default:
        return std::nullopt;
    }
}

int FormWindow::IndexOfControl(HWND control) const
{
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        // A null handle never matches, even against a row whose creation returned null.
        if (control != nullptr && controls_[i] == control)
            return static_cast<int>(i);
    }
    return -1;
}

// Each slot is nulled after deletion, so Layout followed by the destructor never frees a handle
// twice; vector sizes stay as Build set them.
void FormWindow::ReleaseGdi()
{
    for (HFONT& font : ownFonts_) {
        if (font)
            DeleteObject(font);
        font = nullptr;
    }
    if (formFont_)
        DeleteObject(formFont_);
    formFont_ = nullptr;
    for (HICON& picture : pictures_) {
        if (picture)
            DestroyIcon(picture);
        picture = nullptr;
    }
}

DWORD FormWindow::WindowStyle(const forms::FormSpec& form)
{
    // A form is fixed-size unless Resizable adds the thick frame and the maximize box.
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS;
    if (form.MinimizeBox)
        style |= WS_MINIMIZEBOX;
    if (form.Resizable)
        style |= WS_THICKFRAME | WS_MAXIMIZEBOX;
    return style;
}

SIZE FormWindow::WindowSize(const forms::FormSpec& form, DWORD style, DWORD exStyle, UINT dpi)
{
    // The client size is scaled to `dpi`, then AdjustWindowRectEx grows it by the frame and
    // caption these styles bring (no menu).
    RECT rect{0, 0, Scale(form.ClientWidth, dpi), Scale(form.ClientHeight, dpi)};
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

int FormWindow::CommandId(std::size_t index) const
{
    // The default-button test comes first, so a row that is both default and Esc button gets IDOK.
    if (specs_[index].DefaultButton)
        return IDOK;
    if (static_cast<int>(index) == forms::EscapeButton(specs_))
        return IDCANCEL;
    // e.g. row 4, neither default nor Esc button, gives 104.
    return kFirstControlId + static_cast<int>(index);
}

// The inverse of CommandId by scanning every row; the first row whose id matches wins, so IDOK
// finds the default button.
int FormWindow::IndexOfCommand(int commandId) const
{
    for (std::size_t i = 0; i < specs_.size(); ++i) {
        if (CommandId(i) == commandId)
            return static_cast<int>(i);
    }
    return -1;
}

HFONT FormWindow::FontOf(std::size_t index) const
{
    // Both fonts are recreated by each Layout, so a returned handle is valid only until the next
    // one.
    return ownFonts_[index] ? ownFonts_[index] : formFont_;
}

// The span and the form are kept by reference, not copied, so both must outlive this object; the
// per-row vectors are sized to the table here.
void FormWindow::Build(HWND window, const forms::FormSpec& form, std::span<const ControlSpec> controls)
{
    window_ = window;
    form_ = &form;
    specs_ = controls;
    controls_.assign(controls.size(), nullptr);
    maxWidth96_.assign(controls.size(), 0);
    ownFonts_.assign(controls.size(), nullptr);
    pictures_.assign(controls.size(), nullptr);
    HINSTANCE instance = GetModuleHandleW(nullptr);

    // TTS_NOPREFIX shows an ampersand as written; if creation fails, toolTips_ stays null and
    // SetToolTip does nothing.
    toolTips_ =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr, instance, nullptr);
    // Creation order is the table's, which is the Tab order.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ControlSpec& spec = controls[i];
        const ClassAndStyle native = NativeControl(spec);
        const std::wstring caption = Wide(spec.Caption);
        // Each control is created at zero size; Layout at the end places it. The HMENU argument
        // carries the command id.
        HWND control =
            CreateWindowExW(native.exStyle, native.className, caption.c_str(), native.style, 0, 0, 0, 0, window,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(CommandId(i))), instance, nullptr);
        controls_[i] = control;
        if (spec.Kind == ControlKind::CheckBox)
            SendMessageW(control, BM_SETCHECK, spec.Checked ? BST_CHECKED : BST_UNCHECKED, 0);
        // Progress runs from 0 to 100.
        if (spec.Kind == ControlKind::ProgressBar)
            SendMessageW(control, PBM_SETRANGE32, 0, 100);
        // The current and the tabled default both start as the IDOK row.
        if (spec.DefaultButton)
            defaultId_ = tabledDefaultId_ = IDOK;
        // The focus moving onto or off a push button moves the default
        // border, which a window of our own class (not the dialog class)
        // would otherwise leave where the dialog manager put it.
        if (spec.Kind == ControlKind::Button)
            SetWindowSubclass(control, ButtonProc, 0, reinterpret_cast<DWORD_PTR>(this));
        // A link that takes the focus is pressed by Enter or Space, and
        // shows the focus as a button does.
        if (spec.Kind == ControlKind::LinkLabel && spec.TabStop)
            SetWindowSubclass(control, LinkProc, 0, reinterpret_cast<DWORD_PTR>(this));
        // A null tip pointer means the control has no tip.
        if (spec.ToolTip)
            SetToolTip(i, spec.ToolTip);
    }
    // Creates fonts and pictures and places every control at the window's dpi.
    Layout(WindowDpi(window));
}

LRESULT CALLBACK FormWindow::ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                        DWORD_PTR self)
{
    // `self` is the FormWindow given to SetWindowSubclass in Build.
    auto* form = reinterpret_cast<FormWindow*>(self);
    switch (message) {
    case WM_SETFOCUS:
        form->DefaultFollowsFocus(button);
        break;
    case WM_KILLFOCUS:
        // wParam is the window gaining the focus, possibly another push button or null.
        form->DefaultFollowsFocus(reinterpret_cast<HWND>(wParam));
        break;
    case WM_NCDESTROY:
        // The subclass is removed as the button is destroyed, before its window is gone.
        RemoveWindowSubclass(button, ButtonProc, 0);
        break;
    default:
        break;
    }
    return DefSubclassProc(button, message, wParam, lParam);
}

LRESULT CALLBACK FormWindow::LinkProc(HWND link, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    switch (message) {
    case WM_GETDLGCODE:
        // Enter comes here instead of pressing the default button.
        if (lParam != 0 && reinterpret_cast<const MSG*>(lParam)->message == WM_KEYDOWN &&
            reinterpret_cast<const MSG*>(lParam)->wParam == VK_RETURN)
            return DLGC_WANTMESSAGE;
        return DefSubclassProc(link, message, wParam, lParam);
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_SPACE) {
            // Enter or Space sends the parent the same STN_CLICKED command a mouse click on an
            // SS_NOTIFY static sends.
            SendMessageW(GetParent(link), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(link), STN_CLICKED),
                         reinterpret_cast<LPARAM>(link));
            return 0;
        }
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Repaints so WM_PAINT draws or drops the focus rectangle.
        InvalidateRect(link, nullptr, TRUE);
        break;
    case WM_PAINT: {
        // The static draws its text first; the focus rectangle then goes over the whole client
        // area through a fresh DC.
        const LRESULT painted = DefSubclassProc(link, message, wParam, lParam);
        if (GetFocus() == link) {
            HDC dc = GetDC(link);
            RECT client;
            GetClientRect(link, &client);
            DrawFocusRect(dc, &client);
            ReleaseDC(link, dc);
        }
        return painted;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(link, LinkProc, 0);
        break;
    default:
        break;
    }
    return DefSubclassProc(link, message, wParam, lParam);
}

void FormWindow::DefaultFollowsFocus(HWND focus)
{
    for (std::size_t i = 0; i < specs_.size(); ++i) {
        // Only a live push button counts; any other window, or none, puts the tabled default back.
        if (controls_[i] == focus && focus != nullptr && IsPushButton(i)) {
            SetDefaultCommand(CommandId(i));
            return;
        }
    }
    SetDefaultCommand(tabledDefaultId_);
}

void FormWindow::SetDefaultCommand(int commandId)
{
    // Each push button is restyled: the one whose id matches gets BS_DEFPUSHBUTTON, every other
    // the plain style, so an id matching no button, such as 0, leaves none with the border.
    defaultId_ = commandId;
    for (std::size_t i = 0; i < specs_.size(); ++i) {
        if (!IsPushButton(i))
            continue;
        const LONG_PTR style = GetWindowLongPtrW(controls_[i], GWL_STYLE);
        const LONG_PTR wanted = CommandId(i) == commandId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        // Only a change is sent: each one repaints the button.
        if ((style & BS_TYPEMASK) != wanted)
            SendMessageW(controls_[i], BM_SETSTYLE, static_cast<WPARAM>(wanted), TRUE);
    }
}

// Two tools per control: one keyed by the control's window, one over its rectangle of the parent;
// both are deleted first, so a new text replaces the old and "" leaves none.
void FormWindow::SetToolTip(std::size_t index, const std::string& text)
{
    if (!toolTips_)
        return;
    std::wstring tip = Wide(text);
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(controls_[index]);
    tool.lpszText = tip.data();
    SendMessageW(toolTips_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    if (!text.empty())
        SendMessageW(toolTips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // A disabled control gets no mouse messages: the window under it does.
    // The same tip over the control's rectangle of the window shows there
    // (a greyed game box says why it is greyed).
    TOOLINFOW area{};
    area.cbSize = sizeof(area);
    area.uFlags = TTF_SUBCLASS;
    area.hwnd = window_;
    area.uId = AreaToolId(index);
    // The rectangle is in the window's client coordinates; Reposition updates it whenever the
    // control moves.
    area.rect = TabledRect(index);
    area.lpszText = tip.data();
    SendMessageW(toolTips_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&area));
    if (!text.empty())
        SendMessageW(toolTips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&area));
}

UINT_PTR FormWindow::AreaToolId(std::size_t index)
{
    // Far from any window handle the control tools use as their ids.
    return 0x7E00 + index;
}

bool FormWindow::IsPushButton(std::size_t index) const
{
    // The live style is read, not the spec, since a Button row may now be another button type,
    // such as one made a toggle.
    if (specs_[index].Kind != ControlKind::Button || !controls_[index])
        return false;
    const LONG_PTR type = GetWindowLongPtrW(controls_[index], GWL_STYLE) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

HWND FormWindow::Recreate(std::size_t index, const wchar_t* className, DWORD addStyle, DWORD removeStyle)
{
    HWND old = controls_[index];
    // The old window's style, minus removeStyle and plus addStyle, and its extended style carry
    // over; the command id stays the same.
    const DWORD style = (static_cast<DWORD>(GetWindowLongPtrW(old, GWL_STYLE)) & ~removeStyle) | addStyle;
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(old, GWL_EXSTYLE));
    const std::wstring caption = Wide(specs_[index].Caption);
    HWND control = CreateWindowExW(exStyle, className, caption.c_str(), style, 0, 0, 0, 0, window_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(CommandId(index))),
                                   GetModuleHandleW(nullptr), nullptr);
    // Its place in the Tab order is the old one's.
    SetWindowPos(control, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Drops the tools keyed by the old window's handle while it still exists; the tip is added
    // again below under the new handle.
    SetToolTip(index, "");
    DestroyWindow(old);
    controls_[index] = control;
    // No redraw is asked, since Reposition follows and moves the control.
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(index)), FALSE);
    if (specs_[index].ToolTip)
        SetToolTip(index, specs_[index].ToolTip);
    Reposition();
    return control;
}

void FormWindow::SetPlaces(std::span<const forms::ControlPlace> places)
{
    // Copied, so the caller's span may go; rows at or past its size keep their tabled places.
    places_.assign(places.begin(), places.end());
    Reposition();
}

RECT FormWindow::TabledRect(std::size_t index) const
{
    const ControlSpec& spec = specs_[index];
    // A place set through SetPlaces overrides the table for its row.
    if (index < places_.size()) {
        const forms::ControlPlace& place = places_[index];
        return RECT{Scale(place.Left, currentDpi_), Scale(place.Top, currentDpi_),
                    Scale(place.Left + place.Width, currentDpi_), Scale(place.Top + place.Height, currentDpi_)};
    }
    int left = spec.Left;
    int top = spec.Top;
    // Inside a group box, positions count from the box's top-left corner.
    for (int parent = spec.Parent; parent >= 0; parent = specs_[static_cast<std::size_t>(parent)].Parent) {
        left += specs_[static_cast<std::size_t>(parent)].Left;
        top += specs_[static_cast<std::size_t>(parent)].Top;
    }
    return RECT{Scale(left, currentDpi_), Scale(top, currentDpi_), Scale(left + spec.Width, currentDpi_),
                Scale(top + spec.Height, currentDpi_)};
}

void FormWindow::Layout(UINT dpi)
{
    // Every font and picture is freed and made again for the new dpi; currentDpi_ is set before
    // anything is scaled with it.
    ReleaseGdi();
    currentDpi_ = dpi;
    formFont_ = CreatePointFont(form_->FontName, form_->FontPoints, dpi);
    for (std::size_t i = 0; i < specs_.size(); ++i) {
        const ControlSpec& spec = specs_[i];
        HWND control = controls_[i];
        // A positive FontPixels gives the control its own pixel font; otherwise FontOf falls back
        // to the form's.
        if (spec.FontPixels > 0)
            ownFonts_[i] = CreatePixelFont(form_->FontName, spec.FontPixels, dpi);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(i)), FALSE);
        if (spec.Kind == ControlKind::ListBox)
            SendMessageW(control, LB_SETITEMHEIGHT, 0, Scale(forms::kHelpListRowHeight, dpi));
        if (const int picture = PictureId(spec.Picture)) {
            pictures_[i] = LoadPicture(picture, spec.Picture == ButtonPicture::Help ? 15 : kPictureSize, dpi);
            SendMessageW(control, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(pictures_[i]));
        }
    }
    Reposition();
    // Repaints the whole window, since every control may have moved and changed font.
    InvalidateRect(window_, nullptr, TRUE);
}

void FormWindow::Reposition()
{
    for (std::size_t i = 0; i < specs_.size(); ++i) {
        const RECT rect = TabledRect(i);
        SetWindowPos(controls_[i], nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        // Run after the move, so a label widens from its tabled width and its area tool below gets
        // the tabled rectangle.
        FitLabel(i);
        if (toolTips_) {
            TOOLINFOW area{};
            area.cbSize = sizeof(area);
            area.hwnd = window_;
            area.uId = AreaToolId(i);
            area.rect = rect;
            SendMessageW(toolTips_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&area));
        }
    }
}

void FormWindow::SetText(std::size_t index, const std::string& text)
{
    SetWindowTextW(controls_[index], Wide(text).c_str());
    // A label takes its new text's width at once.
    FitLabel(index);
}

void FormWindow::FitLabel(std::size_t index)
{
    const ControlSpec& spec = specs_[index];
    // A label given a place of its own (SetPlaces) keeps it.
    if ((spec.Kind != ControlKind::Label && spec.Kind != ControlKind::LinkLabel) || index < places_.size())
        return;
    HWND control = controls_[index];
    const int length = GetWindowTextLengthW(control);
    // One extra character leaves room for the terminator GetWindowTextW writes, then the string is
    // trimmed to the text.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    const RECT tabled = TabledRect(index);
    // Width is the larger of the tabled width and the text's, capped by SetMaxWidth; e.g. tabled
    // 100, text 140 and a limit of 120 at 96 dpi give 120.
    int width = std::max<int>(tabled.right - tabled.left, TextExtent(control, FontOf(index), text).cx);
    if (maxWidth96_[index] > 0)
        width = std::min(width, Scale(maxWidth96_[index], currentDpi_));
    int left = tabled.left;
    // A centred label is capped at the client width and centred on it: a 400-pixel client and
    // width 120 give left 140.
    if (spec.Centred) {
        RECT client;
        GetClientRect(window_, &client);
        width = std::min<int>(width, client.right);
        left = (client.right - width) / 2;
    }
    // Only left and width change; top and height stay the table's.
    SetWindowPos(control, nullptr, left, tabled.top, width, tabled.bottom - tabled.top, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(control, nullptr, TRUE);
}

}  // namespace texmend::win32
