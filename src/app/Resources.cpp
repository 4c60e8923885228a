/*
 * Registers the compiled-in resource bundle once and builds the program's icons from it. Each icon
 * function calls InitResources first, so an icon asked for before any window exists still finds
 * its files.
 */
#include "app/Resources.h"

#include <QString>

// Registered from the global namespace, where rcc defines the initialiser.
static void RegisterTexmendResources()
{
    Q_INIT_RESOURCE(texmend);
}

namespace texmend::app {

void InitResources()
{
    // A function-local static is initialised once, thread-safely, so registration runs only on the
    // first call.
    static const bool registered = [] {
        RegisterTexmendResources();
        return true;
    }();
    (void)registered;
}

QIcon MainIcon()
{
    InitResources();
    // Several sizes go into one icon; QIcon picks the closest to the size asked for.
    QIcon icon;
    icon.addFile(QStringLiteral(":/texmend/texmend-16.png"));
    icon.addFile(QStringLiteral(":/texmend/texmend-32.png"));
    icon.addFile(QStringLiteral(":/texmend/texmend-48.png"));
    return icon;
}

QIcon HelpIcon()
{
    InitResources();
    QIcon icon;
    icon.addFile(QStringLiteral(":/texmend/help-16.png"));
    icon.addFile(QStringLiteral(":/texmend/help-32.png"));
    return icon;
}

namespace {

// One picture drawn at the sizes for 96, 144 and 192 dpi.
QIcon ButtonPicture(const char* name)
{
    InitResources();
    QIcon icon;
    // For "ok", this adds ok-16.png, ok-24.png and ok-32.png.
    for (int size : {16, 24, 32})
        icon.addFile(QStringLiteral(":/texmend/%1-%2.png").arg(QLatin1String(name)).arg(size));
    return icon;
}

}  // namespace

QIcon OkIcon()
{
    return ButtonPicture("ok");
}

QIcon CancelIcon()
{
    return ButtonPicture("cancel");
}

QIcon RetryIcon()
{
    return ButtonPicture("retry");
}

QIcon HelpButtonIcon()
{
    InitResources();
    return QIcon(QStringLiteral(":/texmend/helpbutton.png"));
}

}  // namespace texmend::app
