/*
 * Builds the fixed-size help dialog in code and wires up its clicks. Each label gets a fixed pixel
 * position and pixel font size through MakeLabel. TLinkLabel turns a left press and release inside
 * itself into a clicked signal, which the dialog routes to opening the web address or a mail link.
 * The list is filled from HelpLines, with each row sized to its text. Each time the dialog is
 * shown it is centred again and Close gets the focus.
 */
#include "Texmend_HelpForm.h"

#include <utility>

#include <QDesktopServices>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QUrl>

#include "FormSupport.h"
#include "Resources.h"

namespace texmend::app {

namespace {

// The client area in pixels, fixed by setFixedSize.
constexpr int kClientWidth = 262;
constexpr int kClientHeight = 353;
// The height given to every list row through its size hint.
constexpr int kListRowHeight = 13;

// Sets the position, the pixel font and top-left alignment, then fits the label to the size asked
// for. Plain text keeps a caption containing "<" from being read as rich text. It returns the
// label it was given, so it can be used inside an assignment.
QLabel* MakeLabel(QLabel* label, int left, int top, int width, int height, int fontPixels)
{
    label->setGeometry(left, top, width, height);
    label->setFont(FormFontPixels(fontPixels));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FitLabel(label, QSize(width, height));
    return label;
}

}  // namespace

TLinkLabel::TLinkLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent)
{
    // Only the text colour of a copy of the palette changes, and the font is left as is, so the
    // label is blue but not underlined.
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Qt::blue);
    setPalette(colours);
    setCursor(Qt::PointingHandCursor);
}

