// The main window as laid out: every control's kind, parent, place, size,
// caption and first state; the window itself; keys; tab order.
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "AppTestSupport.h"
#include "Texmend_MainForm.h"

using namespace texmend::app;
using namespace texmend::apptest;

namespace {

enum Check { NotACheckBox = -1, Unchecked = 0, Checked = 1 };

}  // namespace

class MainFormLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void controls_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("checked");

        const auto row = [](const char* name, const char* kind, const char* parent, QRect geometry,
                            const char* caption, bool enabled = true, int checked = NotACheckBox) {
            QTest::newRow(name) << QString::fromLatin1(kind) << QString::fromLatin1(parent) << geometry
                                << QString::fromLatin1(caption) << enabled << checked;
        };
        row("GOButton", "QPushButton", "MainForm", {175, 150, 75, 25}, "&GO");
        row("CancelButton", "QPushButton", "MainForm", {260, 150, 75, 25}, "&Cancel");
        row("PathGroup", "QGroupBox", "MainForm", {5, 5, 161, 71}, "Games");
        row("JKCheckBox", "QCheckBox", "PathGroup", {10, 20, 81, 16}, "&Jedi Knight", false, Unchecked);
        row("MOTSCheckBox", "QCheckBox", "PathGroup", {10, 45, 121, 16}, "&Mysteries of the Sith", false,
            Unchecked);
        row("ProgressGroup", "QGroupBox", "MainForm", {5, 80, 331, 61}, "Progress");
        row("ProgressLabel", "QLabel", "ProgressGroup", {8, 15, 135, 13}, "Press GO to start conversion");
        row("ProgressBar", "QProgressBar", "ProgressGroup", {8, 35, 313, 15}, "");
        row("OptionsBox", "QGroupBox", "MainForm", {175, 5, 161, 71}, "Options");
        row("BlurBox", "QLineEdit", "OptionsBox", {10, 18, 31, 21}, "1");
        row("Label1", "QLabel", "OptionsBox", {50, 22, 101, 13}, "Gaussian Blur Radius");
        row("BackupCheckBox", "QCheckBox", "OptionsBox", {10, 45, 61, 16}, "&Backup", true, Checked);
        row("SkipCheckBox", "QCheckBox", "OptionsBox", {90, 45, 61, 16}, "&Skip List", true, Checked);
        row("HelpButton", "QPushButton", "MainForm", {5, 150, 75, 25}, "&Help");
        row("RestoreButton", "QPushButton", "MainForm", {90, 150, 75, 25}, "&Restore");
    }

    void controls()
    {
        QFETCH(QString, kind);
        QFETCH(QString, parent);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        QFETCH(bool, enabled);
        QFETCH(int, checked);

        GameFolder folder;
        TMainForm form(folder.Services(false, false));
        auto* control = form.findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(control != nullptr);
        QCOMPARE(QString::fromLatin1(control->metaObject()->className()), kind);
        QCOMPARE(control->parentWidget()->objectName(), parent);
        QCOMPARE(control->isEnabled(), enabled);

        if (auto* label = qobject_cast<QLabel*>(control)) {
            // Labels keep their corner and grow with their text where the
            // stand-in font is wider than the one they were laid out with.
            QCOMPARE(label->pos(), geometry.topLeft());
            QVERIFY(label->width() >= geometry.width());
            QVERIFY(label->height() >= geometry.height());
            QVERIFY(label->width() >= label->sizeHint().width());
            QCOMPARE(label->text(), caption);
        } else {
            QCOMPARE(control->geometry(), geometry);
        }
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            QCOMPARE(button->text(), caption);
            if (qobject_cast<QPushButton*>(control) != nullptr)
                QVERIFY(!button->icon().isNull());
        }
        if (auto* group = qobject_cast<QGroupBox*>(control))
            QCOMPARE(group->title(), caption);
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            QCOMPARE(edit->text(), caption);
        if (auto* box = qobject_cast<QCheckBox*>(control))
            QCOMPARE(int(box->isChecked()), checked);
        else
            QCOMPARE(checked, int(NotACheckBox));
        if (auto* bar = qobject_cast<QProgressBar*>(control)) {
            QCOMPARE(bar->minimum(), 0);
            QCOMPARE(bar->maximum(), 100);
            QCOMPARE(bar->value(), 0);
        }
    }

    void window()
    {
        GameFolder folder;
        TMainForm form(folder.Services(false, false));
        QCOMPARE(form.windowTitle(), QStringLiteral("Texmend"));
        QCOMPARE(form.size(), QSize(343, 181));
        QCOMPARE(form.minimumSize(), QSize(343, 181));
        QCOMPARE(form.maximumSize(), QSize(343, 181));
        const Qt::WindowFlags flags = form.windowFlags();
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::MSWindowsFixedSizeDialogHint);
        QCOMPARE(form.font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(form.font().pointSize(), 8);
        QVERIFY(!form.windowIcon().isNull());

        // Centred on the screen.
        const QRect screen = form.screen()->availableGeometry();
        QVERIFY((form.frameGeometry().center() - screen.center()).manhattanLength() <= 2);

        QVERIFY(form.GOButton->isDefault());
        QVERIFY(!form.CancelButton->isDefault());
    }

    void buttonPictures()
    {
        GameFolder folder;
        TMainForm form(folder.Services(false, false));
        QCOMPARE(form.HelpButton->iconSize(), QSize(15, 15));
        QVERIFY(form.HelpButton->icon().availableSizes().contains(QSize(15, 15)));
        // Our own 256-colour picture.
        const QImage help(QStringLiteral(":/texmend/helpbutton.png"));
        QCOMPARE(help.size(), QSize(15, 15));
        QCOMPARE(help.format(), QImage::Format_Indexed8);
        QVERIFY(help.colorCount() <= 256);
        // Three different standard pictures on the other buttons.
        const auto key = [](QPushButton* button) { return button->icon().pixmap(16).toImage(); };
        QVERIFY(key(form.GOButton) != key(form.CancelButton));
        QVERIFY(key(form.GOButton) != key(form.RestoreButton));
        QVERIFY(key(form.CancelButton) != key(form.RestoreButton));
    }

    void tabOrder()
    {
        GameFolder folder;
        TMainForm form(folder.Services(true, true));
        const QList<QWidget*> expected = {form.GOButton,     form.CancelButton,   form.JKCheckBox,
                                          form.MOTSCheckBox, form.BlurBox,        form.BackupCheckBox,
                                          form.SkipCheckBox, form.HelpButton,     form.RestoreButton};
        QList<QWidget*> chain;
        QWidget* widget = form.GOButton;
        do {
            if (widget->focusPolicy() & Qt::TabFocus)
                chain << widget;
            widget = widget->nextInFocusChain();
        } while (widget != form.GOButton && chain.size() < 20);
        QCOMPARE(chain, expected);
        QCOMPARE(form.focusWidget(), static_cast<QWidget*>(form.GOButton));
    }

    // Enter presses GO from wherever the focus is but a button; Esc presses
    // Cancel and leaves the window open.
    void enterAndEsc()
    {
        GameFolder folder;
        folder.FreeSpace = 0;
        TMainForm form(folder.Services(false, false));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        BoxAnswerer answers({Answer::Ok});
        QTest::keyClick(form.BlurBox, Qt::Key_Return);
        QCOMPARE(answers.Texts(), QStringList{QStringLiteral("No games selected. Click boxes if games are installed.")});

        QVERIFY(!form.FCancelRequested);
        QTest::keyClick(form.BlurBox, Qt::Key_Escape);
        QVERIFY(form.FCancelRequested);
        QVERIFY(form.isVisible());
        QCOMPARE(answers.Seen().size(), size_t(1));
    }
};

static RegisterTest<MainFormLayoutTest> registration("MainFormLayoutTest");

#include "MainFormLayoutTest.moc"
