// The preview window as Win32 shows it: opened modally from the radius's
// label (a blue link with the hand cursor), starting at the radius typed,
// drawing a newly typed radius shortly after, refusing a radius the run
// refuses with the run's message, and leaving the main window as it was.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>

#include "BoxAnswerer.h"
#include "conversion/ContainerRun.h"
#include "forms/FormTables.h"
#include "forms/FormTexts.h"
#include "win32/MessagePump.h"
#include "win32/PreviewWindow.h"
#include "forms/Texmend_PreviewForm.h"
#include "win32/Win32Support.h"
#include "WindowFixture.h"

namespace texmend::win32::test {
namespace {

using forms::TMainControl;

class PreviewWindowTest : public WindowTest {
protected:
    // The sheet the forms logic makes of the container's default choice.
    std::optional<RgbImage> Expected(const char* radius) const
    {
        forms::TPreviewForm preview(Narrow(Container.wstring()), TGame::JediKnight);
        return preview.Render(radius, '.').Sheet;
    }

    // Clicks the radius's label as the mouse does; returns once the window
    // it opened has been closed. Probes posted before run inside its loop.
    void ClickLabel() const
    {
        HWND label = Control(TMainControl::Label1);
        SendMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        SendMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        PumpWaitingMessages();
    }

    static std::wstring Text(HWND window)
    {
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
        return text;
    }