void TLinkLabel::mousePressEvent(QMouseEvent* event)
{
    // Any press other than the left button clears the flag, so a later left release alone does not
    // count as a click.
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs a left press, then a left release while the pointer is still over the label.
    // Dragging off the label before releasing cancels it. The flag is cleared before the signal is
    // emitted, so a slot that opens another window finds it reset.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

// These three values are fixed when the program is built, from macros.
QString WebsiteAddress()
{
    return QStringLiteral(TEXMEND_WEBSITE);
}

QString AuthorName()
{
    return QStringLiteral(TEXMEND_AUTHOR);
}

QString EmailAddress()
{
    return QStringLiteral(TEXMEND_EMAIL);
}

// Each QString() is a blank row between paragraphs. Trailing spaces on some lines are kept as they
// are.
QStringList THelpForm::HelpLines()
{
    return {
        QStringLiteral("Minimum free disk space required is 75MB for "),
        QStringLiteral("Jedi Knight, 125MB for Mysteries of the Sith,"),
        QStringLiteral("or 200MB for both games."),
        QString(),
        QStringLiteral("Texmend detects if both games are installed. "),
        QStringLiteral("Unchecking a game box will stop that game "),
        QStringLiteral("from being converted."),
        QString(),
        QStringLiteral("Increase the Guassian blur radius to increase"),
        QStringLiteral("the amount of texture blurring. Large values "),
        QStringLiteral("reduce other details so use the minimum "),
        QStringLiteral("needed to remove pixelation."),
        QString(),
        QStringLiteral("Check the Backup box to rename the current"),
        QStringLiteral("container to a BAK file instead of deleting it."),
        QString(),
        QStringLiteral("Check the Skip List box to skip the textures in"),
        QStringLiteral("the file \"SkipList.txt\". This list should include"),
        QStringLiteral("opaque textures, like water and glass, because"),
        QStringLiteral("they require a colormap to be transparent."),
        QString(),
        QStringLiteral("Press the GO button to start converting. Press"),
        QStringLiteral("the Cancel button to stop converting. "),
        QString(),
        QStringLiteral("Press the Restore button to delete the new "),
        QStringLiteral("container and rename the backup one."),
    };
}

THelpForm::THelpForm(QWidget* parent) : QDialog(parent)
{
    // Must come before HelpIcon(), which reads from those resources.
    InitResources();
    setWindowTitle(QStringLiteral("Help"));
    setWindowIcon(HelpIcon());
    // A title, system menu and close button, with no minimise or maximise. The last hint asks
    // Windows for a fixed-size dialog frame.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFont(FormFont());
    setFixedSize(kClientWidth, kClientHeight);
    setSizeGripEnabled(false);

    // The arguments are left, top, width, height and font size in pixels. The title uses 24 pixels
    // and the other labels 13.
    Label2 = MakeLabel(new QLabel(QStringLiteral("Texmend"), this), 95, 5, 75, 29, 24);
    Label5 = MakeLabel(new QLabel(QStringLiteral("Version 1"), this), 105, 35, 56, 16, 13);
    Label6 = MakeLabel(new QLabel(QStringLiteral("Converts JK/MotS textures to 16-bit and"), this),
                       15, 60, 230, 16, 13);
    Label1 = MakeLabel(new QLabel(QStringLiteral("applies Guassian blur"), this), 70, 75, 130, 16, 13);
    Label7 = MakeLabel(new QLabel(QStringLiteral("A Quillfern project"), this), 60, 100, 140, 16, 13);
    WebsiteLabel = new TLinkLabel(QStringLiteral("Quillfern Website"), this);
    // Made apart from MakeLabel so the pointer keeps its TLinkLabel type, which the connect of
    // clicked below needs.
    MakeLabel(WebsiteLabel, 65, 116, 137, 16, 13);
    // Hovering shows the address the click opens.
    WebsiteLabel->setToolTip(WebsiteAddress());
    Label4 = MakeLabel(new QLabel(QStringLiteral("Programmed by ") + AuthorName(), this), 40, 140,
                       186, 16, 13);
    EmailLabel = new TLinkLabel(EmailAddress(), this);
    MakeLabel(EmailLabel, 65, 156, 138, 16, 13);
    EmailLabel->setToolTip(QStringLiteral("Click to send email"));

    // Created in tab order: CloseButton first, then the list.
    CloseButton = new QPushButton(QStringLiteral("&Close"), this);
    CloseButton->setGeometry(92, 320, 75, 25);
    CloseButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    CloseButton->setIconSize(QSize(16, 16));
    // Makes Enter press Close while the dialog has the focus.
    CloseButton->setDefault(true);

    ListBox1 = new QListWidget(this);
    ListBox1->setGeometry(5, 185, 251, 125);
    // Lines wider than the box (with a wider stand-in font) scroll, never cut.
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListBox1->setTextElideMode(Qt::ElideNone);
    ListBox1->setUniformItemSizes(true);
    const QFontMetrics metrics(ListBox1->font());
    for (const QString& line : HelpLines()) {
        auto* item = new QListWidgetItem(line, ListBox1);
        // The row width is the text's advance plus 4 pixels, so the horizontal scroll range
        // reaches the end of the longest line.
        item->setSizeHint(QSize(metrics.horizontalAdvance(line) + 4, kListRowHeight));
    }
    // Tab moves from Close to the list, which is the order they were created in.
    setTabOrder(CloseButton, ListBox1);

    setObjectName(QStringLiteral("HelpForm"));
    // The object names let other code find each control with findChild.
    const std::pair<QWidget*, const char*> names[] = {
        {Label2, "Label2"}, {Label5, "Label5"}, {Label6, "Label6"}, {Label1, "Label1"},
        {Label7, "Label7"}, {WebsiteLabel, "WebsiteLabel"}, {Label4, "Label4"},
        {EmailLabel, "EmailLabel"}, {ListBox1, "ListBox1"}, {CloseButton, "CloseButton"},
    };
    for (const auto& [control, name] : names)
        control->setObjectName(QString::fromLatin1(name));

    connect(WebsiteLabel, &TLinkLabel::clicked, this, &THelpForm::WebsiteLabelClick);
    connect(EmailLabel, &TLinkLabel::clicked, this, &THelpForm::EmailLabelClick);
    connect(CloseButton, &QPushButton::clicked, this, &THelpForm::CloseButtonClick);
}

void THelpForm::WebsiteLabelClick()
{
    // A browser that cannot be started is not reported.
    QDesktopServices::openUrl(QUrl(WebsiteAddress()));
}

void THelpForm::EmailLabelClick()
{
    // As with the website, a failure to start a mail program is not reported.
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + EmailAddress()));
}

void THelpForm::CloseButtonClick()
{
    // Hides the dialog, which ends the exec() that HelpButtonClick started.
    close();
}

void THelpForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs after the base showEvent and on every show, so the window is centred again each time it
    // opens. Close gets the focus even if the list had it last time.
    CenterOnScreen(this);
    CloseButton->setFocus();
}

void THelpForm::keyPressEvent(QKeyEvent* event)
{
    // There is no cancel button: Esc leaves the window open.
    if (event->matches(QKeySequence::Cancel)) {
        // Accepting the key stops QDialog from rejecting the dialog. All other keys, Enter
        // included, still reach QDialog, so Enter presses the default Close button.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace texmend::app
