// What GO checks before a run starts: free space where the containers are,
// the game boxes, and the blur radius.
#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include "AppTestSupport.h"
#include "Texmend_MainForm.h"

using namespace texmend::app;
using namespace texmend::apptest;

namespace {

const QString kNoGames = QStringLiteral("No games selected. Click boxes if games are installed.");
const QString kNoSpace = QStringLiteral("Not enough free disk space.");

}  // namespace

class GoButtonTest : public QObject {
    Q_OBJECT

private slots:
    // Each game's new container needs its figure on the volume that holds
    // it; both on one volume need the sum.
    void spaceNeeded_data()
    {
        QTest::addColumn<bool>("jk");
        QTest::addColumn<bool>("mots");
        QTest::addColumn<qint64>("free");
        QTest::addColumn<bool>("enough");
        QTest::newRow("JK, one byte short") << true << false << qint64(76'035'282) << false;
        QTest::newRow("JK, exactly") << true << false << qint64(76'035'283) << true;
        QTest::newRow("MotS, one byte short") << false << true << qint64(125'427'119) << false;
        QTest::newRow("MotS, exactly") << false << true << qint64(125'427'120) << true;
        QTest::newRow("both, one byte short") << true << true << qint64(201'462'402) << false;
        QTest::newRow("both, exactly") << true << true << qint64(201'462'403) << true;
        QTest::newRow("unknown") << true << false << qint64(-1) << false;
    }

    void spaceNeeded()
    {
        QFETCH(bool, jk);
        QFETCH(bool, mots);
        QFETCH(qint64, free);
        QFETCH(bool, enough);
        GameFolder folder;
        folder.WriteJK();
        folder.WriteMots();
        TMainForm form(folder.Services(true, true));
        form.JKCheckBox->setChecked(jk);
        form.MOTSCheckBox->setChecked(mots);
        folder.FreeSpace = free;
        QCOMPARE(form.HasEnoughDiskSpace(), enough);
        // Asked where the containers are, once for the shared volume.
        QCOMPARE(folder.SpaceAsked.size(), size_t(1));
        const std::string& asked = folder.SpaceAsked.front();
        QVERIFY2(asked == (jk ? folder.JKPath() : folder.MotsPath()).substr(0, asked.size()) &&
                     asked.find("Resource") != std::string::npos,
                 asked.c_str());
    }

    // Games on two volumes each need their own figure on their own volume.
    void spaceOnSeparateVolumes()
    {
        GameFolder folder;
        folder.WriteJK();
        folder.WriteMots();
        auto services = folder.Services(true, true);
        int64_t jkFree = 76'035'283;
        int64_t motsFree = 125'427'120;
        services.SameVolume = [](const std::string&, const std::string&) { return false; };
        services.FreeDiskSpace = [&](const std::string& path) {
            return path.find("/JK/") != std::string::npos || path.ends_with("/JK/Resource") ? jkFree : motsFree;
        };
        TMainForm form(services);
        QVERIFY(form.HasEnoughDiskSpace());
        motsFree -= 1;
        QVERIFY(!form.HasEnoughDiskSpace());
        motsFree += 1;
        jkFree -= 1;
        QVERIFY(!form.HasEnoughDiskSpace());
    }

    // With no box checked the working folder's volume is measured, so an
    // unknown free space is still reported first.
    void noGameSelected_data()
    {
        QTest::addColumn<bool>("gamesFound");
        QTest::addColumn<qint64>("free");
        QTest::addColumn<QString>("message");
        QTest::newRow("none found, space unknown") << false << qint64(-1) << kNoSpace;
        QTest::newRow("none found") << false << qint64(0) << kNoGames;
        QTest::newRow("both unchecked, space unknown") << true << qint64(-1) << kNoSpace;
        QTest::newRow("both unchecked") << true << qint64(0) << kNoGames;
    }

