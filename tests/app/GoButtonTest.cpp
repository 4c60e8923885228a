// What only the Qt window decides when GO checks the radius: the decimal
// separator of the user's locale, the error box's look, and the focus.
#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include "AppTestSupport.h"
#include "app/MainWindow.h"

using namespace texmend::app;
using namespace texmend::apptest;

class GoButtonTest : public QObject {
    Q_OBJECT

private slots:
    // A radius of 0 is refused with one critical Error box showing only Ok over the visible
    // window; focus then moves to the radius box and the container keeps its bytes.
    void refusedRadiusFocusesTheBox()
    {
        GameFolder folder;
        const auto jk = folder.WriteJK();
        MainWindow form(folder.Services(true, false));
        form.show();
        form.BlurBox->setText(QStringLiteral("0"));
        // GO holds the focus first, so the later focus check shows that the refusal moved it.
        form.GOButton->setFocus();

        BoxAnswerer answers({Answer::Ok});
        form.GOButton->click();
        QCOMPARE(answers.Texts(), QStringList{QString::fromLatin1(texmend::kRadiusZero)});
        const SeenBox& box = answers.Seen().front();
        QCOMPARE(box.title, QStringLiteral("Error"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(box.ownerVisible);
        QCOMPARE(form.focusWidget(), static_cast<QWidget*>(form.BlurBox));
        QCOMPARE(ReadBytes(folder.JKPath()), jk);
    }

    // The user's locale decides the decimal separator.
    void radiusInTheUsersLocale()
    {
        // Holds the default locale so it can be restored after the second click, before that
        // click's checks run.
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        GameFolder folder;
        folder.WriteJK(2);
        MainWindow form(folder.Services(true, false));
        form.BackupCheckBox->setChecked(false);

        // Under German the point is not a decimal separator, so "1.5" is refused as not a number;
        // the inner scope ends that answerer before the next click.
        form.BlurBox->setText(QStringLiteral("1.5"));
        {
            BoxAnswerer refused({Answer::Ok});
            form.GOButton->click();
            QCOMPARE(refused.Texts(), QStringList{QString::fromLatin1(texmend::kRadiusNotANumber)});
        }

        form.BlurBox->setText(QStringLiteral("1,5"));
        // No answers are queued, so an empty Seen() shows GO raised no box at all.
        BoxAnswerer accepted;
        form.GOButton->click();
        QLocale::setDefault(previous);
        QVERIFY(accepted.Seen().empty());
        QCOMPARE(Caption(form), QStringLiteral("Finished converting 2 MAT textures"));
    }
};

static RegisterTest<GoButtonTest> registration("GoButtonTest");

#include "GoButtonTest.moc"
