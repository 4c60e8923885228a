// The help window: its labels and links, the help lines, the keys, and how
// Help shows it.
#include <QApplication>
#include <QDesktopServices>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QUrl>

#include "AppTestSupport.h"
#include "Texmend_HelpForm.h"
#include "Texmend_MainForm.h"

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
    void labels_data()
    {
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("link");

        const auto row = [](const char* name, QRect geometry, const QString& caption, int pixels,
                            bool link = false) {
            QTest::newRow(name) << geometry.topLeft() << geometry.size() << caption << pixels << link;
        };
        row("Label2", {95, 5, 75, 29}, QStringLiteral("Texmend"), 24);
        row("Label5", {105, 35, 56, 16}, QStringLiteral("Version 1"), 13);
        row("Label6", {15, 60, 230, 16}, QStringLiteral("Converts JK/MotS textures to 16-bit and"), 13);
        row("Label1", {70, 75, 130, 16}, QStringLiteral("applies Guassian blur"), 13);
        row("Label7", {60, 100, 140, 16}, QStringLiteral("A Quillfern project"), 13);
        row("WebsiteLabel", {65, 116, 137, 16}, QStringLiteral("Quillfern Website"), 13, true);
        row("Label4", {40, 140, 186, 16}, QStringLiteral("Programmed by ") + AuthorName(), 13);
        row("EmailLabel", {65, 156, 138, 16}, EmailAddress(), 13, true);
    }

    void labels()
    {
        QFETCH(QPoint, position);
        QFETCH(QSize, size);
        QFETCH(QString, caption);
        QFETCH(int, pixels);
        QFETCH(bool, link);

        THelpForm form;
        auto* label = form.findChild<QLabel*>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(label != nullptr);
        QCOMPARE(label->parentWidget(), static_cast<QWidget*>(&form));
        QCOMPARE(label->pos(), position);
        QVERIFY(label->width() >= size.width() && label->height() >= size.height());
        QVERIFY(label->width() >= label->sizeHint().width());
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->font().pixelSize(), pixels);
        QCOMPARE(label->font().family(), QStringLiteral("MS Sans Serif"));
        QVERIFY(!label->font().underline());
        const bool blue = label->palette().color(QPalette::WindowText) == QColor(Qt::blue);
        QCOMPARE(blue, link);
        QCOMPARE(label->cursor().shape(), link ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }

    void window()
    {
        THelpForm form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Help"));
        QCOMPARE(form.size(), QSize(262, 353));
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(form.font().pointSize(), 8);
        QVERIFY(!form.windowIcon().isNull());
        // Not the main window's picture.
        GameFolder folder;
        TMainForm main(folder.Services(false, false));
        QVERIFY(form.windowIcon().pixmap(32).toImage() != main.windowIcon().pixmap(32).toImage());

        QCOMPARE(form.ListBox1->geometry(), QRect(5, 185, 251, 125));
        QCOMPARE(form.CloseButton->geometry(), QRect(92, 320, 75, 25));
        QCOMPARE(form.CloseButton->text(), QStringLiteral("&Close"));
        QVERIFY(form.CloseButton->isDefault());
        QVERIFY(!form.CloseButton->icon().isNull());
        // The build's settings.
        QCOMPARE(WebsiteAddress(), QStringLiteral(TEXMEND_WEBSITE));
        QCOMPARE(AuthorName(), QStringLiteral(TEXMEND_AUTHOR));
        QCOMPARE(EmailAddress(), QStringLiteral(TEXMEND_EMAIL));
        QCOMPARE(form.WebsiteLabel->toolTip(), WebsiteAddress());
        QCOMPARE(form.EmailLabel->toolTip(), QStringLiteral("Click to send email"));
    }

    void helpLines()
    {
        const QStringList expected = {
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
        THelpForm form;
        QStringList shown;
        for (int i = 0; i < form.ListBox1->count(); ++i) {
            shown << form.ListBox1->item(i)->text();
            QCOMPARE(form.ListBox1->item(i)->sizeHint().height(), 13);
        }
        QCOMPARE(shown, expected);
    }

    // Help shows the window modally with Close focused; Esc leaves it open,
    // Close and the title bar close it; the list follows Close in tab order.
    void showingAndClosing()
    {
        GameFolder folder;
        TMainForm main(folder.Services(false, false));
        THelpForm help;
        main.SetHelpForm(&help);
        main.show();

        bool checked = false;
        QTimer::singleShot(0, &help, [&] {
            QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(&help));
            QCOMPARE(help.focusWidget(), static_cast<QWidget*>(help.CloseButton));
            const QRect screen = help.screen()->availableGeometry();
            QVERIFY((help.frameGeometry().center() - screen.center()).manhattanLength() <= 2);
            QCOMPARE(help.CloseButton->nextInFocusChain(), static_cast<QWidget*>(help.ListBox1));
            QTest::keyClick(help.CloseButton, Qt::Key_Escape);
            QVERIFY(help.isVisible());
            checked = true;
            help.CloseButton->click();
        });
        main.HelpButton->click();  // returns when the help window closes
        QVERIFY(checked);
        QVERIFY(!help.isVisible());

        // Enter closes it too (Close is the default button); so does the title bar.
        QTimer::singleShot(0, &help, [&] { QTest::keyClick(help.ListBox1, Qt::Key_Return); });
        main.HelpButtonClick();
        QVERIFY(!help.isVisible());
        QTimer::singleShot(0, &help, [&] { help.close(); });
        main.HelpButtonClick();
        QVERIFY(!help.isVisible());
    }

    void links()
    {
        UrlCatcher catcher;
        const QString scheme = QUrl(WebsiteAddress()).scheme();
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
        THelpForm form;
        QTest::mouseClick(form.WebsiteLabel, Qt::LeftButton);
        QTest::mouseClick(form.EmailLabel, Qt::LeftButton);
        QDesktopServices::unsetUrlHandler(scheme);
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        QCOMPARE(catcher.opened, (QList<QUrl>{QUrl(QStringLiteral(TEXMEND_WEBSITE)),
                                              QUrl(QStringLiteral("mailto:" TEXMEND_EMAIL))}));
    }
};

static RegisterTest<HelpFormTest> registration("HelpFormTest");

#include "HelpFormTest.moc"