    static bool Shows(const TPreviewWindow& preview, const std::optional<RgbImage>& sheet)
    {
        const RgbImage* shown = preview.Sheet();
        return shown != nullptr && sheet && shown->Width == sheet->Width && shown->Height == sheet->Height &&
               shown->Pixels == sheet->Pixels;
    }
};

// Every link label of both windows, and only they, is blue with the hand
// cursor, as the tables mark them.
TEST_F(PreviewWindowTest, LinkLabelsAreBlueWithTheHandCursor)
{
    TBoxAnswerer answerer;
    OpenWindow();
    EXPECT_EQ(GetWindowLongW(Control(TMainControl::Label1), GWL_STYLE) & SS_NOTIFY, SS_NOTIFY);
    struct Form {
        HWND window;
        const TFormWindow& controls;
        std::span<const forms::TControlSpec> table;
    };
    int links = 0;
    for (const Form& form : {Form{Window->Handle(), Window->Controls(), forms::MainFormControls()},
                             Form{Window->Help().Handle(), Window->Help().Controls(), forms::HelpFormControls()}}) {
        for (std::size_t i = 0; i < form.table.size(); ++i) {
            const forms::TControlKind kind = form.table[i].Kind;
            if (kind != forms::TControlKind::Label && kind != forms::TControlKind::LinkLabel)
                continue;
            SCOPED_TRACE(form.table[i].Name);
            const bool link = kind == forms::TControlKind::LinkLabel;
            links += link ? 1 : 0;
            HWND label = form.controls.Control(i);
            HDC dc = CreateCompatibleDC(nullptr);
            SetTextColor(dc, RGB(1, 2, 3));
            SendMessageW(form.window, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label));
            EXPECT_EQ(GetTextColor(dc) == RGB(0, 0, 255), link);
            DeleteDC(dc);
            SetCursor(LoadCursorW(nullptr, IDC_ARROW));
            SendMessageW(form.window, WM_SETCURSOR, reinterpret_cast<WPARAM>(label),
                         MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
            EXPECT_EQ(GetCursor() == LoadCursorW(nullptr, IDC_HAND), link);
        }
    }
    EXPECT_EQ(links, 3) << "the radius label, the web site and the e-mail address";
}

TEST_F(PreviewWindowTest, OpensFromTheLabelAtTheRadiusTypedAndDrawsANewOne)
{
    TBoxAnswerer answerer;
    OpenWindow();
    SetWindowTextW(Control(TMainControl::BlurBox), L"2");
    const std::optional<RgbImage> atTwo = Expected("2");
    const std::optional<RgbImage> atHalf = Expected("0.5");
    ASSERT_TRUE(atTwo && atHalf);

    TProbe probe;
    bool opened = false, modal = false, startedAtTwo = false, drewHalf = false;
    std::wstring startText;
    probe.Post([&] {
        TPreviewWindow* preview = TPreviewWindow::Current();
        if (preview == nullptr)
            return;
        opened = true;
        modal = IsWindowVisible(preview->Handle()) && !IsWindowEnabled(Window->Handle());
        startText = Text(preview->RadiusEdit());
        startedAtTwo = PumpUntil([&] { return Shows(*preview, atTwo); });
        SetWindowTextW(preview->RadiusEdit(), L"0.5");
        drewHalf = PumpUntil([&] { return Shows(*preview, atHalf); });
        PostMessageW(preview->Handle(), WM_CLOSE, 0, 0);
    });
    ClickLabel();

    ASSERT_TRUE(opened) << "the label opened no preview window";
    EXPECT_TRUE(modal);
    EXPECT_EQ(startText, L"2");
    EXPECT_TRUE(startedAtTwo);
    EXPECT_TRUE(drewHalf);
    EXPECT_EQ(TPreviewWindow::Current(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(Window->Handle()));
    EXPECT_EQ(Text(Control(TMainControl::BlurBox)), L"2") << "the main window's radius is left alone";
    EXPECT_TRUE(answerer.Seen().empty());
    EXPECT_EQ(ReadAll(Container), Original);
}

TEST_F(PreviewWindowTest, RefusesABadRadiusWithTheRunsMessage)
{
    TBoxAnswerer answerer;
    OpenWindow();
    TProbe probe;
    struct Case {
        const wchar_t* text;
        const char* message;
        bool shown = false;
    };
    Case cases[] = {{L"abc", kRadiusNotANumber}, {L"0", kRadiusZero}};
    bool opened = false, drawsAgain = false;
    probe.Post([&] {
        TPreviewWindow* preview = TPreviewWindow::Current();
        if (preview == nullptr)
            return;
        opened = true;
        for (Case& c : cases) {
            SetWindowTextW(preview->RadiusEdit(), c.text);
            const std::wstring message = Wide(c.message);
            c.shown = PumpUntil([&] {
                return preview->Sheet() == nullptr && Text(preview->MessageLabel()) == message &&
                       IsWindowVisible(preview->MessageLabel()) && !IsWindowVisible(preview->Picture());
            });
        }
        SetWindowTextW(preview->RadiusEdit(), L"1");
        drawsAgain = PumpUntil([&] { return preview->Sheet() != nullptr && IsWindowVisible(preview->Picture()); });
        SendMessageW(preview->CloseButton(), BM_CLICK, 0, 0);
    });
    ClickLabel();

    ASSERT_TRUE(opened) << "the label opened no preview window";
    for (const Case& c : cases)
        EXPECT_TRUE(c.shown) << c.message;
    EXPECT_TRUE(drawsAgain);
    EXPECT_EQ(TPreviewWindow::Current(), nullptr);
    EXPECT_TRUE(answerer.Seen().empty());
}

// Whether a control shows dark pixels (its text) in what is on the screen now,
// without asking it to paint first.
bool ShowsText(HWND control)
{
    RECT rect{};
    GetClientRect(control, &rect);
    HDC dc = GetDC(control);
    int dark = 0;
    for (int y = 0; y < rect.bottom; ++y) {
        for (int x = 0; x < rect.right; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            if (c != CLR_INVALID && GetRValue(c) + GetGValue(c) + GetBValue(c) < 200)
                ++dark;
        }
    }
    ReleaseDC(control, dc);
    return dark > 0;
}

// Maximised and restored, the window lays itself out again and its Close
// button and radius label are painted anew; moved to a screen of twice the
// dpi, everything doubles.
TEST_F(PreviewWindowTest, RelaysOutOnMaximiseRestoreAndDpiChange)
{
    TBoxAnswerer answerer;
    OpenWindow();
    TProbe probe;
    bool opened = false;
    RECT normal{}, maximised{}, restored{};
    bool closeShownMaximised = false, closeShownRestored = false;
    int closeHeight96 = 0, closeHeight192 = 0;
    probe.Post([&] {
        TPreviewWindow* preview = TPreviewWindow::Current();
        if (preview == nullptr)
            return;
        opened = true;
        const auto closeRect = [&] {
            RECT rect{};
            GetWindowRect(preview->CloseButton(), &rect);
            MapWindowPoints(nullptr, preview->Handle(), reinterpret_cast<POINT*>(&rect), 2);
            return rect;
        };
        PumpWaitingMessages();
        normal = closeRect();
        closeHeight96 = normal.bottom - normal.top;
        ShowWindow(preview->Handle(), SW_MAXIMIZE);
        PumpWaitingMessages();
        maximised = closeRect();
        closeShownMaximised = ShowsText(preview->CloseButton());
        ShowWindow(preview->Handle(), SW_RESTORE);
        PumpWaitingMessages();
        restored = closeRect();
        closeShownRestored = ShowsText(preview->CloseButton());

        RECT window{};
        GetWindowRect(preview->Handle(), &window);
        RECT doubled{window.left, window.top, window.left + 2 * (window.right - window.left),
                     window.top + 2 * (window.bottom - window.top)};
        const UINT doubleDpi = 2 * WindowDpi(Window->Handle());
        SendMessageW(preview->Handle(), WM_DPICHANGED, MAKEWPARAM(doubleDpi, doubleDpi),
                     reinterpret_cast<LPARAM>(&doubled));
        PumpWaitingMessages();
        const RECT big = closeRect();
        closeHeight192 = big.bottom - big.top;
        PostMessageW(preview->Handle(), WM_CLOSE, 0, 0);
    });
    ClickLabel();

    ASSERT_TRUE(opened);
    EXPECT_GT(maximised.right, normal.right) << "the Close button keeps to the right edge";
    EXPECT_EQ(restored.right, normal.right);
    EXPECT_EQ(restored.bottom, normal.bottom);
    EXPECT_TRUE(closeShownMaximised) << "the Close button is painted after maximising";
    EXPECT_TRUE(closeShownRestored) << "and after restoring";
    EXPECT_EQ(closeHeight192, 2 * closeHeight96);
}

}  // namespace
}  // namespace texmend::win32::test
