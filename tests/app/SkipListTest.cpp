// The skip list the window loads from the working folder at start, and the
// comparisons the runs make against it.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTest>

#include "AppTestSupport.h"
#include "Texmend_MainForm.h"

using namespace texmend::app;
using namespace texmend::apptest;

class SkipListTest : public QObject {
    Q_OBJECT

private slots:
    // Lines end at CR, LF or CR LF; a NUL ends the text; the last line break
    // adds no line; blanks, empty lines and duplicates stay.
    void linesAsWritten()
    {
        GameFolder folder;
        texmend::apptest::WriteText(QStringLiteral("SkipList.txt"),
                                    QByteArray("mat\\water.mat\r\n"      // CR LF
                                               " mat\\glass.mat \r"      // CR
                                               "\r\n"                     // an empty line
                                               "mat\\water.mat\n"        // LF, a duplicate
                                               "MAT\\Lava.MAT\n") +
                                        QByteArray("\0mat\\after.mat\n", 15));
        BoxAnswerer answers;
        TMainForm form(folder.Services(false, false));
        QVERIFY(answers.Seen().empty());
        const std::vector<std::string> expected = {"mat\\water.mat", " mat\\glass.mat ", "",
                                                   "mat\\water.mat", "MAT\\Lava.MAT"};
        QCOMPARE(form.FSkipList.Lines, expected);
    }

    void comparisons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("skipped");
        QTest::newRow("same") << QStringLiteral("mat\\water.mat") << true;
        QTest::newRow("other case") << QStringLiteral("mat\\LAVA.mat") << true;
        QTest::newRow("no folder") << QStringLiteral("water.mat") << false;
        QTest::newRow("trailing blank") << QStringLiteral("mat\\water.mat ") << false;
        QTest::newRow("blanks kept in the list") << QStringLiteral(" mat\\glass.mat ") << true;
        QTest::newRow("trimmed does not match") << QStringLiteral("mat\\glass.mat") << false;
        QTest::newRow("other entry") << QStringLiteral("mat\\door.mat") << false;
    }

    void comparisons()
    {
        QFETCH(QString, name);
        QFETCH(bool, skipped);
        GameFolder folder;
        texmend::apptest::WriteText(QStringLiteral("SkipList.txt"),
                                    "MAT\\Water.MAT\n mat\\glass.mat \nmat\\lava.mat\n");
        TMainForm form(folder.Services(false, false));
        QCOMPARE(form.FSkipList.InSkipList(name.toStdString()), skipped);
    }

    // A missing list (or a folder of its name) is told before the window
    // shows; start-up goes on with an empty list.
    void missingList_data()
    {
        QTest::addColumn<bool>("folderOfThatName");
        QTest::newRow("no file") << false;
        QTest::newRow("a folder") << true;
    }

    void missingList()
    {
        QFETCH(bool, folderOfThatName);
        GameFolder folder(false);
        if (folderOfThatName)
            QVERIFY(QDir().mkdir(QStringLiteral("SkipList.txt")));
        BoxAnswerer answers({Answer::Ok});
        TMainForm form(folder.Services(true, false));
        QCOMPARE(answers.Seen().size(), size_t(1));
        const SeenBox& box = answers.Seen().front();
        QCOMPARE(box.text, QString::fromLatin1(kSkipListMissing));
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(!box.ownerVisible);
        QVERIFY(form.FSkipList.Lines.empty());
        QVERIFY(form.JKCheckBox->isChecked());
    }

    // A list that is there but cannot be read is an error; the list stays empty.
    void unreadableList()
    {
#ifdef __linux__
        GameFolder folder(false);
        // Opens for reading but every read fails.
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), QStringLiteral("SkipList.txt")));
        BoxAnswerer answers({Answer::Ok});
        TMainForm form(folder.Services(true, false));
        QCOMPARE(answers.Seen().size(), size_t(1));
        QCOMPARE(answers.Seen().front().icon, QMessageBox::Critical);
        QVERIFY(form.FSkipList.Lines.empty());
        QVERIFY(form.JKCheckBox->isChecked());
#else
        QSKIP("needs a file that opens but cannot be read");
#endif
    }
};

static RegisterTest<SkipListTest> registration("SkipListTest");

#include "SkipListTest.moc"
