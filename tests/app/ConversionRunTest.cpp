// Runs started by GO on containers made in the test: progress, the finished
// and cancelled captions, Cancel, the options read when the run asks, the
// backup question, errors, and closing the window during a run.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "AppTestSupport.h"
#include "LEC_GOB.h"
#include "Settings.h"
#include "Texmend_HelpForm.h"
#include "Texmend_MainForm.h"

using namespace texmend::app;
using namespace texmend::apptest;

namespace {

struct Step {
    QString caption;
    int value = 0;
    int maximum = 0;
    bool busy = false;
};

// What the window shows each time a run lets it process events, one record
// per change of caption.
class ProgressRecorder {
public:
    explicit ProgressRecorder(const TMainForm& form)
        : during_([this, &form] {
              const Step step{Caption(form), form.ProgressBar->value(), form.ProgressBar->maximum(), form.FBusy};
              if (steps.empty() || steps.back().caption != step.caption)
                  steps.push_back(step);
              return false;
          })
    {
    }

    bool Saw(const QString& caption) const
    {
        return std::any_of(steps.begin(), steps.end(), [&](const Step& s) { return s.caption == caption; });
    }

    std::vector<Step> steps;

private:
    DuringRun during_;
};

int32_t EntryCount(const std::string& path)
{
    texmend::TGOB directory;
    directory.LoadDirectory(path);
    return directory.Count();
}

QString ProgressText(const char* game, int index, int count)
{
    return QStringLiteral("%1 - processing file %2 of %3").arg(QString::fromLatin1(game)).arg(index).arg(count);
}

}  // namespace

class ConversionRunTest : public QObject {
    Q_OBJECT

private slots:
    // Both games: the bar counts each container's entries, the caption names
    // the game and the entry, and the end shows the materials of both.
    void fullRun()
    {
        GameFolder folder;
        const auto jk = folder.WriteJK(6);
        const auto mots = folder.WriteMots(4);
        const int jkCount = EntryCount(folder.JKPath());
        const int motsCount = EntryCount(folder.MotsPath());
        TMainForm form(folder.Services(true, true));
        form.show();

        BoxAnswerer answers;
        ProgressRecorder progress(form);
        form.GOButton->click();

        QVERIFY(answers.Seen().empty());
        QCOMPARE(Caption(form), QStringLiteral("Finished converting 10 MAT textures"));
        QCOMPARE(form.FMatCount, 10);
        QVERIFY(form.ProgressLabel->width() >= form.ProgressLabel->sizeHint().width());
        QCOMPARE(form.ProgressBar->value(), 0);
        QCOMPARE(form.ProgressBar->maximum(), motsCount);
        QVERIFY(!form.FBusy);

        std::vector<Step> expected;
        for (int i = 1; i <= jkCount; ++i)
            expected.push_back({ProgressText("Jedi Knight", i, jkCount), i, jkCount, true});
        for (int i = 1; i <= motsCount; ++i)
            expected.push_back({ProgressText("Mysteries of the Sith", i, motsCount), i, motsCount, true});
        QCOMPARE(progress.steps.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(progress.steps[i].caption, expected[i].caption);
            QCOMPARE(progress.steps[i].value, expected[i].value);
            QCOMPARE(progress.steps[i].maximum, expected[i].maximum);
            QVERIFY(progress.steps[i].busy);
        }

        // The old containers are the backups; the new ones took their names.
        QCOMPARE(ReadBytes(folder.JKPath() + ".bak"), jk);
        QCOMPARE(ReadBytes(folder.MotsPath() + ".bak"), mots);
        QVERIFY(ReadBytes(folder.JKPath()) != jk);
        QVERIFY(ReadBytes(folder.MotsPath()) != mots);
        QCOMPARE(EntryCount(folder.JKPath()), jkCount);
        QVERIFY(!Exists(folder.JKPath() + ".tmp"));
        QVERIFY(!Exists(folder.MotsPath() + ".tmp"));
    }

