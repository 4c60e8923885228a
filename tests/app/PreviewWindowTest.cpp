// The preview window as Qt shows it: opened from the radius's label without
// touching the main window, drawing the radius typed, refusing a radius the
// run refuses with the run's message, and drawing the materials picked.
#include <functional>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "AppTestSupport.h"
#include "conversion/ContainerRun.h"
#include "app/FormSupport.h"
#include "forms/FormTables.h"
#include "forms/FormTexts.h"
#include "app/MainWindow.h"
#include "app/PreviewWindow.h"
#include "forms/Texmend_PreviewForm.h"

using namespace texmend;
using namespace texmend::app;
using namespace texmend::apptest;

namespace {

QImage ToImage(const RgbImage& sheet)
{
    return QImage(sheet.Pixels.data(), sheet.Width, sheet.Height, 3 * sheet.Width, QImage::Format_RGB888).copy();
}

// The sheet the forms logic makes of the container's default choice.
QImage ExpectedSheet(const std::string& container, const char* radius)
{
    forms::TPreviewForm preview(container, TGame::JediKnight);
    const forms::TPreviewPicture picture = preview.Render(radius, '.');
    return picture.Sheet ? ToImage(*picture.Sheet) : QImage();
}

QImage Shown(const TPreviewWindow& window)
{
    const QPixmap pixmap = window.Picture->pixmap();
    return pixmap.isNull() ? QImage() : pixmap.toImage().convertToFormat(QImage::Format_RGB888);
}

// Clicks the radius's label and runs `body` in the preview window it opens,
// then closes that window; returns once it is closed.
void WithPreview(TMainWindow& main, const std::function<void(TPreviewWindow&)>& body)
{
    bool ran = false;
    QTimer::singleShot(0, &main, [&] {
        auto* preview = qobject_cast<TPreviewWindow*>(QApplication::activeModalWidget());
        if (preview == nullptr)
            return;
        ran = true;
        body(*preview);
        preview->close();
    });
    QTest::mouseClick(main.Label1, Qt::LeftButton);
    QVERIFY2(ran, "the label opened no preview window");
}

}  // namespace

class PreviewWindowTest : public QObject {
    Q_OBJECT

private slots:
    // A blue link with the hand cursor and its hint, at its tabled place;
    // the window it opens starts at the radius typed, is modal, and closing
    // it leaves the main window as it was.
    void opensFromTheLabel()
    {
        GameFolder folder;
        folder.WriteJK();
        TMainWindow main(folder.Services(true, false));
        main.show();
        main.BlurBox->setText(QStringLiteral("2"));
        const forms::TControlSpec& spec = forms::Spec(forms::TMainControl::Label1);
        QCOMPARE(main.Label1->pos().x(), spec.Left);
        QCOMPARE(main.Label1->size().height(), spec.Height);
        QCOMPARE(main.Label1->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QCOMPARE(main.Label1->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(main.Label1->toolTip(), QStringLiteral("Preview the textures at this radius"));
        QCOMPARE(main.Label1->text(), QStringLiteral("Gaussian Blur Radius"));

        const QImage expected = ExpectedSheet(folder.JKPath(), "2");
        QVERIFY(!expected.isNull());
        WithPreview(main, [&](TPreviewWindow& preview) {
            QVERIFY(preview.isModal());
            QCOMPARE(preview.RadiusEdit->text(), QStringLiteral("2"));
            QTRY_COMPARE_WITH_TIMEOUT(Shown(preview), expected, 5000);
            QVERIFY(!preview.MessageLabel->isVisible());
            QCOMPARE(preview.MaterialList->selectedItems().size(), 6);
            preview.RadiusEdit->setText(QStringLiteral("5"));
        });
        QCOMPARE(main.BlurBox->text(), QStringLiteral("2"));
        QVERIFY(main.isEnabled());
        QVERIFY(main.isVisible());
    }

    // Typing a radius draws it shortly after; a radius the run refuses shows
    // the run's message instead, and a good one draws again.
    void showsTheRadiusTypedAndRefusesABadOne()
    {
        GameFolder folder;
        folder.WriteJK();
        TMainWindow main(folder.Services(true, false));
        main.show();
        const QImage atThree = ExpectedSheet(folder.JKPath(), "3");
        const QImage atHalf = ExpectedSheet(folder.JKPath(), "0.5");
        QVERIFY(atThree != atHalf);
        WithPreview(main, [&](TPreviewWindow& preview) {
            preview.RadiusEdit->selectAll();
            QTest::keyClicks(preview.RadiusEdit, QStringLiteral("3"));
            QTRY_COMPARE_WITH_TIMEOUT(Shown(preview), atThree, 2000);

            struct Case {
                const char* text;
                const char* message;
            };
            for (const Case c : {Case{"abc", kRadiusNotANumber}, Case{"0", kRadiusZero}, Case{"", kRadiusNotANumber}}) {
                preview.RadiusEdit->setText(QString::fromLatin1(c.text));
                QTRY_COMPARE_WITH_TIMEOUT(preview.MessageLabel->text(), QString::fromLatin1(c.message), 2000);
                QVERIFY(preview.MessageLabel->isVisible());
                QVERIFY(preview.Picture->pixmap().isNull());
            }
            preview.RadiusEdit->setText(QStringLiteral("0.5"));
            QTRY_COMPARE_WITH_TIMEOUT(Shown(preview), atHalf, 2000);
            QVERIFY(!preview.MessageLabel->isVisible());
        });
    }

    // Picking one material draws one row; picking none says to pick.
    void drawsTheMaterialsPicked()
    {
        GameFolder folder;
        folder.WriteJK();
        TMainWindow main(folder.Services(true, false));
        main.show();
        WithPreview(main, [&](TPreviewWindow& preview) {
            preview.MaterialList->clearSelection();
            QTRY_COMPARE_WITH_TIMEOUT(preview.MessageLabel->text(), QString::fromLatin1(forms::kPreviewNothingPicked),
                                      2000);
            preview.MaterialList->item(2)->setSelected(true);
            QTRY_VERIFY_WITH_TIMEOUT(!Shown(preview).isNull(), 2000);
            QCOMPARE(Shown(preview).height(), 8 * forms::kPreviewScale);
        });
    }

    // Every material picked and radii typed faster than they are drawn: the
    // window keeps answering, and the sheet that stays is the last radius's,
    // with every row.
    void theLastRadiusTypedIsTheOneShown()
    {
        GameFolder folder;
        folder.WriteJK(12);
        TMainWindow main(folder.Services(true, false));
        main.show();
        forms::TPreviewForm all(folder.JKPath(), TGame::JediKnight);
        std::vector<std::size_t> every(all.Materials().size());
        for (std::size_t i = 0; i < every.size(); ++i)
            every[i] = i;
        all.Pick(every);
        const forms::TPreviewPicture last = all.Render("7", '.');
        QVERIFY(last.Sheet.has_value());
        WithPreview(main, [&](TPreviewWindow& preview) {
            preview.MaterialList->selectAll();
            for (const char* radius : {"30", "3", "12", "7"}) {
                preview.RadiusEdit->setText(QString::fromLatin1(radius));
                QCoreApplication::processEvents();
            }
            QTRY_VERIFY_WITH_TIMEOUT(!preview.Drawing(), 10000);
            QCOMPARE(Shown(preview), ToImage(*last.Sheet));
            QVERIFY(preview.LegendLabel->text().endsWith(QStringLiteral("radius 7.")));
        });
    }
};

static RegisterTest<PreviewWindowTest> registration("PreviewWindowTest");

#include "PreviewWindowTest.moc"
