// The three options: loaded when the window is created, saved when it closes.
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

#include "AppTestSupport.h"
#include "Settings.h"
#include "Texmend_MainForm.h"

using namespace texmend::app;
using namespace texmend::apptest;

namespace {

void Store(const QString& name, const QVariant& value)
{
    const auto settings = OpenUserSettings();
    settings->setValue(name, value);
    settings->sync();
}

QByteArray StoredText()
{
    QFile file(OpenUserSettings()->fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    void nothingStoredKeepsTheWindowsStates()
    {
        GameFolder folder;
        TMainForm form(folder.Services(false, false));
        QCOMPARE(form.BlurBox->text(), QStringLiteral("1"));
        QVERIFY(form.BackupCheckBox->isChecked());
        QVERIFY(form.SkipCheckBox->isChecked());
    }

    // What the window holds when it closes is what the next one starts with;
    // the radius is kept as typed, number or not.
    void savedOnCloseAndLoadedOnCreate_data()
    {
        QTest::addColumn<QString>("radius");
        QTest::addColumn<bool>("backup");
        QTest::addColumn<bool>("skip");
        QTest::newRow("decimal comma") << QStringLiteral("2,5") << false << true;
        QTest::newRow("not a number") << QStringLiteral("abc") << true << false;
        QTest::newRow("empty") << QString() << false << false;
        QTest::newRow("at sign, blanks, equals") << QStringLiteral(" @x = 1; ") << true << true;
    }

    void savedOnCloseAndLoadedOnCreate()
    {
        QFETCH(QString, radius);
        QFETCH(bool, backup);
        QFETCH(bool, skip);
        GameFolder folder;
        {
            TMainForm form(folder.Services(false, false));
            form.BlurBox->setText(radius);
            form.BackupCheckBox->setChecked(backup);
            form.SkipCheckBox->setChecked(skip);
            form.show();
            QVERIFY(form.close());
        }
        const auto settings = OpenUserSettings();
        QCOMPARE(settings->value(QStringLiteral("SaveBackup")).toInt(), backup ? 1 : 0);
        QCOMPARE(settings->value(QStringLiteral("UseSkipList")).toInt(), skip ? 1 : 0);

        BoxAnswerer answers;
        TMainForm again(folder.Services(false, false));
        QCOMPARE(again.BlurBox->text(), radius);
        QCOMPARE(again.BackupCheckBox->isChecked(), backup);
        QCOMPARE(again.SkipCheckBox->isChecked(), skip);
        QVERIFY(answers.Seen().empty());  // a radius that is no number waits for GO
    }

    void anyNonZeroNumberIsCheckedAndWrittenBackAsOne()
    {
        GameFolder folder;
        Store(QStringLiteral("SaveBackup"), 2);
        Store(QStringLiteral("UseSkipList"), -7);
        TMainForm form(folder.Services(false, false));
        QVERIFY(form.BackupCheckBox->isChecked());
        QVERIFY(form.SkipCheckBox->isChecked());
        form.show();
        QVERIFY(form.close());
        const QByteArray text = StoredText();
        QVERIFY2(text.contains("SaveBackup=1\n"), text.constData());
        QVERIFY2(text.contains("UseSkipList=1\n"), text.constData());
    }

    // A value of another type than the one written is passed over: the
    // control keeps its state and start-up goes on (games, skip list).
    void valueOfTheWrongTypeIsIgnored()
    {
        GameFolder folder;
        Store(QStringLiteral("GaussianBlurRadius"), QStringList{QStringLiteral("1"), QStringLiteral("5")});
        Store(QStringLiteral("SaveBackup"), QStringLiteral("no"));
        Store(QStringLiteral("UseSkipList"), 0);  // a good value beside them still counts
        texmend::apptest::WriteText(QStringLiteral("SkipList.txt"), "mat\\water.mat\n");
        BoxAnswerer answers;
        TMainForm form(folder.Services(true, false));
        QVERIFY(answers.Seen().empty());
        QCOMPARE(form.BlurBox->text(), QStringLiteral("1"));
        QVERIFY(form.BackupCheckBox->isChecked());
        QVERIFY(!form.SkipCheckBox->isChecked());
        QVERIFY(form.JKCheckBox->isEnabled() && form.JKCheckBox->isChecked());
        QCOMPARE(form.FSkipList.Lines, std::vector<std::string>{"mat\\water.mat"});

        // A number where text belongs (as a registry DWORD would be), bytes,
        // text that is not a whole number.
        Store(QStringLiteral("GaussianBlurRadius"), 3);
        Store(QStringLiteral("SaveBackup"), QByteArray("\x01", 1));
        Store(QStringLiteral("UseSkipList"), QStringLiteral("1.5"));
        TMainForm other(folder.Services(false, false));
        QCOMPARE(other.BlurBox->text(), QStringLiteral("1"));
        QVERIFY(other.BackupCheckBox->isChecked());
        QVERIFY(other.SkipCheckBox->isChecked());

        // A configuration file holds numbers as text: that text is a number.
        Store(QStringLiteral("SaveBackup"), QStringLiteral("0"));
        TMainForm text(folder.Services(false, false));
        QVERIFY(!text.BackupCheckBox->isChecked());
    }

    void keptUnderQuillfernTexmend()
    {
        const QString file = OpenUserSettings()->fileName();
        QVERIFY2(file.endsWith(QStringLiteral("/Quillfern/Texmend.conf")), qPrintable(file));
    }
};

static RegisterTest<SettingsTest> registration("SettingsTest");

#include "SettingsTest.moc"
