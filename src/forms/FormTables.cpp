/*
 * Holds the three windows' controls and form specs as constant data. Small constexpr helpers fill
 * every ControlSpec field from one base, so each row states only what differs from it. The
 * accessors hand out a table as a fixed-size span, or one row indexed by a control enum, so each
 * enum's order must match its table's row order. PreviewFormPlaces moves and stretches the preview
 * rows by how far the client area has grown past the default size, using a parallel follow table.
 * InitialFocus and EscapeButton scan any table for the rows that get the first focus and that Esc
 * presses, and PlainCaption strips accelerator markers.
 */
#include "forms/FormTables.h"

#include <algorithm>

#include "forms/FormTexts.h"

namespace texmend::forms {

namespace {

// Parent value for a control placed directly on the window rather than inside a group box.
constexpr int kWindow = -1;
// A group box's row index, taken from the enum so that a child's Parent names its group's row;
// this holds only while MainControl's order matches kMainControls.
constexpr int kPathGroup = static_cast<int>(MainControl::PathGroup);
constexpr int kProgressGroup = static_cast<int>(MainControl::ProgressGroup);
constexpr int kOptionsBox = static_cast<int>(MainControl::OptionsBox);

// Base for every row. It sets every field, so no flag is left unset, and derives TabStop from the
// kind. Enabled starts true and every other flag and option starts off.
constexpr ControlSpec Control(ControlKind kind, const char* name, int parent, int left, int top, int width, int height,
                              const char* caption)
{
    ControlSpec spec{};
    spec.Kind = kind;
    spec.Name = name;
    spec.Parent = parent;
    spec.Left = left;
    spec.Top = top;
    spec.Width = width;
    spec.Height = height;
    spec.Caption = caption;
    // Group boxes, labels, link labels, progress bars and picture boxes take no Tab here;
    // LinkLabel can turn it on for one row.
    spec.TabStop = kind == ControlKind::Button || kind == ControlKind::CheckBox || kind == ControlKind::Edit ||
                   kind == ControlKind::ListBox;
    spec.Enabled = true;
    spec.Checked = false;
    spec.DefaultButton = false;
    spec.CancelButton = false;
    spec.FontPixels = 0;
    spec.Picture = ButtonPicture::None;
    spec.ToolTip = "";
    spec.Centred = false;
    return spec;
}

// Every button made here is 75 x 25 on the window itself. The default flag is what InitialFocus
// looks for, and the cancel flag is what EscapeButton looks for.
constexpr ControlSpec Button(const char* name, int left, int top, const char* caption, ButtonPicture picture,
                             bool isDefault = false, bool isCancel = false)
{
    ControlSpec spec = Control(ControlKind::Button, name, kWindow, left, top, 75, 25, caption);
    spec.Picture = picture;
    spec.DefaultButton = isDefault;
    spec.CancelButton = isCancel;
    return spec;
}

// Check boxes have a fixed height of 16; enabled and checked give their starting state.
constexpr ControlSpec CheckBox(const char* name, int parent, int left, int top, int width, const char* caption,
                               bool enabled, bool checked)
{
    ControlSpec spec = Control(ControlKind::CheckBox, name, parent, left, top, width, 16, caption);
    spec.Enabled = enabled;
    spec.Checked = checked;
    return spec;
}

// A label that opens something when clicked, at the form's font.
constexpr ControlSpec LinkLabel(const char* name, int parent, int left, int top, int width, int height,
                                const char* caption, const char* toolTip, bool tabStop = false)
{
    ControlSpec spec = Control(ControlKind::LinkLabel, name, parent, left, top, width, height, caption);
    spec.ToolTip = toolTip;
    spec.TabStop = tabStop;
    return spec;
}

// Takes the spec by value and returns the changed copy, so it can wrap any helper's result inside
// a constant table.
constexpr ControlSpec WithToolTip(ControlSpec spec, const char* toolTip)
{
    spec.ToolTip = toolTip;
    return spec;
}

// A zoom button: a toggle of the group.
constexpr ControlSpec ZoomButton(const char* name, int left, const char* caption, const char* toolTip)
{
    // Every zoom button shares top 7 and a 40 x 23 size; the table places them 44 apart (200, 244
    // to 376), leaving 4 pixels between neighbours.
    return WithToolTip(Control(ControlKind::Button, name, kWindow, left, 7, 40, 23, caption), toolTip);
}

// The help window's labels are lines centred under its title.
constexpr ControlSpec HelpLabel(ControlKind kind, const char* name, int left, int top, int width, int height,
                                const char* caption, int fontPixels, const char* toolTip = "")
{
    // A nonzero fontPixels gives the label its own font height, and Centred keeps its text on the
    // window's middle when the font's width differs.
    ControlSpec spec = Control(kind, name, kWindow, left, top, width, height, caption);
    spec.FontPixels = fontPixels;
    spec.ToolTip = toolTip;
    spec.Centred = true;
    return spec;
}

// Rows must follow MainControl exactly, because Spec(MainControl) indexes this array by enum value
// and the children of a group box name their parent by that value. The array is sized by
// kMainControlCount, so a surplus row fails to compile.
const ControlSpec kMainControls[kMainControlCount] = {
    Button("GOButton", 175, 150, "&GO", ButtonPicture::Ok, true, false),
    Button("CancelButton", 260, 150, "&Cancel", ButtonPicture::Cancel, false, true),
    Control(ControlKind::GroupBox, "PathGroup", kWindow, 5, 5, 161, 71, "Games"),
    CheckBox("JKCheckBox", kPathGroup, 10, 20, 81, "&Jedi Knight", false, false),
    CheckBox("MOTSCheckBox", kPathGroup, 10, 45, 121, "&Mysteries of the Sith", false, false),
    Control(ControlKind::GroupBox, "ProgressGroup", kWindow, 5, 80, 331, 61, "Progress"),
    Control(ControlKind::Label, "ProgressLabel", kProgressGroup, 8, 15, 135, 13, kIdleCaption),
    Control(ControlKind::ProgressBar, "ProgressBar", kProgressGroup, 8, 35, 313, 15, ""),
    Control(ControlKind::GroupBox, "OptionsBox", kWindow, 175, 5, 161, 71, "Options"),
    Control(ControlKind::Edit, "BlurBox", kOptionsBox, 10, 18, 31, 21, "1"),
    // A tab stop: Enter or Space on it opens the preview as a click does.
    LinkLabel("Label1", kOptionsBox, 50, 22, 101, 13, "Gaussian Blur Radius", kPreviewToolTip, true),
    CheckBox("BackupCheckBox", kOptionsBox, 10, 45, 61, "&Backup", true, true),
    CheckBox("SkipCheckBox", kOptionsBox, 90, 45, 61, "&Skip List", true, true),
    Button("HelpButton", 5, 150, "&Help", ButtonPicture::Help),
    Button("RestoreButton", 90, 150, "&Restore", ButtonPicture::Retry),
    // After the form's own controls, so that every tabled control keeps its
    // place and its turn of the Tab key; Tab reaches these last.
    WithToolTip(Control(ControlKind::Button, "JKPickButton", kPathGroup, 134, 17, 21, 21, kPickButtonCaption),
                kJKPickToolTip),
    WithToolTip(Control(ControlKind::Button, "MOTSPickButton", kPathGroup, 134, 42, 21, 21, kPickButtonCaption),
                kMotsPickToolTip),
};

// Rows follow HelpControl's order. Close sits at top 320, below the list, which ends at 185 + 125
// = 310. Its default flag makes it the initial focus, and since no row here has the cancel flag,
// EscapeButton gives -1 for this table.
const ControlSpec kHelpControls[kHelpControlCount] = {
    HelpLabel(ControlKind::Label, "Label2", 95, 5, 75, 29, "Texmend", 24),
    HelpLabel(ControlKind::Label, "Label5", 105, 35, 56, 16, "Version 1", 13),
    HelpLabel(ControlKind::Label, "Label6", 15, 60, 230, 16, "Converts JK/MotS textures to 16-bit and", 13),
    HelpLabel(ControlKind::Label, "Label1", 70, 75, 130, 16, "applies Guassian blur", 13),
    HelpLabel(ControlKind::Label, "Label7", 60, 100, 140, 16, "A Quillfern project", 13),
    HelpLabel(ControlKind::LinkLabel, "WebsiteLabel", 65, 116, 137, 16, "Quillfern Website", 13, TEXMEND_WEBSITE),
    HelpLabel(ControlKind::Label, "Label4", 40, 140, 186, 16, "Programmed by " TEXMEND_AUTHOR, 13),
    HelpLabel(ControlKind::LinkLabel, "EmailLabel", 65, 156, 138, 16, TEXMEND_EMAIL, 13, kEmailToolTip),
    Button("CloseButton", 92, 320, "&Close", ButtonPicture::Ok, true, false),
    Control(ControlKind::ListBox, "ListBox1", kWindow, 5, 185, 251, 125, ""),
};

// Laid out at its default client size, 740 x 520: the list on the left, the
// picture on the right, the zoom beside the radius above them.
const ControlSpec kPreviewControls[kPreviewControlCount] = {
    Control(ControlKind::Label, "RadiusLabel", kWindow, 8, 12, 105, 13, kPreviewRadiusCaption),
    Control(ControlKind::Edit, "RadiusEdit", kWindow, 118, 8, 60, 21, ""),
    ZoomButton("FitButton", 200, "&Fit", kZoomFitToolTip),
    ZoomButton("Zoom1Button", 244, "&1x", kZoom1ToolTip),
    ZoomButton("Zoom2Button", 288, "&2x", kZoom2ToolTip),
    ZoomButton("Zoom4Button", 332, "&4x", kZoom4ToolTip),
    ZoomButton("Zoom8Button", 376, "&8x", kZoom8ToolTip),
    Control(ControlKind::ListBox, "MaterialList", kWindow, 8, 37, 260, 417, ""),
    WithToolTip(CheckBox("KeepCheckBox", kWindow, 8, 460, 260, kKeepCaption, false, false), kKeepToolTip),
    Control(ControlKind::Label, "NoticeLabel", kWindow, 276, 37, 456, 13, ""),
    Control(ControlKind::PictureBox, "PictureBox", kWindow, 276, 54, 456, 400, ""),
    Control(ControlKind::Label, "MessageLabel", kWindow, 276, 54, 456, 400, ""),
    Control(ControlKind::Label, "LegendLabel", kWindow, 276, 460, 456, 13, ""),
    // Esc closes the window; Enter presses nothing (it is typed in the radius).
    Button("CloseButton", 657, 487, "&Close", ButtonPicture::None, false, true),
    WithToolTip(Control(ControlKind::Button, "UseRadiusButton", kWindow, 547, 487, 102, 25, kUseRadiusCaption),
                kUseRadiusToolTip),
};

// Fields in order: caption, client width and height, font, points, resizable, minimize box, then
// the minimum client size. Only the preview form is resizable (minimum 520 x 300), and only the
// main form has a minimize box.
const FormSpec kMainForm{kMainFormCaption, 343, 181, "MS Sans Serif", 8, false, true};
const FormSpec kHelpForm{kHelpFormCaption, 262, 353, "MS Sans Serif", 8, false, false};
const FormSpec kPreviewForm{kPreviewFormCaption, 740, 520, "MS Sans Serif", 8, true, false, 520, 300};

// How a preview control follows the window's size: by how much of the
// growth its left, top, width and height move (0 or 1 each).
struct Follow {
    // Each field multiplies the growth in its direction; the table uses only 0 and 1.
    int Left, Top, Width, Height;
};
// Row i belongs to kPreviewControls row i, so both tables must keep the same order. At 840 x 620,
// the PictureBox {0,0,1,1} becomes 556 x 500, while CloseButton {1,1,0,0} moves to 757, 587 at its
// own size.
constexpr Follow kPreviewFollow[kPreviewControlCount] = {
    {0, 0, 0, 0},  // RadiusLabel
    {0, 0, 0, 0},  // RadiusEdit
    {0, 0, 0, 0},  // FitButton
    {0, 0, 0, 0},  // Zoom1Button
    {0, 0, 0, 0},  // Zoom2Button
    {0, 0, 0, 0},  // Zoom4Button
    {0, 0, 0, 0},  // Zoom8Button
    {0, 0, 0, 1},  // MaterialList
    {0, 1, 0, 0},  // KeepCheckBox
    {0, 0, 1, 0},  // NoticeLabel
    {0, 0, 1, 1},  // PictureBox
    {0, 0, 1, 1},  // MessageLabel
    {0, 1, 1, 0},  // LegendLabel
    {1, 1, 0, 0},  // CloseButton
    {1, 1, 0, 0},  // UseRadiusButton
};

}  // namespace

// Each accessor returns a reference to a namespace-scope constant, so the reference stays valid
// for the whole run of the program.
const FormSpec& MainFormSpec()
{
    return kMainForm;
}

const FormSpec& HelpFormSpec()
{
    return kHelpForm;
}

std::span<const ControlSpec, kMainControlCount> MainFormControls()
{
    // A fixed-extent span over the whole array, so the control count is part of the type the
    // caller receives.
    return std::span<const ControlSpec, kMainControlCount>(kMainControls);
}

std::span<const ControlSpec, kHelpControlCount> HelpFormControls()
{
    return std::span<const ControlSpec, kHelpControlCount>(kHelpControls);
}

const FormSpec& PreviewFormSpec()
{
    return kPreviewForm;
}

std::span<const ControlSpec, kPreviewControlCount> PreviewFormControls()
{
    return std::span<const ControlSpec, kPreviewControlCount>(kPreviewControls);
}

// The enum value is used directly as the row index; the enum's 15 values match the table's 15
// rows.
const ControlSpec& Spec(PreviewControl control)
{
    return kPreviewControls[static_cast<std::size_t>(control)];
}

std::array<ControlPlace, kPreviewControlCount> PreviewFormPlaces(int clientWidth, int clientHeight)
{
    // The size is clamped to the minimum before the growth is taken. A width of 400 counts as 520,
    // giving growX = 520 - 740 = -220, so the layout shrinks to the minimum and no further; the
    // growth is negative below the default size.
    const int growX = std::max(clientWidth, kPreviewForm.MinClientWidth) - kPreviewForm.ClientWidth;
    const int growY = std::max(clientHeight, kPreviewForm.MinClientHeight) - kPreviewForm.ClientHeight;
    std::array<ControlPlace, kPreviewControlCount> places{};
    for (std::size_t i = 0; i < kPreviewControlCount; ++i) {
        const ControlSpec& spec = kPreviewControls[i];
        const Follow& follow = kPreviewFollow[i];
        // Each edge moves by its multiplier times the growth. For LegendLabel {0,1,1,0} at 840 x
        // 620, the top goes from 460 to 560 and the width from 456 to 556.
        places[i] = {spec.Left + follow.Left * growX, spec.Top + follow.Top * growY, spec.Width + follow.Width * growX,
                     spec.Height + follow.Height * growY};
    }
    return places;
}

// A default button wins wherever it sits: the main table gives 0 (GOButton). The preview table has
// none, so the first enabled tab stop is used: RadiusLabel takes no Tab, so the result is 1
// (RadiusEdit).
int InitialFocus(std::span<const ControlSpec> table)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].DefaultButton)
            return static_cast<int>(i);
    }
    // Disabled rows are passed over; the main table's two game check boxes start disabled.
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].TabStop && table[i].Enabled)
            return static_cast<int>(i);
    }
    return -1;
}

// The first row marked as the cancel button: 1 for the main table, 13 (CloseButton) for the
// preview table, and -1 for the help table.
int EscapeButton(std::span<const ControlSpec> table)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].CancelButton)
            return static_cast<int>(i);
    }
    return -1;
}

const ControlSpec& Spec(MainControl control)
{
    return kMainControls[static_cast<std::size_t>(control)];
}

const ControlSpec& Spec(HelpControl control)
{
    return kHelpControls[static_cast<std::size_t>(control)];
}

// Each "&" is dropped and the character after it is kept as it is, so "&GO" gives "GO" and "&&"
// gives one "&". A lone "&" at the end is dropped and ends the loop, so the read never passes the
// terminator. caption must not be null.
std::string PlainCaption(const char* caption)
{
    std::string plain;
    for (const char* c = caption; *c != '\0'; ++c) {
        if (*c == '&') {
            if (c[1] == '\0')
                break;
            ++c;
        }
        plain += *c;
    }
    return plain;
}

}  // namespace texmend::forms
