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

using forms::THelpControl;

THelpWindow::THelpWindow(QWidget* parent) : QDialog(parent), Form(*this)
{
    InitResources();
    const forms::TFormSpec& spec = forms::HelpFormSpec();
    setObjectName(QStringLiteral("HelpForm"));
    setWindowTitle(QString::fromLatin1(spec.Caption));
    setWindowIcon(HelpIcon());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(FormFont(spec.FontPoints));
    setFixedSize(spec.ClientWidth, spec.ClientHeight);
    setSizeGripEnabled(false);

    Controls = BuildControls(this, forms::HelpFormControls());
    const std::vector<QWidget*>& controls = Controls;
    const auto control = [&controls](THelpControl which) { return controls.at(static_cast<size_t>(which)); };
    Label2 = qobject_cast<QLabel*>(control(THelpControl::Label2));
    Label5 = qobject_cast<QLabel*>(control(THelpControl::Label5));
    Label6 = qobject_cast<QLabel*>(control(THelpControl::Label6));
    Label1 = qobject_cast<QLabel*>(control(THelpControl::Label1));
    Label7 = qobject_cast<QLabel*>(control(THelpControl::Label7));
    WebsiteLabel = qobject_cast<TLinkLabel*>(control(THelpControl::WebsiteLabel));
    Label4 = qobject_cast<QLabel*>(control(THelpControl::Label4));
    EmailLabel = qobject_cast<TLinkLabel*>(control(THelpControl::EmailLabel));
    CloseButton = qobject_cast<QPushButton*>(control(THelpControl::CloseButton));
    ListBox1 = qobject_cast<QListWidget*>(control(THelpControl::ListBox1));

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
    for (const char* line : forms::kHelpLines)
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromLatin1(line)));
    for (const char* line : forms::kHelpLines) {
        auto* item = new QListWidgetItem(QString::fromLatin1(line), ListBox1);
        item->setSizeHint(QSize(widest + 4, forms::kHelpListRowHeight));
    }

    connect(WebsiteLabel, &TLinkLabel::clicked, this, [this] { Form.WebsiteLabelClick(); });
    connect(EmailLabel, &TLinkLabel::clicked, this, [this] { Form.EmailLabelClick(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { Form.CloseButtonClick(); });
}

void THelpWindow::OpenLink(const std::string& link)
{
    // A browser or mail program that cannot be started is not reported.
    QDesktopServices::openUrl(QUrl(FromUtf8(link)));
}

void THelpWindow::CloseWindow()
{
    close();
}

void THelpWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CenterOnScreen(this);
    FocusInitialControl(Controls, forms::HelpFormControls());
}

}  // namespace texmend::app