    // Backup is read when the new container is complete: the box's state at
    // the end decides.
    void backupReadAtTheEnd_data()
    {
        QTest::addColumn<bool>("atStart");
        QTest::addColumn<bool>("atEnd");
        QTest::newRow("checked, then unchecked") << true << false;
        QTest::newRow("unchecked, then checked") << false << true;
    }

    void backupReadAtTheEnd()
    {
        QFETCH(bool, atStart);
        QFETCH(bool, atEnd);
        GameFolder folder;
        const auto jk = folder.WriteJK();
        TMainForm form(folder.Services(true, false));
        form.BackupCheckBox->setChecked(atStart);
        DuringRun change([&] {
            if (form.ProgressBar->value() < 2)
                return false;
            form.BackupCheckBox->setChecked(atEnd);
            return true;
        });
        form.GOButton->click();
        QCOMPARE(Caption(form), QStringLiteral("Finished converting 6 MAT textures"));
        QCOMPARE(Exists(folder.JKPath() + ".bak"), atEnd);
        if (atEnd)
            QCOMPARE(ReadBytes(folder.JKPath() + ".bak"), jk);
        QVERIFY(ReadBytes(folder.JKPath()) != jk);
    }

    // A material on the skip list passes through as it was while Skip List
    // is checked; the box is looked at for each material.
    void skipList_data()
    {
        QTest::addColumn<bool>("useSkipList");
        QTest::newRow("checked") << true;
        QTest::newRow("unchecked") << false;
    }

    void skipList()
    {
        QFETCH(bool, useSkipList);
        GameFolder folder;
        const std::vector<std::string> names = MaterialNames(6);
        QString skipped = QString::fromStdString(names[3]).toUpper();
        texmend::apptest::WriteText(QStringLiteral("SkipList.txt"), skipped.toLatin1() + "\r\n");
        folder.WriteJK(6);
        const auto before3 = EntryBytes(folder.JKPath(), names[3]);
        const auto before4 = EntryBytes(folder.JKPath(), names[4]);
        TMainForm form(folder.Services(true, false));
        form.SkipCheckBox->setChecked(useSkipList);
        form.GOButton->click();
        QCOMPARE(Caption(form), QStringLiteral("Finished converting 6 MAT textures"));
        QCOMPARE(EntryBytes(folder.JKPath(), names[3]) == before3, useSkipList);
        QVERIFY(EntryBytes(folder.JKPath(), names[4]) != before4);
    }

    // Cancel during the Jedi Knight run: its container as it was, no
    // temporary file, no Mysteries of the Sith run. The next GO starts over.
    void cancel()
    {
        GameFolder folder;
        const auto jk = folder.WriteJK();
        const auto mots = folder.WriteMots();
        TMainForm form(folder.Services(true, true));
        form.show();
        ProgressRecorder progress(form);
        DuringRun cancel([&] {
            if (form.ProgressBar->value() < 3)
                return false;
            QTest::mouseClick(form.CancelButton, Qt::LeftButton);
            return true;
        });
        form.GOButton->click();

        QCOMPARE(Caption(form), QStringLiteral("Conversion canceled"));
        QCOMPARE(form.ProgressBar->value(), 0);
        QVERIFY(!form.FBusy);
        QVERIFY(form.FCancelRequested);
        QCOMPARE(ReadBytes(folder.JKPath()), jk);
        QCOMPARE(ReadBytes(folder.MotsPath()), mots);
        QVERIFY(!Exists(folder.JKPath() + ".tmp"));
        QVERIFY(!Exists(folder.JKPath() + ".bak"));
        QVERIFY(!progress.Saw(ProgressText("Mysteries of the Sith", 1, EntryCount(folder.MotsPath()))));

        form.GOButton->click();
        QVERIFY(!form.FCancelRequested);
        QCOMPARE(Caption(form), QStringLiteral("Finished converting 10 MAT textures"));
    }

