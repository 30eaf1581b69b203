#pragma once

#include <QColor>
#include <QPalette>

namespace orvanti {

// A dark colour scheme generated from one seed colour: dark surfaces tinted with the seed's
// hue, light text, and a light, saturated accent of the seed for highlights and links.
QPalette darkPaletteFromSeed(const QColor& seed);

} // namespace orvanti
