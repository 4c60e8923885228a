#pragma once
// The preview window on Qt: the radius, the list of materials and the sheet
// of pictures before and after the blur, drawn again shortly after the
// radius or the picked materials change. Shown modally by the main window's
// radius label; it changes nothing in the main window.
#include <QDialog>
#include <QTimer>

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
    // Draws the first sheet before it returns.
    TPreviewWindow(forms::TPreviewForm& form, const QString& radiusText, char decimalSeparator,
                   QWidget* parent = nullptr);

    // How long after the last change the sheet is drawn again.
    static constexpr int kRedrawDelayMs = 150;

    QLineEdit* RadiusEdit = nullptr;
    QListWidget* MaterialList = nullptr;
    // The sheet, or nothing while MessageLabel shows why there is none.
    QLabel* Picture = nullptr;
    QLabel* MessageLabel = nullptr;
    QLabel* LegendLabel = nullptr;
    QPushButton* CloseButton = nullptr;
    QScrollArea* PictureArea = nullptr;

    // Draws the sheet for the radius and materials shown now.
    void Redraw();

private:
    void MaterialsPicked();

    forms::TPreviewForm& Form;
    char DecimalSeparator;
    QTimer RedrawTimer;
};

}  // namespace texmend::app
