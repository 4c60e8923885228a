#pragma once
// The preview window on Qt, built from the shared table: the radius, the
// zoom, the list of materials with the kept ones marked, the check box that
// keeps the picked ones as they are, and the labelled sheet of pictures
// before and after the blur, drawn again on a thread of its own as soon as
// the radius, the picked or kept materials, the zoom or (at "fit") the
// window's size change. Shown modally by the main window's radius label;
// what it changes in the skip list the main window takes back when it closes.
#include <array>
#include <memory>
#include <vector>

#include <QAbstractScrollArea>
#include <QDialog>

#include "forms/PreviewCanvas.h"
#include "forms/Texmend_PreviewForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace texmend::app {

// The picture: the part of the canvas's sheet in view, painted from the
// pieces the canvas hands it, each texture pixel a block of screen pixels
// (nearest-neighbour at every device scale); its scroll bars move over the
// whole sheet.
class SheetArea : public QAbstractScrollArea {
public:
    SheetArea(forms::PreviewCanvas& canvas, QWidget* parent);
    // After the canvas laid the sheet out again: the scroll bars' ranges,
    // the place looked at kept where it was as far as the sheet allows.
    void SheetChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void TellView();
    forms::PreviewCanvas& canvas_;
};

class PreviewWindow : public QDialog {
    Q_OBJECT

public:
    // Opens at the form's window size (the table's when none) and zoom, and
    // starts drawing the first sheet; it is shown once drawn.
    PreviewWindow(forms::TPreviewForm& form, const QString& radiusText, char decimalSeparator,
                  QWidget* parent = nullptr);

    QLabel* RadiusLabel = nullptr;
    QLineEdit* RadiusEdit = nullptr;
    // Fit, 1x, 2x, 4x, 8x: checkable, the zoom in use checked.
    std::array<QPushButton*, 5> ZoomButtons{};
    QListWidget* MaterialList = nullptr;
    QCheckBox* KeepCheckBox = nullptr;
    QLabel* NoticeLabel = nullptr;
    // The sheet, hidden while MessageLabel shows why there is none.
    SheetArea* PictureArea = nullptr;
    QLabel* MessageLabel = nullptr;
    QLabel* LegendLabel = nullptr;
    QPushButton* CloseButton = nullptr;

    // Asks for the sheet of the radius, materials and zoom shown now; the
    // one being drawn, if any, is abandoned.
    void Redraw();
    // True while a cell in view is not drawn yet.
    bool Drawing() const { return canvas_->Drawing(); }
    // What the picture shows (tests and benchmarks).
    forms::PreviewCanvas& Canvas() const { return *canvas_; }
    forms::TPreviewForm& Logic() const { return logic_; }
    // The zoom buttons' click: what the form draws at from now on.
    void ChooseZoom(forms::PreviewZoom zoom);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    // Ctrl+wheel over the picture zooms in and out; "fit" follows its size.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MaterialsPicked();
    void KeepClicked();
    // The list's lines and the check box as the form has them now.
    void ShowKeptState();
    // Shows what the drawing thread has drawn.
    void ShowDrawn();
    // Shrinks and moves the window, if need be, to lie inside its screen's work area.
    void KeepInsideScreen();
    // The message or the sheet, and the legend, as the canvas has them.
    void ShowState();

    forms::TPreviewForm& logic_;
    char decimalSeparator_;
    std::vector<QWidget*> controls_;  // by table row
    // The factor of the sheet shown, for Ctrl+wheel at "fit".
    int shownScale_ = 1;
    std::unique_ptr<forms::PreviewCanvas> canvas_;
};

}  // namespace texmend::app
