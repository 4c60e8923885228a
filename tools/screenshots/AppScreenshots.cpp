// app-screenshots FOLDER: pictures of the Qt window program as a player
// sees it, for scripts/screenshot: the same windows as texmend, on the real
// screen (Xvfb), saved as PNG files in FOLDER. Once the event loop runs:
// main.png of the main window, help.png of the help window and help-again.png
// of it shown a second time with its list scrolled to the end, preview.png of
// the preview window the radius's label opens and preview-kept.png of it
// with three textures of different sizes picked, two kept, at 4x, then presses Restore (GO when
// no game is checked) and saves message-1.png, message-2.png, ... of each box
// that comes up, answering each with its Esc button (No or OK). Then runs
// GO on Jedi Knight alone (its backup removed first, so nothing is asked) and
// saves main-after-run.png. Then closes the main window, which ends the
// program.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "app/PreviewWindow.h"
#include "app/WindowProgram.h"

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
        std::fprintf(stderr, "app-screenshots: saved %s (%d,%d %dx%d)\n", qPrintable(path), frame.x(), frame.y(),
                     frame.width(), frame.height());
    else
        std::fprintf(stderr, "app-screenshots: cannot write %s\n", qPrintable(path));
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

void StartTour(MainWindow& mainForm, HelpWindow& helpForm, const QString& folder)
{
    QDir().mkpath(folder);
    const QDir dir(folder);
    MainWindow* form = &mainForm;
    HelpWindow* help = &helpForm;

    QTimer::singleShot(kSettleMs, form, [form, help, dir] {
        SaveWindow(form, dir.filePath(QStringLiteral("main.png")));
        // The help window is modal: it is pictured from inside its own loop.
        // Twice: a window shown again must open where it opened first; the
        // second time with its list at the end.
        for (const char* name : {"help.png", "help-again.png"}) {
            QTimer::singleShot(kSettleMs, help, [help, dir, name] {
                if (name[4] == '-') {
                    help->ListBox1->scrollToBottom();
                    QCoreApplication::processEvents();
                }
                SaveWindow(help, dir.filePath(QString::fromLatin1(name)));
                help->close();
            });
            form->Logic().HelpButtonClick();
        }

        auto* watcher = new BoxWatcher(dir, form);
        // The preview, opened from the radius's label; modal too. A container
        // that cannot be read brings up a box instead, which the watcher takes.
        QTimer::singleShot(kSettleMs, form, [dir] {
            if (auto* preview = qobject_cast<PreviewWindow*>(QApplication::activeModalWidget())) {
                SaveWindow(preview, dir.filePath(QStringLiteral("preview.png")));
                preview->close();
            }
        });
        form->Logic().Label1Click();
        // Again with three textures of different sizes picked, two of them
        // kept as they are, at 4x: preview-kept.png.
        QTimer::singleShot(kSettleMs, form, [dir] {
            auto* preview = qobject_cast<PreviewWindow*>(QApplication::activeModalWidget());
            if (preview == nullptr)
                return;
            preview->MaterialList->clearSelection();
            std::vector<int> rows;
            std::vector<int32_t> widths;
            const auto& materials = preview->Logic().Materials();
            for (std::size_t i = 0; i < materials.size() && rows.size() < 3; ++i) {
                if (std::find(widths.begin(), widths.end(), materials[i].width) == widths.end()) {
                    rows.push_back(static_cast<int>(i));
                    widths.push_back(materials[i].width);
                }
            }
            for (std::size_t i = 0; i < rows.size() && i < 2; ++i) {
                preview->MaterialList->clearSelection();
                preview->MaterialList->item(rows[i])->setSelected(true);
                if (preview->KeepCheckBox->checkState() != Qt::Checked)
                    preview->KeepCheckBox->click();
            }
            preview->MaterialList->clearSelection();
            for (int row : rows)
                preview->MaterialList->item(row)->setSelected(true);
            preview->ChooseZoom(forms::PreviewZoom::X4);
            for (int waited = 0; preview->Drawing() && waited < 10000; waited += 10) {
                QCoreApplication::processEvents();
                QThread::msleep(10);
            }
            QCoreApplication::processEvents();
            SaveWindow(preview, dir.filePath(QStringLiteral("preview-kept.png")));
            preview->close();
        });
        form->Logic().Label1Click();
        if (form->JKCheckBox->isChecked() || form->MOTSCheckBox->isChecked())
            form->Logic().RestoreButtonClick();
        else
            form->Logic().GOButtonClick();
        if (!form->Logic().FJKPath.empty()) {
            QFile::remove(QString::fromStdString(form->Logic().FJKPath + ".bak"));
            form->JKCheckBox->setChecked(true);
            form->MOTSCheckBox->setChecked(false);
            form->Logic().GOButtonClick();
            SaveWindow(form, dir.filePath(QStringLiteral("main-after-run.png")));
        }
        delete watcher;
        form->close();
    });
}

}  // namespace

}  // namespace texmend::app

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: app-screenshots FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    return texmend::app::RunWindowProgram(
        argc, argv, [&folder](auto& mainForm, auto& helpForm) { texmend::app::StartTour(mainForm, helpForm, folder); });
}
