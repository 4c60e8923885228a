/*
 * Runs the modal texture preview over a TPreviewForm. ShowModal calls Create, which builds the
 * window from the preview table, remakes the controls the table cannot describe, sizes it and
 * starts a PreviewCanvas. ShowModal then spins a nested message loop until showing_ turns false,
 * saves the size and destroys the window. Each change of radius, zoom or picked materials goes
 * through Redraw, which asks the form for a new request and hands it to the canvas. The canvas's
 * callback posts kSheetDrawn, and ShowDrawn then repaints the picture from the finished pieces.
 * Scroll positions and views are in 96-dpi units, converted with To96 and Scale.
 */
#include "win32/PreviewWindow.h"

#include <algorithm>
#include <array>
#include <cstdint>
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

// The preview window shown now, if any.
PreviewWindow*& ShownPreview()
{
    // ShowModal sets this to its window for the loop's duration and puts the previous value back
    // afterwards, so a preview opened from inside another restores the outer one.
    static PreviewWindow* shown = nullptr;
    return shown;
}

std::wstring TextOf(HWND window)
{
    // One character more than the length for the terminating NUL; the count copied then sets the
    // size, so a failed read gives an empty string.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

int To96(int pixels, UINT dpi)
{
    // Device pixels to 96-dpi units, rounded by MulDiv: 300 pixels at 144 dpi are 200 units.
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
    return ShownPreview();
}

HWND PreviewWindow::Control(PreviewControl control) const
{
    return controls_.Control(Index(control));
}

void PreviewWindow::Create(HWND owner)
{
    // Kept so ShowModal can disable and later re-enable it.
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
    // BS_3STATE, unlike BS_AUTO3STATE, never changes its own state on a click; KeepClicked decides
    // the new state and ShowKeepState shows it.
    SendMessageW(KeepCheckBox(), BM_SETSTYLE, BS_3STATE, FALSE);
    for (const auto& [button, zoom] : kZoomButtons)
        controls_.Recreate(Index(button), WC_BUTTONW, BS_RADIOBUTTON | BS_PUSHLIKE, BS_TYPEMASK);
    for (PreviewControl label :
         {PreviewControl::MessageLabel, PreviewControl::NoticeLabel, PreviewControl::LegendLabel}) {
        HWND control = Control(label);
        // SS_NOPREFIX shows an & in these texts as itself instead of underlining the next letter.
        const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE) | SS_NOPREFIX;
        SetWindowLongPtrW(control, GWL_STYLE, label == PreviewControl::MessageLabel ? (style | SS_CENTER) : style);
    }
    // Hidden until ShowState finds there is no sheet to show.
    ShowWindow(MessageLabel(), SW_HIDE);
    SetWindowTextW(RadiusEdit(), Wide(firstRadius_).c_str());
    SetWindowTextW(Control(PreviewControl::NoticeLabel), Wide(logic_.Notice()).c_str());

    // The size it was closed at last time, else the table's, inside the
    // work area of the screen the main window is on.
    {
        const UINT dpi = controls_.Dpi();
        const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
        const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE));
        forms::ClientSize wanted{spec.ClientWidth, spec.ClientHeight};
        // A saved size counts only when both sides are positive, and is never smaller than the
        // table's minimum.
        if (logic_.windowWidth > 0 && logic_.windowHeight > 0)
            wanted = {std::max(logic_.windowWidth, spec.MinClientWidth),
                      std::max(logic_.windowHeight, spec.MinClientHeight)};
        RECT frame{0, 0, 0, 0};
        // Adjusting an empty rectangle leaves just the border and title bar, so its width and
        // height are what the frame adds to the client area.
        AdjustWindowRectEx(&frame, style, FALSE, exStyle);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        GetMonitorInfoW(MonitorFromWindow(owner != nullptr ? owner : window_, MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& work = monitor.rcWork;
        const forms::ClientSize area{work.right - work.left, work.bottom - work.top};
        const forms::ClientSize client = forms::FitOnScreen(
            {Scale(wanted.width, dpi), Scale(wanted.height, dpi)}, {frame.right - frame.left, frame.bottom - frame.top},
            area, {Scale(spec.MinClientWidth, dpi), Scale(spec.MinClientHeight, dpi)});
        const forms::ClientSize outer{client.width + (frame.right - frame.left),
                                      client.height + (frame.bottom - frame.top)};
        // Centred in the work area first: for a work area of 1920 by 1040 at the origin and an
        // outer size of 800 by 600 that is 560, 220, which KeepOnScreen then keeps inside the work
        // area.
        const auto [left, top] =
            forms::KeepOnScreen(work.left + (area.width - outer.width) / 2, work.top + (area.height - outer.height) / 2,
                                outer, work.left, work.top, area);
        SetWindowPos(window_, nullptr, left, top, outer.width, outer.height, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    FillList();
    // Marks the form's picked materials and scrolls the first of them to the top of the list.
    for (std::size_t index : logic_.Picked())
        SendMessageW(MaterialList(), LB_SETSEL, TRUE, static_cast<LPARAM>(index));
    if (!logic_.Picked().empty())
        SendMessageW(MaterialList(), LB_SETTOPINDEX, logic_.Picked().front(), 0);
    ShowKeepState();
    for (const auto& [button, zoom] : kZoomButtons)
        SendMessageW(Control(button), BM_SETCHECK, zoom == logic_.Zoom() ? BST_CHECKED : BST_UNCHECKED, 0);

    // Its wake-up is a message to the window, which takes the cells on its own thread.
    canvas_ =
        std::make_unique<forms::PreviewCanvas>(logic_, [window = window_] { PostMessageW(window, kSheetDrawn, 0, 0); });
    // Layout before Redraw, since Redraw measures the picture that Layout has just placed.
    Layout();
    Redraw();
}

void PreviewWindow::ShowModal(HWND owner)
{
    Create(owner);
    PreviewWindow* previous = ShownPreview();
    ShownPreview() = this;
    showing_ = true;
    AddDialogWindow(window_);
    // Disabling the owner is what makes the window modal; the message loop below still serves both
    // windows.
    EnableWindow(owner_, FALSE);
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    controls_.FocusInitial();
    SendMessageW(RadiusEdit(), EM_SETSEL, 0, -1);
    // Returns once showing_ is false, which the Close button (and Esc through it), a successful
    // Use radius, or HandleCloseAndDestroy's callback sets; a quit message also ends it.
    PumpMessagesWhile([this] { return showing_; });
    // Abandoned, not waited for; it posts nothing from here on.
    canvas_.reset();
    // The size to open at next time: the restored one when maximised.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    GetWindowPlacement(window_, &placement);
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)));
    // rcNormalPosition is the restored window rectangle; taking the frame off and converting gives
    // the client size in 96-dpi units, so a normal width of 1224 with a 24-pixel frame at 144 dpi
    // saves 800.
    const RECT& normal = placement.rcNormalPosition;
    logic_.windowWidth = To96((normal.right - normal.left) - (frame.right - frame.left), controls_.Dpi());
    logic_.windowHeight = To96((normal.bottom - normal.top) - (frame.bottom - frame.top), controls_.Dpi());
    // The owner is re-enabled and made active before this window is hidden and destroyed, so
    // activation returns to it instead of to another program's window.
    EnableWindow(owner_, TRUE);
    RemoveDialogWindow(window_);
    ShowWindow(window_, SW_HIDE);
    SetActiveWindow(owner_);
    DestroyWindow(window_);
    ShownPreview() = previous;
}

