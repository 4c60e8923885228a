#include "app/PreviewWindow.h"

#include <utility>

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QWheelEvent>

#include "app/FormSupport.h"
#include "app/Resources.h"
#include "forms/FormTables.h"
#include "forms/FormTexts.h"

namespace texmend::app {

using forms::PreviewControl;
using forms::PreviewZoom;

namespace {

constexpr std::array<PreviewZoom, 5> kZooms = {PreviewZoom::Fit, PreviewZoom::X1, PreviewZoom::X2, PreviewZoom::X4,
                                               PreviewZoom::X8};

std::size_t ZoomRow(PreviewZoom zoom)
{
    for (std::size_t i = 0; i < kZooms.size(); ++i) {
        if (kZooms[i] == zoom)
            return i;
    }
    return 0;
}

}  // namespace

PreviewWindow::PreviewWindow(forms::TPreviewForm& form, const QString& radiusText, char decimalSeparator,
                             QWidget* parent)
    : QDialog(parent),
      logic_(form),
      decimalSeparator_(decimalSeparator),
      // Called on the drawing thread: the picture is taken on the window's.
      drawer_(form, [this] { QMetaObject::invokeMethod(this, &PreviewWindow::ShowDrawn, Qt::QueuedConnection); })
{
    InitResources();
    const forms::FormSpec& spec = forms::PreviewFormSpec();
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(QString::fromLatin1(spec.Caption));
    setWindowIcon(MainIcon());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setFont(FormFont(spec.FontPoints));
    resize(spec.ClientWidth, spec.ClientHeight);

    FitFormFont(this, forms::PreviewFormControls());
    controls_ = BuildControls(this, forms::PreviewFormControls());
    const auto control = [this](PreviewControl which) { return controls_.at(static_cast<std::size_t>(which)); };
    RadiusLabel = qobject_cast<QLabel*>(control(PreviewControl::RadiusLabel));
    RadiusEdit = qobject_cast<QLineEdit*>(control(PreviewControl::RadiusEdit));
    const PreviewControl zoomRows[] = {PreviewControl::FitButton, PreviewControl::Zoom1Button,
                                       PreviewControl::Zoom2Button, PreviewControl::Zoom4Button,
                                       PreviewControl::Zoom8Button};
    for (std::size_t i = 0; i < ZoomButtons.size(); ++i) {
        ZoomButtons[i] = qobject_cast<QPushButton*>(control(zoomRows[i]));
        ZoomButtons[i]->setCheckable(true);
        connect(ZoomButtons[i], &QPushButton::clicked, this, [this, i] { ChooseZoom(kZooms[i]); });
    }
    MaterialList = qobject_cast<QListWidget*>(control(PreviewControl::MaterialList));
    KeepCheckBox = qobject_cast<QCheckBox*>(control(PreviewControl::KeepCheckBox));
    NoticeLabel = qobject_cast<QLabel*>(control(PreviewControl::NoticeLabel));
    PictureArea = qobject_cast<QScrollArea*>(control(PreviewControl::PictureBox));
    Picture = qobject_cast<QLabel*>(PictureArea->widget());
    MessageLabel = qobject_cast<QLabel*>(control(PreviewControl::MessageLabel));
    LegendLabel = qobject_cast<QLabel*>(control(PreviewControl::LegendLabel));
    CloseButton = qobject_cast<QPushButton*>(control(PreviewControl::CloseButton));
    // No button is pressed by Enter: it is typed in the radius.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);

    RadiusEdit->setText(radiusText);
    MaterialList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (std::size_t i = 0; i < form.Materials().size(); ++i)
        MaterialList->addItem(FromUtf8(form.MaterialText(i)));
    for (std::size_t index : form.Picked())
        MaterialList->item(static_cast<int>(index))->setSelected(true);
    if (!form.Picked().empty())
        MaterialList->scrollToItem(MaterialList->item(static_cast<int>(form.Picked().front())));
    KeepCheckBox->setTristate(true);
    ShowKeptState();
    NoticeLabel->setText(FromUtf8(form.Notice()));
    MessageLabel->setAlignment(Qt::AlignCenter);
    MessageLabel->setWordWrap(true);
    MessageLabel->hide();
    ZoomButtons[ZoomRow(form.Zoom())]->setChecked(true);
    PictureArea->viewport()->installEventFilter(this);

    setMinimumSize(spec.MinClientWidth, spec.MinClientHeight);
    if (form.windowWidth > 0 && form.windowHeight > 0)
        resize(form.windowWidth, form.windowHeight);

    // Each keystroke asks at once: the drawing of the one before is abandoned.
    connect(RadiusEdit, &QLineEdit::textChanged, this, &PreviewWindow::Redraw);
    connect(MaterialList, &QListWidget::itemSelectionChanged, this, &PreviewWindow::MaterialsPicked);
    connect(KeepCheckBox, &QCheckBox::clicked, this, &PreviewWindow::KeepClicked);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(qobject_cast<QPushButton*>(control(PreviewControl::UseRadiusButton)), &QPushButton::clicked, this, [this] {
        if (logic_.UseRadiusClick(RadiusEdit->text().toStdString(), decimalSeparator_))
            accept();
    });

    FocusInitialControl(controls_, forms::PreviewFormControls());
    Redraw();
}

void PreviewWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (controls_.empty())
        return;
    const auto places = forms::PreviewFormPlaces(width(), height());
    for (std::size_t i = 0; i < places.size(); ++i)
        controls_[i]->setGeometry(places[i].Left, places[i].Top, places[i].Width, places[i].Height);
}

