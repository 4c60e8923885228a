// The blur radius under a locale whose numbers have a decimal comma: Qt takes
// the player's locale from the environment for itself and for the C library
// (QApplication), and "1,5" is then 1.5 for GO and for the preview, as the
// Win32 window reads it too. Needs the de_DE and fr_FR locales, which
// scripts/install-deps generates; skipped where the system has neither.
#include <clocale>
#include <optional>
#include <string>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <QCheckBox>

#include "AppTestSupport.h"
#include "app/MainWindow.h"
#include "app/PreviewWindow.h"
#include "conversion/ContainerRun.h"
#include "conversion/LevelPalettes.h"
#include "forms/Texmend_PreviewForm.h"

using namespace texmend;
using namespace texmend::app;
using namespace texmend::apptest;

namespace {

// Sets the C library's locale and Qt's as QApplication does for a player with
// LANG=`name`, for as long as it lives; Held() is false where the system has
// no such locale.
class PlayersLocale {
public:
    PlayersLocale(const char* name, const QLocale& qt) : previousC_(std::setlocale(LC_ALL, nullptr))
    {
        held_ = std::setlocale(LC_ALL, name) != nullptr;
        if (held_)
            QLocale::setDefault(qt);
    }
    PlayersLocale(const PlayersLocale&) = delete;
    PlayersLocale& operator=(const PlayersLocale&) = delete;
    ~PlayersLocale()
    {
        std::setlocale(LC_ALL, previousC_.c_str());
        QLocale::setDefault(previousQt_);
    }
    bool Held() const { return held_; }

private:
    std::string previousC_;
    QLocale previousQt_;
    bool held_ = false;
};

struct PlayerLocaleCase {
    const char* name;
    QLocale qt;
};

const PlayerLocaleCase kCommaLocales[] = {
    {"de_DE.UTF-8", QLocale(QLocale::German, QLocale::Germany)},
    {"fr_FR.UTF-8", QLocale(QLocale::French, QLocale::France)},
};

// The container `bytes` converted at `radius` by the core, without a window.
std::vector<uint8_t> ConvertedAt(const std::vector<uint8_t>& bytes, float radius)
{
    struct AtRadius : RunHost {
        float radius = 1.0f;
        std::optional<float> Radius() override { return radius; }
        bool KeepBackup() override { return false; }
    } host;
    host.radius = radius;
    test::ScratchFolder folder;
    const std::string path = folder.File("Res2.gob");
    WriteBytes(path, bytes);
    PaletteSet palettes{};
    GamePalettes table(TGame::JediKnight, palettes);
    int32_t matCount = 0;
    ConvertContainer(path, TGame::JediKnight, host, RunContext{table, matCount, nullptr});
    return ReadBytes(path);
}

}  // namespace

class CommaLocaleTest : public QObject {
    Q_OBJECT

private slots:
    // "1,5" converts at 1.5 and "0,5" at 0.5 (not refused as zero, nor cut
    // to 1 at the comma); "1.5" is not a number there.
    void goReadsTheRadiusWithTheComma()
    {
        GameFolder source;
        const std::vector<uint8_t> original = source.WriteJK(2);
        const std::vector<uint8_t> atOne = ConvertedAt(original, 1.0f);
        int tried = 0;
        for (const PlayerLocaleCase& c : kCommaLocales) {
            const PlayersLocale locale(c.name, c.qt);
            if (!locale.Held())
                continue;
            ++tried;
            for (const auto& [text, radius] : {std::pair{"1,5", 1.5f}, std::pair{"0,5", 0.5f}}) {
                GameFolder folder;
                folder.WriteJK(2);
                MainWindow form(folder.Services(true, false));
                form.BackupCheckBox->setChecked(false);
                form.BlurBox->setText(QString::fromLatin1(text));
                BoxAnswerer none;
                form.GOButton->click();
                QVERIFY2(none.Seen().empty(), text);
                QCOMPARE(Caption(form), QStringLiteral("Finished converting 2 MAT textures"));
                const std::vector<uint8_t> converted = ReadBytes(folder.JKPath());
                QVERIFY2(converted == ConvertedAt(original, radius), text);
                QVERIFY2(converted != atOne, text);
            }
            GameFolder folder;
            folder.WriteJK(2);
            MainWindow form(folder.Services(true, false));
            form.BlurBox->setText(QStringLiteral("1.5"));
            BoxAnswerer refused({Answer::Ok});
            form.GOButton->click();
            QCOMPARE(refused.Texts(), QStringList{QString::fromLatin1(kRadiusNotANumber)});
        }
        if (tried == 0)
            QSKIP("no de_DE or fr_FR locale here: scripts/install-deps generates them");
    }

    // The preview draws "1,5" as the run converts 1.5.
    void thePreviewReadsItTheSameWay()
    {
        GameFolder folder;
        folder.WriteJK();
        const PlayersLocale locale(kCommaLocales[0].name, kCommaLocales[0].qt);
        if (!locale.Held())
            QSKIP("no de_DE locale here: scripts/install-deps generates it");
        MainWindow main(folder.Services(true, false));
        main.show();
        main.BlurBox->setText(QStringLiteral("1,5"));
        WithPreview(main, [&](PreviewWindow& preview) {
            QCOMPARE(preview.RadiusEdit->text(), QStringLiteral("1,5"));
            // What the forms logic draws at 1.5 and at 1, read in the C locale.
            const QSize room = preview.PictureArea->viewport()->size();
            forms::TPreviewForm reference(folder.JKPath(), TGame::JediKnight);
            std::setlocale(LC_ALL, "C");
            const forms::PreviewSheet atOneAndAHalf = reference.Render("1.5", '.', room.width(), room.height());
            const forms::PreviewSheet atOne = reference.Render("1", '.', room.width(), room.height());
            std::setlocale(LC_ALL, kCommaLocales[0].name);
            QVERIFY(atOneAndAHalf.sheet && atOne.sheet);
            const QImage expected = Part(preview, *atOneAndAHalf.sheet);
            QVERIFY(expected != Part(preview, *atOne.sheet));
            QTRY_COMPARE_WITH_TIMEOUT(Shown(preview), expected, 5000);
        });
    }
};

static RegisterTest<CommaLocaleTest> registration("CommaLocaleTest");

#include "CommaLocaleTest.moc"
