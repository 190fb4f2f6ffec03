#include "basekit/widgets/AppIcon.h"

static void InitBasekitWidgetsResources()
{
    // The resources of a library are registered when first asked for, as a
    // static build would not register them on its own.
    Q_INIT_RESOURCE(basekitwidgets);
}

QIcon GetEcrAppIcon()
{
    static const bool registered = (InitBasekitWidgetsResources(), true);
    (void)registered;
    QIcon icon;
    for (const char* size : {"16", "32", "64"})
        icon.addFile(QStringLiteral(":/basekit/appicon%1.png").arg(QLatin1String(size)));
    return icon;
}