void PreviewWindow::Layout()
{
    RECT client{};
    GetClientRect(window_, &client);
    const UINT dpi = controls_.Dpi();
    // The table places controls in 96-dpi units, so the client size is converted to them first.
    const auto places = forms::PreviewFormPlaces(To96(client.right, dpi), To96(client.bottom, dpi));
    controls_.SetPlaces(places);
    // The picture may have changed size, and the scroll ranges depend on it.
    UpdateScrollBars();
}

void PreviewWindow::FillList()
{
    HWND list = MaterialList();
    // The list is emptied and refilled, so its scroll position is read first and restored
    // afterwards; an error (negative) restores to the top.
    const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
    std::vector<int> selected;
    // Redraw is off while the list is rebuilt, and the InvalidateRect at the end paints it once.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    int widest = 0;
    HDC dc = GetDC(list);
    // Measured with the list's own font, so the widest line sets a horizontal extent, 8 pixels
    // wider, that the scroll bar can reach.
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
    // The box is disabled while the form says nothing can be kept.
    EnableWindow(box, logic_.CanKeep() ? TRUE : FALSE);
}

void PreviewWindow::MaterialsPicked()
{
    std::vector<std::size_t> picked;
    // Every line selected now becomes the form's picked set, in ascending order; LB_GETSEL is
    // positive for a selected line.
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
    // Refilled because each line's text comes from logic_.MaterialText, which the new kept state
    // may change.
    FillList();
    ShowKeepState();
    Redraw();
}

void PreviewWindow::SetZoom(PreviewZoom zoom)
{
    logic_.SetZoom(zoom);
    // Exactly one zoom button ends up checked: the one standing for zoom.
    for (const auto& [button, buttonZoom] : kZoomButtons)
        SendMessageW(Control(button), BM_SETCHECK, buttonZoom == zoom ? BST_CHECKED : BST_UNCHECKED, 0);
    Redraw();
}

