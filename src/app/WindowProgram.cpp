#include "app/WindowProgram.h"

#include <QApplication>

#include "platform/ExclusiveFile.h"
#include "forms/FormTexts.h"
#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "app/Resources.h"

namespace texmend::app {

int RunWindowProgram(int argc, char* argv[], const std::function<void(TMainWindow&, THelpWindow&)>& started)
{
    texmend::IgnoreFileSizeSignal();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(forms::kApplicationTitle));
    QApplication::setOrganizationName(QString::fromLatin1(forms::kSettingsOrganization));
    QApplication::setWindowIcon(MainIcon());

    TMainWindow MainForm;
    THelpWindow HelpForm;
    MainForm.SetHelpWindow(&HelpForm);
    MainForm.show();
    if (started)
        started(MainForm, HelpForm);
    return QApplication::exec();
}

}  // namespace texmend::app
