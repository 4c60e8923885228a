// The preview window as Qt shows it: opened from the radius's label without
// touching the main window, drawing the radius typed, refusing a radius the
// run refuses with the run's message, and drawing the materials picked.
#include <algorithm>
#include <functional>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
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

// The whole sheet the forms logic makes of the container's default choice
// at the zoom and room of `window`.
RgbImage ExpectedSheet(const PreviewWindow& window, const std::string& container, const char* radius)
{
    forms::TPreviewForm preview(container, TGame::JediKnight);
    const QSize room = window.PictureArea->viewport()->size();
    const forms::PreviewSheet picture = preview.Render(radius, '.', room.width(), room.height());
    return picture.sheet ? *picture.sheet : RgbImage();
}

// The viewport painted at a device scale of `ratio`.
QImage PaintedAt(const PreviewWindow& window, qreal ratio)
{
    QWidget* viewport = window.PictureArea->viewport();
    QImage image(viewport->size() * ratio, QImage::Format_RGB888);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    viewport->render(&image);
    return image;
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
            const RgbImage expected = ExpectedSheet(preview, folder.JKPath(), "2");
            QVERIFY(expected.width > 0);
            QTRY_COMPARE_WITH_TIMEOUT(Shown(preview), Part(preview, expected), 5000);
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
            const RgbImage atThree = ExpectedSheet(preview, folder.JKPath(), "3");
            const RgbImage atHalf = ExpectedSheet(preview, folder.JKPath(), "0.5");
            QVERIFY(atThree.pixels != atHalf.pixels);
            preview.RadiusEdit->selectAll();
            QTest::keyClicks(preview.RadiusEdit, QStringLiteral("3"));
            QTRY_COMPARE_WITH_TIMEOUT(Shown(preview), Part(preview, atThree), 2000);

            struct Case {
                const char* text;
                const char* message;
            };
            for (const Case c : {Case{"abc", kRadiusNotANumber}, Case{"0", kRadiusZero}, Case{"", kRadiusNotANumber}}) {
                preview.RadiusEdit->setText(QString::fromLatin1(c.text));
                QTRY_COMPARE_WITH_TIMEOUT(preview.MessageLabel->text(), QString::fromLatin1(c.message), 2000);
                QVERIFY(preview.MessageLabel->isVisible());
                QVERIFY(!preview.PictureArea->isVisible());
            }
            preview.RadiusEdit->setText(QStringLiteral("0.5"));
            QTRY_COMPARE_WITH_TIMEOUT(Shown(preview), Part(preview, atHalf), 2000);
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
            QTRY_COMPARE_WITH_TIMEOUT(Shown(preview),
                                      Part(preview, *one.Render("1", '.', room.width(), room.height()).sheet), 2000);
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
            QCOMPARE(Shown(preview), Part(preview, *last.sheet));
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
                Shown(preview), Part(preview, *expected.Render(preview.RadiusEdit->text().toStdString(), '.').sheet),
                5000);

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
            return *form.Render("1", '.', room.width(), room.height()).sheet;
        };
        WithPreview(main, [&](PreviewWindow& preview) {
            preview.RadiusEdit->setText(QStringLiteral("1"));
            QTest::mouseClick(preview.ZoomButtons[3], Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(Shown(preview), Part(preview, sheetAt(forms::PreviewZoom::X4, {})), 5000);
            for (std::size_t i = 0; i < preview.ZoomButtons.size(); ++i)
                QCOMPARE(preview.ZoomButtons[i]->isChecked(), i == 3);

            QWheelEvent down(QPointF(5, 5), preview.PictureArea->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(),
                             QPoint(0, -120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(preview.PictureArea->viewport(), &down);
            QTRY_COMPARE_WITH_TIMEOUT(Shown(preview), Part(preview, sheetAt(forms::PreviewZoom::X2, {})), 5000);
            QVERIFY(preview.ZoomButtons[2]->isChecked());

            QTest::mouseClick(preview.ZoomButtons[0], Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(
                Shown(preview),
                Part(preview, sheetAt(forms::PreviewZoom::Fit, preview.PictureArea->viewport()->size())), 5000);
            QTest::mouseClick(preview.ZoomButtons[4], Qt::LeftButton);
            preview.resize(700, 500);
        });
        WithPreview(main, [&](PreviewWindow& preview) {
            QVERIFY(preview.ZoomButtons[4]->isChecked());
            QCOMPARE(preview.size(), QSize(700, 500));
            preview.resize(5000, 4000);
            // Larger than the room: it scrolls.
            QTRY_COMPARE_WITH_TIMEOUT(Shown(preview), Part(preview, sheetAt(forms::PreviewZoom::X8, {})), 5000);
        });
        // Closed larger than the screen: it opens inside it.
        WithPreview(main, [&](PreviewWindow& preview) {
            const QRect area = preview.screen()->availableGeometry();
            QVERIFY2(area.contains(preview.frameGeometry()),
                     qPrintable(QStringLiteral("%1 x %2 at %3, %4 on a screen of %5 x %6")
                                    .arg(preview.width())
                                    .arg(preview.height())
                                    .arg(preview.x())
                                    .arg(preview.y())
                                    .arg(area.width())
                                    .arg(area.height())));
        });
    }

    // Every texture of a large container picked, at 8x: the cells in view
    // are drawn and painted, and scrolling down draws and paints the next
    // ones; the sheet is never made whole.
    void largeChoiceAt8xDrawsWhatIsInView()
    {
        GameFolder folder;
        folder.WriteJK(1640);
        MainWindow main(folder.Services(true, false));
        main.show();
        WithPreview(main, [&](PreviewWindow& preview) {
            preview.ChooseZoom(forms::PreviewZoom::X8);
            preview.MaterialList->selectAll();
            forms::PreviewCanvas& canvas = preview.Canvas();
            QCOMPARE(canvas.Layout().RowCount(), std::size_t{1640});
            QVERIFY(canvas.Height() > 100000);
            const auto shownInView = [&] {
                if (preview.Drawing())
                    return false;
                const forms::SheetRect& view = canvas.View();
                const auto [first, last] = canvas.Layout().RowsIn(view.top, view.height);
                for (std::size_t row = first; row < last; ++row) {
                    if (!canvas.RowDrawn(row))
                        return false;
                }
                return last > first && Shown(preview) == ToImage(canvas.Paint());
            };
            QTRY_VERIFY_WITH_TIMEOUT(shownInView(), 5000);
            QVERIFY(preview.LegendLabel->text().contains(QStringLiteral("8x")));
            QScrollBar* bar = preview.PictureArea->verticalScrollBar();
            for (int value : {bar->maximum() / 2, bar->maximum()}) {
                bar->setValue(value);
                QCOMPARE(canvas.View().top, value);
                QTRY_VERIFY_WITH_TIMEOUT(shownInView(), 5000);
            }
            QVERIFY(canvas.RowDrawn(1639));
            QVERIFY(canvas.CachedBytes() <= forms::kPreviewCacheBytes);
        });
    }

    // At a device scale of 1.5 and 2, each sheet pixel is a block of screen
    // pixels of its own colour: nothing is smoothed.
    void nearestNeighbourAtEveryDeviceScale()
    {
        GameFolder folder;
        folder.WriteJK(6);
        MainWindow main(folder.Services(true, false));
        main.show();
        WithPreview(main, [&](PreviewWindow& preview) {
            preview.ChooseZoom(forms::PreviewZoom::X1);
            QTRY_VERIFY_WITH_TIMEOUT(!Shown(preview).isNull(), 5000);
            const QImage sheet = ToImage(preview.Canvas().Paint());
            for (qreal ratio : {1.5, 2.0}) {
                const QImage painted = PaintedAt(preview, ratio);
                int checked = 0;
                for (int y = 0; y < painted.height(); ++y) {
                    for (int x = 0; x < painted.width(); ++x) {
                        // The colour of a sheet pixel this screen pixel covers
                        // (where blocks meet, either one), never a blend.
                        const int sx = static_cast<int>((x + 0.5) / ratio), sy = static_cast<int>((y + 0.5) / ratio);
                        if (sx + 1 >= sheet.width() || sy + 1 >= sheet.height())
                            continue;
                        bool found = false;
                        for (int dy = -1; dy <= 1 && !found; ++dy) {
                            for (int dx = -1; dx <= 1 && !found; ++dx)
                                found = painted.pixel(x, y) == sheet.pixel(std::max(0, sx + dx), std::max(0, sy + dy));
                        }
                        if (!found)
                            QFAIL(qPrintable(
                                QStringLiteral("a blended pixel at %1, %2 at %3x").arg(x).arg(y).arg(ratio)));
                        ++checked;
                    }
                }
                QVERIFY(checked > 1000);
            }
        });
    }
};

static RegisterTest<PreviewWindowTest> registration("PreviewWindowTest");

#include "PreviewWindowTest.moc"
