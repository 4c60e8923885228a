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
    static const bool registered = [] {
        RegisterTexmendResources();
        return true;
    }();
    (void)registered;
}

QIcon MainIcon()
{
    InitResources();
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

QIcon HelpButtonIcon()
{
    InitResources();
    return QIcon(QStringLiteral(":/texmend/helpbutton.png"));
}

}  // namespace texmend::app
