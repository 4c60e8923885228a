#include "win32/PreviewWindow.h"

#include <algorithm>
#include <array>
#include <optional>

#include <commctrl.h>
#include <windowsx.h>

#include "forms/FormTables.h"
#include "forms/FormTexts.h"
#include "win32/MessageBoxes.h"
#include "win32/MessagePump.h"
#include "win32/ResourceIds.h"
#include "win32/Win32Support.h"

namespace texmend::win32 {

using forms::PreviewControl;
using forms::PreviewZoom;

namespace {

constexpr const wchar_t* kPreviewClass = L"TexmendPreviewForm";
constexpr const wchar_t* kPictureClass = L"TexmendPreviewPicture";
// Posted by the drawing thread when a sheet is drawn.
constexpr UINT kSheetDrawn = WM_APP + 1;

// The zoom buttons in table order, and the zoom each stands for.
constexpr std::array<std::pair<PreviewControl, PreviewZoom>, 5> kZoomButtons{{
    {PreviewControl::FitButton, PreviewZoom::Fit},
    {PreviewControl::Zoom1Button, PreviewZoom::X1},
    {PreviewControl::Zoom2Button, PreviewZoom::X2},
    {PreviewControl::Zoom4Button, PreviewZoom::X4},
    {PreviewControl::Zoom8Button, PreviewZoom::X8},
}};

PreviewWindow* open = nullptr;

std::wstring TextOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

int To96(int pixels, UINT dpi)
{
    return MulDiv(pixels, 96, static_cast<int>(dpi));
}

}  // namespace

PreviewWindow::PreviewWindow(forms::TPreviewForm& form, const std::string& radiusText, char decimalSeparator)
    : logic_(form), firstRadius_(radiusText), decimalSeparator_(decimalSeparator)
{
}

PreviewWindow::~PreviewWindow()
{
    if (window_)
        DestroyWindow(window_);
}

PreviewWindow* PreviewWindow::Current()
{
    return open;
}

HWND PreviewWindow::Control(PreviewControl control) const
{
    return controls_.Control(Index(control));
}

void PreviewWindow::Create(HWND owner)
{
    owner_ = owner;
    RegisterWindowClass(kPreviewClass, WindowProc, GetSysColorBrush(COLOR_BTNFACE));
    RegisterWindowClass(kPictureClass, PictureProc, GetSysColorBrush(COLOR_APPWORKSPACE));

    const forms::FormSpec& spec = forms::PreviewFormSpec();
    window_ = FormWindow::CreateTopLevel(kPreviewClass, spec, WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, owner, this);
    controls_.Build(window_, spec, forms::PreviewFormControls());
    controls_.SetIcon(IDI_TEXMEND);
    // What the table's kinds do not make as this window needs them: a list
    // of several picked lines, a picture of its own drawing with scroll
    // bars, a check box of three states, zoom buttons shown pressed in.
    controls_.Recreate(Index(PreviewControl::MaterialList), WC_LISTBOXW, LBS_EXTENDEDSEL | WS_HSCROLL);
    controls_.Recreate(Index(PreviewControl::PictureBox), kPictureClass, WS_HSCROLL | WS_VSCROLL);
    SendMessageW(KeepCheckBox(), BM_SETSTYLE, BS_3STATE, FALSE);
    for (const auto& [button, zoom] : kZoomButtons)
        controls_.Recreate(Index(button), WC_BUTTONW, BS_RADIOBUTTON | BS_PUSHLIKE, BS_TYPEMASK);
    for (PreviewControl label :
         {PreviewControl::MessageLabel, PreviewControl::NoticeLabel, PreviewControl::LegendLabel}) {
        HWND control = Control(label);
        const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE) | SS_NOPREFIX;
        SetWindowLongPtrW(control, GWL_STYLE, label == PreviewControl::MessageLabel ? (style | SS_CENTER) : style);
    }
    ShowWindow(MessageLabel(), SW_HIDE);
    SetWindowTextW(RadiusEdit(), Wide(firstRadius_).c_str());
    SetWindowTextW(Control(PreviewControl::NoticeLabel), Wide(logic_.Notice()).c_str());

