// Real runs in the Qt window on containers made in the test: the progress
// bar and caption as Qt shows them, a click on Cancel handled while the run
// processes events, the message boxes answered for real, and closing the
// window during a run.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "AppTestSupport.h"
#include "ContainerBuilder.h"
#include "app/Settings.h"
#include "app/MainWindow.h"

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
    explicit ProgressRecorder(const MainWindow& form)
        : during_([this, &form] {
              const Step step{Caption(form), form.ProgressBar->value(), form.ProgressBar->maximum(),
                              form.Logic().FBusy};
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
        MainWindow form(folder.Services(true, true));
        form.show();

        BoxAnswerer answers;
        ProgressRecorder progress(form);
        form.GOButton->click();

        QVERIFY(answers.Seen().empty());
        QCOMPARE(Caption(form), QStringLiteral("Finished converting 10 MAT textures"));
        QCOMPARE(form.Logic().FMatCount, 10);
        QVERIFY(form.ProgressLabel->width() >= form.ProgressLabel->sizeHint().width());
        QCOMPARE(form.ProgressBar->value(), 0);
        QCOMPARE(form.ProgressBar->maximum(), motsCount);
        QVERIFY(!form.Logic().FBusy);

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

    // Cancel during the Jedi Knight run: its container as it was, no
    // temporary file, no Mysteries of the Sith run. The next GO starts over.
    void cancel()
    {
        GameFolder folder;
        const auto jk = folder.WriteJK();
        const auto mots = folder.WriteMots();
        MainWindow form(folder.Services(true, true));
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
        QVERIFY(!form.Logic().FBusy);
        QVERIFY(form.Logic().FCancelRequested);
        QCOMPARE(ReadBytes(folder.JKPath()), jk);
        QCOMPARE(ReadBytes(folder.MotsPath()), mots);
        QVERIFY(!Exists(folder.JKPath() + ".tmp"));
        QVERIFY(!Exists(folder.JKPath() + ".bak"));
        QVERIFY(!progress.Saw(ProgressText("Mysteries of the Sith", 1, EntryCount(folder.MotsPath()))));

        form.GOButton->click();
        QVERIFY(!form.Logic().FCancelRequested);
        QCOMPARE(Caption(form), QStringLiteral("Finished converting 10 MAT textures"));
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
        MainWindow form(folder.Services(true, false));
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
        QVERIFY(!form.Logic().FBusy);
    }

    // GO over a converted container changed since: the window's question
    // names the change and what Yes does; No changes nothing, Yes keeps the
    // changed container beside the new one.
    void changedContainerQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("rebuilt");
        QTest::newRow("Yes") << int(Answer::Yes) << true;
        QTest::newRow("No") << int(Answer::No) << false;
        QTest::newRow("title bar") << int(Answer::TitleBarClose) << false;
    }

    void changedContainerQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, rebuilt);
        GameFolder folder;
        const auto original = folder.WriteJK();
        const auto converted = texmend::formstest::ConvertedGameContainer(texmend::TGame::JediKnight, 6);
        texmend::samplegen::ContainerBuilder changed = texmend::samplegen::ContainerBuilder::FromContainer(converted);
        changed.Add("misc\\mod.txt", {'m', 'o', 'd'});
        const auto changedBytes = changed.Build();
        WriteBytes(folder.JKPath(), changedBytes);
        WriteBytes(folder.JKPath() + ".bak", original);
        MainWindow form(folder.Services(true, false));
        form.show();

        BoxAnswerer answers({Answer(answer)});
        form.GOButton->click();
        QCOMPARE(answers.Seen().size(), size_t(1));
        const SeenBox& box = answers.Seen().front();
        QCOMPARE(box.text, QStringLiteral("Res2.gob was changed since it was converted from Res2.gob.bak: "
                                          "misc\\mod.txt added.\n\nConvert Res2.gob.bak again? Yes converts the "
                                          "backup again and keeps the changed container as Res2.gob.replaced; No "
                                          "leaves both files as they are."));
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(ReadBytes(folder.JKPath() + ".bak"), original);
        QCOMPARE(ReadBytes(folder.JKPath()), rebuilt ? converted : changedBytes);
        QCOMPARE(Exists(folder.JKPath() + ".replaced"), rebuilt);
        if (rebuilt)
            QCOMPARE(ReadBytes(folder.JKPath() + ".replaced"), changedBytes);
        QVERIFY(!form.Logic().FBusy);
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
        MainWindow form(folder.Services(true, true));
        BoxAnswerer answers({Answer::Ok});
        form.GOButton->click();

        QCOMPARE(answers.Seen().size(), size_t(1));
        const SeenBox& box = answers.Seen().front();
        QCOMPARE(box.title, QStringLiteral("Error"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY2(box.text.contains(QString::fromStdString(folder.JKPath())), qPrintable(box.text));
        QVERIFY(!form.Logic().FBusy);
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
        MainWindow form(folder.Services(true, true));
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
        QVERIFY(!form.Logic().FBusy);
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
