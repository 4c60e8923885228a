// The preview window as Win32 shows it: opened modally from the radius's
// label (a blue link with the hand cursor), starting at the radius typed,
// drawing a newly typed radius shortly after, refusing a radius the run
// refuses with the run's message, and leaving the main window as it was.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "BoxAnswerer.h"
#include "conversion/ContainerRun.h"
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

TEST_F(PreviewWindowTest, LabelIsABlueLinkWithTheHandCursor)
{
    TBoxAnswerer answerer;
    OpenWindow();
    HWND label = Control(TMainControl::Label1);
    EXPECT_EQ(GetWindowLongW(label, GWL_STYLE) & SS_NOTIFY, SS_NOTIFY);
    HDC dc = CreateCompatibleDC(nullptr);
    SendMessageW(Window->Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 255));
    DeleteDC(dc);
    SendMessageW(Window->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(label), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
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
        startedAtTwo = Shows(*preview, atTwo);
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

}  // namespace
}  // namespace texmend::win32::test
