// The preview window as Qt shows it: opened from the radius's label without
// touching the main window, drawing the radius typed, refusing a radius the
// run refuses with the run's message, and drawing the materials picked.
#include <functional>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QTest>
#include <QWheelEvent>

#include <QCheckBox>
#include <QPushButton>

#include "AppTestSupport.h"
#include "conversion/ContainerRun.h"
#include "conversion/SkipList.h"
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
    return QImage(sheet.pixels.data(), sheet.width, sheet.height, 3 * sheet.width, QImage::Format_RGB888).copy();
}

// The sheet the forms logic makes of the container's default choice at the
// zoom and room of `window`.
QImage ExpectedSheet(const PreviewWindow& window, const std::string& container, const char* radius)
{
    forms::TPreviewForm preview(container, TGame::JediKnight);
    const QSize room = window.PictureArea->viewport()->size();
    const forms::PreviewSheet picture = preview.Render(radius, '.', room.width(), room.height());
    return picture.sheet ? ToImage(*picture.sheet) : QImage();
}

QImage Shown(const PreviewWindow& window)
{
    const QPixmap pixmap = window.Picture->pixmap();
    return pixmap.isNull() ? QImage() : pixmap.toImage().convertToFormat(QImage::Format_RGB888);
}

// Clicks the radius's label and runs `body` in the preview window it opens,
// then closes that window; returns once it is closed.
void WithPreview(MainWindow& main, const std::function<void(PreviewWindow&)>& body,
                 const std::function<void()>& open = {})
{
    bool ran = false;
    QTimer::singleShot(0, &main, [&] {
        auto* preview = qobject_cast<PreviewWindow*>(QApplication::activeModalWidget());
        if (preview == nullptr)
            return;
        ran = true;
        body(*preview);
        preview->close();
    });
    if (open)
        open();
    else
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
        MainWindow main(folder.Services(true, false));
        main.show();
        main.BlurBox->setText(QStringLiteral("2"));
        const forms::ControlSpec& spec = forms::Spec(forms::MainControl::Label1);
        QCOMPARE(main.Label1->pos().x(), spec.Left);
        QCOMPARE(main.Label1->size().height(), spec.Height);
        QCOMPARE(main.Label1->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QCOMPARE(main.Label1->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(main.Label1->toolTip(), QString::fromLatin1(forms::kPreviewToolTip));
        QCOMPARE(main.Label1->text(), QStringLiteral("Gaussian Blur Radius"));

        WithPreview(main, [&](PreviewWindow& preview) {
            QVERIFY(preview.isModal());
            QCOMPARE(preview.RadiusEdit->text(), QStringLiteral("2"));
            QCOMPARE(preview.focusWidget(), static_cast<QWidget*>(preview.RadiusEdit));
            QVERIFY(!preview.windowIcon().isNull());
            const QImage expected = ExpectedSheet(preview, folder.JKPath(), "2");
            QVERIFY(!expected.isNull());
            QTRY_COMPARE_WITH_TIMEOUT(Shown(preview), expected, 5000);
            QVERIFY(!preview.MessageLabel->isVisible());
            QCOMPARE(preview.MaterialList->selectedItems().size(), 6);
            preview.RadiusEdit->setText(QStringLiteral("5"));
        });
        QCOMPARE(main.BlurBox->text(), QStringLiteral("2"));
        QVERIFY(main.isEnabled());
        QVERIFY(main.isVisible());
    }

    // "Use this radius" closes the preview and the main window takes its radius.
    void useThisRadiusTakesItBack()
    {
        GameFolder folder;
        folder.WriteJK();
        MainWindow main(folder.Services(true, false));
        main.show();
        WithPreview(main, [&](PreviewWindow& preview) {
            auto* use = preview.findChild<QPushButton*>(QStringLiteral("UseRadiusButton"));
            QVERIFY(use != nullptr);
            QCOMPARE(use->text(), QStringLiteral("&Use this radius"));
            preview.RadiusEdit->setText(QStringLiteral("0"));
            QTest::mouseClick(use, Qt::LeftButton);
            QVERIFY2(preview.isVisible(), "a radius a run refuses stays in the preview");
            preview.RadiusEdit->setText(QStringLiteral("4"));
            QTest::mouseClick(use, Qt::LeftButton);
            QVERIFY(!preview.isVisible());
        });
        QCOMPARE(main.BlurBox->text(), QStringLiteral("4"));
    }

    // Typing a radius draws it shortly after; a radius the run refuses shows
    // the run's message instead, and a good one draws again.
    void showsTheRadiusTypedAndRefusesABadOne()
    {
        GameFolder folder;
        folder.WriteJK();
        MainWindow main(folder.Services(true, false));
        main.show();
        WithPreview(main, [&](PreviewWindow& preview) {
            const QImage atThree = ExpectedSheet(preview, folder.JKPath(), "3");
            const QImage atHalf = ExpectedSheet(preview, folder.JKPath(), "0.5");
            QVERIFY(atThree != atHalf);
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
        MainWindow main(folder.Services(true, false));
        main.show();
        WithPreview(main, [&](PreviewWindow& preview) {
            preview.MaterialList->clearSelection();
            QTRY_COMPARE_WITH_TIMEOUT(preview.MessageLabel->text(), QString::fromLatin1(forms::kPreviewNothingPicked),
                                      2000);
            preview.MaterialList->item(2)->setSelected(true);
            QTRY_VERIFY_WITH_TIMEOUT(!Shown(preview).isNull(), 2000);
            forms::TPreviewForm one(folder.JKPath(), TGame::JediKnight);
            one.Pick({2});
            const QSize room = preview.PictureArea->viewport()->size();
            QCOMPARE(Shown(preview), ToImage(*one.Render("1", '.', room.width(), room.height()).sheet));
        });
    }

    // Every material picked and radii typed faster than they are drawn: the
    // window keeps answering, and the sheet that stays is the last radius's,
    // with every row.
    void theLastRadiusTypedIsTheOneShown()
    {
        GameFolder folder;
        folder.WriteJK(12);
        MainWindow main(folder.Services(true, false));
        main.show();
        forms::TPreviewForm all(folder.JKPath(), TGame::JediKnight);
        std::vector<std::size_t> every(all.Materials().size());
        for (std::size_t i = 0; i < every.size(); ++i)
            every[i] = i;
        all.Pick(every);
        all.SetZoom(forms::PreviewZoom::X1);
        const forms::PreviewSheet last = all.Render("7", '.');
        QVERIFY(last.sheet.has_value());
        WithPreview(main, [&](PreviewWindow& preview) {
            preview.ChooseZoom(forms::PreviewZoom::X1);
            preview.MaterialList->selectAll();
            for (const char* radius : {"30", "3", "12", "7"}) {
                preview.RadiusEdit->setText(QString::fromLatin1(radius));
                QCoreApplication::processEvents();
            }
            QTRY_VERIFY_WITH_TIMEOUT(!preview.Drawing(), 10000);
            QCOMPARE(Shown(preview), ToImage(*last.sheet));
            QVERIFY(preview.LegendLabel->text().contains(QStringLiteral("radius 7.")));
        });
    }
    // The link takes the focus by Tab; Enter there opens the preview and
    // presses no GO. Esc closes the preview.
    void opensFromTheKeyboard()
    {
        GameFolder folder;
        const std::vector<uint8_t> before = folder.WriteJK();
        MainWindow main(folder.Services(true, false));
        main.show();
        main.Label1->setFocus();
        bool closedByEsc = false;
        WithPreview(
            main,
            [&](PreviewWindow& preview) {
                QTest::keyClick(preview.RadiusEdit, Qt::Key_Escape);
                closedByEsc = !preview.isVisible();
            },
            [&] { QTest::keyClick(main.Label1, Qt::Key_Return); });
        QVERIFY(closedByEsc);
        QCOMPARE(ReadBytes(folder.JKPath()), before);
    }

    // The check box keeps the picked textures: the file gains their names,
    // the list marks them, the sheet draws them unchanged; several picked of
    // which some are kept show the third state; the main window's next run
    // has the list as the preview left it.
    void keepBoxEditsTheSkipList()
    {
        GameFolder folder;
        folder.WriteJK(6);
        const std::vector<std::string> names = formstest::MaterialNames(6);
        MainWindow main(folder.Services(true, false));
        main.show();
        WithPreview(main, [&](PreviewWindow& preview) {
            preview.ChooseZoom(forms::PreviewZoom::X4);
            preview.MaterialList->clearSelection();
            preview.MaterialList->item(1)->setSelected(true);
            QVERIFY(preview.KeepCheckBox->isEnabled());
            QCOMPARE(preview.KeepCheckBox->checkState(), Qt::Unchecked);
            QTest::mouseClick(preview.KeepCheckBox, Qt::LeftButton, {}, QPoint(4, preview.KeepCheckBox->height() / 2));
            QCOMPARE(preview.KeepCheckBox->checkState(), Qt::Checked);
            QCOMPARE(SkipList::FromFile(folder.SkipListPath()).lines, std::vector<std::string>{names[1]});
            QVERIFY(preview.MaterialList->item(1)->text().startsWith(QString::fromLatin1(forms::kKeptMark)));

            // The sheet: the kept texture unchanged, at 4x.
            forms::PreviewSkipList list;
            list.list = SkipList::FromFile(folder.SkipListPath());
            forms::TPreviewForm expected(folder.JKPath(), TGame::JediKnight, list);
            expected.Pick({1});
            expected.SetZoom(forms::PreviewZoom::X4);
            QTRY_COMPARE_WITH_TIMEOUT(
                Shown(preview), ToImage(*expected.Render(preview.RadiusEdit->text().toStdString(), '.').sheet), 5000);

            preview.MaterialList->item(3)->setSelected(true);
            QCOMPARE(preview.KeepCheckBox->checkState(), Qt::PartiallyChecked);
            QTest::mouseClick(preview.KeepCheckBox, Qt::LeftButton, {}, QPoint(4, preview.KeepCheckBox->height() / 2));
            QCOMPARE(preview.KeepCheckBox->checkState(), Qt::Checked);
            QCOMPARE(SkipList::FromFile(folder.SkipListPath()).lines, (std::vector<std::string>{names[1], names[3]}));
            preview.MaterialList->clearSelection();
            preview.MaterialList->item(3)->setSelected(true);
            QTest::mouseClick(preview.KeepCheckBox, Qt::LeftButton, {}, QPoint(4, preview.KeepCheckBox->height() / 2));
            QCOMPARE(preview.KeepCheckBox->checkState(), Qt::Unchecked);
            QVERIFY(!preview.MaterialList->item(3)->text().startsWith(QString::fromLatin1(forms::kKeptMark)));
            preview.MaterialList->clearSelection();
            QVERIFY(!preview.KeepCheckBox->isEnabled());
        });
        QVERIFY(main.Logic().FSkipList.InSkipList(names[1]));
        QVERIFY(!main.Logic().FSkipList.InSkipList(names[3]));
    }

    // The zoom buttons draw at their factor, the one in use pressed in;
    // Ctrl+wheel steps between them; "fit" draws the largest that fits the
    // picture's room. The window opens again at its last size and zoom.
    void zoomButtonsAndWheel()
    {
        GameFolder folder;
        folder.WriteJK(6);
        MainWindow main(folder.Services(true, false));
        main.show();
        const auto sheetAt = [&](forms::PreviewZoom zoom, QSize room) {
            forms::TPreviewForm form(folder.JKPath(), TGame::JediKnight);
            form.SetZoom(zoom);
            return ToImage(*form.Render("1", '.', room.width(), room.height()).sheet);
        };
        WithPreview(main, [&](PreviewWindow& preview) {
            preview.RadiusEdit->setText(QStringLiteral("1"));
            QTest::mouseClick(preview.ZoomButtons[3], Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(Shown(preview), sheetAt(forms::PreviewZoom::X4, {}), 5000);
            for (std::size_t i = 0; i < preview.ZoomButtons.size(); ++i)
                QCOMPARE(preview.ZoomButtons[i]->isChecked(), i == 3);

            QWheelEvent down(QPointF(5, 5), preview.PictureArea->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(),
                             QPoint(0, -120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(preview.PictureArea->viewport(), &down);
            QTRY_COMPARE_WITH_TIMEOUT(Shown(preview), sheetAt(forms::PreviewZoom::X2, {}), 5000);
            QVERIFY(preview.ZoomButtons[2]->isChecked());

            QTest::mouseClick(preview.ZoomButtons[0], Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(Shown(preview),
                                      sheetAt(forms::PreviewZoom::Fit, preview.PictureArea->viewport()->size()), 5000);
            QTest::mouseClick(preview.ZoomButtons[4], Qt::LeftButton);
            preview.resize(900, 640);
        });
        WithPreview(main, [&](PreviewWindow& preview) {
            QVERIFY(preview.ZoomButtons[4]->isChecked());
            QCOMPARE(preview.size(), QSize(900, 640));
            // Larger than the room: it scrolls.
            QTRY_COMPARE_WITH_TIMEOUT(Shown(preview), sheetAt(forms::PreviewZoom::X8, {}), 5000);
        });
    }
};

static RegisterTest<PreviewWindowTest> registration("PreviewWindowTest");

#include "PreviewWindowTest.moc"
