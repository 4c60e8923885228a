// Runs the window tests headless, with the settings kept in a temporary
// folder: never the user's own. `app_tests [TestClass] [QTest options]`.
#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "AppTestSupport.h"
#include "app/Settings.h"

int main(int argc, char* argv[])
{
    // Offscreen is only a default. A platform the caller already set is kept, so the windows can
    // be run on a real screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    if (!config.isValid())
        return 2;
    // Set before QApplication exists, so the settings store resolves its folder inside the
    // temporary directory. The directory is deleted when `config` goes out of scope as main
    // returns.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());

    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QStandardPaths::setTestModeEnabled(true);
    // Both formats' user-scope paths are redirected as well, whichever one the store opens.
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, config.path());
    const QString settingsFile = texmend::app::OpenUserSettings()->fileName();
    // A last check before any test writes: if the settings file would land outside the temporary
    // folder, nothing runs and the exit code is 2.
    if (!settingsFile.startsWith(config.path())) {
        std::fprintf(stderr, "app_tests: settings would go to %s; refusing to run\n", qPrintable(settingsFile));
        return 2;
    }

    QStringList arguments = QApplication::arguments();
    std::vector<std::string> selected;
    // Leading arguments that name registered test classes are taken out, and the rest are handed
    // to every qExec as QTest options. For example, `app_tests SettingsTest -v2` runs only
    // SettingsTest, with -v2.
    while (arguments.size() > 1 && texmend::apptest::TestClasses().count(arguments.at(1).toStdString()) > 0)
        selected.push_back(arguments.takeAt(1).toStdString());

    texmend::apptest::StartUnexpectedBoxGuard();
    int failed = 0;
    for (const auto& [name, make] : texmend::apptest::TestClasses()) {
        if (!selected.empty() && std::find(selected.begin(), selected.end(), name) == selected.end())
            continue;
        const std::unique_ptr<QObject> test = make();
        // Each class adds at most one to `failed`, however many of its slots fail.
        failed += QTest::qExec(test.get(), arguments) != 0 ? 1 : 0;
    }
    // The value from this second call, when above zero, adds one more failure.
    if (texmend::apptest::StartUnexpectedBoxGuard() > 0)
        ++failed;
    return failed == 0 ? 0 : 1;
}
