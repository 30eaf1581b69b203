#pragma once

#include <QImage>
#include <QString>

namespace orvanti {

// Loads an image asset embedded with the Qt resource system ("assets/images/x.jpg" is read from
// ":/assets/images/x.jpg"). A null QImage when it is missing or cannot be decoded.
QImage loadImageAsset(const QString& path);

// Asks for the landscape screen orientations.
void requestLandscapeOrientation();

} // namespace orvanti