    // While a run is in progress GO and Restore do nothing (no second run,
    // no box); Help opens its window and the run waits until it closes.
    void goAndRestoreIgnoredWhileBusy()
    {
        GameFolder folder;
        folder.WriteJK();
        TMainForm form(folder.Services(true, false));
        THelpForm help;
        form.SetHelpForm(&help);
        form.show();
        bool wasBusy = false;
        int stepWhileHelpOpen = -1;
        DuringRun press([&] {
            if (form.ProgressBar->value() < 2)
                return false;
            wasBusy = form.FBusy;
            // Unguarded, these would say there is no space and no backup.
            folder.FreeSpace = -1;
            form.GOButton->click();
            QTest::keyClick(form.BlurBox, Qt::Key_Return);
            form.RestoreButton->click();

            const int before = form.ProgressBar->value();
            QTimer::singleShot(50, &help, [&] {
                stepWhileHelpOpen = form.ProgressBar->value() - before;
                help.CloseButton->click();
            });
            form.HelpButton->click();
            return true;
        });
        BoxAnswerer answers;
        form.GOButton->click();
        QVERIFY(wasBusy);
        QVERIFY(answers.Seen().empty());
        QCOMPARE(stepWhileHelpOpen, 0);
        QCOMPARE(Caption(form), QStringLiteral("Finished converting 6 MAT textures"));
    }

    // The game boxes and the radius are read again for the second game.
    void secondGameReadsTheBoxesAgain_data()
    {
        QTest::addColumn<bool>("uncheckMots");
        QTest::addColumn<QString>("radius");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("motsConverted");
        QTest::newRow("MotS unchecked") << true << QStringLiteral("1") << QStringList() << false;
        QTest::newRow("radius no longer a number")
            << false << QStringLiteral("x") << QStringList{QString::fromLatin1(texmend::kRadiusNotANumber)}
            << false;
        QTest::newRow("radius changed") << false << QStringLiteral("3") << QStringList() << true;
    }

    void secondGameReadsTheBoxesAgain()
    {
        QFETCH(bool, uncheckMots);
        QFETCH(QString, radius);
        QFETCH(QStringList, boxes);
        QFETCH(bool, motsConverted);
        GameFolder folder;
        const auto jk = folder.WriteJK();
        const auto mots = folder.WriteMots();
        TMainForm form(folder.Services(true, true));
        DuringRun change([&] {
            if (form.ProgressBar->value() < 2)
                return false;
            form.MOTSCheckBox->setChecked(!uncheckMots);
            form.BlurBox->setText(radius);
            return true;
        });
        BoxAnswerer answers({Answer::Ok});
        form.GOButton->click();
        QCOMPARE(answers.Texts(), boxes);
        QVERIFY(ReadBytes(folder.JKPath()) != jk);
        QCOMPARE(ReadBytes(folder.MotsPath()) != mots, motsConverted);
        QCOMPARE(Caption(form),
                 QStringLiteral("Finished converting %1 MAT textures").arg(motsConverted ? 10 : 6));
    }

