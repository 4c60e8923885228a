#include "app/FormSupport.h"

#include <algorithm>

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QStyleOptionFocusRect>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QWidget>
#include <QWindow>

#include "forms/FormTexts.h"
#include "app/Resources.h"

namespace texmend::app {

namespace {

const QString& FormFamily()
{
    static const QString family = [] {
        const QString name = QStringLiteral("MS Sans Serif");
        // Faces close in width to the one the forms were laid out with, in
        // order of likeness; the platform's own default comes after them.
        QFont::insertSubstitutions(
            name, {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("Arimo"), QStringLiteral("Arial"), QStringLiteral("Helvetica"),
                   QStringLiteral("DejaVu Sans Condensed")});
        return name;
    }();
    return family;
}

using forms::ButtonPicture;
using forms::ControlKind;
using forms::ControlSpec;

// How far a group box's children move down: as far as this style draws the
// frame line below the tabled one, as long as the lowest child (its bottom
// at `lowest` in the table) stays inside the frame.
int FrameShift(QGroupBox* group, int lowest)
{
    const QRect frame = GroupFrame(group);
    const int room = std::max(0, frame.bottom() - 2 - lowest);
    return std::clamp(frame.top() - kTabledFrameTop, 0, room);
}

// Our own pictures, as the Win32 window shows them, rather than the style's
// (whose "OK" is a return arrow in some): the two programs look alike.
QIcon ButtonIcon(ButtonPicture picture)
{
    switch (picture) {
    case ButtonPicture::None:
        return {};
    case ButtonPicture::Ok:
        return OkIcon();
    case ButtonPicture::Cancel:
        return CancelIcon();
    case ButtonPicture::Retry:
        return RetryIcon();
    case ButtonPicture::Help:
        return HelpButtonIcon();
    }
    return {};
}

QWidget* MakeControl(const ControlSpec& spec, QWidget* parent)
{
    const QString caption = QString::fromUtf8(spec.Caption);
    switch (spec.Kind) {
    case ControlKind::Button: {
        auto* button = new QPushButton(caption, parent);
        button->setIcon(ButtonIcon(spec.Picture));
        button->setIconSize(spec.Picture == ButtonPicture::Help ? QSize(15, 15) : QSize(16, 16));
        button->setDefault(spec.DefaultButton);
        return button;
    }
    case ControlKind::CheckBox: {
        auto* box = new QCheckBox(caption, parent);
        box->setChecked(spec.Checked);
        return box;
    }
    case ControlKind::GroupBox:
        return new QGroupBox(caption, parent);
    case ControlKind::Edit:
        return new QLineEdit(caption, parent);
    case ControlKind::Label:
    case ControlKind::LinkLabel: {
        QLabel* label =
            spec.Kind == ControlKind::LinkLabel ? new LinkLabel(caption, parent) : new QLabel(caption, parent);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case ControlKind::ProgressBar: {
        auto* bar = new QProgressBar(parent);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        return bar;
    }
    case ControlKind::ListBox:
        return new QListWidget(parent);
    case ControlKind::PictureBox: {
        auto* area = new QScrollArea(parent);
        auto* picture = new QLabel;
        picture->setObjectName(QString::fromLatin1(spec.Name) + QStringLiteral("Picture"));
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        area->setWidget(picture);
        area->setWidgetResizable(true);
        area->setBackgroundRole(QPalette::Dark);
        return area;
    }
    }
    return nullptr;
}

class EscapeFilter : public QObject {
public:
    EscapeFilter(QAbstractButton* button, QObject* parent) : QObject(parent), button_(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != parent() || event->type() != QEvent::KeyPress ||
            !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel))
            return false;
        if (button_ != nullptr && button_->isEnabled())
            button_->click();
        return true;
    }

private:
    QAbstractButton* button_;
};

QMessageBox::StandardButton ShowBox(QWidget* parent, QMessageBox::Icon icon, const char* title, const QString& text,
                                    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                                    QMessageBox::StandardButton escapeButton)
{
    QMessageBox box(icon, QString::fromLatin1(title), text, buttons, parent);
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(escapeButton);
    box.exec();
    // Closing the box with the title bar gives the escape button, and so
    // does a box that goes away without an answer.
    QAbstractButton* clicked = box.clickedButton();
    return clicked == nullptr ? escapeButton : box.standardButton(clicked);
}

}  // namespace

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

