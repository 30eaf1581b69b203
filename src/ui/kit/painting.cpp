#include "ui/kit/painting.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>

namespace orvanti::kit {

QString elided(const QString& text, const QFont& font, double width)
{
    return QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
}

void drawPill(QPainter& painter, const QRectF& rect, double radius, const QBrush& fill, const QColor& outline,
              double outlineWidth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const double inset = outlineWidth / 2;
    path.addRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius, radius);
    painter.fillPath(path, fill);
    if (outlineWidth > 0 && outline.alpha() > 0) {
        painter.setPen(QPen(outline, outlineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    painter.restore();
}

void drawGlow(QPainter& painter, const QRectF& rect, double radius, const QColor& color, double sigma,
              double fade)
{
    // Through the canvas: a glow drawn before (a badge's or a panel's, on every frame of a move)
    // comes from its sprite instead of being blurred again. A fade is the painter's opacity, not
    // the colour's: every step of a fading glow then shares the one sprite. A control's glow
    // comes back (its next repaint, a neighbour's move uncovering it), so its sprite is made the
    // first time it shows.
    if (fade <= 0)
        return;
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.save();
    painter.setOpacity(painter.opacity() * std::min(fade, 1.0));
    Canvas(painter).drawPath(path, Paint::fill(color).blur(sigma).repeating());
    painter.restore();
}

} // namespace orvanti::kit