    // The question before an existing backup is replaced: Yes (or Enter)
    // goes on; No, Esc and the title bar's close button change nothing.
    void backupQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("overwritten");
        QTest::newRow("Yes") << int(Answer::Yes) << true;
        QTest::newRow("Enter") << int(Answer::Enter) << true;
        QTest::newRow("No") << int(Answer::No) << false;
        QTest::newRow("Esc") << int(Answer::Esc) << false;
        QTest::newRow("title bar") << int(Answer::TitleBarClose) << false;
    }

    void backupQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, overwritten);
        GameFolder folder;
        const auto jk = folder.WriteJK();
        const std::vector<uint8_t> oldBackup = {'o', 'l', 'd'};
        WriteBytes(folder.JKPath() + ".bak", oldBackup);
        TMainForm form(folder.Services(true, false));
        form.show();

        BoxAnswerer answers({Answer(answer)});
        form.GOButton->click();
        QCOMPARE(answers.Seen().size(), size_t(1));
        const SeenBox& box = answers.Seen().front();
        QCOMPARE(box.text, QStringLiteral("Jedi Knight backup file exists. Overwrite?"));
        QCOMPARE(box.title, QStringLiteral("Warning"));
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.defaultButton, QMessageBox::Yes);
        QCOMPARE(box.escapeButton, QMessageBox::No);
        QVERIFY(box.ownerVisible);

        if (overwritten) {
            QCOMPARE(ReadBytes(folder.JKPath() + ".bak"), jk);
            QVERIFY(ReadBytes(folder.JKPath()) != jk);
            QCOMPARE(Caption(form), QStringLiteral("Finished converting 6 MAT textures"));
        } else {
            QCOMPARE(ReadBytes(folder.JKPath() + ".bak"), oldBackup);
            QCOMPARE(ReadBytes(folder.JKPath()), jk);
            QCOMPARE(Caption(form), QStringLiteral("Press GO to start conversion"));
        }
        QVERIFY(!Exists(folder.JKPath() + ".tmp"));
        QVERIFY(!form.FBusy);
    }

    // A run that fails shows the error's text, ends the GO click (no second
    // game), leaves the files as they were and the window ready for GO.
    void errorEndsTheClick()
    {
        GameFolder folder;
        std::vector<uint8_t> broken = MakeGameContainer(texmend::TGame::JediKnight, 6);
        broken.resize(broken.size() - 40);  // the last entry's data runs past the end
        WriteBytes(folder.JKPath(), broken);
        const auto mots = folder.WriteMots();
        TMainForm form(folder.Services(true, true));
        BoxAnswerer answers({Answer::Ok});
        form.GOButton->click();

        QCOMPARE(answers.Seen().size(), size_t(1));
        const SeenBox& box = answers.Seen().front();
        QCOMPARE(box.title, QStringLiteral("Error"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY2(box.text.contains(QString::fromStdString(folder.JKPath())), qPrintable(box.text));
        QVERIFY(!form.FBusy);
        QCOMPARE(ReadBytes(folder.JKPath()), broken);
        QCOMPARE(ReadBytes(folder.MotsPath()), mots);
        QVERIFY(!Exists(folder.JKPath() + ".tmp"));
        QVERIFY(!Exists(folder.JKPath() + ".bak"));

        folder.WriteJK();
        form.GOButton->click();
        QCOMPARE(Caption(form), QStringLiteral("Finished converting 10 MAT textures"));
    }

    // Closing the window during a run stops the run as Cancel does, then
    // saves the settings and closes.
    void closingDuringARun()
    {
        GameFolder folder;
        const auto jk = folder.WriteJK();
        const auto mots = folder.WriteMots();
        TMainForm form(folder.Services(true, true));
        form.show();
        form.BlurBox->setText(QStringLiteral("2"));
        ProgressRecorder progress(form);
        bool closedAtOnce = true;
        DuringRun close([&] {
            if (form.ProgressBar->value() < 3)
                return false;
            closedAtOnce = form.close();
            return true;
        });
        form.GOButton->click();

        QVERIFY(!closedAtOnce);  // not while the run was still going
        QVERIFY(!form.isVisible());
        QVERIFY(!form.FBusy);
        QCOMPARE(Caption(form), QStringLiteral("Conversion canceled"));
        QCOMPARE(ReadBytes(folder.JKPath()), jk);
        QCOMPARE(ReadBytes(folder.MotsPath()), mots);
        QVERIFY(!Exists(folder.JKPath() + ".tmp"));
        QVERIFY(!Exists(folder.JKPath() + ".bak"));
        QVERIFY(!progress.Saw(ProgressText("Mysteries of the Sith", 1, EntryCount(folder.MotsPath()))));
        QCOMPARE(OpenUserSettings()->value(QStringLiteral("GaussianBlurRadius")).toString(), QStringLiteral("2"));
    }
};

static RegisterTest<ConversionRunTest> registration("ConversionRunTest");

#include "ConversionRunTest.moc"
