#include "ScreenshotTour.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>

#include "Texmend_HelpForm.h"
#include "Texmend_MainForm.h"

namespace texmend::app {

namespace {

constexpr int kSettleMs = 700;

// What is on the screen where the window is, frame included when a window
// manager draws one.
void SaveWindow(QWidget* window, const QString& path)
{
    QScreen* screen = window->screen();
    const QRect frame = window->frameGeometry();
    QPixmap picture = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (picture.isNull())
        picture = window->grab();
    if (!picture.save(path, "PNG"))
        std::fprintf(stderr, "texmend: cannot write %s\n", qPrintable(path));
    else
        std::fprintf(stderr, "texmend: saved %s\n", qPrintable(path));
}

}  // namespace

void StartScreenshotTour(TMainForm& mainForm, THelpForm& helpForm, const QString& folder)
{
    QDir().mkpath(folder);
    const QDir dir(folder);
    TMainForm* form = &mainForm;
    THelpForm* help = &helpForm;

    QTimer::singleShot(kSettleMs, form, [form, help, dir] {
        SaveWindow(form, dir.filePath(QStringLiteral("main.png")));
        // The help window is modal: picture it from inside its own loop.
        QTimer::singleShot(kSettleMs, help, [help, dir] {
            SaveWindow(help, dir.filePath(QStringLiteral("help.png")));
            help->close();
        });
        form->HelpButtonClick();

        QTimer::singleShot(kSettleMs, form, [dir] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box != nullptr) {
                SaveWindow(box, dir.filePath(QStringLiteral("message.png")));
                if (QAbstractButton* answer = box->escapeButton())
                    answer->click();
                else
                    box->close();
            }
        });
        const bool gameChecked = form->JKCheckBox->isChecked() || form->MOTSCheckBox->isChecked();
        if (gameChecked)
            form->RestoreButtonClick();
        else
            form->GOButtonClick();
        QTimer::singleShot(0, form, [form] { form->close(); });
    });
}

}  // namespace texmend::app
