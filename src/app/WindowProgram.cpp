#include "app/WindowProgram.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>

#include "platform/ExclusiveFile.h"
#include "forms/FormTexts.h"
#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "app/Resources.h"

namespace texmend::app {

namespace {

// The portable folder brings a face as narrow as the one the windows are
// laid out for (fonts/ beside the program); an installed program has none
// and uses the system's.
void AddBundledFonts()
{
    const QDir fonts(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    for (const QString& name : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name))
        QFontDatabase::addApplicationFont(fonts.filePath(name));
}

}  // namespace

int RunWindowProgram(int argc, char* argv[], const std::function<void(MainWindow&, HelpWindow&)>& started)
{
    texmend::IgnoreFileSizeSignal();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(forms::kApplicationTitle));
    QApplication::setOrganizationName(QString::fromLatin1(forms::kSettingsOrganization));
    QApplication::setWindowIcon(MainIcon());
    AddBundledFonts();

    MainWindow mainWindow;
    mainWindow.show();
    if (started)
        started(mainWindow, mainWindow.Help());
    return QApplication::exec();
}

}  // namespace texmend::app
