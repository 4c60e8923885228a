/*
 * Puts the preview form on Qt widgets. PreviewWindow builds its controls from the shared table,
 * replaces the table's picture box with a SheetArea, and sends each radius edit, material pick,
 * keep click and zoom change to the form's logic before calling Redraw. Redraw builds a request
 * from the logic and hands it to the PreviewCanvas; the canvas's callback only queues ShowDrawn
 * onto the window's thread, where the drawn cells are taken and the viewport is repainted.
 * SheetArea keeps the canvas told which part of the sheet is in view and paints the pieces the
 * canvas hands it. The window's size goes back to the form in done.
 */
#include "app/PreviewWindow.h"

#include <utility>

#include <QCheckBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPaintEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include "app/FormSupport.h"
#include "app/Resources.h"
#include "forms/FormTables.h"
#include "forms/FormTexts.h"

namespace texmend::app {

using forms::PreviewControl;
using forms::PreviewZoom;

namespace {

// Row order matches ZoomButtons and zoomRows in the constructor, so one index serves all three.
constexpr std::array<PreviewZoom, 5> kZooms = {PreviewZoom::Fit, PreviewZoom::X1, PreviewZoom::X2, PreviewZoom::X4,
                                               PreviewZoom::X8};

// Maps a zoom to its button row; a zoom missing from kZooms falls back to row 0, Fit.
std::size_t ZoomRow(PreviewZoom zoom)
{
    for (std::size_t i = 0; i < kZooms.size(); ++i) {
        if (kZooms[i] == zoom)
            return i;
    }
    return 0;
}

}  // namespace

SheetArea::SheetArea(forms::PreviewCanvas& canvas, QWidget* parent) : QAbstractScrollArea(parent), canvas_(canvas)
{
    // Beside and below the sheet, the dark of a picture box with nothing in it.
    setBackgroundRole(QPalette::Dark);
    viewport()->setBackgroundRole(QPalette::NoRole);
    // A line of the scroll bar's arrows: as the picture box's did.
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

void SheetArea::SheetChanged()
{
    const QSize room = viewport()->size();
    // With a sheet 1000 pixels wide in a 400-pixel viewport, the range is 0..600 with a page step
    // of 400. A sheet narrower than the viewport gets the range 0..0.
    horizontalScrollBar()->setRange(0, std::max(0, canvas_.Width() - room.width()));
    verticalScrollBar()->setRange(0, std::max(0, canvas_.Height() - room.height()));
    horizontalScrollBar()->setPageStep(room.width());
    verticalScrollBar()->setPageStep(room.height());
    // Called after the ranges are set, because setRange can clamp a scroll bar's value and the
    // canvas must see the clamped one.
    TellView();
    viewport()->update();
}

void SheetArea::TellView()
{
    const QSize room = viewport()->size();
    // The view in sheet coordinates: its left and top are the scroll bars' values, its size is the
    // viewport's.
    canvas_.SetView({horizontalScrollBar()->value(), verticalScrollBar()->value(), room.width(), room.height()});
}

void SheetArea::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Called after the base class, so the viewport already has its new size.
    SheetChanged();
}

void SheetArea::scrollContentsBy(int, int)
{
    // The deltas are ignored; TellView reads the scroll bars' absolute values instead.
    TellView();
    viewport()->update();
}

void SheetArea::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    // Each texture pixel a block: never smoothed, whatever the device scale.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const forms::SheetRect& view = canvas_.View();
    // Shifts sheet coordinates so that the point (view.left, view.top) lands on the viewport's
    // top-left corner.
    painter.translate(-view.left, -view.top);
    const forms::SheetRect sheet{0, 0, canvas_.Width(), canvas_.Height()};
    const Rgb b = kLabelledBackground;
    // The whole sheet is filled first, and the pieces are drawn over it.
    painter.fillRect(QRect(sheet.left, sheet.top, sheet.width, sheet.height), QColor(b.r, b.g, b.b));
    for (const forms::PreviewPiece& piece : canvas_.Pieces()) {
        const RgbImage& image = *piece.image;
        // Wraps the piece's pixel buffer without copying, as packed RGB rows: a 64-pixel-wide
        // image has 192 bytes per row.
        const QImage picture(image.pixels.data(), image.width, image.height, 3 * image.width, QImage::Format_RGB888);
        // The image is stretched to the piece's place; with smoothing off, each texture pixel
        // becomes a block.
        painter.drawImage(QRect(piece.place.left, piece.place.top, piece.place.width, piece.place.height), picture);
    }
}

