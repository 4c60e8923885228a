// The help window as Qt shows it: its labels centred under the title, the
// links, the help lines fitting their list, the keys, and how Help shows it.
#include <QApplication>
#include <QDesktopServices>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QUrl>

#include "AppTestSupport.h"
#include "app/FormSupport.h"
#include "forms/FormTables.h"
#include "forms/FormTexts.h"
#include "app/HelpWindow.h"
#include "app/MainWindow.h"

using namespace texmend;
using namespace texmend::app;
using namespace texmend::apptest;

// Receives the addresses the window asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

class HelpFormTest : public QObject {
    Q_OBJECT

private slots:
    // Each line keeps its tabled top and font, shows its whole text, and is
    // centred on the window whatever the stand-in font's widths.
    void labels()
    {
        HelpWindow form;
        for (const forms::ControlSpec& spec : forms::HelpFormControls()) {
            if (spec.Kind != forms::ControlKind::Label && spec.Kind != forms::ControlKind::LinkLabel)
                continue;
            const QByteArray name(spec.Name);
            auto* label = form.findChild<QLabel*>(QString::fromLatin1(spec.Name));
            QVERIFY2(label != nullptr, name);
            QCOMPARE(label->parentWidget(), static_cast<QWidget*>(&form));
            QCOMPARE(label->y(), spec.Top);
            QVERIFY2(label->width() >= label->sizeHint().width(), name);
            QVERIFY2(label->x() >= 0 && label->geometry().right() < form.width(), name);
            QVERIFY2(std::abs(2 * label->x() + label->width() - form.width()) <= 1, name);
            QCOMPARE(label->text(), QString::fromUtf8(spec.Caption));
            QCOMPARE(label->font().pixelSize(), spec.FontPixels);
            QCOMPARE(label->font().family(), QStringLiteral("MS Sans Serif"));
            QVERIFY(!label->font().underline());
            const bool link = spec.Kind == forms::ControlKind::LinkLabel;
            QCOMPARE(label->palette().color(QPalette::WindowText) == QColor(Qt::blue), link);
            QCOMPARE(label->cursor().shape(), link ? Qt::PointingHandCursor : Qt::ArrowCursor);
            QCOMPARE(label->toolTip(), QString::fromUtf8(spec.ToolTip));
        }
        QCOMPARE(form.Label4->text(), QStringLiteral("Programmed by " TEXMEND_AUTHOR));
        QCOMPARE(form.EmailLabel->text(), QStringLiteral(TEXMEND_EMAIL));
        QCOMPARE(form.WebsiteLabel->toolTip(), QStringLiteral(TEXMEND_WEBSITE));
    }

    void window()
    {
        HelpWindow form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Help"));
        QCOMPARE(form.size(), QSize(262, 353));
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(form.font().pointSize(), 8);
        QVERIFY(!form.windowIcon().isNull());
        // Not the main window's picture.
        GameFolder folder;
        MainWindow main(folder.Services(false, false));
        QVERIFY(form.windowIcon().pixmap(32).toImage() != main.windowIcon().pixmap(32).toImage());

        QCOMPARE(form.ListBox1->geometry(), QRect(5, 185, 251, 125));
        QCOMPARE(form.CloseButton->geometry(), QRect(92, 320, 75, 25));
        QCOMPARE(form.CloseButton->text(), QStringLiteral("&Close"));
        QVERIFY(form.CloseButton->isDefault());
        QVERIFY(!form.CloseButton->icon().isNull());
    }

    // The 26 lines in 13-pixel rows, each row as wide as the widest line so
    // a line wider than the list scrolls into view rather than running
    // under the scroll bar; the last line is fully visible at the end.
    void helpLines()
    {
        HelpWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.ListBox1->count(), forms::kHelpLineCount);
        const QFontMetrics metrics(form.ListBox1->font());
        int widest = 0;
        for (int i = 0; i < form.ListBox1->count(); ++i) {
            const QListWidgetItem* item = form.ListBox1->item(i);
            QCOMPARE(item->text(), QString::fromLatin1(forms::kHelpLines[size_t(i)]));
            QCOMPARE(form.ListBox1->visualItemRect(item).height(), 13);
            widest = std::max(widest, metrics.horizontalAdvance(item->text()));
        }
        // Scrolled right to the end, the widest line's end is in view.
        QScrollBar* across = form.ListBox1->horizontalScrollBar();
        QVERIFY(across->maximum() + form.ListBox1->viewport()->width() >= widest);
        across->setValue(across->maximum());
        for (int i = 0; i < form.ListBox1->count(); ++i)
            QVERIFY(form.ListBox1->visualItemRect(form.ListBox1->item(i)).left() + widest <=
                    form.ListBox1->viewport()->width());

        form.ListBox1->scrollToBottom();
        const QRect last = form.ListBox1->visualItemRect(form.ListBox1->item(form.ListBox1->count() - 1));
        QVERIFY(last.top() >= 0 && last.bottom() <= form.ListBox1->viewport()->rect().bottom());
        form.close();
    }

    // Help shows the window modally, centred, with Close focused; Esc leaves
    // it open, Close, Enter and the title bar close it; the list follows
    // Close in tab order; every showing opens at the same place.
    void showingAndClosing()
    {
        GameFolder folder;
        MainWindow main(folder.Services(false, false));
        HelpWindow& help = main.Help();
        main.show();

        bool checked = false;
        QRect firstPlace;
        QTimer::singleShot(0, &help, [&] {
            QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(&help));
            QCOMPARE(help.focusWidget(), static_cast<QWidget*>(help.CloseButton));
            const QRect screen = help.screen()->availableGeometry();
            QVERIFY((help.frameGeometry().center() - screen.center()).manhattanLength() <= 2);
            firstPlace = help.geometry();
            QCOMPARE(help.CloseButton->nextInFocusChain(), static_cast<QWidget*>(help.ListBox1));
            QTest::keyClick(help.CloseButton, Qt::Key_Escape);
            QVERIFY(help.isVisible());
            checked = true;
            help.CloseButton->click();
        });
        main.HelpButton->click();  // returns when the help window closes
        QVERIFY(checked);
        QVERIFY(!help.isVisible());

        QRect secondPlace;
        QTimer::singleShot(0, &help, [&] {
            secondPlace = help.geometry();
            QTest::keyClick(help.ListBox1, Qt::Key_Return);
        });
        main.Logic().HelpButtonClick();
        QVERIFY(!help.isVisible());
        QCOMPARE(secondPlace, firstPlace);
        QTimer::singleShot(0, &help, [&] { help.close(); });
        main.Logic().HelpButtonClick();
        QVERIFY(!help.isVisible());
    }

    void links()
    {
        UrlCatcher catcher;
        const QString scheme = QUrl(QStringLiteral(TEXMEND_WEBSITE)).scheme();
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
        HelpWindow form;
        QTest::mouseClick(form.WebsiteLabel, Qt::LeftButton);
        QTest::mouseClick(form.EmailLabel, Qt::LeftButton);
        QDesktopServices::unsetUrlHandler(scheme);
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        QCOMPARE(catcher.opened,
                 (QList<QUrl>{QUrl(QStringLiteral(TEXMEND_WEBSITE)), QUrl(QStringLiteral("mailto:" TEXMEND_EMAIL))}));
    }
};

static RegisterTest<HelpFormTest> registration("HelpFormTest");

#include "HelpFormTest.moc"
