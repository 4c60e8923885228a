#pragma once
// What both windows share: their font, their placement on the screen, and
// the message boxes the main window asks and tells the user with.
#include <QMessageBox>
#include <QString>

class QFont;
class QLabel;
class QSize;
class QWidget;

namespace texmend::app {

// The forms are laid out for "MS Sans Serif" at 96 dots per inch; where that
// font is missing the closest sans-serif face of similar width stands in.
QFont FormFont(int pointSize = 8);
QFont FormFontPixels(int pixelHeight);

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

// The titles of the boxes above.
inline constexpr const char* kWarningTitle = "Warning";
inline constexpr const char* kErrorTitle = "Error";

}  // namespace texmend::app
