#pragma once

#include <QFont>
#include <QStringList>

namespace orvanti {

// The game's font families in fallback order, so that emoji render in colour and Tamil renders.
QStringList orvantiFontFamilies();
QFont orvantiFont(double pixelSize, int weight = QFont::Normal);

// Sets the board's and the characters' painted text in the game's families. Every program
// that paints the game's pictures calls it once, before the first paint.
void useGameFonts();

} // namespace orvanti