LinkLabel::LinkLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent)
{
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Qt::blue);
    setPalette(colours);
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::keyPressEvent(QKeyEvent* event)
{
    // With the focus (a tab stop), Enter and Space open the link as a click
    // does; Enter then presses no default button.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        emit clicked();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void LinkLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect();
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

QRect GroupFrame(QGroupBox* group)
{
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.textAlignment = group->alignment();
    QStyle* style = group->style();
    QRect frame = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, group);
    const QRect title = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    // A style that gives the whole box as its frame (Fusion) draws the line
    // below the title, not through it.
    if (!group->title().isEmpty() && !title.isEmpty() && frame.top() <= title.top())
        frame.setTop(title.bottom() + 1);
    return frame;
}

void FitFormFont(QWidget* window, std::span<const ControlSpec> table)
{
    const QStyle* style = window->style();
    // The smallest share of its caption's width that a control has room for.
    const auto narrowest = [&](const QFont& font) {
        const QFontMetrics metrics(font);
        double share = 1.0;
        for (const ControlSpec& spec : table) {
            if (spec.FontPixels > 0 || spec.Centred || spec.Caption == nullptr || *spec.Caption == '\0')
                continue;
            int room = spec.Width;
            switch (spec.Kind) {
            case ControlKind::CheckBox:
                room -= style->pixelMetric(QStyle::PM_IndicatorWidth) +
                        style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + 2;
                break;
            case ControlKind::Label:
            case ControlKind::LinkLabel:
                // A label grows to the right as far as its group box.
                if (spec.Parent >= 0)
                    room = std::max(room, table[static_cast<size_t>(spec.Parent)].Width - spec.Left - 4);
                break;
            default:
                continue;
            }
            const int text = metrics.horizontalAdvance(QString::fromUtf8(forms::PlainCaption(spec.Caption).c_str()));
            if (text > room && room > 0)
                share = std::min(share, static_cast<double>(room) / text);
        }
        return share;
    };
    QFont font = window->font();
    // A stretched face is not exactly proportional: measured again until it fits.
    for (int tries = 0; tries < 8; ++tries) {
        const double share = narrowest(font);
        const int stretch = font.stretch() > 0 ? font.stretch() : 100;  // 0: not set
        if (share >= 1.0 || stretch <= 60)
            break;
        font.setStretch(std::max(60, std::min(stretch - 1, static_cast<int>(share * stretch))));
    }
    if (font != window->font())
        window->setFont(font);
}