    void noGameSelected()
    {
        QFETCH(bool, gamesFound);
        QFETCH(qint64, free);
        QFETCH(QString, message);
        GameFolder folder;
        folder.WriteJK();
        folder.WriteMots();
        folder.FreeSpace = free;
        TMainForm form(folder.Services(gamesFound, gamesFound));
        form.JKCheckBox->setChecked(false);
        form.MOTSCheckBox->setChecked(false);
        form.FCancelRequested = true;

        BoxAnswerer answers({Answer::Ok});
        form.GOButton->click();
        QCOMPARE(answers.Texts(), QStringList{message});
        QCOMPARE(answers.Seen().front().icon, QMessageBox::Warning);
        QCOMPARE(answers.Seen().front().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(folder.SpaceAsked,
                 std::vector<std::string>{QDir::toNativeSeparators(QDir::currentPath()).toStdString()});
        QVERIFY(form.FCancelRequested);  // refused before anything is reset
    }

    void tooLittleSpaceTouchesNothing()
    {
        GameFolder folder;
        const auto jk = folder.WriteJK();
        folder.FreeSpace = 76'035'282;
        TMainForm form(folder.Services(true, false));
        BoxAnswerer answers({Answer::Ok});
        form.GOButton->click();
        QCOMPARE(answers.Texts(), QStringList{kNoSpace});
        QCOMPARE(ReadBytes(folder.JKPath()), jk);
        QCOMPARE(Caption(form), QStringLiteral("Press GO to start conversion"));
    }

    // A radius that is no number, or that is zero as a 32-bit float, is
    // refused before any file is touched, and the focus goes to the box.
    void radiusRefused_data()
    {
        QTest::addColumn<QString>("radius");
        QTest::addColumn<QString>("message");
        const QString notANumber = QString::fromLatin1(texmend::kRadiusNotANumber);
        const QString zero = QString::fromLatin1(texmend::kRadiusZero);
        QTest::newRow("abc") << QStringLiteral("abc") << notANumber;
        QTest::newRow("empty") << QString() << notANumber;
        QTest::newRow("beyond float") << QStringLiteral("1e39") << notANumber;
        QTest::newRow("nan") << QStringLiteral("nan") << notANumber;
        QTest::newRow("inf") << QStringLiteral("inf") << notANumber;
        QTest::newRow("0") << QStringLiteral("0") << zero;
        QTest::newRow("0.0") << QStringLiteral("0.0") << zero;
        QTest::newRow("1e-50") << QStringLiteral("1e-50") << zero;
    }

    void radiusRefused()
    {
        QFETCH(QString, radius);
        QFETCH(QString, message);
        GameFolder folder;
        const auto jk = folder.WriteJK();
        const auto mots = folder.WriteMots();
        TMainForm form(folder.Services(true, true));
        form.show();
        form.BlurBox->setText(radius);
        form.GOButton->setFocus();

        BoxAnswerer answers({Answer::Ok});
        form.GOButton->click();
        // Refused for each game in turn: a refusal is not a Cancel.
        QCOMPARE(answers.Texts(), (QStringList{message, message}));
        QCOMPARE(answers.Seen().front().icon, QMessageBox::Critical);
        QCOMPARE(form.focusWidget(), static_cast<QWidget*>(form.BlurBox));
        QVERIFY(!form.FBusy);
        QCOMPARE(ReadBytes(folder.JKPath()), jk);
        QCOMPARE(ReadBytes(folder.MotsPath()), mots);
        QVERIFY(!Exists(folder.JKPath() + ".tmp"));
        QVERIFY(!Exists(folder.JKPath() + ".bak"));
    }

    // The user's locale decides the decimal separator.
    void radiusInTheUsersLocale()
    {
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        GameFolder folder;
        folder.WriteJK(2);
        TMainForm form(folder.Services(true, false));
        form.BackupCheckBox->setChecked(false);

        form.BlurBox->setText(QStringLiteral("1.5"));
        {
            BoxAnswerer refused({Answer::Ok});
            form.GOButton->click();
            QCOMPARE(refused.Texts(), QStringList{QString::fromLatin1(texmend::kRadiusNotANumber)});
        }

        form.BlurBox->setText(QStringLiteral("1,5"));
        BoxAnswerer accepted;
        form.GOButton->click();
        QLocale::setDefault(previous);
        QVERIFY(accepted.Seen().empty());
        QCOMPARE(Caption(form), QStringLiteral("Finished converting 2 MAT textures"));
    }
};

static RegisterTest<GoButtonTest> registration("GoButtonTest");

#include "GoButtonTest.moc"
