// The program entry: the main window, then the hidden help window, then the
// event loop until the main window closes.
#include <QApplication>

#include "ExclusiveFile.h"
#include "Resources.h"
#include "ScreenshotTour.h"
#include "Texmend_HelpForm.h"
#include "Texmend_MainForm.h"

int main(int argc, char* argv[])
{
    texmend::IgnoreFileSizeSignal();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Texmend"));
    QApplication::setOrganizationName(QStringLiteral("Quillfern"));
    QApplication::setWindowIcon(texmend::app::MainIcon());

    texmend::app::TMainForm MainForm;
    texmend::app::THelpForm HelpForm;
    MainForm.SetHelpForm(&HelpForm);
    MainForm.show();

    const QString screenshots = qEnvironmentVariable(texmend::app::kScreenshotDirVariable);
    if (!screenshots.isEmpty())
        texmend::app::StartScreenshotTour(MainForm, HelpForm, screenshots);
    return QApplication::exec();
}
