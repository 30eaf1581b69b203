/*
 * Builds fonts from one fallback list of families, which useGameFonts() also hands to the canvas
 * text, so both draw in the same faces.
 */
#include "ui/theme/game_fonts.h"

#include "platform/canvas.h"

#include <algorithm>
#include <cmath>

namespace orvanti {

QStringList orvantiFontFamilies()
{
    return {QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Tamil"),
            QStringLiteral("Noto Color Emoji")};
}

QFont orvantiFont(double pixelSize, int weight)
{
    QFont f;
    f.setFamilies(orvantiFontFamilies());
    // QFont takes whole pixel sizes only.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    // Qt accepts weights 1 to 1000; 0 becomes 1.
    f.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    return f;
}

void useGameFonts()
{
    setTextFontFamilies(orvantiFontFamilies());
}

} // namespace orvanti
