#include "platform/assets.h"

namespace orvanti {

QImage loadImageAsset(const QString& path)
{
    if (path.isEmpty())
        return {};
    QString resource = path;
    while (resource.startsWith(QLatin1Char('/')))
        resource.remove(0, 1);
    if (!resource.startsWith(QLatin1String(":/")))
        resource.prepend(QLatin1String(":/"));
    QImage image;
    if (!image.load(resource))
        return {};
    return image;
}

void requestLandscapeOrientation()
{
    // A desktop window has no orientation to lock: the monitor stays as it is and the window
    // is landscape by its own size. Nothing to ask the system for.
}

} // namespace orvanti
