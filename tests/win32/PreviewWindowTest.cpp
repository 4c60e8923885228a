// The preview window as Win32 shows it: opened modally from the radius's
// label (a blue link with the hand cursor), starting at the radius typed,
// drawing a newly typed radius shortly after, refusing a radius the run
// refuses with the run's message, and leaving the main window as it was.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>

#include "BoxAnswerer.h"
#include "conversion/ContainerRun.h"
#include "formats/LEC_GOB.h"
#include "forms/FormTables.h"
#include "forms/FormTexts.h"
#include "win32/MessagePump.h"
#include "win32/PreviewWindow.h"
#include "forms/Texmend_PreviewForm.h"
#include "win32/Win32Support.h"
#include "FormsTestSupport.h"
#include "WindowFixture.h"

namespace texmend::win32::test {
namespace {

using forms::MainControl;

class PreviewWindowTest : public WindowTest {
protected:
    // The sheet the forms logic makes of the container's default choice.
    std::optional<RgbImage> Expected(const char* radius) const
    {
        // The preview form is built on the same container and game as the window; only its sheet
        // is kept.
        forms::TPreviewForm preview(Narrow(container_.wstring()), TGame::JediKnight);
        return preview.Render(radius, '.').sheet;
    }

    // Clicks the radius's label as the mouse does; returns once the window
    // it opened has been closed. Probes posted before run inside its loop.
    void ClickLabel() const
    {
        HWND label = Control(MainControl::Label1);
        // The two mouse messages go straight to the label at client point (2,2), as a click would.
        SendMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        SendMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        // Everything the click queued is handled here, including the preview's loop and the probes
        // posted beforehand.
        PumpWaitingMessages();
    }

    static std::wstring Text(HWND window)
    {
        // One extra character makes room for the terminating null that GetWindowTextW writes.
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
        // The string is cut to the number of characters actually copied.
        text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
        return text;
    }