void PreviewWindow::done(int result)
{
    // Kept for the next opening, with the other settings.
    logic_.windowWidth = width();
    logic_.windowHeight = height();
    QDialog::done(result);
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    // "Fit" depends on the picture's room, known once its own size is set.
    if (watched == PictureArea->viewport() && event->type() == QEvent::Resize && logic_.Zoom() == PreviewZoom::Fit)
        Redraw();
    if (watched == PictureArea->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            const int steps = wheel->angleDelta().y();
            if (steps != 0)
                ChooseZoom(forms::ZoomStep(logic_.Zoom(), shownScale_, steps));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PreviewWindow::ChooseZoom(PreviewZoom zoom)
{
    ZoomButtons[ZoomRow(zoom)]->setChecked(true);
    for (std::size_t i = 0; i < ZoomButtons.size(); ++i)
        ZoomButtons[i]->setChecked(kZooms[i] == zoom);
    if (zoom == logic_.Zoom())
        return;
    logic_.SetZoom(zoom);
    Redraw();
}

void PreviewWindow::MaterialsPicked()
{
    std::vector<std::size_t> picked;
    for (int row = 0; row < MaterialList->count(); ++row) {
        if (MaterialList->item(row)->isSelected())
            picked.push_back(static_cast<std::size_t>(row));
    }
    logic_.Pick(std::move(picked));
    ShowKeptState();
    Redraw();
}

void PreviewWindow::KeepClicked()
{
    // A click on a mixed or clear box keeps every picked texture; on a
    // ticked one, none.
    const std::string message = logic_.SetKept(logic_.KeepState() != forms::KeepBoxState::Checked);
    ShowKeptState();
    if (!message.empty()) {
        ErrorBox(this, FromUtf8(message));
        return;
    }
    Redraw();
}

void PreviewWindow::ShowKeptState()
{
    for (int row = 0; row < MaterialList->count(); ++row)
        MaterialList->item(row)->setText(FromUtf8(logic_.MaterialText(static_cast<std::size_t>(row))));
    KeepCheckBox->setEnabled(logic_.CanKeep());
    switch (logic_.KeepState()) {
    case forms::KeepBoxState::Unchecked:
        KeepCheckBox->setCheckState(Qt::Unchecked);
        break;
    case forms::KeepBoxState::Checked:
        KeepCheckBox->setCheckState(Qt::Checked);
        break;
    case forms::KeepBoxState::Mixed:
        KeepCheckBox->setCheckState(Qt::PartiallyChecked);
        break;
    }
}

void PreviewWindow::Redraw()
{
    const QSize room = PictureArea->viewport()->size();
    drawer_.Request(RadiusEdit->text().toStdString(), decimalSeparator_, room.width(), room.height());
    // The sheet shown stays until the new one is drawn, and says so.
    if (!Picture->pixmap().isNull())
        LegendLabel->setText(QString::fromLatin1(forms::kPreviewDrawing));
}

void PreviewWindow::ShowDrawn()
{
    const std::optional<forms::PreviewSheet> drawn = drawer_.TakePicture();
    if (!drawn)
        return;  // overtaken by a newer request meanwhile
    const forms::PreviewSheet& picture = *drawn;
    if (picture.sheet) {
        const RgbImage& sheet = *picture.sheet;
        const QImage image(sheet.pixels.data(), sheet.width, sheet.height, 3 * sheet.width, QImage::Format_RGB888);
        Picture->setPixmap(QPixmap::fromImage(image));
        shownScale_ = picture.scale;
        MessageLabel->clear();
        MessageLabel->hide();
        PictureArea->show();
    } else {
        Picture->clear();
        PictureArea->hide();
        MessageLabel->setText(FromUtf8(picture.message));
        MessageLabel->show();
    }
    LegendLabel->setText(FromUtf8(picture.legend));
}

}  // namespace texmend::app
