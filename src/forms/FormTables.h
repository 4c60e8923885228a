#pragma once
// The two windows' controls as data, laid out at 96 dots per inch in the
// font "MS Sans Serif" 8 point. Each window program builds its controls from
// these tables and scales them to the screen's dpi itself.
//
// A table lists the controls in creation order, which is also the order the
// Tab key walks (controls that take no focus are skipped). A control inside a
// group box is placed relative to the group box's outer top-left corner, as
// the form was laid out: the caption sits at the top of that box and the
// frame line runs through the caption's middle.
#include <array>
#include <cstddef>
#include <span>
#include <string>

namespace texmend::forms {

enum class ControlKind {
    Button,  // a push button with a small picture beside its caption
    CheckBox,
    GroupBox,
    Edit,         // a one-line edit
    Label,        // static text, left-aligned, growing to the right with its text
    LinkLabel,    // a label in blue, not underlined, with the hand cursor; clicking opens its link
    ProgressBar,  // no text on it
    ListBox,      // one line per item, 13-pixel rows
    // A picture on a dark background that scrolls when larger than its
    // rectangle; drawn pixel for pixel (the picture is already scaled).
    PictureBox,
};

// The main window's controls, in table order.
enum class MainControl {
    GOButton,
    CancelButton,
    PathGroup,
    JKCheckBox,
    MOTSCheckBox,
    ProgressGroup,
    ProgressLabel,
    ProgressBar,
    OptionsBox,
    BlurBox,
    Label1,
    BackupCheckBox,
    SkipCheckBox,
    HelpButton,
    RestoreButton,
    // Beside each game box, inside PathGroup: the player shows where the game is.
    JKPickButton,
    MOTSPickButton,
};
inline constexpr std::size_t kMainControlCount = 17;

// The help window's controls, in table order.
enum class HelpControl {
    Label2,
    Label5,
    Label6,
    Label1,
    Label7,
    WebsiteLabel,
    Label4,
    EmailLabel,
    CloseButton,
    ListBox1,
};
inline constexpr std::size_t kHelpControlCount = 10;

// The preview window's controls, in table order. The zoom buttons act as one
// group of toggles: the zoom in use is shown pressed in (Qt: checkable
// buttons; Win32: push-like radio buttons). KeepCheckBox has three states:
// its third, "mixed", shows picked textures of which some are kept.
// MessageLabel lies over PictureBox and is shown instead of it when there is
// no sheet (its text centred).
enum class PreviewControl {
    RadiusLabel,
    RadiusEdit,
    FitButton,
    Zoom1Button,
    Zoom2Button,
    Zoom4Button,
    Zoom8Button,
    MaterialList,
    KeepCheckBox,
    NoticeLabel,
    PictureBox,
    MessageLabel,
    LegendLabel,
    CloseButton,
    // Closes the window and takes its radius back to the main window.
    UseRadiusButton,
};
inline constexpr std::size_t kPreviewControlCount = 15;

// The picture a button shows beside its caption.
enum class ButtonPicture {
    None,
    Ok,      // the platform's standard OK check mark
    Cancel,  // the standard cancel cross
    Retry,   // the standard retry picture
    Help,    // the program's own 15 x 15 Help picture (src/app/resources)
};

struct ControlSpec {
    ControlKind Kind;
    const char* Name;  // as on the form: "GOButton"
    int Parent;        // index of the group box in the same table; -1 for the window
    int Left, Top;     // pixels at 96 dpi, relative to the parent
    int Width, Height;
    const char* Caption;  // "&" marks the accelerator; "" for none
    bool TabStop;         // takes the focus by Tab (in table order)
    bool Enabled;         // initial states
    bool Checked;
    bool DefaultButton;  // pressed by Enter
    bool CancelButton;   // pressed by Esc
    int FontPixels;      // a label's own font, "MS Sans Serif" at this pixel height; 0: the form's
    ButtonPicture Picture;
    const char* ToolTip;  // "" for none
    // A line of text centred on the window's middle: the tabled rectangle is
    // where the form's own font puts it; a wider or narrower font keeps the
    // text centred instead of its left edge.
    bool Centred;
};

struct FormSpec {
    const char* Caption;
    int ClientWidth, ClientHeight;  // pixels at 96 dpi
    const char* FontName;           // "MS Sans Serif"
    int FontPoints;                 // 8
    bool Resizable;                 // false: a fixed border
    bool MinimizeBox;               // the main window has one, the help window not
    // A resizable window is never made smaller than this (0: fixed windows).
    int MinClientWidth = 0, MinClientHeight = 0;
};

const FormSpec& MainFormSpec();
const FormSpec& HelpFormSpec();
// Resizable; its table places the controls at the default client size, and
// PreviewFormPlaces at any other.
const FormSpec& PreviewFormSpec();

std::span<const ControlSpec, kMainControlCount> MainFormControls();
std::span<const ControlSpec, kHelpControlCount> HelpFormControls();
std::span<const ControlSpec, kPreviewControlCount> PreviewFormControls();

const ControlSpec& Spec(MainControl control);
const ControlSpec& Spec(HelpControl control);
const ControlSpec& Spec(PreviewControl control);

// A control's rectangle in its window's client area, pixels at 96 dpi.
struct ControlPlace {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const ControlPlace&) const = default;
};
// Where the preview window's controls go in a client area of this size (at
// 96 dpi; below the form's minimum it counts as the minimum): the list grows
// in height, the picture in both directions, the lines of text in width; the
// check box and the legend stay at the bottom, Close at the bottom right. At
// the default size, the table's own places.
std::array<ControlPlace, kPreviewControlCount> PreviewFormPlaces(int clientWidth, int clientHeight);

// The row that has the focus when the window opens: the default button,
// else the first tab stop; -1 when there is neither.
int InitialFocus(std::span<const ControlSpec> table);
// The row Esc presses (its CancelButton); -1 when Esc does nothing.
int EscapeButton(std::span<const ControlSpec> table);

// A caption without its "&" markers ("&&" stays one "&"), as a toolkit that
// draws accelerators its own way wants it.
std::string PlainCaption(const char* caption);

// Row height of the help window's list, in pixels at 96 dpi.
inline constexpr int kHelpListRowHeight = 13;
// The progress label grows with its caption up to the width of the bar below it.
inline constexpr int kProgressLabelMaxWidth = 313;

}  // namespace texmend::forms