    // The picture's inside as the window paints it (WM_PRINTCLIENT), in its
    // device pixels.
    static RgbImage Printed(const PreviewWindow& preview)
    {
        RECT room{};
        // The bitmap has the picture's client size, in device pixels.
        GetClientRect(preview.Picture(), &room);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = room.right;
        // A negative height makes the DIB top-down, so row 0 of the bits is the top row, as the
        // copy loop expects.
        info.bmiHeader.biHeight = -room.bottom;
        info.bmiHeader.biPlanes = 1;
        // At 32 bits each pixel is four bytes in blue, green, red, unused order, hence p[2], p[1],
        // p[0] below.
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        const HGDIOBJ old = SelectObject(dc, bitmap);
        // WM_PRINTCLIENT makes the picture paint its client area into the memory DC, with nothing
        // taken from the screen.
        SendMessageW(preview.Picture(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        // GdiFlush finishes any batched drawing before the bits are read.
        GdiFlush();
        RgbImage printed(room.right, room.bottom);
        const auto* p = static_cast<const uint8_t*>(bits);
        for (int y = 0; y < room.bottom; ++y) {
            for (int x = 0; x < room.right; ++x, p += 4)
                printed.Set(x, y, Rgb{p[2], p[1], p[0]});
        }
        // The old object is selected back before the bitmap is deleted, because a bitmap still
        // selected into a DC cannot be deleted.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        return printed;
    }

    // Every cell in view drawn, and the window painting at 96 dpi what the
    // canvas says is there.
    static bool ShowsDrawnView(const PreviewWindow& preview)
    {
        forms::PreviewCanvas* canvas = preview.Canvas();
        // A missing canvas, a missing sheet, a drawing still in progress or a hidden picture all
        // count as not showing.
        if (canvas == nullptr || !canvas->HasSheet() || canvas->Drawing() || !IsWindowVisible(preview.Picture()))
            return false;
        const RgbImage painted = canvas->Paint();
        const RgbImage printed = Printed(preview);
        // Each image is cropped to the other's width and height from the top-left corner, and the
        // two crops' pixels must be equal.
        return formstest::Crop(printed, {0, 0, painted.width, painted.height}).pixels ==
               formstest::Crop(painted, {0, 0, printed.width, printed.height}).pixels;
    }

    // The window shows the part in view of `sheet`.
    static bool Shows(const PreviewWindow& preview, const std::optional<RgbImage>& sheet)
    {
        forms::PreviewCanvas* canvas = preview.Canvas();
        // The sheet must exist and have the canvas's size, and the canvas's painted view must
        // equal that sheet cropped to the same view.
        return sheet && ShowsDrawnView(preview) && canvas->Width() == sheet->width &&
               canvas->Height() == sheet->height &&
               canvas->Paint().pixels == formstest::Crop(*sheet, canvas->View()).pixels;
    }
};

// Every link label of both windows, and only they, is blue with the hand
// cursor, as the tables mark them.
TEST_F(PreviewWindowTest, LinkLabelsAreBlueWithTheHandCursor)
{
    BoxAnswerer answerer;
    OpenWindow();
    // A static control sends click notifications only with SS_NOTIFY, which the radius label needs
    // to open the preview.
    EXPECT_EQ(GetWindowLongW(Control(MainControl::Label1), GWL_STYLE) & SS_NOTIFY, SS_NOTIFY);
    struct Form {
        HWND window;
        const FormWindow& controls;
        std::span<const forms::ControlSpec> table;
    };
    int links = 0;
    // Each table row's index is also the control's index in that window's FormWindow.
    for (const Form& form : {Form{window_->Handle(), window_->Controls(), forms::MainFormControls()},
                             Form{window_->Help().Handle(), window_->Help().Controls(), forms::HelpFormControls()}}) {
        for (std::size_t i = 0; i < form.table.size(); ++i) {
            const forms::ControlKind kind = form.table[i].Kind;
            // Only labels are checked, plain and link alike, so a plain label must come out
            // neither blue nor with the hand cursor.
            if (kind != forms::ControlKind::Label && kind != forms::ControlKind::LinkLabel)
                continue;
            SCOPED_TRACE(form.table[i].Name);
            const bool link = kind == forms::ControlKind::LinkLabel;
            links += link ? 1 : 0;
            HWND label = form.controls.Control(i);
            HDC dc = CreateCompatibleDC(nullptr);
            // The sentinel colour RGB(1, 2, 3) shows whether the parent changed the colour while
            // handling the message.
            SetTextColor(dc, RGB(1, 2, 3));
            // WM_CTLCOLORSTATIC goes to the parent, which sets the label's text colour in the DC
            // it is given.
            SendMessageW(form.window, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label));
            EXPECT_EQ(GetTextColor(dc) == RGB(0, 0, 255), link);
            DeleteDC(dc);
            // The cursor is reset to the arrow first, so a hand afterwards can only come from the
            // WM_SETCURSOR handling.
            SetCursor(LoadCursorW(nullptr, IDC_ARROW));
            SendMessageW(form.window, WM_SETCURSOR, reinterpret_cast<WPARAM>(label),
                         MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
            EXPECT_EQ(GetCursor() == LoadCursorW(nullptr, IDC_HAND), link);
        }
    }
    // Exactly three labels in the two tables are links.
    EXPECT_EQ(links, 3) << "the radius label, the web site and the e-mail address";
}

TEST_F(PreviewWindowTest, OpensFromTheLabelAtTheRadiusTypedAndDrawsANewOne)
{
    BoxAnswerer answerer;
    OpenWindow();
    SetWindowTextW(Control(MainControl::BlurBox), L"2");
    // Both sheets are rendered by the forms logic beforehand; the window must match them pixel for
    // pixel.
    const std::optional<RgbImage> atTwo = Expected("2");
    const std::optional<RgbImage> atHalf = Expected("0.5");
    ASSERT_TRUE(atTwo && atHalf);

    Probe probe;
    bool opened = false, modal = false, startedAtTwo = false, drewHalf = false;
    std::wstring startText;
    probe.Post([&] {
        // Current() is null when the click opened no preview; the probe then returns and opened
        // stays false.
        PreviewWindow* preview = PreviewWindow::Current();
        if (preview == nullptr)
            return;
        opened = true;
        modal = IsWindowVisible(preview->Handle()) && !IsWindowEnabled(window_->Handle());
        startText = Text(preview->RadiusEdit());
        // PumpUntil keeps the preview's messages flowing while it waits, so drawing can go on
        // inside the probe.
        startedAtTwo = PumpUntil([&] { return Shows(*preview, atTwo); });
        // Typing a new radius into the edit is enough for the window to draw it, without any
        // further command.
        SetWindowTextW(preview->RadiusEdit(), L"0.5");
        drewHalf = PumpUntil([&] { return Shows(*preview, atHalf); });
        // The close is posted, so it takes effect after the probe returns to the preview's loop.
        PostMessageW(preview->Handle(), WM_CLOSE, 0, 0);
    });
    ClickLabel();

    ASSERT_TRUE(opened) << "the label opened no preview window";
    EXPECT_TRUE(modal);
    EXPECT_EQ(startText, L"2");
    EXPECT_TRUE(startedAtTwo);
    EXPECT_TRUE(drewHalf);
    // Once closed, the preview no longer registers as current.
    EXPECT_EQ(PreviewWindow::Current(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(window_->Handle()));
    EXPECT_EQ(Text(Control(MainControl::BlurBox)), L"2") << "the main window's radius is left alone";
    EXPECT_TRUE(answerer.Seen().empty());
    EXPECT_EQ(ReadBytes(container_), original_);
}

TEST_F(PreviewWindowTest, RefusesABadRadiusWithTheRunsMessage)
{
    BoxAnswerer answerer;
    OpenWindow();
    Probe probe;
    struct Case {
        const wchar_t* text;
        const char* message;
        bool shown = false;
    };
    // Each refused text is paired with the message constant the run uses for it.
    Case cases[] = {{L"abc", kRadiusNotANumber}, {L"0", kRadiusZero}};
    bool opened = false, drawsAgain = false;
    probe.Post([&] {
        PreviewWindow* preview = PreviewWindow::Current();
        if (preview == nullptr)
            return;
        opened = true;
        for (Case& c : cases) {
            SetWindowTextW(preview->RadiusEdit(), c.text);
            const std::wstring message = Wide(c.message);
            // A refused radius drops the sheet, shows the message and hides the picture.
            c.shown = PumpUntil([&] {
                return !preview->Canvas()->HasSheet() && Text(preview->MessageLabel()) == message &&
                       IsWindowVisible(preview->MessageLabel()) && !IsWindowVisible(preview->Picture());
            });
        }
        // A valid radius afterwards must bring the drawn picture back.
        SetWindowTextW(preview->RadiusEdit(), L"1");
        drawsAgain = PumpUntil([&] { return ShowsDrawnView(*preview); });
        SendMessageW(preview->CloseButton(), BM_CLICK, 0, 0);
    });
    ClickLabel();

    ASSERT_TRUE(opened) << "the label opened no preview window";
    for (const Case& c : cases)
        EXPECT_TRUE(c.shown) << c.message;
    EXPECT_TRUE(drawsAgain);
    EXPECT_EQ(PreviewWindow::Current(), nullptr);
    EXPECT_TRUE(answerer.Seen().empty());
}

// "Use this radius" closes the preview and the main window takes its radius;
// one a run refuses stays in the preview.
TEST_F(PreviewWindowTest, UseThisRadiusTakesItBack)
{
    BoxAnswerer answerer;
    OpenWindow();
    Probe probe;
    bool opened = false, stayedForZero = false;
    probe.Post([&] {
        PreviewWindow* preview = PreviewWindow::Current();
        if (preview == nullptr)
            return;
        opened = true;
        HWND use = preview->Control(forms::PreviewControl::UseRadiusButton);
        // Use is pressed with 0, a radius the run refuses, so the preview must stay open.
        SetWindowTextW(preview->RadiusEdit(), L"0");
        SendMessageW(use, BM_CLICK, 0, 0);
        PumpWaitingMessages();
        stayedForZero = PreviewWindow::Current() == preview;
        SetWindowTextW(preview->RadiusEdit(), L"3");
        // With 3 the button closes the preview, and the main window's radius box takes the value.
        SendMessageW(use, BM_CLICK, 0, 0);
    });
    ClickLabel();

    ASSERT_TRUE(opened) << "the label opened no preview window";
    EXPECT_TRUE(stayedForZero);
    EXPECT_EQ(PreviewWindow::Current(), nullptr);
    EXPECT_EQ(Text(Control(MainControl::BlurBox)), L"3");
    EXPECT_TRUE(answerer.Seen().empty());
}

// Whether a control shows dark pixels (its text) in what is on the screen now,
// without asking it to paint first.
bool ShowsText(HWND control)
{
    RECT rect{};
    GetClientRect(control, &rect);
    // GetDC reads what is on the screen now; nothing asks the control to paint first.
    HDC dc = GetDC(control);
    int dark = 0;
    for (int y = 0; y < rect.bottom; ++y) {
        for (int x = 0; x < rect.right; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            // A pixel counts as dark when its three channels add up to less than 200, e.g. (60,
            // 60, 60) makes 180 and counts, while (70, 70, 70) makes 210 and does not.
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
    BoxAnswerer answerer;
    OpenWindow();
    Probe probe;
    bool opened = false;
    RECT normal{}, maximised{}, restored{};
    bool closeShownMaximised = false, closeShownRestored = false;
    int closeHeight96 = 0, closeHeight192 = 0;
    probe.Post([&] {
        PreviewWindow* preview = PreviewWindow::Current();
        if (preview == nullptr)
            return;
        opened = true;
        const auto closeRect = [&] {
            RECT rect{};
            GetWindowRect(preview->CloseButton(), &rect);
            // The button's rectangle is mapped into the preview's client coordinates, so it
            // follows the layout and not the window's position.
            MapWindowPoints(nullptr, preview->Handle(), reinterpret_cast<POINT*>(&rect), 2);
            return rect;
        };
        // Pumping first lets the opening layout finish before the normal rectangle is read.
        PumpWaitingMessages();
        normal = closeRect();
        closeHeight96 = normal.bottom - normal.top;
        ShowWindow(preview->Handle(), SW_MAXIMIZE);
        PumpWaitingMessages();
        maximised = closeRect();
        // The check reads the screen straight after pumping, so a Close button that was not
        // repainted shows no dark pixels.
        closeShownMaximised = ShowsText(preview->CloseButton());
        ShowWindow(preview->Handle(), SW_RESTORE);
        PumpWaitingMessages();
        restored = closeRect();
        closeShownRestored = ShowsText(preview->CloseButton());

        RECT window{};
        GetWindowRect(preview->Handle(), &window);
        // The suggested rectangle keeps the top-left corner and doubles the size, e.g. 500 by 400
        // at (100, 100) gives (100, 100) to (1100, 900).
        RECT doubled{window.left, window.top, window.left + 2 * (window.right - window.left),
                     window.top + 2 * (window.bottom - window.top)};
        const UINT doubleDpi = 2 * WindowDpi(window_->Handle());
        // WM_DPICHANGED carries the new dpi in both words of wParam and the suggested window
        // rectangle in lParam.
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
    // The Close button's height must come out exactly double at twice the dpi.
    EXPECT_EQ(closeHeight192, 2 * closeHeight96);
}

// The bytes of entry `name` in the container at `path`.
std::vector<uint8_t> EntryBytes(const std::filesystem::path& path, const std::string& name)
{
    TGOB directory;
    // Only the directory is loaded here; the entry's bytes are sliced from the whole file
    // afterwards.
    directory.LoadDirectory(Narrow(path.wstring()));
    const int32_t index = directory.FindEntry(name);
    // A name missing from the directory gives empty bytes.
    if (index < 0)
        return {};
    const TGOBEntry& entry = directory.Entries[static_cast<std::size_t>(index)];
    const std::vector<uint8_t> all = ReadBytes(path);
    // The entry's bytes are the Length bytes that start at its Offset in the whole file.
    return {all.begin() + entry.Offset, all.begin() + entry.Offset + entry.Length};
}

// Picks the list's lines `indices` as the mouse would, and tells the window.
void PickLines(const PreviewWindow& preview, std::initializer_list<std::size_t> indices)
{
    HWND list = preview.MaterialList();
    // LB_SETSEL with index -1 applies to every line; here it clears every selection first.
    SendMessageW(list, LB_SETSEL, FALSE, -1);
    for (std::size_t index : indices)
        SendMessageW(list, LB_SETSEL, TRUE, static_cast<LPARAM>(index));
    // LB_SETSEL does not notify the parent, so LBN_SELCHANGE is sent by hand as a mouse pick would
    // send it.
    SendMessageW(preview.Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
}

std::wstring LineOf(const PreviewWindow& preview, std::size_t index)
{
    HWND list = preview.MaterialList();
    // The length is asked for first, and one extra character leaves room for the null.
    std::wstring text(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, index, 0)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

bool MarkedKept(const PreviewWindow& preview, std::size_t index)
{
    // A kept line starts with the kept mark.
    return LineOf(preview, index).rfind(Wide(forms::kKeptMark), 0) == 0;
}

// The radius's label opened from the keyboard; the check box keeps one
// texture, shows "mixed" for a kept and a plain one, ticks and clears both;
// the list marks what the file says; the file keeps its own line and line
// ends; and the next GO, without a restart, leaves the kept texture as it was
// and converts the other.
TEST_F(PreviewWindowTest, KeepingFromTheWindowEditsTheListTheNextRunUses)
{
    BoxAnswerer answerer;
    OpenWindow();
    // The list's bytes are kept, so adding and removing a line can be compared byte for byte.
    const std::vector<uint8_t> listBefore = ReadBytes(folder_ / "SkipList.txt");
    std::string keptName, otherName;
    {
        // Let go of before GO: it holds the container open.
        forms::TPreviewForm materials(Narrow(container_.wstring()), TGame::JediKnight);
        // At least two materials are needed: one to keep and one to convert.
        ASSERT_GE(materials.Materials().size(), 2u);
        keptName = materials.Materials()[0].name;
        otherName = materials.Materials()[1].name;
    }
    // Each entry's bytes before GO show afterwards which entry the run changed.
    const std::vector<uint8_t> keptBefore = EntryBytes(container_, keptName);
    const std::vector<uint8_t> otherBefore = EntryBytes(container_, otherName);

    // Enter on the focused label, before the probe that answers the window it opens.
    SetFocus(Control(MainControl::Label1));
    // The Enter is queued ahead of the probe, so the preview it opens is already there when the
    // probe runs in its loop.
    PostMessageW(Control(MainControl::Label1), WM_KEYDOWN, VK_RETURN, 1);
    Probe probe;
    bool opened = false;
    // -1 is no button state at all, so a step the probe never reached fails its check.
    LRESULT alone = -1, ticked = -1, mixed = -1, both = -1, cleared = -1, none = -1;
    // markedNone starts true, so it passes only if the probe really cleared both marks.
    bool markedAlone = false, markedBoth = false, markedNone = true, disabledWithoutPick = false;
    std::vector<uint8_t> listTicked, listCleared;
    probe.Post([&] {
        PreviewWindow* preview = PreviewWindow::Current();
        if (preview == nullptr)
            return;
        opened = true;
        HWND box = preview->KeepCheckBox();
        const auto state = [box] { return SendMessageW(box, BM_GETCHECK, 0, 0); };
        // A single unkept line leaves the box unticked.
        PickLines(*preview, {0});
        alone = state();
        // Ticking writes the name to the list file at once, before the window closes.
        SendMessageW(box, BM_CLICK, 0, 0);
        ticked = state();
        markedAlone = MarkedKept(*preview, 0) && !MarkedKept(*preview, 1);
        listTicked = ReadBytes(folder_ / "SkipList.txt");
        // Picking a kept line together with an unkept one gives the indeterminate state.
        PickLines(*preview, {0, 1});
        mixed = state();
        // A click from the mixed state keeps both lines; a second click clears both.
        SendMessageW(box, BM_CLICK, 0, 0);
        both = state();
        markedBoth = MarkedKept(*preview, 0) && MarkedKept(*preview, 1);
        SendMessageW(box, BM_CLICK, 0, 0);
        cleared = state();
        markedNone = MarkedKept(*preview, 0) || MarkedKept(*preview, 1);
        listCleared = ReadBytes(folder_ / "SkipList.txt");
        // With nothing picked the box reads unticked and is disabled.
        PickLines(*preview, {});
        none = state();
        disabledWithoutPick = !IsWindowEnabled(box);
        // The first texture is kept again before closing, so the file ends up as expected and GO
        // can be checked against it.
        PickLines(*preview, {0});
        SendMessageW(box, BM_CLICK, 0, 0);
        SendMessageW(preview->CloseButton(), BM_CLICK, 0, 0);
    });
    PumpWaitingMessages();

    ASSERT_TRUE(opened) << "Enter on the focused label opened no preview window";
    EXPECT_EQ(alone, BST_UNCHECKED);
    EXPECT_EQ(ticked, BST_CHECKED);
    EXPECT_TRUE(markedAlone);
    // The expected file is the old bytes followed by the kept name and CR LF.
    std::vector<uint8_t> expected = listBefore;
    expected.insert(expected.end(), keptName.begin(), keptName.end());
    expected.insert(expected.end(), {'\r', '\n'});
    EXPECT_EQ(listTicked, expected) << "the name added as a line, the file's own line and CR LF kept";
    EXPECT_EQ(mixed, BST_INDETERMINATE);
    EXPECT_EQ(both, BST_CHECKED);
    EXPECT_TRUE(markedBoth);
    EXPECT_EQ(cleared, BST_UNCHECKED);
    EXPECT_FALSE(markedNone);
    EXPECT_EQ(listCleared, listBefore) << "unticking gives the file back byte for byte";
    EXPECT_EQ(none, BST_UNCHECKED);
    EXPECT_TRUE(disabledWithoutPick);
    EXPECT_EQ(ReadBytes(folder_ / "SkipList.txt"), expected);

    // GO runs in the same program, without a restart, and must read the edited list.
    Click(MainControl::GOButton);
    EXPECT_EQ(TextOf(MainControl::ProgressLabel).rfind(L"Finished converting ", 0), 0u)
        << Narrow(TextOf(MainControl::ProgressLabel));
    EXPECT_EQ(EntryBytes(container_, keptName), keptBefore) << "kept as it is by the next run";
    EXPECT_NE(EntryBytes(container_, otherName), otherBefore) << "the other texture is converted";
    EXPECT_EQ(answerer.Unexpected(), 0) << (answerer.Seen().empty() ? "" : Narrow(answerer.Seen().back().text));
}

// A list that cannot be written is a clear error box, and nothing changes.
TEST_F(PreviewWindowTest, AListThatCannotBeWrittenIsAnErrorAndChangesNothing)
{
    // After the start a folder stands where the list was read, and the
    // player's own list would go below a file: neither can be written.
    const std::filesystem::path list = folder_ / "SkipList.txt";
    // A plain file named blocker means no folder can be created below it.
    WriteBytes(folder_ / "blocker", {'x'});
    const std::string programFolder = Narrow((folder_ / "blocker" / "bin").wstring());
    adjustServices_ = [programFolder](forms::MainFormServices& services) {
        // The player's own list would go under the program folder, which lies below the file and
        // so cannot be created.
        services.programFolder = [programFolder] { return programFolder; };
    };
    BoxAnswerer answerer({Answer::Ok});
    OpenWindow();
    std::filesystem::remove(list);
    // The list is replaced by a folder after the window has read it, so writing to that path also
    // fails.
    std::filesystem::create_directory(list);
    Probe probe;
    bool opened = false;
    LRESULT state = -1;
    bool marked = true;
    probe.Post([&] {
        PreviewWindow* preview = PreviewWindow::Current();
        if (preview == nullptr)
            return;
        opened = true;
        PickLines(*preview, {0});
        SendMessageW(preview->KeepCheckBox(), BM_CLICK, 0, 0);
        // After the failed write the box must fall back to unticked.
        state = SendMessageW(preview->KeepCheckBox(), BM_GETCHECK, 0, 0);
        marked = MarkedKept(*preview, 0);
        SendMessageW(preview->CloseButton(), BM_CLICK, 0, 0);
    });
    ClickLabel();
    ASSERT_TRUE(opened);
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].title, Wide(forms::kErrorTitle));
    EXPECT_EQ(answerer.Seen()[0].text.rfind(Wide(forms::kSkipListEditFailed), 0), 0u)
        << Narrow(answerer.Seen()[0].text);
    EXPECT_EQ(state, BST_UNCHECKED);
    EXPECT_FALSE(marked);
    EXPECT_TRUE(std::filesystem::is_directory(list));
    // The failed write must not have created any folder below the blocker.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "blocker" / "bin"));
}

// The zoom buttons change the picture's size (the picture scrolls when it is
// larger than its room); the window's size and zoom come back at the next
// opening and after the program starts again.
TEST_F(PreviewWindowTest, ZoomScrollsAndSizeAndZoomAreRemembered)
{
    BoxAnswerer answerer;
    OpenWindow();
    Probe probe;
    bool opened = false, zoom4Pressed = false, zoom1Released = false, scrolls = false;
    int width1 = 0, width4 = 0;
    std::vector<bool> wheelSteps;
    // The helper pumps until a finished sheet has a width other than `unlike`, and returns that
    // width, or 0 if none arrived.
    const auto waitForWidth = [](PreviewWindow& preview, int unlike) {
        int width = 0;
        PumpUntil([&] {
            const forms::PreviewCanvas* canvas = preview.Canvas();
            width = canvas && canvas->HasSheet() && !preview.Drawing() ? canvas->Width() : 0;
            return width > 0 && width != unlike;
        });
        return width;
    };
    probe.Post([&] {
        PreviewWindow* preview = PreviewWindow::Current();
        if (preview == nullptr)
            return;
        opened = true;
        // Zoom 1 is chosen first, so that width1 is the baseline.
        SendMessageW(preview->Control(forms::PreviewControl::Zoom1Button), BM_CLICK, 0, 0);
        PumpUntil([&] { return !preview->Drawing(); });
        width1 = waitForWidth(*preview, 0);
        SendMessageW(preview->Control(forms::PreviewControl::Zoom4Button), BM_CLICK, 0, 0);
        // The wait is for a width other than width1, so it cannot return before the 4x drawing
        // arrives.
        width4 = waitForWidth(*preview, width1);
        zoom4Pressed =
            SendMessageW(preview->Control(forms::PreviewControl::Zoom4Button), BM_GETCHECK, 0, 0) == BST_CHECKED;
        zoom1Released =
            SendMessageW(preview->Control(forms::PreviewControl::Zoom1Button), BM_GETCHECK, 0, 0) == BST_UNCHECKED;
        // Ctrl+wheel steps from the zoom chosen: up to 8x, down twice to 2x, up to 4x again.
        const auto wheel = [preview](int notches) {
            // MK_CONTROL goes in the low word of wParam and the wheel distance, in WHEEL_DELTA
            // units, in the high word; each call is one notch.
            SendMessageW(preview->Picture(), WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, notches * WHEEL_DELTA), 0);
        };
        const auto pressed = [preview](forms::PreviewControl button) {
            return SendMessageW(preview->Control(button), BM_GETCHECK, 0, 0) == BST_CHECKED;
        };
        // From 4x: one notch up gives 8x, two notches down give 4x and then 2x, and one notch up
        // gives 4x again.
        wheel(1);
        wheelSteps.push_back(pressed(forms::PreviewControl::Zoom8Button));
        wheel(-1);
        wheel(-1);
        wheelSteps.push_back(pressed(forms::PreviewControl::Zoom2Button));
        wheel(1);
        wheelSteps.push_back(pressed(forms::PreviewControl::Zoom4Button));
        waitForWidth(*preview, 0);
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_ALL;
        GetScrollInfo(preview->Picture(), SB_HORZ, &info);
        RECT room{};
        GetClientRect(preview->Picture(), &room);
        // At 4x the horizontal range covers the whole sheet width, the page is the picture's
        // client width, and that client width is narrower than the sheet.
        scrolls = info.nMax + 1 == width4 && static_cast<int>(info.nPage) == room.right && room.right < width4;
        // A size of the player's own.
        RECT window{};
        GetWindowRect(preview->Handle(), &window);
        RECT client{};
        GetClientRect(preview->Handle(), &client);
        // The frame is the window's size minus its client size, so the client area comes out at
        // exactly 600 by 400 scaled for the dpi.
        const int frameWidth = (window.right - window.left) - client.right;
        const int frameHeight = (window.bottom - window.top) - client.bottom;
        const UINT dpi = WindowDpi(preview->Handle());
        SetWindowPos(preview->Handle(), nullptr, 0, 0, Scale(600, dpi) + frameWidth, Scale(400, dpi) + frameHeight,
                     SWP_NOMOVE | SWP_NOZORDER);
        PostMessageW(preview->Handle(), WM_CLOSE, 0, 0);
    });
    ClickLabel();
    ASSERT_TRUE(opened);
    // The width must pass 1.5 times, not 4 times, the 1x width, because the labels do not scale.
    EXPECT_GT(width4, 3 * width1 / 2) << "4x draws the pictures four times as wide; the labels stay";
    EXPECT_TRUE(zoom4Pressed && zoom1Released);
    EXPECT_EQ(wheelSteps, (std::vector<bool>{true, true, true})) << "Ctrl+wheel: 8x, 2x, 4x";
    EXPECT_TRUE(scrolls) << "the picture scrolls sideways when larger than its room";

    // Each reopening records the client size and the 4x button's state, then closes the preview.
    const auto reopen = [&](RECT& client, bool& zoom4) {
        Probe again;
        again.Post([&] {
            PreviewWindow* preview = PreviewWindow::Current();
            if (preview == nullptr)
                return;
            GetClientRect(preview->Handle(), &client);
            zoom4 =
                SendMessageW(preview->Control(forms::PreviewControl::Zoom4Button), BM_GETCHECK, 0, 0) == BST_CHECKED;
            PostMessageW(preview->Handle(), WM_CLOSE, 0, 0);
        });
        ClickLabel();
    };
    const UINT dpi = WindowDpi(window_->Handle());
    RECT client{};
    bool zoom4 = false;
    reopen(client, zoom4);
    // The size set in the first preview comes back on its next opening within the same program.
    EXPECT_EQ(client.right, Scale(600, dpi));
    EXPECT_EQ(client.bottom, Scale(400, dpi));
    EXPECT_TRUE(zoom4);

    // Closing the program stores them; the next start opens the preview so.
    CloseByTitleBar();
    const forms::StoredOptions stored = settings_->Load();
    // The stored width and height are 600 and 400, not the scaled device sizes.
    EXPECT_EQ(stored.previewZoom, 4);
    EXPECT_EQ(stored.previewWidth, 600);
    EXPECT_EQ(stored.previewHeight, 400);
    window_.reset();
    // A fresh window must read the zoom and size back from the stored settings.
    OpenWindow();
    client = RECT{};
    zoom4 = false;
    reopen(client, zoom4);
    EXPECT_EQ(client.right, Scale(600, dpi));
    EXPECT_TRUE(zoom4);
    EXPECT_EQ(answerer.Unexpected(), 0);
}

// Every texture of a large container picked, at 8x: the cells in view are
// drawn and painted, and scrolling down draws and paints the next ones.
TEST_F(PreviewWindowTest, LargeChoiceAt8xDrawsWhatIsInViewAsItScrolls)
{
    BoxAnswerer answerer;
    // A container with 1640 textures replaces the fixture's one before the window opens.
    original_ = formstest::MakeGameContainer(TGame::JediKnight, 1640);
    WriteBytes(container_, original_);
    OpenWindow();
    Probe probe;
    bool opened = false, top = false, middle = false, bottom = false, lastDrawn = false;
    std::size_t rows = 0;
    probe.Post([&] {
        PreviewWindow* preview = PreviewWindow::Current();
        if (preview == nullptr)
            return;
        opened = true;
        SendMessageW(preview->Control(forms::PreviewControl::Zoom8Button), BM_CLICK, 0, 0);
        HWND list = preview->MaterialList();
        // Index -1 selects every line, and the notification below makes the window use the
        // selection.
        SendMessageW(list, LB_SETSEL, TRUE, -1);
        SendMessageW(preview->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
        forms::PreviewCanvas& canvas = *preview->Canvas();
        // Every texture gets its own row, so 1640 rows are expected.
        rows = canvas.Layout().RowCount();
        // The rows inside the current view must all be drawn, there must be at least one, and the
        // painted picture must match the canvas.
        const auto inViewDrawn = [&] {
            const forms::SheetRect& view = canvas.View();
            const auto [first, last] = canvas.Layout().RowsIn(view.top, view.height);
            for (std::size_t row = first; row < last; ++row) {
                if (!canvas.RowDrawn(row))
                    return false;
            }
            return last > first && ShowsDrawnView(*preview);
        };
        top = PumpUntil(inViewDrawn) && canvas.View().top == 0;
        for (int page = 0; page < 3; ++page)
            SendMessageW(preview->Picture(), WM_VSCROLL, SB_PAGEDOWN, 0);
        middle = canvas.View().top > 0 && PumpUntil(inViewDrawn);
        SendMessageW(preview->Picture(), WM_VSCROLL, SB_BOTTOM, 0);
        bottom = PumpUntil(inViewDrawn);
        // Row 1639 is the last of the 1640 rows.
        lastDrawn = canvas.RowDrawn(1639);
        PostMessageW(preview->Handle(), WM_CLOSE, 0, 0);
    });
    ClickLabel();
    ASSERT_TRUE(opened);
    EXPECT_EQ(rows, 1640u);
    EXPECT_TRUE(top) << "the first rows drawn and painted";
    EXPECT_TRUE(middle) << "paged down: the rows there drawn and painted";
    EXPECT_TRUE(bottom && lastDrawn) << "at the end: the last rows";
    EXPECT_EQ(answerer.Unexpected(), 0);
}

// At 1.5 times 96 dpi each sheet pixel is a block of device pixels of its
// own colour, never a blend; and the window opens inside the work area.
TEST_F(PreviewWindowTest, BlockyAt144DpiAndInsideTheScreen)
{
    BoxAnswerer answerer;
    OpenWindow();
    Probe probe;
    bool opened = false, inside = false;
    int checked = 0, blended = 0;
    probe.Post([&] {
        PreviewWindow* preview = PreviewWindow::Current();
        if (preview == nullptr)
            return;
        opened = true;
        RECT window{};
        GetWindowRect(preview->Handle(), &window);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        // The window is measured against the work area of the monitor nearest to it.
        GetMonitorInfoW(MonitorFromWindow(preview->Handle(), MONITOR_DEFAULTTONEAREST), &monitor);
        inside = window.left >= monitor.rcWork.left && window.top >= monitor.rcWork.top &&
                 window.right <= monitor.rcWork.right && window.bottom <= monitor.rcWork.bottom;

        // At zoom 1, each sheet pixel is one pixel at 96 dpi.
        SendMessageW(preview->Control(forms::PreviewControl::Zoom1Button), BM_CLICK, 0, 0);
        // One and a half times the current dpi, e.g. 96 becomes 144.
        const UINT dpi = 3 * WindowDpi(preview->Handle()) / 2;
        // The suggested rectangle keeps the top-left corner and grows the size by the same factor
        // of 1.5.
        RECT larger{window.left, window.top, window.left + 3 * (window.right - window.left) / 2,
                    window.top + 3 * (window.bottom - window.top) / 2};
        SendMessageW(preview->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&larger));
        forms::PreviewCanvas& canvas = *preview->Canvas();
        if (!PumpUntil([&] { return canvas.HasSheet() && !canvas.Drawing(); }))
            return;
        const RgbImage sheet = canvas.Paint();
        const RgbImage printed = Printed(*preview);
        const double ratio = dpi / 96.0;
        for (int y = 0; y < printed.height; ++y) {
            for (int x = 0; x < printed.width; ++x) {
                // Each device pixel's centre is mapped back to a sheet pixel, e.g. at ratio 1.5, x
                // = 4 gives 4.5 / 1.5 = 3.
                const int sx = static_cast<int>((x + 0.5) / ratio), sy = static_cast<int>((y + 0.5) / ratio);
                // Pixels in the last sheet row and column are skipped, so that sx + 1 and sy + 1
                // stay inside the sheet.
                if (sx + 1 >= sheet.width || sy + 1 >= sheet.height)
                    continue;
                bool found = false;
                // Any of the 3 by 3 neighbouring sheet pixels is accepted, to allow for rounding
                // at block edges; a colour found in none of them is a blend.
                for (int dy = -1; dy <= 1 && !found; ++dy) {
                    for (int dx = -1; dx <= 1 && !found; ++dx)
                        found = printed.At(x, y) == sheet.At(std::max(0, sx + dx), std::max(0, sy + dy));
                }
                blended += found ? 0 : 1;
                ++checked;
            }
        }
        PostMessageW(preview->Handle(), WM_CLOSE, 0, 0);
    });
    ClickLabel();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(inside) << "the window lies inside the screen's work area";
    // Over 1000 pixels must be checked, so that a blend count of 0 carries weight.
    EXPECT_GT(checked, 1000);
    EXPECT_EQ(blended, 0) << "device pixels of a colour no sheet pixel under them has";
    EXPECT_EQ(answerer.Unexpected(), 0);
}

}  // namespace
}  // namespace texmend::win32::test
