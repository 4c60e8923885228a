#pragma once
// The preview window on Qt: the radius, the list of materials and the sheet
// of pictures before and after the blur, drawn again on a thread of its own
// as soon as the radius or the picked materials change. Shown modally by the
// main window's radius label; it changes nothing in the main window.
#include <QDialog>

#include "forms/PreviewDrawer.h"
#include "forms/Texmend_PreviewForm.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;

namespace texmend::app {

class TPreviewWindow : public QDialog {
    Q_OBJECT

public:
    // Starts drawing the first sheet; it is shown once drawn.
    TPreviewWindow(forms::TPreviewForm& form, const QString& radiusText, char decimalSeparator,
                   QWidget* parent = nullptr);

    QLineEdit* RadiusEdit = nullptr;
    QListWidget* MaterialList = nullptr;
    // The sheet, or nothing while MessageLabel shows why there is none.
    QLabel* Picture = nullptr;
    QLabel* MessageLabel = nullptr;
    QLabel* LegendLabel = nullptr;
    QPushButton* CloseButton = nullptr;
    QScrollArea* PictureArea = nullptr;

    // Asks for the sheet of the radius and materials shown now; the one
    // being drawn, if any, is abandoned.
    void Redraw();
    // True until the sheet of the last change is shown.
    bool Drawing() const { return Drawer.Drawing(); }

private:
    void MaterialsPicked();
    // Shows the drawer's picture, if it has the newest one.
    void ShowDrawn();

    forms::TPreviewForm& Form;
    char DecimalSeparator;
    forms::TPreviewDrawer Drawer;
};

}  // namespace texmend::app