void PreviewWindow::Redraw()
{
    // Nothing to draw with before Create has made the canvas, or after ShowModal has let it go.
    if (!canvas_)
        return;
    RECT room{};
    GetClientRect(Picture(), &room);
    const UINT dpi = controls_.Dpi();
    // The width before the update, or 0 with no sheet, is what the scroll positions are scaled
    // from.
    const int oldWidth = canvas_->HasSheet() ? canvas_->Width() : 0;
    canvas_->Update(
        logic_.Request(Narrow(TextOf(RadiusEdit())), decimalSeparator_, To96(room.right, dpi), To96(room.bottom, dpi)));
    // The place looked at stays where it was, in texture pixels, across a
    // new zoom or radius.
    if (canvas_->HasSheet() && oldWidth > 0) {
        // For a sheet going from 256 to 512 wide the change is 2, so a scroll position of 100
        // becomes 200; without a sheet before or after, both go back to 0.
        const double change = static_cast<double>(canvas_->Width()) / oldWidth;
        scrollX_ = static_cast<int>(scrollX_ * change);
        scrollY_ = static_cast<int>(scrollY_ * change);
    } else {
        scrollX_ = scrollY_ = 0;
    }
    // shownScale_ keeps the last scale actually shown, which Ctrl+wheel steps from even while no
    // sheet is up.
    if (canvas_->HasSheet())
        shownScale_ = canvas_->Scale();
    UpdateScrollBars();
    ShowState();
    InvalidateRect(Picture(), nullptr, TRUE);
}

void PreviewWindow::ShowDrawn()
{
    // When TakeDrawn reports new drawing the picture is invalidated without erasing, since
    // PaintPicture fills the sheet's area itself and the old picture stays until painted over.
    if (canvas_ && canvas_->TakeDrawn()) {
        ShowState();
        InvalidateRect(Picture(), nullptr, FALSE);
    }
}

void PreviewWindow::ShowState()
{
    const bool sheet = canvas_->HasSheet();
    SetWindowTextW(MessageLabel(), Wide(canvas_->Message()).c_str());
    SetWindowTextW(Control(PreviewControl::LegendLabel), Wide(canvas_->Legend()).c_str());
    // Without a sheet the picture is hidden and the message label shows the canvas's message in
    // its place.
    ShowWindow(MessageLabel(), sheet ? SW_HIDE : SW_SHOW);
    ShowWindow(Picture(), sheet ? SW_SHOW : SW_HIDE);
}

void PreviewWindow::TellView()
{
    if (!canvas_)
        return;
    RECT room{};
    GetClientRect(Picture(), &room);
    const UINT dpi = controls_.Dpi();
    // The view is the scroll position and the room, one unit larger each way so that a part unit
    // lost to To96's rounding is still drawn.
    canvas_->SetView({scrollX_, scrollY_, To96(room.right, dpi) + 1, To96(room.bottom, dpi) + 1});
}

void PreviewWindow::UpdateScrollBars()
{
    HWND picture = Picture();
    if (!picture)
        return;
    RECT client{};
    GetClientRect(picture, &client);
    const UINT dpi = controls_.Dpi();
    const bool sheet = canvas_ && canvas_->HasSheet();
    const auto set = [picture](int bar, int total, int page, int& position) {
        // The position is held between 0 and total less page: a total of 1000 with a page of 400
        // allows 0 to 600, and a page bigger than the total allows only 0.
        position = std::clamp(position, 0, std::max(0, total - page));
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        // The range is inclusive, so total units run 0 to total - 1; with no sheet the total is 0
        // and the page covers the whole range.
        info.nMax = std::max(0, total - 1);
        info.nPage = static_cast<UINT>(std::max(0, page));
        info.nPos = position;
        SetScrollInfo(picture, bar, &info, TRUE);
    };
    set(SB_HORZ, sheet ? canvas_->Width() : 0, To96(client.right, dpi), scrollX_);
    set(SB_VERT, sheet ? canvas_->Height() : 0, To96(client.bottom, dpi), scrollY_);
    // The canvas is told the view after every change of scroll position or room.
    TellView();
}