    // The size it was closed at last time.
    if (logic_.windowWidth > 0 && logic_.windowHeight > 0) {
        const UINT dpi = controls_.Dpi();
        const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
        const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE));
        RECT rect{0, 0, Scale(std::max(logic_.windowWidth, spec.MinClientWidth), dpi),
                  Scale(std::max(logic_.windowHeight, spec.MinClientHeight), dpi)};
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
        const int width = rect.right - rect.left;
        const int height = rect.bottom - rect.top;
        SetWindowPos(window_, nullptr, std::max(0, (GetSystemMetrics(SM_CXSCREEN) - width) / 2),
                     std::max(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 2), width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }

    FillList();
    for (std::size_t index : logic_.Picked())
        SendMessageW(MaterialList(), LB_SETSEL, TRUE, static_cast<LPARAM>(index));
    if (!logic_.Picked().empty())
        SendMessageW(MaterialList(), LB_SETTOPINDEX, logic_.Picked().front(), 0);
    ShowKeepState();
    for (const auto& [button, zoom] : kZoomButtons)
        SendMessageW(Control(button), BM_SETCHECK, zoom == logic_.Zoom() ? BST_CHECKED : BST_UNCHECKED, 0);

    // Its wake-up is a message to the window, which takes the sheet on its own thread.
    drawer_ =
        std::make_unique<forms::PreviewDrawer>(logic_, [window = window_] { PostMessageW(window, kSheetDrawn, 0, 0); });
    Layout();
    Redraw();
}

void PreviewWindow::ShowModal(HWND owner)
{
    Create(owner);
    PreviewWindow* previous = open;
    open = this;
    showing_ = true;
    AddDialogWindow(window_);
    EnableWindow(owner_, FALSE);
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    controls_.FocusInitial();
    SendMessageW(RadiusEdit(), EM_SETSEL, 0, -1);
    PumpMessagesWhile([this] { return showing_; });
    // Abandoned, not waited for; it posts nothing from here on.
    drawer_.reset();
    // The size to open at next time: the restored one when maximised.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    GetWindowPlacement(window_, &placement);
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)));
    const RECT& normal = placement.rcNormalPosition;
    logic_.windowWidth = To96((normal.right - normal.left) - (frame.right - frame.left), controls_.Dpi());
    logic_.windowHeight = To96((normal.bottom - normal.top) - (frame.bottom - frame.top), controls_.Dpi());
    EnableWindow(owner_, TRUE);
    RemoveDialogWindow(window_);
    ShowWindow(window_, SW_HIDE);
    SetActiveWindow(owner_);
    DestroyWindow(window_);
    open = previous;
}

void PreviewWindow::Layout()
{
    RECT client{};
    GetClientRect(window_, &client);
    const UINT dpi = controls_.Dpi();
    const auto places = forms::PreviewFormPlaces(To96(client.right, dpi), To96(client.bottom, dpi));
    controls_.SetPlaces(places);
    UpdateScrollBars();
}

void PreviewWindow::FillList()
{
    HWND list = MaterialList();
    const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
    std::vector<int> selected;
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    int widest = 0;
    HDC dc = GetDC(list);
    const HGDIOBJ oldFont = SelectObject(dc, controls_.FontOf(Index(PreviewControl::MaterialList)));
    for (std::size_t i = 0; i < logic_.Materials().size(); ++i) {
        const std::wstring text = Wide(logic_.MaterialText(i));
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        widest = std::max(widest, static_cast<int>(size.cx));
    }
    SelectObject(dc, oldFont);
    ReleaseDC(list, dc);
    SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + 8), 0);
    for (std::size_t index : logic_.Picked())
        SendMessageW(list, LB_SETSEL, TRUE, static_cast<LPARAM>(index));
    SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(std::max<LRESULT>(top, 0)), 0);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

void PreviewWindow::ShowKeepState()
{
    HWND box = KeepCheckBox();
    WPARAM state = BST_UNCHECKED;
    switch (logic_.KeepState()) {
    case forms::KeepBoxState::Checked:
        state = BST_CHECKED;
        break;
    case forms::KeepBoxState::Mixed:
        state = BST_INDETERMINATE;
        break;
    case forms::KeepBoxState::Unchecked:
        break;
    }
    SendMessageW(box, BM_SETCHECK, state, 0);
    EnableWindow(box, logic_.CanKeep() ? TRUE : FALSE);
}