std::vector<QWidget*> BuildControls(QWidget* window, std::span<const ControlSpec> table)
{
    std::vector<QWidget*> controls;
    controls.reserve(table.size());
    QWidget* previousTabStop = nullptr;
    for (const ControlSpec& spec : table) {
        QWidget* parent = spec.Parent < 0 ? window : controls.at(static_cast<size_t>(spec.Parent));
        QWidget* control = MakeControl(spec, parent);
        control->setObjectName(QString::fromLatin1(spec.Name));
        if (spec.FontPixels > 0)
            control->setFont(FormFontPixels(spec.FontPixels));
        if (spec.ToolTip[0] != '\0')
            control->setToolTip(QString::fromUtf8(spec.ToolTip));
        control->setEnabled(spec.Enabled);

        int top = spec.Top;
        if (auto* group = qobject_cast<QGroupBox*>(parent)) {
            int lowest = 0;
            for (const ControlSpec& sibling : table) {
                if (sibling.Parent == spec.Parent)
                    lowest = std::max(lowest, sibling.Top + sibling.Height);
            }
            top += FrameShift(group, lowest);
        }
        control->setGeometry(spec.Left, top, spec.Width, spec.Height);
        if (auto* label = qobject_cast<QLabel*>(control)) {
            FitLabel(label, QSize(spec.Width, spec.Height));
            if (spec.Centred) {
                label->resize(label->sizeHint().width(), label->height());
                label->move((parent->width() - label->width()) / 2, top);
            }
        }

        if (spec.TabStop) {
            // A label takes no focus of its own: a tabled link does.
            if (spec.Kind == ControlKind::LinkLabel)
                control->setFocusPolicy(Qt::StrongFocus);
            if (previousTabStop != nullptr)
                QWidget::setTabOrder(previousTabStop, control);
            previousTabStop = control;
        } else if (spec.Kind != ControlKind::PictureBox) {
            control->setFocusPolicy(Qt::NoFocus);
        }
        controls.push_back(control);
    }
    // A label's accelerator moves the focus to the control after it.
    for (std::size_t i = 0; i + 1 < table.size(); ++i) {
        if (table[i].Kind == ControlKind::Label && std::string(table[i].Caption).find('&') != std::string::npos)
            qobject_cast<QLabel*>(controls[i])->setBuddy(controls[i + 1]);
    }
    // Esc presses the table's cancel button, and nothing where it has none:
    // it never closes a window by itself. A key the focused control leaves
    // goes up to the window, where this filter meets it first.
    const int escape = forms::EscapeButton(table);
    window->installEventFilter(
        new EscapeFilter(escape < 0 ? nullptr : qobject_cast<QAbstractButton*>(controls[escape]), window));
    return controls;
}

void FocusInitialControl(std::span<QWidget* const> controls, std::span<const ControlSpec> table)
{
    const int row = forms::InitialFocus(table);
    if (row >= 0)
        controls[static_cast<std::size_t>(row)]->setFocus();
}

QFont FormFont(int pointSize)
{
    QFont font(FormFamily());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(pointSize);
    return font;
}

QFont FormFontPixels(int pixelHeight)
{
    QFont font(FormFamily());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    return font;
}

void FitLabel(QLabel* label, QSize laidOut, int maxWidth)
{
    const QSize text = label->sizeHint();
    int width = std::max(laidOut.width(), text.width());
    if (maxWidth > 0)
        width = std::min(width, std::max(maxWidth, laidOut.width()));
    label->resize(width, std::max(laidOut.height(), text.height()));
}

void CenterOnScreen(QWidget* window)
{
    QScreen* screen = window->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    // Placed by its client area: a window manager that takes a requested
    // position as the frame's would otherwise push a window that is shown
    // again down by its title bar each time.
    QMargins frame;
    if (const QWindow* handle = window->windowHandle())
        frame = handle->frameMargins();
    const QSize client = window->size();
    const QSize outer = client.grownBy(frame);
    const QPoint outerTopLeft(area.x() + (area.width() - outer.width()) / 2,
                              area.y() + (area.height() - outer.height()) / 2);
    window->setGeometry(QRect(outerTopLeft + QPoint(frame.left(), frame.top()), client));
}

void WarningBox(QWidget* parent, const QString& text)
{
    ShowBox(parent, QMessageBox::Warning, forms::kWarningTitle, text, QMessageBox::Ok, QMessageBox::Ok,
            QMessageBox::Ok);
}

void ErrorBox(QWidget* parent, const QString& text)
{
    ShowBox(parent, QMessageBox::Critical, forms::kErrorTitle, text, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok);
}

bool AskYesNo(QWidget* parent, const QString& text)
{
    return ShowBox(parent, QMessageBox::Warning, forms::kWarningTitle, text, QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::Yes, QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace texmend::app
