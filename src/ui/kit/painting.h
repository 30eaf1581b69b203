#pragma once

#include "platform/canvas.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// Small painting helpers of the game's controls: text styles, pills and their glow.
namespace orvanti::kit {

// A text style from its usual four values.
inline TextStyle textStyle(const QColor& color, double size, int weight = QFont::Normal,
                           double letterSpacing = 0)
{
    TextStyle t;
    t.color = color;
    t.size = size;
    t.weight = weight;
    t.letterSpacing = letterSpacing;
    return t;
}

// Single-line text elided at the right to fit `width`.
QString elided(const QString& text, const QFont& font, double width);
// A rounded rectangle filled with `fill` and outlined with `outline` (width 0: no outline).
void drawPill(QPainter& painter, const QRectF& rect, double radius, const QBrush& fill, const QColor& outline,
              double outlineWidth);
// A soft glow of `color` around a rounded rectangle (blurred, behind the shape), faded to
// `fade` (0 to 1).
void drawGlow(QPainter& painter, const QRectF& rect, double radius, const QColor& color, double sigma,
              double fade = 1);

} // namespace orvanti::kit
