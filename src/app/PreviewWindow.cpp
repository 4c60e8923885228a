#include "app/PreviewWindow.h"

#include <vector>

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/FormSupport.h"
#include "forms/FormTexts.h"
#include "app/Resources.h"

namespace texmend::app {

TPreviewWindow::TPreviewWindow(forms::TPreviewForm& form, const QString& radiusText, char decimalSeparator,
                               QWidget* parent)
    : QDialog(parent),
      Form(form),
      DecimalSeparator(decimalSeparator),
      // Called on the drawing thread: the picture is taken on the window's.
      Drawer(form, [this] { QMetaObject::invokeMethod(this, &TPreviewWindow::ShowDrawn, Qt::QueuedConnection); })
{
    InitResources();
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(QString::fromLatin1(forms::kPreviewFormCaption));
    setWindowIcon(MainIcon());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setFont(FormFont());

    auto* radiusLabel = new QLabel(QString::fromLatin1(forms::kPreviewRadiusCaption), this);
    RadiusEdit = new QLineEdit(radiusText, this);
    RadiusEdit->setObjectName(QStringLiteral("RadiusEdit"));
    RadiusEdit->setFixedWidth(60);
    radiusLabel->setBuddy(RadiusEdit);

    MaterialList = new QListWidget(this);
    MaterialList->setObjectName(QStringLiteral("MaterialList"));
    MaterialList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    MaterialList->setFixedWidth(260);
    for (std::size_t i = 0; i < form.Materials().size(); ++i)
        MaterialList->addItem(FromUtf8(form.MaterialText(i)));
    for (std::size_t index : form.Picked())
        MaterialList->item(static_cast<int>(index))->setSelected(true);
    if (!form.Picked().empty())
        MaterialList->scrollToItem(MaterialList->item(static_cast<int>(form.Picked().front())));

    Picture = new QLabel;
    Picture->setObjectName(QStringLiteral("Picture"));
    Picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PictureArea = new QScrollArea(this);
    PictureArea->setWidget(Picture);
    PictureArea->setWidgetResizable(true);
    PictureArea->setBackgroundRole(QPalette::Dark);
    MessageLabel = new QLabel(this);
    MessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    MessageLabel->setTextFormat(Qt::PlainText);
    MessageLabel->setAlignment(Qt::AlignCenter);
    MessageLabel->setWordWrap(true);
    LegendLabel = new QLabel(this);
    LegendLabel->setObjectName(QStringLiteral("LegendLabel"));
    LegendLabel->setTextFormat(Qt::PlainText);
    CloseButton = new QPushButton(QStringLiteral("&Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setAutoDefault(false);

    auto* radiusRow = new QHBoxLayout;
    radiusRow->addWidget(radiusLabel);
    radiusRow->addWidget(RadiusEdit);
    radiusRow->addStretch(1);
    auto* pictureColumn = new QVBoxLayout;
    pictureColumn->addWidget(PictureArea, 1);
    pictureColumn->addWidget(MessageLabel, 1);
    pictureColumn->addWidget(LegendLabel);
    auto* middle = new QHBoxLayout;
    middle->addWidget(MaterialList);
    middle->addLayout(pictureColumn, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(radiusRow);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);
    resize(740, 520);

    // Each keystroke asks at once: the drawing of the one before is abandoned.
    connect(RadiusEdit, &QLineEdit::textChanged, this, &TPreviewWindow::Redraw);
    connect(MaterialList, &QListWidget::itemSelectionChanged, this, &TPreviewWindow::MaterialsPicked);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);

    RadiusEdit->setFocus();
    Redraw();
}

void TPreviewWindow::MaterialsPicked()
{
    std::vector<std::size_t> picked;
    for (int row = 0; row < MaterialList->count(); ++row) {
        if (MaterialList->item(row)->isSelected())
            picked.push_back(static_cast<std::size_t>(row));
    }
    Form.Pick(std::move(picked));
    Redraw();
}

void TPreviewWindow::Redraw()
{
    Drawer.Request(RadiusEdit->text().toStdString(), DecimalSeparator);
    // The sheet shown stays until the new one is drawn, and says so.
    if (!Picture->pixmap().isNull())
        LegendLabel->setText(QString::fromLatin1(forms::kPreviewDrawing));
}

void TPreviewWindow::ShowDrawn()
{
    const std::optional<forms::TPreviewPicture> drawn = Drawer.TakePicture();
    if (!drawn)
        return;  // overtaken by a newer request meanwhile
    const forms::TPreviewPicture& picture = *drawn;
    if (picture.Sheet) {
        const RgbImage& sheet = *picture.Sheet;
        const QImage image(sheet.Pixels.data(), sheet.Width, sheet.Height, 3 * sheet.Width, QImage::Format_RGB888);
        Picture->setPixmap(QPixmap::fromImage(image));
        MessageLabel->clear();
        MessageLabel->hide();
        PictureArea->show();
    } else {
        Picture->clear();
        PictureArea->hide();
        MessageLabel->setText(FromUtf8(picture.Message));
        MessageLabel->show();
    }
    LegendLabel->setText(FromUtf8(picture.Legend));
}

}  // namespace texmend::app