void PreviewWindow::MaterialsPicked()
{
    std::vector<std::size_t> picked;
    const LRESULT count = SendMessageW(MaterialList(), LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        if (SendMessageW(MaterialList(), LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
            picked.push_back(static_cast<std::size_t>(i));
    }
    logic_.Pick(std::move(picked));
    ShowKeepState();
    Redraw();
}

void PreviewWindow::KeepClicked()
{
    // A mixed or clear box ticks: every picked texture kept; a ticked one clears.
    const bool keep = logic_.KeepState() != forms::KeepBoxState::Checked;
    const std::string failure = logic_.SetKept(keep);
    if (!failure.empty())
        ErrorBox(window_, failure);
    FillList();
    ShowKeepState();
    Redraw();
}

void PreviewWindow::SetZoom(PreviewZoom zoom)
{
    logic_.SetZoom(zoom);
    for (const auto& [button, buttonZoom] : kZoomButtons)
        SendMessageW(Control(button), BM_SETCHECK, buttonZoom == zoom ? BST_CHECKED : BST_UNCHECKED, 0);
    Redraw();
}

void PreviewWindow::Redraw()
{
    if (!drawer_)
        return;
    RECT room{};
    GetClientRect(Picture(), &room);
    drawer_->Request(Narrow(TextOf(RadiusEdit())), decimalSeparator_, room.right, room.bottom);
    // The sheet shown stays until the new one is drawn, and says so.
    if (hasSheet_)
        SetWindowTextW(Control(PreviewControl::LegendLabel), Wide(forms::kPreviewDrawing).c_str());
}

void PreviewWindow::ShowDrawn()
{
    std::optional<forms::PreviewSheet> drawn = drawer_ ? drawer_->TakePicture() : std::nullopt;
    if (!drawn)
        return;  // overtaken by a newer request meanwhile
    forms::PreviewSheet& picture = *drawn;
    // The place looked at stays where it was, in texture pixels, across a
    // new zoom or radius.
    const double scaleChange =
        hasSheet_ && shown_.width > 0 && picture.sheet ? static_cast<double>(picture.sheet->width) / shown_.width : 0.0;
    hasSheet_ = picture.sheet.has_value();
    shownScale_ = hasSheet_ ? picture.scale : shownScale_;
    shown_ = hasSheet_ ? std::move(*picture.sheet) : RgbImage{};
    // Made once: a sheet of every texture is tens of millions of pixels,
    // too many to turn into a DIB at each paint.
    shownBits_.clear();
    if (hasSheet_) {
        // A top-down 24-bit DIB: rows padded to 4 bytes, blue first.
        const std::size_t stride = (3 * static_cast<std::size_t>(shown_.width) + 3) & ~std::size_t{3};
        shownBits_.assign(stride * static_cast<std::size_t>(shown_.height), 0);
        for (int y = 0; y < shown_.height; ++y) {
            uint8_t* p = shownBits_.data() + static_cast<std::size_t>(y) * stride;
            for (int x = 0; x < shown_.width; ++x, p += 3) {
                const Rgb c = shown_.At(x, y);
                p[0] = c.b;
                p[1] = c.g;
                p[2] = c.r;
            }
        }
    }
    if (scaleChange > 0.0) {
        scrollX_ = static_cast<int>(scrollX_ * scaleChange);
        scrollY_ = static_cast<int>(scrollY_ * scaleChange);
    } else {
        scrollX_ = scrollY_ = 0;
    }
    SetWindowTextW(MessageLabel(), Wide(picture.message).c_str());
    SetWindowTextW(Control(PreviewControl::LegendLabel), Wide(picture.legend).c_str());
    ShowWindow(MessageLabel(), hasSheet_ ? SW_HIDE : SW_SHOW);
    ShowWindow(Picture(), hasSheet_ ? SW_SHOW : SW_HIDE);
    UpdateScrollBars();
    InvalidateRect(Picture(), nullptr, TRUE);
}

void PreviewWindow::UpdateScrollBars()
{
    HWND picture = Picture();
    if (!picture)
        return;
    RECT client{};
    GetClientRect(picture, &client);
    const auto set = [picture](int bar, int total, int page, int& position) {
        position = std::clamp(position, 0, std::max(0, total - page));
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = std::max(0, total - 1);
        info.nPage = static_cast<UINT>(std::max(0, page));
        info.nPos = position;
        SetScrollInfo(picture, bar, &info, TRUE);
    };
    set(SB_HORZ, hasSheet_ ? shown_.width : 0, client.right, scrollX_);
    set(SB_VERT, hasSheet_ ? shown_.height : 0, client.bottom, scrollY_);
}

void PreviewWindow::ScrollTo(int x, int y)
{
    scrollX_ = x;
    scrollY_ = y;
    UpdateScrollBars();
    InvalidateRect(Picture(), nullptr, TRUE);
}

void PreviewWindow::Scroll(int bar, WPARAM wParam)
{
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    GetScrollInfo(Picture(), bar, &info);
    int position = info.nPos;
    const int line = 16;
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        position -= line;
        break;
    case SB_LINEDOWN:
        position += line;
        break;
    case SB_PAGEUP:
        position -= static_cast<int>(info.nPage);
        break;
    case SB_PAGEDOWN:
        position += static_cast<int>(info.nPage);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        position = info.nTrackPos;
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        position = info.nMax;
        break;
    default:
        break;
    }
    if (bar == SB_HORZ)
        ScrollTo(position, scrollY_);
    else
        ScrollTo(scrollX_, position);
}

LRESULT CALLBACK PreviewWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RouteToOwner(window, message, wParam, lParam, &PreviewWindow::window_, &PreviewWindow::Handle);
}

