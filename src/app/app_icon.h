#pragma once

#include <array>

class QIcon;
class QPainter;

namespace orvanti {

// The pixel sizes of the icon files in the hicolor theme, beside one scalable picture.
inline constexpr std::array kAppIconFileSizes{16, 24, 32, 48, 64, 128, 256, 512};

// The application icon: an amber cowrie shell on a dark carved-wood disc. One drawing serves the
// window icon and the icon files that an install lays out (tools/app_icons renders those), so the
// launcher and the window never show different pictures.
//
// Paints the icon into the square (0, 0, size, size) of `p`, which must be antialiased.
void paintAppIcon(QPainter& p, int size);

// The window icon at the pixel sizes the window decorations and task switchers ask for.
QIcon makeAppIcon();

} // namespace orvanti
