// The three options in QSettings: what the store reads back (types it does
// not expect are passed over), where it keeps them, and the window saving on
// close and loading on create through it.
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

#include "AppTestSupport.h"
#include "app/MainWindow.h"
#include "app/Settings.h"

using namespace texmend;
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
    // What the window holds when it closes is what the next one starts with;
    // the radius is kept as typed, number or not, outside ASCII too.
    void savedOnCloseAndLoadedOnCreate()
    {
        GameFolder folder;
        const QString radius = QStringLiteral("2,5 \u00e9");
        {
            MainWindow form(folder.Services(false, false));
            form.BlurBox->setText(radius);
            form.BackupCheckBox->setChecked(false);
            form.SkipCheckBox->setChecked(true);
            // As the preview window left them.
            form.Logic().previewZoom = forms::PreviewZoom::X4;
            form.Logic().previewWidth = 810;
            form.Logic().previewHeight = 610;
            form.show();
            QVERIFY(form.close());
        }
        const auto settings = OpenUserSettings();
        QCOMPARE(settings->value(QStringLiteral("SaveBackup")).toInt(), 0);
        QCOMPARE(settings->value(QStringLiteral("UseSkipList")).toInt(), 1);
        QCOMPARE(settings->value(QStringLiteral("PreviewZoom")).toInt(), 4);

        BoxAnswerer answers;
        MainWindow again(folder.Services(false, false));
        QCOMPARE(again.BlurBox->text(), radius);
        QVERIFY(!again.BackupCheckBox->isChecked());
        QVERIFY(again.SkipCheckBox->isChecked());
        QCOMPARE(again.Logic().previewZoom, forms::PreviewZoom::X4);
        QCOMPARE(again.Logic().previewWidth, 810);
        QCOMPARE(again.Logic().previewHeight, 610);
        QVERIFY(answers.Seen().empty());
    }

    // The container the player pointed a box at, outside ASCII too, is kept
    // under its own name and used at the next start; a game not pointed at
    // leaves no value.
    void pickedGameKeptAcrossARestart()
    {
        GameFolder folder;
        const std::vector<uint8_t> bytes = folder.WriteJK();
        const std::string chosen = folder.Path() + "/Jeux \xC3\xA9/Resource/Res2.gob";
        WriteBytes(chosen, bytes);
        {
            MainWindow form(folder.Services(false, false));
            QVERIFY(!form.JKCheckBox->isEnabled());
            QVERIFY(form.Logic().PointGameAt(TGame::JediKnight, folder.Path() + "/Jeux \xC3\xA9"));
            QVERIFY(form.JKCheckBox->isEnabled() && form.JKCheckBox->isChecked());
            QCOMPARE(form.JKCheckBox->toolTip().toStdString(), chosen);
            form.show();
            QVERIFY(form.close());
        }
        const auto settings = OpenUserSettings();
        QCOMPARE(settings->value(QStringLiteral("JediKnightPath")).toString().toStdString(), chosen);
        QVERIFY(!settings->contains(QStringLiteral("MysteriesOfTheSithPath")));

        BoxAnswerer answers;
        MainWindow again(folder.Services(false, false));
        QCOMPARE(again.Logic().FJKPath, chosen);
        QVERIFY(again.JKCheckBox->isEnabled() && again.JKCheckBox->isChecked());
        QVERIFY(answers.Seen().empty());
    }

    void anyNonZeroNumberIsCheckedAndWrittenBackAsOne()
    {
        GameFolder folder;
        Store(QStringLiteral("SaveBackup"), 2);
        Store(QStringLiteral("UseSkipList"), -7);
        MainWindow form(folder.Services(false, false));
        QVERIFY(form.BackupCheckBox->isChecked());
        QVERIFY(form.SkipCheckBox->isChecked());
        form.show();
        QVERIFY(form.close());
        const QByteArray text = StoredText();
        QVERIFY2(text.contains("SaveBackup=1\n"), text.constData());
        QVERIFY2(text.contains("UseSkipList=1\n"), text.constData());
    }

    // ConvertPackTextures is the player's to set: read, kept, never written.
    void convertPackTexturesIsReadAndLeftAsItIs()
    {
        GameFolder folder;
        QtSettingsStore store;
        QCOMPARE(store.Load().convertPackTextures, std::optional<bool>());
        Store(QStringLiteral("ConvertPackTextures"), 1);
        QCOMPARE(store.Load().convertPackTextures, std::optional<bool>(true));
        MainWindow form(folder.Services(false, false));
        form.show();
        QVERIFY(form.close());
        const QByteArray text = StoredText();
        QVERIFY2(text.contains("ConvertPackTextures=1\n"), text.constData());
        Store(QStringLiteral("ConvertPackTextures"), 0);
        QCOMPARE(store.Load().convertPackTextures, std::optional<bool>(false));
    }

    // The store writes the values a record holds and leaves the others as
    // stored; an empty chosen path removes its value.
    void saveWritesWhatTheRecordHolds()
    {
        QtSettingsStore store;
        Store(QStringLiteral("SaveBackup"), 1);
        Store(QStringLiteral("ConvertPackTextures"), 0);
        Store(QStringLiteral("PreviewZoom"), 8);
        Store(QStringLiteral("MysteriesOfTheSithPath"), QStringLiteral("/games/JKMRES.GOO"));
        forms::StoredOptions options;
        options.blurRadius = "3";
        options.useSkipList = false;
        options.motsPath = "";
        options.convertPackTextures = true;
        store.Save(options);
        const forms::StoredOptions read = store.Load();
        QCOMPARE(read.blurRadius, std::optional<std::string>("3"));
        QCOMPARE(read.useSkipList, std::optional<bool>(false));
        QCOMPARE(read.saveBackup, std::optional<bool>(true));
        QCOMPARE(read.previewZoom, std::optional<int>(8));
        QVERIFY(!read.motsPath);
        QCOMPARE(read.convertPackTextures, std::optional<bool>(false));
    }

    // A value of another type than the one written reads as nothing stored.
    void valueOfTheWrongTypeIsIgnored()
    {
        GameFolder folder;
        QtSettingsStore store;
        Store(QStringLiteral("GaussianBlurRadius"), QStringList{QStringLiteral("1"), QStringLiteral("5")});
        Store(QStringLiteral("SaveBackup"), QStringLiteral("no"));
        Store(QStringLiteral("UseSkipList"), 0);  // a good value beside them still counts
        forms::StoredOptions read = store.Load();
        QVERIFY(!read.blurRadius);
        QVERIFY(!read.saveBackup);
        QCOMPARE(read.useSkipList, std::optional<bool>(false));

        // A number where text belongs (as a registry DWORD would be), bytes,
        // text that is not a whole number.
        Store(QStringLiteral("GaussianBlurRadius"), 3);
        Store(QStringLiteral("SaveBackup"), QByteArray("\x01", 1));
        Store(QStringLiteral("UseSkipList"), QStringLiteral("1.5"));
        read = store.Load();
        QVERIFY(!read.blurRadius && !read.saveBackup && !read.useSkipList);

        // A configuration file holds numbers as text: that text is a number.
        Store(QStringLiteral("SaveBackup"), QStringLiteral("0"));
        QCOMPARE(store.Load().saveBackup, std::optional<bool>(false));
    }

    void keptUnderQuillfernTexmend()
    {
        const QString file = OpenUserSettings()->fileName();
        QVERIFY2(file.endsWith(QStringLiteral("/Quillfern/Texmend.conf")), qPrintable(file));
    }
};

static RegisterTest<SettingsTest> registration("SettingsTest");

#include "SettingsTest.moc"
