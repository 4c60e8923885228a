#pragma once
// What both windows share: their font, their controls built from the shared
// tables, their placement on the screen, and the message boxes the main
// window asks and tells the user with.
#include <span>
#include <string>
#include <vector>

#include <QLabel>
#include <QMessageBox>
#include <QString>

#include "forms/FormTables.h"

class QFont;
class QGroupBox;
class QRect;
class QSize;
class QWidget;

namespace texmend::app {

QString FromUtf8(const std::string& text);

// The forms are laid out for "MS Sans Serif" at 96 dots per inch; where that
// font is missing the closest sans-serif face of similar width stands in.
QFont FormFont(int pointSize = 8);
QFont FormFontPixels(int pixelHeight);

// A blue, not underlined label with the hand cursor that reports clicks.
class LinkLabel : public QLabel {
    Q_OBJECT

public:
    LinkLabel(const QString& caption, QWidget* parent);

signals:
    void clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

// Builds a table's controls into `window` (already at its fixed size), in
// table order, and returns them by row. Each gets the row's name, place,
// caption, first state, font, picture and tooltip; Tab walks the tab stops
// in table order (a tabled link too: Enter or Space clicks it); a label's
// accelerator focuses the row after it; Esc presses the row marked
// CancelButton, and does nothing where none is. A PictureBox is a
// QScrollArea holding a QLabel named after the row + "Picture". Children of a group box are moved down by as much as
// this style draws the box's frame lower than the form's own did, so they keep their place below the frame line.
std::vector<QWidget*> BuildControls(QWidget* window, std::span<const forms::ControlSpec> table);
// Where the face found is wider than the one the form was laid out with
// (DejaVu Sans alone, without its condensed face), narrows the window's font
// until every check box's and label's caption fits its tabled room; a face
// as narrow is left as it is.
void FitFormFont(QWidget* window, std::span<const forms::ControlSpec> table);

// Gives the focus to the table's InitialFocus row.
void FocusInitialControl(std::span<QWidget* const> controls, std::span<const forms::ControlSpec> table);

// Where this style draws a group box's frame, in the box's coordinates: its
// top is the frame's top line (below the title where the style draws the
// title above the line, as Fusion does).
QRect GroupFrame(QGroupBox* group);
// The form's own group boxes drew their frame line this far below their top
// edge (half the caption's 13-pixel height, less one): the tabled children
// sit below it.
inline constexpr int kTabledFrameTop = 5;
// The least room between a frame's top line and a control inside it.
inline constexpr int kFrameGap = 3;

// Labels size themselves to their text from a fixed top-left corner, never
// smaller than the size they were laid out with: where a wider face stands in
// for the forms' font, the text grows to the right instead of being cut off.
// `maxWidth` (0: none) bounds the growth.
void FitLabel(QLabel* label, QSize laidOut, int maxWidth = 0);

// Moves a fixed-size top-level window to the middle of its screen.
void CenterOnScreen(QWidget* window);

// Modal boxes titled after their icon. Yes/No boxes have Yes as the default
// button; Esc and the title bar's close button answer No.
void WarningBox(QWidget* parent, const QString& text);
void ErrorBox(QWidget* parent, const QString& text);
bool AskYesNo(QWidget* parent, const QString& text);

}  // namespace texmend::app
