/*
 * Helpers the Qt window tests share: a map of test classes filled by static RegisterTest objects,
 * timers that answer modal message boxes, a game folder that starts with cleared settings, and
 * pictures to compare the preview's sheet with its viewport. BoxAnswerer and the guard both poll
 * the active modal widget; the guard stands aside while an answerer lives, so one box is never
 * answered twice.
 */
#include "AppTestSupport.h"

#include <algorithm>
#include <cstdio>

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include "app/Settings.h"

namespace texmend::apptest {

std::map<std::string, TestFactory>& TestClasses()
{
    // A function-local static, so RegisterTest objects built during other files' static
    // initialisation find the map already made.
    static std::map<std::string, TestFactory> classes;
    return classes;
}

// --- message boxes ---------------------------------------------------------

namespace {
// Two answerers would race for the same box.
BoxAnswerer* activeAnswerer = nullptr;
}  // namespace

BoxAnswerer::BoxAnswerer(std::vector<Answer> answers) : answers_(answers.begin(), answers.end())
{
    if (activeAnswerer != nullptr)
        qFatal("BoxAnswerer: another one is still answering");
    activeAnswerer = this;
    connect(&timer_, &QTimer::timeout, this, &BoxAnswerer::Poll);
    // Polled every 5 ms; the timer fires inside the event loop the modal box runs.
    timer_.start(5);
}

int StartUnexpectedBoxGuard()
{
    static int unexpected = 0;
    static QTimer guard;
    if (!guard.isActive()) {
        QObject::connect(&guard, &QTimer::timeout, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Only boxes no answerer waits for are counted and escaped.
            if (activeAnswerer != nullptr || box == nullptr || !box->isVisible())
                return;
            ++unexpected;
            std::fprintf(stderr, "FAIL! unexpected message box in %s: \"%s\"\n",
                         QTest::currentTestFunction() ? QTest::currentTestFunction() : "?", qPrintable(box->text()));
            QTest::keyClick(box, Qt::Key_Escape);
        });
        guard.start(50);
    }
    return unexpected;
}

BoxAnswerer::~BoxAnswerer()
{
    activeAnswerer = nullptr;
}

QStringList BoxAnswerer::Texts() const
{
    QStringList texts;
    for (const SeenBox& box : seen_)
        texts << box.text;
    return texts;
}

void BoxAnswerer::Poll()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // current_ holds the box already answered, so a box still open on a later tick is not recorded
    // twice; the QPointer turns null once that box is deleted.
    if (box == nullptr || !box->isVisible() || box == current_)
        return;
    current_ = box;

    SeenBox seen;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.buttons = box->standardButtons();
    seen.defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
    seen.escapeButton = box->escapeButton() ? box->standardButton(box->escapeButton()) : QMessageBox::NoButton;
    seen.ownerVisible = box->parentWidget() != nullptr && box->parentWidget()->isVisible();
    seen_.push_back(seen);

    // Once the given answers run out, each further box gets Esc.
    Answer answer = Answer::Esc;
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    // A box without the asked-for button is closed instead, so it never stays open.
    const auto click = [box](QMessageBox::StandardButton which) {
        if (QAbstractButton* button = box->button(which))
            button->click();
        else
            box->close();
    };
    switch (answer) {
    case Answer::Yes:
        click(QMessageBox::Yes);
        break;
    case Answer::No:
        click(QMessageBox::No);
        break;
    case Answer::Ok:
        click(QMessageBox::Ok);
        break;
    case Answer::Esc:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
    case Answer::Enter:
        QTest::keyClick(box, Qt::Key_Return);
        break;
    case Answer::TitleBarClose:
        box->close();
        break;
    }
    if (afterEach_)
        afterEach_(seen);
}

// --- games on disk ---------------------------------------------------------

GameFolder::GameFolder(bool withSkipList) : formstest::GameFolder(withSkipList)
{
    // Each test starts with nothing stored.
    const auto settings = app::OpenUserSettings();
    settings->clear();
    settings->sync();
}

QString Caption(const texmend::app::MainWindow& form)
{
    return form.ProgressLabel->text();
}

DuringRun::DuringRun(std::function<bool()> action) : action_(std::move(action))
{
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (!done_ && action_())
            done_ = true;
    });
    timer_.start(0);
}

QImage ToImage(const RgbImage& sheet)
{
    // The QImage only wraps the sheet's pixels, three bytes each; copy() gives it its own buffer.
    return QImage(sheet.pixels.data(), sheet.width, sheet.height, 3 * sheet.width, QImage::Format_RGB888).copy();
}

QImage Part(const texmend::app::PreviewWindow& window, const RgbImage& sheet)
{
    const forms::SheetRect& view = window.Canvas().View();
    const QSize room = window.PictureArea->viewport()->size();
    // Cut to the viewport and to what is left of the sheet past the view's corner: a
    // 500-pixel-wide sheet viewed from 400 in a 300-pixel viewport gives 100; never negative.
    const int width = std::max(0, std::min(room.width(), sheet.width - view.left));
    const int height = std::max(0, std::min(room.height(), sheet.height - view.top));
    return ToImage(sheet).copy(view.left, view.top, width, height);
}

QImage Shown(const texmend::app::PreviewWindow& window)
{
    forms::PreviewCanvas& canvas = window.Canvas();
    // A hidden picture, no sheet yet or cells still drawing give a null image, so nothing
    // half-drawn is compared.
    if (!window.PictureArea->isVisible() || !canvas.HasSheet() || canvas.Drawing())
        return QImage();
    const QImage grabbed = window.PictureArea->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB888);
    const forms::SheetRect& view = canvas.View();
    return grabbed.copy(0, 0, std::min(grabbed.width(), canvas.Width() - view.left),
                        std::min(grabbed.height(), canvas.Height() - view.top));
}

void WithPreview(texmend::app::MainWindow& main, const std::function<void(texmend::app::PreviewWindow&)>& body,
                 const std::function<void()>& open)
{
    bool ran = false;
    // Queued before the window opens: it fires inside the preview's modal loop, and closing the
    // window ends that loop so the click or open() returns.
    QTimer::singleShot(0, &main, [&] {
        auto* preview = qobject_cast<texmend::app::PreviewWindow*>(QApplication::activeModalWidget());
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

}  // namespace texmend::apptest
