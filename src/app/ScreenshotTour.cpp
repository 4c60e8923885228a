#include "ScreenshotTour.h"

#include <cstdio>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "Texmend_HelpForm.h"
#include "Texmend_MainForm.h"

namespace texmend::app {

namespace {

// Long enough for a window manager to have framed and placed a new window.
constexpr int kSettleMs = 1500;

// What is on the screen where the window is, frame included when a window
// manager draws one.
void SaveWindow(QWidget* window, const QString& path)
{
    QCoreApplication::processEvents();
    QScreen* screen = window->screen();
    // Asked of the window itself: the widget's cached frame can lag behind
    // the window manager's reparenting.
    QRect frame = window->frameGeometry();
    if (QWindow* handle = window->windowHandle())
        frame = handle->geometry().marginsAdded(handle->frameMargins());
    QPixmap picture;
    if (screen != nullptr)
        picture = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (picture.isNull())
        picture = window->grab();

    if (picture.save(path, "PNG"))
        std::fprintf(stderr, "texmend: saved %s\n", qPrintable(path));
    else
        std::fprintf(stderr, "texmend: cannot write %s\n", qPrintable(path));
}

// Saves and answers each message box as it comes up, while it lives.
class BoxWatcher : public QObject {
public:
    BoxWatcher(QDir dir, QObject* parent) : QObject(parent), dir_(std::move(dir))
    {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &BoxWatcher::Look);
        timer->start(kSettleMs / 2);
    }

private:
    void Look()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        if (box != seen_) {
            // Let it be drawn first.
            seen_ = box;
            return;
        }
        SaveWindow(box, dir_.filePath(QStringLiteral("message-%1.png").arg(++count_)));
        if (QAbstractButton* answer = box->escapeButton())
            answer->click();
        else
            box->close();
    }

    QDir dir_;
    QPointer<QMessageBox> seen_;
    int count_ = 0;
};

}  // namespace

void StartScreenshotTour(TMainForm& mainForm, THelpForm& helpForm, const QString& folder)
{
    QDir().mkpath(folder);
    const QDir dir(folder);
    TMainForm* form = &mainForm;
    THelpForm* help = &helpForm;

    QTimer::singleShot(kSettleMs, form, [form, help, dir] {
        SaveWindow(form, dir.filePath(QStringLiteral("main.png")));
        // The help window is modal: it is pictured from inside its own loop.
        QTimer::singleShot(kSettleMs, help, [help, dir] {
            SaveWindow(help, dir.filePath(QStringLiteral("help.png")));
            help->close();
        });
        form->HelpButtonClick();

        auto* watcher = new BoxWatcher(dir, form);
        if (form->JKCheckBox->isChecked() || form->MOTSCheckBox->isChecked())
            form->RestoreButtonClick();
        else
            form->GOButtonClick();
        delete watcher;
        form->close();
    });
}

}  // namespace texmend::app
