#include "win32/PreviewWindow.h"

#include <algorithm>
#include <optional>

#include <commctrl.h>
#include <windowsx.h>

#include "forms/FormTexts.h"
#include "win32/MessagePump.h"
#include "win32/ResourceIds.h"
#include "win32/Win32Support.h"

namespace texmend::win32 {

namespace {

constexpr const wchar_t* kPreviewClass = L"TexmendPreviewForm";
constexpr const wchar_t* kPictureClass = L"TexmendPreviewPicture";
constexpr int kRadiusEditId = 201;
constexpr int kMaterialListId = 202;
// Posted by the drawing thread when a sheet is drawn.
constexpr UINT kSheetDrawn = WM_APP + 1;

// At 96 dpi.
constexpr int kClientWidth = 740;
constexpr int kClientHeight = 520;
constexpr int kMargin = 8;
constexpr int kListWidth = 260;
constexpr int kRowHeight = 21;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

TPreviewWindow* open = nullptr;

HWND Child(HWND parent, const wchar_t* className, const std::wstring& text, DWORD style, DWORD exStyle, int id)
{
    return CreateWindowExW(exStyle, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

TPreviewWindow::TPreviewWindow(forms::TPreviewForm& form, const std::string& radiusText, char decimalSeparator)
    : Form(form), FirstRadius(radiusText), DecimalSeparator(decimalSeparator)
{
}

TPreviewWindow::~TPreviewWindow()
{
    if (Window)
        DestroyWindow(Window);
    if (Font)
        DeleteObject(Font);
}

TPreviewWindow* TPreviewWindow::Current()
{
    return open;
}

void TPreviewWindow::Create(HWND owner)
{
    Owner = owner;
    RegisterWindowClass(kPreviewClass, WindowProc, GetSysColorBrush(COLOR_BTNFACE));
    RegisterWindowClass(kPictureClass, PictureProc, GetSysColorBrush(COLOR_APPWORKSPACE));

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    const UINT dpi = WindowDpi(owner);
    Dpi = dpi;
    RECT rect{0, 0, Scale(kClientWidth, dpi), Scale(kClientHeight, dpi)};
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const int left = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    const int top = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    CreateWindowExW(exStyle, kPreviewClass, Wide(forms::kPreviewFormCaption).c_str(), style, left, top, width, height,
                    owner, nullptr, GetModuleHandleW(nullptr), this);

    RadiusLabel = Child(Window, WC_STATICW, Wide(forms::kPreviewRadiusCaption), SS_LEFT | SS_CENTERIMAGE, 0, -1);
    Edit = Child(Window, WC_EDITW, Wide(FirstRadius), WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE,
                 kRadiusEditId);
    List = Child(Window, WC_LISTBOXW, L"",
                 WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT,
                 WS_EX_CLIENTEDGE, kMaterialListId);
    PictureWindow =
        CreateWindowExW(WS_EX_CLIENTEDGE, kPictureClass, L"", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0, 0, 0,
                        0, Window, nullptr, GetModuleHandleW(nullptr), this);
    Message = Child(Window, WC_STATICW, L"", SS_CENTER, 0, -1);
    Legend = Child(Window, WC_STATICW, L"", SS_LEFT | SS_NOPREFIX, 0, -1);
    Close = Child(Window, WC_BUTTONW, L"&Close", WS_TABSTOP | BS_PUSHBUTTON, 0, IDCANCEL);
    ApplyFont(dpi);

    int widest = 0;
    HDC dc = GetDC(List);
    const HGDIOBJ oldFont = SelectObject(dc, Font);
    for (std::size_t i = 0; i < Form.Materials().size(); ++i) {
        const std::wstring text = Wide(Form.MaterialText(i));
        SendMessageW(List, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        widest = std::max(widest, static_cast<int>(size.cx));
    }
    SelectObject(dc, oldFont);
    ReleaseDC(List, dc);
    SendMessageW(List, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + 8), 0);
    for (std::size_t index : Form.Picked())
        SendMessageW(List, LB_SETSEL, TRUE, static_cast<LPARAM>(index));
    if (!Form.Picked().empty())
        SendMessageW(List, LB_SETTOPINDEX, Form.Picked().front(), 0);

    // Its wake-up is a message to the window, which takes the sheet on its own thread.
    Drawer =
        std::make_unique<forms::TPreviewDrawer>(Form, [window = Window] { PostMessageW(window, kSheetDrawn, 0, 0); });
    Layout();
    Redraw();
}

void TPreviewWindow::ShowModal(HWND owner)
{
    Create(owner);
    TPreviewWindow* previous = open;
    open = this;
    Showing = true;
    AddDialogWindow(Window);
    EnableWindow(Owner, FALSE);
    ShowWindow(Window, SW_SHOW);
    SetForegroundWindow(Window);
    SetFocus(Edit);
    SendMessageW(Edit, EM_SETSEL, 0, -1);
    PumpMessagesWhile([this] { return Showing; });
    // Abandoned, not waited for; it posts nothing from here on.
    Drawer.reset();
    EnableWindow(Owner, TRUE);
    RemoveDialogWindow(Window);
    ShowWindow(Window, SW_HIDE);
    SetActiveWindow(Owner);
    DestroyWindow(Window);
    open = previous;
}

void TPreviewWindow::ApplyFont(UINT dpi)
{
    HFONT old = Font;
    Font = CreatePointFont("MS Sans Serif", 8, dpi);
    for (HWND control : {RadiusLabel, Edit, List, Message, Legend, Close})
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
    if (old)
        DeleteObject(old);
}

void TPreviewWindow::Layout()
{
    RECT client{};
    GetClientRect(Window, &client);
    const UINT dpi = Dpi;
    const auto s = [dpi](int pixels) { return Scale(pixels, dpi); };
    const int width = client.right;
    const int height = client.bottom;
    const int margin = s(kMargin);
    SIZE label = TextExtent(RadiusLabel, Font, Wide(forms::kPreviewRadiusCaption));
    MoveWindow(RadiusLabel, margin, margin, label.cx, s(kRowHeight), TRUE);
    MoveWindow(Edit, margin + label.cx + margin, margin, s(60), s(kRowHeight), TRUE);
    const int middleTop = margin + s(kRowHeight) + margin;
    const int bottomTop = height - margin - s(kButtonHeight);
    const int middleHeight = std::max(0, bottomTop - margin - middleTop);
    MoveWindow(List, margin, middleTop, s(kListWidth), middleHeight, TRUE);
    const int pictureLeft = margin + s(kListWidth) + margin;
    const int pictureWidth = std::max(0, width - margin - pictureLeft);
    const int legendHeight = s(16);
    const int pictureHeight = std::max(0, middleHeight - legendHeight - s(4));
    MoveWindow(PictureWindow, pictureLeft, middleTop, pictureWidth, pictureHeight, TRUE);
    MoveWindow(Message, pictureLeft, middleTop + pictureHeight / 3, pictureWidth, pictureHeight / 3, TRUE);
    MoveWindow(Legend, pictureLeft, middleTop + pictureHeight + s(4), pictureWidth, legendHeight, TRUE);
    MoveWindow(Close, width - margin - s(kButtonWidth), bottomTop, s(kButtonWidth), s(kButtonHeight), TRUE);
    UpdateScrollBars();
}

void TPreviewWindow::MaterialsPicked()
{
    std::vector<std::size_t> picked;
    const LRESULT count = SendMessageW(List, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        if (SendMessageW(List, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
            picked.push_back(static_cast<std::size_t>(i));
    }
    Form.Pick(std::move(picked));
    Redraw();
}

void TPreviewWindow::Redraw()
{
    const int length = GetWindowTextLengthW(Edit);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(Edit, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    Drawer->Request(Narrow(text), DecimalSeparator);
    // The sheet shown stays until the new one is drawn, and says so.
    if (HasSheet)
        SetWindowTextW(Legend, Wide(forms::kPreviewDrawing).c_str());
}

void TPreviewWindow::ShowDrawn()
{
    std::optional<forms::TPreviewPicture> drawn = Drawer ? Drawer->TakePicture() : std::nullopt;
    if (!drawn)
        return;  // overtaken by a newer request meanwhile
    forms::TPreviewPicture& picture = *drawn;
    HasSheet = picture.Sheet.has_value();
    Shown = HasSheet ? std::move(*picture.Sheet) : RgbImage{};
    // Made once: a sheet of every texture is tens of millions of pixels,
    // too many to turn into a DIB at each paint.
    ShownBits.clear();
    if (HasSheet) {
        // A top-down 24-bit DIB: rows padded to 4 bytes, blue first.
        const std::size_t stride = (3 * static_cast<std::size_t>(Shown.Width) + 3) & ~std::size_t{3};
        ShownBits.assign(stride * static_cast<std::size_t>(Shown.Height), 0);
        for (int y = 0; y < Shown.Height; ++y) {
            uint8_t* p = ShownBits.data() + static_cast<std::size_t>(y) * stride;
            for (int x = 0; x < Shown.Width; ++x, p += 3) {
                const TColor c = Shown.At(x, y);
                p[0] = c.B;
                p[1] = c.G;
                p[2] = c.R;
            }
        }
    }
    ScrollX = ScrollY = 0;
    SetWindowTextW(Message, Wide(picture.Message).c_str());
    SetWindowTextW(Legend, Wide(picture.Legend).c_str());
    ShowWindow(Message, HasSheet ? SW_HIDE : SW_SHOW);
    ShowWindow(PictureWindow, HasSheet ? SW_SHOW : SW_HIDE);
    UpdateScrollBars();
    InvalidateRect(PictureWindow, nullptr, TRUE);
}

void TPreviewWindow::UpdateScrollBars()
{
    if (!PictureWindow)
        return;
    RECT client{};
    GetClientRect(PictureWindow, &client);
    const auto set = [this](int bar, int total, int page, int& position) {
        position = std::clamp(position, 0, std::max(0, total - page));
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = std::max(0, total - 1);
        info.nPage = static_cast<UINT>(std::max(0, page));
        info.nPos = position;
        SetScrollInfo(PictureWindow, bar, &info, TRUE);
    };
    set(SB_HORZ, HasSheet ? Shown.Width : 0, client.right, ScrollX);
    set(SB_VERT, HasSheet ? Shown.Height : 0, client.bottom, ScrollY);
}

void TPreviewWindow::Scroll(int bar, WPARAM wParam)
{
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    GetScrollInfo(PictureWindow, bar, &info);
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
    (bar == SB_HORZ ? ScrollX : ScrollY) = position;
    UpdateScrollBars();
    InvalidateRect(PictureWindow, nullptr, TRUE);
}

LRESULT CALLBACK TPreviewWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RouteToOwner(window, message, wParam, lParam, &TPreviewWindow::Window, &TPreviewWindow::Handle);
}

LRESULT CALLBACK TPreviewWindow::PictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = WindowOwner<TPreviewWindow>(window, message, lParam);
    if (self && self->PictureWindow == window)
        return self->HandlePicture(message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT TPreviewWindow::HandlePicture(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(PictureWindow, &paint);
        if (HasSheet) {
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof(info.bmiHeader);
            info.bmiHeader.biWidth = Shown.Width;
            info.bmiHeader.biHeight = -Shown.Height;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 24;
            info.bmiHeader.biCompression = BI_RGB;
            StretchDIBits(dc, -ScrollX, -ScrollY, Shown.Width, Shown.Height, 0, 0, Shown.Width, Shown.Height,
                          ShownBits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
        }
        EndPaint(PictureWindow, &paint);
        return 0;
    }
    case WM_SIZE:
        UpdateScrollBars();
        return 0;
    case WM_HSCROLL:
        Scroll(SB_HORZ, wParam);
        return 0;
    case WM_VSCROLL:
        Scroll(SB_VERT, wParam);
        return 0;
    case WM_MOUSEWHEEL:
        ScrollY -= GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 48;
        UpdateScrollBars();
        InvalidateRect(PictureWindow, nullptr, TRUE);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(PictureWindow, message, wParam, lParam);
}

LRESULT TPreviewWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (const auto answer = HandleCloseAndDestroy(
            Window, Showing, [this] { Showing = false; }, message, wParam, lParam))
        return *answer;
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == kRadiusEditId && HIWORD(wParam) == EN_CHANGE) {
            // Each keystroke asks at once: the drawing of the one before is abandoned.
            if (Drawer)
                Redraw();
        } else if (LOWORD(wParam) == kMaterialListId && HIWORD(wParam) == LBN_SELCHANGE) {
            MaterialsPicked();
        } else if (LOWORD(wParam) == IDCANCEL) {
            Showing = false;  // Close, and Esc
        }
        return 0;
    case kSheetDrawn:
        ShowDrawn();
        return 0;
    case WM_SIZE:
        Layout();
        // Maximising and restoring move every control at once; without a
        // full repaint the label and the Close button were left as blank
        // blocks (the window clips its children, so only they can paint
        // themselves).
        RedrawWindow(Window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        return 0;
    case WM_DPICHANGED: {
        // Moved to a screen of another dpi: the font and every place scale
        // to it, in the size Windows suggests.
        Dpi = HIWORD(wParam);
        ApplyFont(Dpi);
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(Window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        Layout();
        RedrawWindow(Window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        return 0;
    }
    case WM_GETMINMAXINFO: {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMinTrackSize = POINT{Scale(480, Dpi), Scale(320, Dpi)};
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(Window, message, wParam, lParam);
}

}  // namespace texmend::win32
