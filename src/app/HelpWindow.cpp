/*
 * Builds the help dialog from the shared help form table and the shared help lines, then hands
 * every click to `logic_`. The constructor fixes the window's size, font and flags, creates the
 * controls with `BuildControls`, and binds each named pointer to its row through the `HelpControl`
 * index. The two link labels and the Close button forward their clicks to `logic_`. `OpenLink` and
 * `CloseWindow` are the window's own actions. `showEvent` re-centres the window and restores the
 * initial focus on every show.
 */
#include "app/HelpWindow.h"

#include <algorithm>
#include <vector>

#include <QDesktopServices>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QUrl>

#include "app/FormSupport.h"
#include "forms/FormTexts.h"
#include "app/Resources.h"

namespace texmend::app {

using forms::HelpControl;

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent), logic_(*this)
{
    InitResources();
    const forms::FormSpec& spec = forms::HelpFormSpec();
    setObjectName(QStringLiteral("HelpForm"));
    setWindowTitle(QString::fromLatin1(spec.Caption));
    setWindowIcon(HelpIcon());
    // With `setFixedSize` below, these flags give a title bar, system menu and close button but no
    // resizing.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(FormFont(spec.FontPoints));
    setFixedSize(spec.ClientWidth, spec.ClientHeight);
    setSizeGripEnabled(false);

    // `controls_` is kept so that `showEvent` can hand the same rows to `FocusInitialControl`.
    controls_ = BuildControls(this, forms::HelpFormControls());
    const std::vector<QWidget*>& controls = controls_;
    // `at` throws if the table has fewer rows than the `HelpControl` index asks for.
    const auto control = [&controls](HelpControl which) { return controls.at(static_cast<size_t>(which)); };
    // `qobject_cast` yields null where a row's kind does not build the expected widget type.
    Label2 = qobject_cast<QLabel*>(control(HelpControl::Label2));
    Label5 = qobject_cast<QLabel*>(control(HelpControl::Label5));
    Label6 = qobject_cast<QLabel*>(control(HelpControl::Label6));
    Label1 = qobject_cast<QLabel*>(control(HelpControl::Label1));
    Label7 = qobject_cast<QLabel*>(control(HelpControl::Label7));
    WebsiteLabel = qobject_cast<LinkLabel*>(control(HelpControl::WebsiteLabel));
    Label4 = qobject_cast<QLabel*>(control(HelpControl::Label4));
    EmailLabel = qobject_cast<LinkLabel*>(control(HelpControl::EmailLabel));
    CloseButton = qobject_cast<QPushButton*>(control(HelpControl::CloseButton));
    ListBox1 = qobject_cast<QListWidget*>(control(HelpControl::ListBox1));

    // Lines wider than the box (with a wider stand-in font) scroll, never cut.
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListBox1->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ListBox1->setTextElideMode(Qt::ElideNone);
    ListBox1->setUniformItemSizes(true);
    // Uniform rows take their size from one item: every row is as wide as
    // the widest line, so that line scrolls into view instead of running
    // under the vertical scroll bar.
    const QFontMetrics metrics(ListBox1->font());
    int widest = 0;
    // The widest line is measured before any item exists, because every item gets the same size
    // hint. The extra 4 pixels of width and the fixed `kHelpListRowHeight` make up the rest of
    // that hint.
    for (const char* line : forms::kHelpLines)
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromLatin1(line)));
    for (const char* line : forms::kHelpLines) {
        // Each item is created with `ListBox1` as its list, which then owns it.
        auto* item = new QListWidgetItem(QString::fromLatin1(line), ListBox1);
        item->setSizeHint(QSize(widest + 4, forms::kHelpListRowHeight));
    }

    // Because `this` is the context object, these connections go away when the window is
    // destroyed.
    connect(WebsiteLabel, &LinkLabel::clicked, this, [this] { logic_.WebsiteLabelClick(); });
    connect(EmailLabel, &LinkLabel::clicked, this, [this] { logic_.EmailLabelClick(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { logic_.CloseButtonClick(); });
}

void HelpWindow::OpenLink(const std::string& link)
{
    // A browser or mail program that cannot be started is not reported.
    QDesktopServices::openUrl(QUrl(FromUtf8(link)));
}

void HelpWindow::CloseWindow()
{
    close();
}

void HelpWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // This runs after the base `showEvent` and on every show, so a reopened window is centred
    // again and gets its initial focus back.
    CenterOnScreen(this);
    FocusInitialControl(controls_, forms::HelpFormControls());
}

}  // namespace texmend::app
