// What the Win32 windows show, against the forms' tables: each control's
// native class, text and rectangle (scaled from 96 dpi), text that fits its
// control, the Tab order, and the default and cancel buttons.
#include <gtest/gtest.h>

#include <string_view>

#include "BoxAnswerer.h"
#include "forms/FormTexts.h"
#include "win32/Win32Support.h"
#include "WindowFixture.h"

namespace texmend::win32::test {
namespace {

using forms::ControlKind;
using forms::ControlSpec;

// The 64-character buffer is enough for the classes compared here, the longest being
// msctls_progress32.
std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::wstring Text(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    // GetWindowTextW returns the number of characters copied without the terminator, so the resize
    // drops the spare slot.
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

// GetWindowRect gives screen coordinates; mapping the RECT as two POINTs turns it into the
// window's client coordinates.
RECT RectIn(HWND control, HWND window)
{
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Checks every control of a window against its table; `edited` names
// controls whose text the program sets itself.
void CheckAgainstTable(HWND window, const FormWindow& form, const forms::FormSpec& formSpec,
                       std::span<const ControlSpec> table)
{
    // Table values are in 96-dpi units and are scaled by the window's own dpi before being
    // compared.
    const UINT dpi = form.Dpi();
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, Scale(formSpec.ClientWidth, dpi));
    EXPECT_EQ(client.bottom, Scale(formSpec.ClientHeight, dpi));
    EXPECT_EQ(Text(window), Wide(formSpec.Caption));
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    // A fixed-size window has no sizing frame and no maximize box; the minimize box follows the
    // form's flag.
    EXPECT_FALSE(style & WS_THICKFRAME) << "the window is not resizable";
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_EQ((style & WS_MINIMIZEBOX) != 0, formSpec.MinimizeBox);

    for (std::size_t i = 0; i < table.size(); ++i) {
        const ControlSpec& spec = table[i];
        SCOPED_TRACE(spec.Name);
        HWND control = form.Control(i);
        const std::wstring className = ClassOf(control);
        const LONG_PTR controlStyle = GetWindowLongPtrW(control, GWL_STYLE);
        switch (spec.Kind) {
        case ControlKind::Button:
            EXPECT_EQ(className, L"Button");
            EXPECT_EQ(controlStyle & BS_TYPEMASK, spec.DefaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            break;
        case ControlKind::CheckBox:
            EXPECT_EQ(className, L"Button");
            EXPECT_EQ(controlStyle & BS_TYPEMASK, BS_AUTOCHECKBOX);
            break;
        case ControlKind::GroupBox:
            EXPECT_EQ(className, L"Button");
            EXPECT_EQ(controlStyle & BS_TYPEMASK, BS_GROUPBOX);
            break;
        case ControlKind::Edit:
            EXPECT_EQ(className, L"Edit");
            break;
        case ControlKind::Label:
        case ControlKind::LinkLabel:
        case ControlKind::PictureBox:
            EXPECT_EQ(className, L"Static");
            break;
        case ControlKind::ProgressBar:
            EXPECT_EQ(className, L"msctls_progress32");
            break;
        case ControlKind::ListBox:
            EXPECT_EQ(className, L"ListBox");
            break;
        }
        // This box's enabled state depends on whether the game was found, so its table value is
        // not checked.
        if (std::string_view(spec.Name) != "JKCheckBox") {  // enabled once the game is found
            EXPECT_EQ((controlStyle & WS_DISABLED) == 0, spec.Enabled);
        }

        int left = spec.Left;
        int top = spec.Top;
        // Table positions are relative to the parent control, so the offsets are summed up the
        // Parent chain until a negative index ends it, e.g. Left 8 inside a group at Left 12 gives
        // 20 before scaling.
        for (int parent = spec.Parent; parent >= 0; parent = table[static_cast<std::size_t>(parent)].Parent) {
            left += table[static_cast<std::size_t>(parent)].Left;
            top += table[static_cast<std::size_t>(parent)].Top;
        }
        const RECT rect = RectIn(control, window);
        const bool label = spec.Kind == ControlKind::Label || spec.Kind == ControlKind::LinkLabel;
        const int width = rect.right - rect.left;
        // Centred labels may have grown, so only their symmetry about the client's middle is
        // checked, within one pixel.
        if (label && spec.Centred) {
            // Centred on the window's middle, within the window.
            EXPECT_GE(rect.left, 0);
            EXPECT_LE(rect.right, client.right);
            EXPECT_NEAR(rect.left + rect.right, client.right, 1);
        } else {
            EXPECT_EQ(rect.left, Scale(left, dpi));
        }
        // Edges are scaled, so that controls that meet at 96 dpi still meet.
        const int tabledWidth = Scale(left + spec.Width, dpi) - Scale(left, dpi);
        EXPECT_EQ(rect.top, Scale(top, dpi));
        EXPECT_EQ(rect.bottom, Scale(top + spec.Height, dpi));
        // Labels can widen to fit their text, as the progress label does, so only a lower bound
        // applies to them.
        if (label) {
            EXPECT_GE(width, tabledWidth) << "labels only grow";
        } else {
            EXPECT_EQ(width, tabledWidth);
        }

        // The text fits: beside a check box's box or a button's picture and margins.
        const std::wstring text = Text(control);
        const SIZE extent = TextExtent(control, form.FontOf(i), text);
        // The space left for text is the control's width minus the check mark and a 4-unit gap, or
        // minus a button's 8-unit margin, plus 16 + 4 units when it shows a picture.
        int room = width;
        if (spec.Kind == ControlKind::CheckBox)
            room -= GetSystemMetrics(SM_CXMENUCHECK) + Scale(4, dpi);
        if (spec.Kind == ControlKind::Button)
            room -= Scale(spec.Picture == forms::ButtonPicture::None ? 8 : 8 + 16 + 4, dpi);
        // Edits and list boxes are not held to this width check.
        if (spec.Kind != ControlKind::Edit && spec.Kind != ControlKind::ListBox) {
            EXPECT_LE(extent.cx, room) << "\"" << Narrow(text) << "\" is cut";
        }
        if (label || spec.Kind == ControlKind::Button || spec.Kind == ControlKind::CheckBox ||
            spec.Kind == ControlKind::GroupBox) {
            // Text height may exceed the control's height by up to 3 scaled pixels.
            EXPECT_LE(extent.cy, rect.bottom - rect.top + Scale(3, dpi));
        }
    }
}

// The controls Tab visits from the first, in order.
std::vector<HWND> TabWalk(HWND window, HWND first)
{
    // The walk stops when Tab returns to the first control; the cap of 32 ends a cycle that never
    // comes back to it.
    std::vector<HWND> walk{first};
    for (HWND next = GetNextDlgTabItem(window, first, FALSE); next && next != first;
         next = GetNextDlgTabItem(window, next, FALSE)) {
        walk.push_back(next);
        if (walk.size() > 32)
            break;
    }
    return walk;
}

// Table order filtered to enabled tab stops, so a disabled control such as the Mysteries of the
// Sith box is left out.
std::vector<HWND> ExpectedTabOrder(const FormWindow& form, std::span<const ControlSpec> table)
{
    std::vector<HWND> order;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].TabStop && IsWindowEnabled(form.Control(i)))
            order.push_back(form.Control(i));
    }
    return order;
}

class LayoutTest : public WindowTest {};

TEST_F(LayoutTest, MainWindowMatchesItsTable)
{
    // With an empty script any box would be escaped and recorded, so Seen() being empty shows that
    // no box appeared while the window opened.
    BoxAnswerer answerer;
    OpenWindow();
    EXPECT_TRUE(answerer.Seen().empty());
    CheckAgainstTable(window_->Handle(), window_->Controls(), forms::MainFormSpec(), forms::MainFormControls());
    for (std::size_t i = 0; i < forms::MainFormControls().size(); ++i) {
        const ControlSpec& spec = forms::MainFormControls()[i];
        if (spec.Kind == ControlKind::Label || spec.Kind == ControlKind::Button || spec.Kind == ControlKind::CheckBox ||
            spec.Kind == ControlKind::GroupBox) {
            EXPECT_EQ(Text(window_->Controls().Control(i)), Wide(spec.Caption)) << spec.Name;
        }
    }
    EXPECT_EQ(TextOf(forms::MainControl::BlurBox), L"1");
    // Jedi Knight was found, Mysteries of the Sith not.
    EXPECT_TRUE(IsWindowEnabled(Control(forms::MainControl::JKCheckBox)));
    EXPECT_TRUE(IsChecked(forms::MainControl::JKCheckBox));
    EXPECT_FALSE(IsWindowEnabled(Control(forms::MainControl::MOTSCheckBox)));
}

TEST_F(LayoutTest, MainWindowTabOrderDefaultAndCancelButtons)
{
    BoxAnswerer answerer;
    OpenWindow();
    HWND go = Control(forms::MainControl::GOButton);
    EXPECT_EQ(TabWalk(window_->Handle(), go), ExpectedTabOrder(window_->Controls(), forms::MainFormControls()));
    EXPECT_EQ(GetFocus(), go);
    // DM_GETDEFID returns the default button's identifier in its low word.
    EXPECT_EQ(LOWORD(SendMessageW(window_->Handle(), DM_GETDEFID, 0, 0)), IDOK);
    EXPECT_EQ(GetDlgCtrlID(go), IDOK) << "Enter presses GO";
    EXPECT_EQ(GetDlgCtrlID(Control(forms::MainControl::CancelButton)), IDCANCEL) << "Esc presses Cancel";
}

TEST_F(LayoutTest, ProgressLabelGrowsWithItsCaptionUpToTheBar)
{
    BoxAnswerer answerer;
    OpenWindow();
    HWND label = Control(forms::MainControl::ProgressLabel);
    const std::wstring caption = L"Jedi Knight - processing file 1 of 1";
    window_->SetProgressCaption(Narrow(caption));
    RECT rect;
    GetWindowRect(label, &rect);
    const int dpi = static_cast<int>(window_->Controls().Dpi());
    EXPECT_GE(rect.right - rect.left,
              TextExtent(label, window_->Controls().FontOf(static_cast<std::size_t>(forms::MainControl::ProgressLabel)),
                         caption)
                  .cx);
    // A 200-character caption is far too wide, so the label must stop at its scaled maximum width.
    window_->SetProgressCaption(std::string(200, 'x'));
    GetWindowRect(label, &rect);
    EXPECT_EQ(rect.right - rect.left, Scale(forms::kProgressLabelMaxWidth, static_cast<UINT>(dpi)));
}

TEST_F(LayoutTest, HelpWindowMatchesItsTable)
{
    BoxAnswerer answerer;
    OpenWindow();
    HelpWindow& help = window_->Help();
    CheckAgainstTable(help.Handle(), help.Controls(), forms::HelpFormSpec(), forms::HelpFormControls());
    const std::size_t listIndex = static_cast<std::size_t>(forms::HelpControl::ListBox1);
    HWND list = help.Controls().Control(listIndex);
    ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), forms::kHelpLineCount);
    RECT listClient;  // without the scroll bar
    GetClientRect(list, &listClient);
    for (int i = 0; i < forms::kHelpLineCount; ++i) {
        wchar_t line[128] = {};
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
        EXPECT_EQ(std::wstring(line), Wide(forms::kHelpLines[static_cast<std::size_t>(i)])) << "line " << i + 1;
        // The list's client rectangle excludes the scroll bar; the added 2 pixels leave a small
        // margin for the item text.
        EXPECT_LE(TextExtent(list, help.Controls().FontOf(listIndex), line).cx + 2, listClient.right)
            << "line " << i + 1 << " runs under the scroll bar";
    }
    EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), Scale(forms::kHelpListRowHeight, help.Controls().Dpi()));
    HWND close = help.Controls().Control(static_cast<std::size_t>(forms::HelpControl::CloseButton));
    EXPECT_EQ(TabWalk(help.Handle(), close), ExpectedTabOrder(help.Controls(), forms::HelpFormControls()));
    EXPECT_EQ(LOWORD(SendMessageW(help.Handle(), DM_GETDEFID, 0, 0)), GetDlgCtrlID(close));
    // The help window exists from the start but stays hidden until it is shown.
    EXPECT_FALSE(IsWindowVisible(help.Handle())) << "created hidden";
}

}  // namespace
}  // namespace texmend::win32::test