// canvas_ is declared last, so logic_ and the other members are set before its callback can fire.
// The callback captures this and queues ShowDrawn onto the window's thread.
PreviewWindow::PreviewWindow(forms::TPreviewForm& form, const QString& radiusText, char decimalSeparator,
                             QWidget* parent)
    : QDialog(parent),
      logic_(form),
      decimalSeparator_(decimalSeparator),
      // Called on the drawing thread: the cells are taken on the window's.
      canvas_(std::make_unique<forms::PreviewCanvas>(
          form, [this] { QMetaObject::invokeMethod(this, &PreviewWindow::ShowDrawn, Qt::QueuedConnection); }))
{
    InitResources();
    const forms::FormSpec& spec = forms::PreviewFormSpec();
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(QString::fromLatin1(spec.Caption));
    setWindowIcon(MainIcon());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setFont(FormFont(spec.FontPoints));
    // The table's size, so that the table's controls have room while they are built; the final
    // size is set further down.
    resize(spec.ClientWidth, spec.ClientHeight);

    FitFormFont(this, forms::PreviewFormControls());
    controls_ = BuildControls(this, forms::PreviewFormControls());
    // Looks up the widget built for a table row.
    const auto control = [this](PreviewControl which) { return controls_.at(static_cast<std::size_t>(which)); };
    RadiusLabel = qobject_cast<QLabel*>(control(PreviewControl::RadiusLabel));
    RadiusEdit = qobject_cast<QLineEdit*>(control(PreviewControl::RadiusEdit));
    const PreviewControl zoomRows[] = {PreviewControl::FitButton, PreviewControl::Zoom1Button,
                                       PreviewControl::Zoom2Button, PreviewControl::Zoom4Button,
                                       PreviewControl::Zoom8Button};
    for (std::size_t i = 0; i < ZoomButtons.size(); ++i) {
        ZoomButtons[i] = qobject_cast<QPushButton*>(control(zoomRows[i]));
        // Checkable, so the button of the zoom in use stays visibly pressed.
        ZoomButtons[i]->setCheckable(true);
        // i is captured by value, so each button chooses its own entry of kZooms.
        connect(ZoomButtons[i], &QPushButton::clicked, this, [this, i] { ChooseZoom(kZooms[i]); });
    }
    MaterialList = qobject_cast<QListWidget*>(control(PreviewControl::MaterialList));
    KeepCheckBox = qobject_cast<QCheckBox*>(control(PreviewControl::KeepCheckBox));
    NoticeLabel = qobject_cast<QLabel*>(control(PreviewControl::NoticeLabel));
    // The table's picture box, made the canvas's view.
    {
        // A reference into controls_, so the SheetArea takes the picture box's slot. resizeEvent
        // then places the SheetArea by that table row.
        QWidget*& box = controls_.at(static_cast<std::size_t>(PreviewControl::PictureBox));
        PictureArea = new SheetArea(*canvas_, this);
        PictureArea->setObjectName(box->objectName());
        PictureArea->setGeometry(box->geometry());
        PictureArea->setFocusPolicy(box->focusPolicy());
        // Placed just beneath the box in the sibling stacking order, so it keeps the box's place
        // once the box is deleted.
        PictureArea->stackUnder(box);
        delete box;
        box = PictureArea;
    }
    MessageLabel = qobject_cast<QLabel*>(control(PreviewControl::MessageLabel));
    LegendLabel = qobject_cast<QLabel*>(control(PreviewControl::LegendLabel));
    CloseButton = qobject_cast<QPushButton*>(control(PreviewControl::CloseButton));
    // No button is pressed by Enter: it is typed in the radius.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);

    RadiusEdit->setText(radiusText);
    // Lets several materials be picked at once with Ctrl or Shift.
    MaterialList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (std::size_t i = 0; i < form.Materials().size(); ++i)
        MaterialList->addItem(FromUtf8(form.MaterialText(i)));
    // Picked holds row indices; rows were just added in the order of Materials.
    for (std::size_t index : form.Picked())
        MaterialList->item(static_cast<int>(index))->setSelected(true);
    if (!form.Picked().empty())
        MaterialList->scrollToItem(MaterialList->item(static_cast<int>(form.Picked().front())));
    // Tristate, so that a Mixed keep state can be shown.
    KeepCheckBox->setTristate(true);
    // Runs after the list is filled, since it rewrites every row's text.
    ShowKeptState();
    NoticeLabel->setText(FromUtf8(form.Notice()));
    MessageLabel->setAlignment(Qt::AlignCenter);
    MessageLabel->setWordWrap(true);
    MessageLabel->hide();
    ZoomButtons[ZoomRow(form.Zoom())]->setChecked(true);
    // The viewport's resize and wheel events reach eventFilter below.
    PictureArea->viewport()->installEventFilter(this);

    setMinimumSize(spec.MinClientWidth, spec.MinClientHeight);
    forms::ClientSize wanted{spec.ClientWidth, spec.ClientHeight};
    // A saved size is used only when both sides are positive; otherwise the table's size stays.
    if (form.windowWidth > 0 && form.windowHeight > 0)
        wanted = {form.windowWidth, form.windowHeight};
    // Inside the screen it opens on: the main window's frame is the one this
    // window will have.
    const QWidget* owner = parent != nullptr ? parent->window() : nullptr;
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        // The frame is the owner's outer size minus its client size: an 808 x 630 frame around 800
        // x 600 gives 8 x 30.
        const QSize frame = owner != nullptr ? owner->frameGeometry().size() - owner->size() : QSize(0, 0);
        const QSize area = screen->availableGeometry().size();
        wanted = forms::FitOnScreen(wanted, {frame.width(), frame.height()}, {area.width(), area.height()},
                                    {spec.MinClientWidth, spec.MinClientHeight});
    }
    resize(wanted.width, wanted.height);

    // Each keystroke asks at once: the drawing of the one before is abandoned.
    connect(RadiusEdit, &QLineEdit::textChanged, this, &PreviewWindow::Redraw);
    connect(MaterialList, &QListWidget::itemSelectionChanged, this, &PreviewWindow::MaterialsPicked);
    connect(KeepCheckBox, &QCheckBox::clicked, this, &PreviewWindow::KeepClicked);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    // The window stays open when UseRadiusClick returns false.
    connect(qobject_cast<QPushButton*>(control(PreviewControl::UseRadiusButton)), &QPushButton::clicked, this, [this] {
        if (logic_.UseRadiusClick(RadiusEdit->text().toStdString(), decimalSeparator_))
            accept();
    });

    FocusInitialControl(controls_, forms::PreviewFormControls());
    // Starts drawing the first sheet; the message label shows until a sheet exists.
    Redraw();
}

void PreviewWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // resize() can deliver a resize before the constructor has filled controls_.
    if (controls_.empty())
        return;
    // Places come back in table-row order, the same order as controls_, so one index serves both.
    const auto places = forms::PreviewFormPlaces(width(), height());
    for (std::size_t i = 0; i < places.size(); ++i)
        controls_[i]->setGeometry(places[i].Left, places[i].Top, places[i].Width, places[i].Height);
}

void PreviewWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    KeepInsideScreen();
    // The window manager may tell the frame only once the window is mapped.
    QTimer::singleShot(0, this, &PreviewWindow::KeepInsideScreen);
}

void PreviewWindow::KeepInsideScreen()
{
    const QScreen* shown = screen();
    if (shown == nullptr)
        return;
    const QRect area = shown->availableGeometry();
    // The frame is what the window manager adds around the client area. It reads as zero before
    // the window is mapped.
    const QSize frame = frameGeometry().size() - size();
    const forms::FormSpec& spec = forms::PreviewFormSpec();
    const forms::ClientSize fitted =
        forms::FitOnScreen({width(), height()}, {frame.width(), frame.height()}, {area.width(), area.height()},
                           {spec.MinClientWidth, spec.MinClientHeight});
    if (fitted.width != width() || fitted.height != height())
        resize(fitted.width, fitted.height);
    // Read after the resize, so the move below uses the new outer size.
    const QRect outer = frameGeometry();
    const auto [left, top] = forms::KeepOnScreen(outer.left(), outer.top(), {outer.width(), outer.height()},
                                                 area.left(), area.top(), {area.width(), area.height()});
    if (left != outer.left() || top != outer.top())
        move(left, top);
}