LRESULT CALLBACK PreviewWindow::PictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The picture is made by the window's table (FormWindow::Recreate): its
    // window's object is its parent's.
    auto* self = reinterpret_cast<PreviewWindow*>(GetWindowLongPtrW(GetParent(window), GWLP_USERDATA));
    if (self && self->Picture() == window)
        return self->HandlePicture(message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT PreviewWindow::HandlePicture(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND picture = Picture();
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(picture, &paint);
        if (hasSheet_) {
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof(info.bmiHeader);
            info.bmiHeader.biWidth = shown_.width;
            info.bmiHeader.biHeight = -shown_.height;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 24;
            info.bmiHeader.biCompression = BI_RGB;
            StretchDIBits(dc, -scrollX_, -scrollY_, shown_.width, shown_.height, 0, 0, shown_.width, shown_.height,
                          shownBits_.data(), &info, DIB_RGB_COLORS, SRCCOPY);
        }
        EndPaint(picture, &paint);
        return 0;
    }
    case WM_SIZE:
        UpdateScrollBars();
        // "Fit" depends on the room.
        if (logic_.Zoom() == PreviewZoom::Fit)
            Redraw();
        return 0;
    case WM_HSCROLL:
        Scroll(SB_HORZ, wParam);
        return 0;
    case WM_VSCROLL:
        Scroll(SB_VERT, wParam);
        return 0;
    case WM_MOUSEWHEEL: {
        const int steps = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        if ((GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL) == 0) {
            ScrollTo(scrollX_, scrollY_ - steps * 48);
            return 0;
        }
        SetZoom(forms::ZoomStep(logic_.Zoom(), shownScale_, steps));
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(picture, message, wParam, lParam);
}

LRESULT PreviewWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (const auto answer = HandleCloseAndDestroy(
            window_, showing_, [this] { showing_ = false; }, message, wParam, lParam))
        return *answer;
    if (message != WM_DPICHANGED) {
        if (const auto answer = controls_.HandleShared(message, wParam, lParam))
            return *answer;
    }
    switch (message) {
    case WM_COMMAND: {
        const int index = controls_.IndexOfCommand(LOWORD(wParam));
        if (index < 0)
            return 0;
        const auto control = static_cast<PreviewControl>(index);
        const WORD code = HIWORD(wParam);
        if (control == PreviewControl::RadiusEdit && code == EN_CHANGE) {
            // Each keystroke asks at once: the drawing of the one before is abandoned.
            Redraw();
        } else if (control == PreviewControl::MaterialList && code == LBN_SELCHANGE) {
            MaterialsPicked();
        } else if (control == PreviewControl::KeepCheckBox && code == BN_CLICKED) {
            KeepClicked();
        } else if (control == PreviewControl::CloseButton && code == BN_CLICKED) {
            showing_ = false;  // Close, and Esc
        } else if (control == PreviewControl::UseRadiusButton && code == BN_CLICKED) {
            if (logic_.UseRadiusClick(Narrow(TextOf(RadiusEdit())), decimalSeparator_))
                showing_ = false;
        } else if (code == BN_CLICKED) {
            for (const auto& [button, zoom] : kZoomButtons) {
                if (button == control)
                    SetZoom(zoom);
            }
        }
        return 0;
    }
    case kSheetDrawn:
        ShowDrawn();
        return 0;
    case WM_SIZE:
        if (!controls_.Built())
            return 0;  // the first, before the controls are made
        Layout();
        // Maximising and restoring move every control at once; without a
        // full repaint the label and the Close button were left as blank
        // blocks.
        RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        return 0;
    case WM_DPICHANGED: {
        // Moved to a screen of another dpi: the font and every place scale
        // to it, in the size Windows suggests.
        controls_.Layout(HIWORD(wParam));
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        Layout();
        RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        return 0;
    }
    case WM_GETMINMAXINFO: {
        const forms::FormSpec& spec = forms::PreviewFormSpec();
        RECT rect{0, 0, Scale(spec.MinClientWidth, controls_.Dpi()), Scale(spec.MinClientHeight, controls_.Dpi())};
        AdjustWindowRectEx(&rect, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)));
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMinTrackSize = POINT{rect.right - rect.left, rect.bottom - rect.top};
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace texmend::win32
