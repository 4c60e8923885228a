// The program entry: the main window, then the hidden help window, then the
// event loop until the main window closes.
#include <QApplication>

#include "ExclusiveFile.h"
#include "FormTexts.h"
#include "HelpWindow.h"
#include "MainWindow.h"
#include "Resources.h"
#include "ScreenshotTour.h"

int main(int argc, char* argv[])
{
    texmend::IgnoreFileSizeSignal();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(texmend::forms::kApplicationTitle));
    QApplication::setOrganizationName(QString::fromLatin1(texmend::forms::kSettingsOrganization));
    QApplication::setWindowIcon(texmend::app::MainIcon());

    texmend::app::TMainWindow MainForm;
    texmend::app::THelpWindow HelpForm;
    MainForm.SetHelpWindow(&HelpForm);
    MainForm.show();

    const QString screenshots = qEnvironmentVariable(texmend::app::kScreenshotDirVariable);
    if (!screenshots.isEmpty())
        texmend::app::StartScreenshotTour(MainForm, HelpForm, screenshots);
    return QApplication::exec();
}