void PreviewWindow::PaintPicture(HDC dc)
{
    if (!canvas_ || !canvas_->HasSheet())
        return;
    const UINT dpi = controls_.Dpi();
    // Sheet pixels to the picture's device pixels; each edge on its own, so
    // that neighbours meet without gaps at any dpi.
    // Held to a little past the picture's room, which a sheet of a million
    // rows at twice 96 dpi would overflow.
    const auto device = [dpi](int sheetX, int origin) {
        const int64_t pixels = (int64_t{sheetX} - origin) * static_cast<int64_t>(dpi) / 96;
        return static_cast<int>(std::clamp<int64_t>(pixels, -(int64_t{1} << 24), int64_t{1} << 24));
    };
    const forms::SheetRect& view = canvas_->View();
    const Rgb b = kLabelledBackground;
    // The sheet's whole area is filled with the labelled background first, under and between the
    // pieces drawn next.
    HBRUSH background = CreateSolidBrush(RGB(b.r, b.g, b.b));
    const RECT sheet{device(0, view.left), device(0, view.top), device(canvas_->Width(), view.left),
                     device(canvas_->Height(), view.top)};
    FillRect(dc, &sheet, background);
    DeleteObject(background);
    // Each texture pixel a block: never smoothed, whatever the dpi.
    SetStretchBltMode(dc, COLORONCOLOR);
    std::vector<uint8_t> bits;
    for (const forms::PreviewPiece& piece : canvas_->Pieces()) {
        const RgbImage& image = *piece.image;
        // A top-down 24-bit DIB: rows padded to 4 bytes, blue first.
        const std::size_t stride = (3 * static_cast<std::size_t>(image.width) + 3) & ~std::size_t{3};
        bits.assign(stride * static_cast<std::size_t>(image.height), 0);
        for (int y = 0; y < image.height; ++y) {
            uint8_t* p = bits.data() + static_cast<std::size_t>(y) * stride;
            const uint8_t* q =
                image.pixels.data() + 3 * static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
            for (int x = 0; x < image.width; ++x, p += 3, q += 3) {
                // The image's pixels run red, green, blue; the DIB wants them reversed.
                p[0] = q[2];
                p[1] = q[1];
                p[2] = q[0];
            }
        }
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = image.width;
        // A negative height makes the DIB top-down, matching the image's row order.
        info.bmiHeader.biHeight = -image.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        const int left = device(piece.place.left, view.left);
        const int top = device(piece.place.top, view.top);
        StretchDIBits(dc, left, top, device(piece.place.left + piece.place.width, view.left) - left,
                      device(piece.place.top + piece.place.height, view.top) - top, 0, 0, image.width, image.height,
                      bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    }
}

void PreviewWindow::ScrollTo(int x, int y)
{
    // UpdateScrollBars then clamps these to the sheet and tells the canvas the new view.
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
    // A line is 16 units, and a page is the bar's page, which is the picture's room.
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
        // nTrackPos is the thumb's position while it is dragged, read through SIF_ALL above.
        position = info.nTrackPos;
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        // nMax is the last unit; the clamp in UpdateScrollBars brings it back to total less page,
        // the last full page.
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
    // Only the picture itself is served here; any other window of the class gets the default
    // handling.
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
        PaintPicture(dc);
        EndPaint(picture, &paint);
        return 0;
    }
    case WM_PRINTCLIENT:
        // WM_PRINTCLIENT brings its own device context in wParam, for drawing the picture
        // somewhere other than the screen.
        PaintPicture(reinterpret_cast<HDC>(wParam));
        return 0;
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
        // One step per WHEEL_DELTA; a smaller delta, as fine-grained wheels send, gives 0 steps
        // and moves nothing.
        const int steps = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        if ((GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL) == 0) {
            // Without Ctrl the wheel scrolls 48 units a step, up for a forward turn.
            ScrollTo(scrollX_, scrollY_ - steps * 48);
            return 0;
        }
        // With Ctrl it steps the zoom from the current one and the scale last shown.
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
    // Close and destroy are handled first; clearing showing_ is what ends ShowModal's loop.
    if (const auto answer = HandleCloseAndDestroy(
            window_, showing_, [this] { showing_ = false; }, message, wParam, lParam))
        return *answer;
    // WM_DPICHANGED is kept from the shared handling and handled in full below.
    if (message != WM_DPICHANGED) {
        if (const auto answer = controls_.HandleShared(message, wParam, lParam))
            return *answer;
    }
    switch (message) {
    case WM_COMMAND: {
        const int index = controls_.IndexOfCommand(LOWORD(wParam));
        // Ids outside the table are ignored.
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
            // Any other click is a zoom button's or nothing; only a listed one changes the zoom.
            for (const auto& [button, zoom] : kZoomButtons) {
                if (button == control)
                    SetZoom(zoom);
            }
        }
        return 0;
    }
    case kSheetDrawn:
        // Posted by the canvas's callback set in Create.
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
        // The window's own Layout then places the controls for the new client size.
        Layout();
        RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        return 0;
    }
    case WM_GETMINMAXINFO: {
        const forms::FormSpec& spec = forms::PreviewFormSpec();
        // The table's minimum client size, scaled to the dpi and grown by the frame, is the
        // smallest the user can drag the window to.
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
