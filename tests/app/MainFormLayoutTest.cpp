// The main window as Qt shows it: every control built from the shared table
// (kind, parent, place, size, caption, first state), group boxes' children
// below their frame line, the window itself, pictures, keys and tab order.
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QTimer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStyle>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "AppTestSupport.h"
#include "forms/FormTexts.h"
#include "app/FormSupport.h"
#include "forms/FormTables.h"
#include "forms/FormTexts.h"
#include "app/MainWindow.h"

using namespace texmend;
using namespace texmend::app;
using namespace texmend::apptest;
using forms::ControlKind;

namespace {

const char* QtClass(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Button:
        return "QPushButton";
    case ControlKind::CheckBox:
        return "QCheckBox";
    case ControlKind::GroupBox:
        return "QGroupBox";
    case ControlKind::Edit:
        return "QLineEdit";
    case ControlKind::Label:
        return "QLabel";
    case ControlKind::LinkLabel:
        return "texmend::app::LinkLabel";
    case ControlKind::ProgressBar:
        return "QProgressBar";
    case ControlKind::ListBox:
        return "QListWidget";
    case ControlKind::PictureBox:
        return "QScrollArea";
    }
    return "";
}

}  // namespace

class MainFormLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void controls()
    {
        GameFolder folder;
        MainWindow form(folder.Services(false, false));
        const auto table = forms::MainFormControls();
        for (const forms::ControlSpec& spec : table) {
            const QByteArray name(spec.Name);
            auto* control = form.findChild<QWidget*>(QString::fromLatin1(spec.Name));
            QVERIFY2(control != nullptr, name);
            QCOMPARE(QString::fromLatin1(control->metaObject()->className()), QString::fromLatin1(QtClass(spec.Kind)));
            const QString parent =
                spec.Parent < 0 ? QStringLiteral("MainForm") : QString::fromLatin1(table[size_t(spec.Parent)].Name);
            QCOMPARE(control->parentWidget()->objectName(), parent);
            QCOMPARE(control->isEnabled(), spec.Enabled);
            QCOMPARE(control->x(), spec.Left);

            // Inside a group box: below the frame line this style draws, never
            // touching it (moved down where the line is lower than the form's,
            // as far as the box has room, never up), and above the frame's bottom.
            if (auto* group = qobject_cast<QGroupBox*>(control->parentWidget())) {
                const QRect frame = GroupFrame(group);
                QVERIFY2(control->y() >= spec.Top, name);
                QVERIFY2(control->y() - frame.top() >= kFrameGap, name);
                QVERIFY2(control->geometry().bottom() < frame.bottom(), name);
            } else {
                QCOMPARE(control->y(), spec.Top);
            }

            const QString caption = QString::fromLatin1(spec.Caption);
            if (auto* label = qobject_cast<QLabel*>(control)) {
                // Labels grow with their text where the stand-in font is wider.
                QVERIFY(label->width() >= spec.Width && label->height() >= spec.Height);
                QVERIFY2(label->width() >= label->sizeHint().width(), name);
                QCOMPARE(label->text(), caption);
            } else {
                QCOMPARE(control->size(), QSize(spec.Width, spec.Height));
            }
            if (auto* button = qobject_cast<QAbstractButton*>(control))
                QCOMPARE(button->text(), caption);
            if (auto* button = qobject_cast<QPushButton*>(control)) {
                QCOMPARE(!button->icon().isNull(), spec.Picture != forms::ButtonPicture::None);
                QCOMPARE(button->isDefault(), spec.DefaultButton);
            }
            if (auto* box = qobject_cast<QCheckBox*>(control))
                QCOMPARE(box->isChecked(), spec.Checked);
            if (auto* group = qobject_cast<QGroupBox*>(control))
                QCOMPARE(group->title(), caption);
            if (auto* edit = qobject_cast<QLineEdit*>(control))
                QCOMPARE(edit->text(), caption);
            if (auto* bar = qobject_cast<QProgressBar*>(control)) {
                QCOMPARE(bar->minimum(), 0);
                QCOMPARE(bar->maximum(), 100);
                QCOMPARE(bar->value(), 0);
            }
        }
    }

    void window()
    {
        GameFolder folder;
        MainWindow form(folder.Services(false, false));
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
    }

    // A face wider than the form's (DejaVu Sans, when its condensed face is
    // missing) is narrowed until every check box's and label's caption fits
    // its room; a face as narrow is left alone.
    void wideFaceIsNarrowedToFit()
    {
        QFont wide(QStringLiteral("DejaVu Sans"));
        if (QFontInfo(wide).family() != QStringLiteral("DejaVu Sans"))
            QSKIP("DejaVu Sans is not installed");
        wide.setPointSize(8);
        QWidget window;
        window.setFont(wide);
        const auto table = forms::MainFormControls();
        const auto widest = [&](const QFont& font) {
            double worst = 0;
            for (const forms::ControlSpec& spec : table) {
                if (spec.Kind != forms::ControlKind::CheckBox)
                    continue;
                const QString caption = QString::fromStdString(forms::PlainCaption(spec.Caption));
                const int room = spec.Width - window.style()->pixelMetric(QStyle::PM_IndicatorWidth) -
                                 window.style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
                worst = std::max(worst, double(QFontMetrics(font).horizontalAdvance(caption)) / room);
            }
            return worst;
        };
        QVERIFY2(widest(wide) > 1.0, "the wide face would cut a caption");
        FitFormFont(&window, table);
        QVERIFY(window.font().stretch() < 100);
        QVERIFY(widest(window.font()) <= 1.0);

        QWidget narrow;
        narrow.setFont(window.font());
        FitFormFont(&narrow, table);
        QCOMPARE(narrow.font().stretch(), window.font().stretch());
    }

    // The found games' boxes name their containers.
    void gameToolTips()
    {
        GameFolder folder;
        MainWindow form(folder.Services(true, false));
        QCOMPARE(form.JKCheckBox->toolTip().toStdString(), folder.JKPath());
        // A game not found says how to show where it is.
        QCOMPARE(form.MOTSCheckBox->toolTip().toStdString(), forms::GameNotFoundToolTip(TGame::MysteriesOfTheSith));
        QVERIFY(form.MOTSPickButton->isEnabled());
        QVERIFY(!form.MOTSPickButton->toolTip().isEmpty());
    }

    // The "..." button beside a box asks for the game's container with the
    // open-file window, names it in the title, and points the box at the file
    // picked.
    void pickButtonPointsTheBoxAtTheFilePicked()
    {
        GameFolder folder;
        folder.WriteJK();
        MainWindow form(folder.Services(false, false));
        form.show();
        QVERIFY(!form.JKCheckBox->isEnabled());
        QString title;
        QTimer::singleShot(0, &form, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            title = dialog->windowTitle();
            dialog->selectFile(QString::fromStdString(folder.JKPath()));
            static_cast<QDialog*>(dialog)->accept();
        });
        QTest::mouseClick(form.JKPickButton, Qt::LeftButton);
        QCOMPARE(title.toStdString(), forms::PickGameTitle(TGame::JediKnight));
        QVERIFY(form.JKCheckBox->isEnabled() && form.JKCheckBox->isChecked());
        QCOMPARE(form.Logic().FJKPath, folder.JKPath());
    }

    void buttonPictures()
    {
        GameFolder folder;
        MainWindow form(folder.Services(false, false));
        QCOMPARE(form.HelpButton->iconSize(), QSize(15, 15));
        QVERIFY(form.HelpButton->icon().availableSizes().contains(QSize(15, 15)));
        // Our own 256-colour picture.
        const QImage help(QStringLiteral(":/texmend/helpbutton.png"));
        QCOMPARE(help.size(), QSize(15, 15));
        QCOMPARE(help.format(), QImage::Format_Indexed8);
        QVERIFY(help.colorCount() <= 256);
        // The other buttons show the Win32 window's own tick, cross and
        // arrow (texmend.rc's ok, cancel and retry icons), not the style's.
        const auto shown = [](QPushButton* button) {
            return button->icon().pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        const auto own = [](const char* name) {
            return QImage(QStringLiteral(":/texmend/%1-16.png").arg(QLatin1String(name)))
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        QCOMPARE(shown(form.GOButton), own("ok"));
        QCOMPARE(shown(form.CancelButton), own("cancel"));
        QCOMPARE(shown(form.RestoreButton), own("retry"));
        QVERIFY(own("ok") != own("cancel"));
    }

    void tabOrder()
    {
        GameFolder folder;
        MainWindow form(folder.Services(true, true));
        // The radius's link opens the preview from the keyboard.
        const QList<QWidget*> expected = {form.GOButton,       form.CancelButton, form.JKCheckBox,
                                          form.MOTSCheckBox,   form.BlurBox,      form.Label1,
                                          form.BackupCheckBox, form.SkipCheckBox, form.HelpButton,
                                          form.RestoreButton,  form.JKPickButton, form.MOTSPickButton};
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
    // Cancel and leaves the window open. The warning box as Qt shows it.
    void enterAndEsc()
    {
        GameFolder folder;
        folder.freeSpace = 0;
        MainWindow form(folder.Services(false, false));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        BoxAnswerer answers({Answer::Ok});
        QTest::keyClick(form.BlurBox, Qt::Key_Return);
        QCOMPARE(answers.Texts(), QStringList{QString::fromLatin1(forms::kNoGamesSelected)});
        QCOMPARE(answers.Seen().front().title, QStringLiteral("Warning"));
        QCOMPARE(answers.Seen().front().icon, QMessageBox::Warning);
        QCOMPARE(answers.Seen().front().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

        QVERIFY(!form.Logic().FCancelRequested);
        QTest::keyClick(form.BlurBox, Qt::Key_Escape);
        QVERIFY(form.Logic().FCancelRequested);
        QVERIFY(form.isVisible());
        QCOMPARE(answers.Seen().size(), size_t(1));
    }
};

static RegisterTest<MainFormLayoutTest> registration("MainFormLayoutTest");

#include "MainFormLayoutTest.moc"
