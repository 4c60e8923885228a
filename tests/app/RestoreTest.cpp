// Restore: the question when a backup is there, the error when it is not,
// for each checked game in turn.
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include "AppTestSupport.h"
#include "Texmend_MainForm.h"

using namespace texmend::app;
using namespace texmend::apptest;

namespace {

// Container and backup contents differ in both bytes and length, so a comparison shows which one
// ended up at the container's path.
const std::vector<uint8_t> kNew = {'n', 'e', 'w'};
const std::vector<uint8_t> kOld = {'o', 'l', 'd', '!'};

}  // namespace

// Each test builds a folder of container and backup files, opens the main form on it, clicks
// Restore, and answers the boxes that appear in order before checking the files and the boxes'
// texts.
class RestoreTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs an answer to the restore question with whether the backup should end up in
    // place; Enter takes the default button (Yes), while Esc and the title bar take the escape
    // button (No).
    void question_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("restored");
        QTest::newRow("Yes") << int(Answer::Yes) << true;
        QTest::newRow("Enter") << int(Answer::Enter) << true;
        QTest::newRow("No") << int(Answer::No) << false;
        QTest::newRow("Esc") << int(Answer::Esc) << false;
        QTest::newRow("title bar") << int(Answer::TitleBarClose) << false;
    }

    void question()
    {
        QFETCH(int, answer);
        QFETCH(bool, restored);
        GameFolder folder;
        WriteBytes(folder.JKPath(), kNew);
        WriteBytes(folder.JKPath() + ".bak", kOld);
        folder.FreeSpace = -1;  // Restore does not look at the free space
        TMainForm form(folder.Services(true, false));
        form.show();

        // The answerer replies to the boxes in the order given and records every box it saw, so
        // the box checks below look at the question itself.
        BoxAnswerer answers({Answer(answer)});
        form.RestoreButton->click();
        // Exactly one box shows: after either answer no further message follows.
        QCOMPARE(answers.Seen().size(), size_t(1));
        const SeenBox& box = answers.Seen().front();
        QCOMPARE(box.text, QStringLiteral("Restore Jedi Knight backup file?"));
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.defaultButton, QMessageBox::Yes);
        QCOMPARE(box.escapeButton, QMessageBox::No);

        // A restore puts the backup's bytes at the container's path and leaves no backup behind; a
        // refusal leaves both files as they were.
        QCOMPARE(ReadBytes(folder.JKPath()), restored ? kOld : kNew);
        QCOMPARE(Exists(folder.JKPath() + ".bak"), !restored);
    }

    // With only Mysteries of the Sith checked and no backup file, Restore shows a single error and
    // leaves the container unchanged.
    void noBackup()
    {
        GameFolder folder;
        WriteBytes(folder.MotsPath(), kNew);
        TMainForm form(folder.Services(false, true));
        BoxAnswerer answers({Answer::Ok});
        form.RestoreButton->click();
        QCOMPARE(answers.Texts(), QStringList{QStringLiteral("Cannot find Mysteries of the Sith backup file.")});
        QCOMPARE(answers.Seen().front().icon, QMessageBox::Critical);
        QCOMPARE(answers.Seen().front().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(ReadBytes(folder.MotsPath()), kNew);
    }

    // Jedi Knight first, then Mysteries of the Sith; a second Restore finds
    // no backup left.
    void bothGamesInTurn()
    {
        GameFolder folder;
        WriteBytes(folder.JKPath(), kNew);
        WriteBytes(folder.JKPath() + ".bak", kOld);
        WriteBytes(folder.MotsPath(), kNew);
        TMainForm form(folder.Services(true, true));

        {
            // The scope ends this answerer before the second is made, so each click's boxes are
            // counted apart.
            BoxAnswerer first({Answer::Yes, Answer::Ok});
            form.RestoreButton->click();
            QCOMPARE(first.Texts(), (QStringList{QStringLiteral("Restore Jedi Knight backup file?"),
                                                 QStringLiteral("Cannot find Mysteries of the Sith backup file.")}));
            QCOMPARE(ReadBytes(folder.JKPath()), kOld);
        }

        // The first click used up the Jedi Knight backup, so both games now report a missing
        // backup.
        BoxAnswerer second({Answer::Ok, Answer::Ok});
        form.RestoreButton->click();
        QCOMPARE(second.Texts(), (QStringList{QStringLiteral("Cannot find Jedi Knight backup file."),
                                              QStringLiteral("Cannot find Mysteries of the Sith backup file.")}));
    }

    // A backup with no container beside it is still offered and restored: Yes puts its bytes at
    // the container's path.
    void containerMissing()
    {
        GameFolder folder;
        WriteBytes(folder.JKPath() + ".bak", kOld);
        TMainForm form(folder.Services(true, false));
        BoxAnswerer answers({Answer::Yes});
        form.RestoreButton->click();
        QCOMPARE(answers.Seen().size(), size_t(1));
        QCOMPARE(ReadBytes(folder.JKPath()), kOld);
        QVERIFY(!Exists(folder.JKPath() + ".bak"));
    }

    void noGameSelected()
    {
        GameFolder folder;
        WriteBytes(folder.JKPath(), kNew);
        WriteBytes(folder.JKPath() + ".bak", kOld);
        TMainForm form(folder.Services(true, false));
        // Unchecking the only checked game leaves none selected, so Restore warns and touches no
        // file.
        form.JKCheckBox->setChecked(false);
        BoxAnswerer answers({Answer::Ok});
        form.RestoreButton->click();
        QCOMPARE(answers.Texts(), QStringList{QStringLiteral("No games selected. Click boxes if games are installed.")});
        QCOMPARE(answers.Seen().front().icon, QMessageBox::Warning);
        QCOMPARE(ReadBytes(folder.JKPath()), kNew);
    }
};

static RegisterTest<RestoreTest> registration("RestoreTest");

#include "RestoreTest.moc"