void PreviewWindow::done(int result)
{
    // Kept for the next opening, with the other settings.
    logic_.windowWidth = width();
    // Client width and height, read before the dialog closes.
    logic_.windowHeight = height();
    QDialog::done(result);
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    // "Fit" depends on the picture's room, known once its own size is set.
    if (watched == PictureArea->viewport() && event->type() == QEvent::Resize && logic_.Zoom() == PreviewZoom::Fit)
        QMetaObject::invokeMethod(this, &PreviewWindow::Redraw, Qt::QueuedConnection);
    if (watched == PictureArea->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Without Ctrl, the wheel falls through and scrolls the area as usual.
        if (wheel->modifiers() & Qt::ControlModifier) {
            const int steps = wheel->angleDelta().y();
            if (steps != 0)
                ChooseZoom(forms::ZoomStep(logic_.Zoom(), shownScale_, steps));
            // Consumed even when the delta is zero, so Ctrl+wheel never scrolls.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PreviewWindow::ChooseZoom(PreviewZoom zoom)
{
    // Clicking a checked checkable button unchecks it. Setting the states here puts the chosen
    // zoom back to checked whether or not it changed.
    ZoomButtons[ZoomRow(zoom)]->setChecked(true);
    for (std::size_t i = 0; i < ZoomButtons.size(); ++i)
        ZoomButtons[i]->setChecked(kZooms[i] == zoom);
    // Choosing the zoom already in use leaves the sheet as it is.
    if (zoom == logic_.Zoom())
        return;
    logic_.SetZoom(zoom);
    Redraw();
}

void PreviewWindow::MaterialsPicked()
{
    std::vector<std::size_t> picked;
    // Builds the selected rows in ascending order.
    for (int row = 0; row < MaterialList->count(); ++row) {
        if (MaterialList->item(row)->isSelected())
            picked.push_back(static_cast<std::size_t>(row));
    }
    logic_.Pick(std::move(picked));
    // Runs before Redraw, since the keep box and the row texts follow what is picked.
    ShowKeptState();
    Redraw();
}

void PreviewWindow::KeepClicked()
{
    // A click on a mixed or clear box keeps every picked texture; on a
    // ticked one, none.
    const std::string message = logic_.SetKept(logic_.KeepState() != forms::KeepBoxState::Checked);
    ShowKeptState();
    // After a refusal, the box and rows already show the form's unchanged state, and nothing is
    // redrawn.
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
    // Every KeepBoxState maps to one Qt check state.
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
    // The radius text is parsed with the main window's decimal separator, and the room is the
    // viewport's size in pixels.
    canvas_->Update(logic_.Request(RadiusEdit->text().toStdString(), decimalSeparator_, room.width(), room.height()));
    // Without a sheet, shownScale_ keeps the last scale shown, which Ctrl+wheel still uses.
    if (canvas_->HasSheet())
        shownScale_ = canvas_->Scale();
    // Re-ranges the scroll bars and tells the canvas the view for the new layout.
    PictureArea->SheetChanged();
    ShowState();
}

void PreviewWindow::ShowDrawn()
{
    // When TakeDrawn reports nothing taken, the viewport is not repainted.
    if (canvas_->TakeDrawn()) {
        PictureArea->viewport()->update();
        ShowState();
    }
}

void PreviewWindow::ShowState()
{
    if (canvas_->HasSheet()) {
        MessageLabel->clear();
        MessageLabel->hide();
        PictureArea->show();
    } else {
        PictureArea->hide();
        MessageLabel->setText(FromUtf8(canvas_->Message()));
        MessageLabel->show();
    }
    LegendLabel->setText(FromUtf8(canvas_->Legend()));
}

}  // namespace texmend::app
