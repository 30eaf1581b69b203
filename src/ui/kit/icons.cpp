/*
 * Draws icons in two independent ways. One renders a single character of the icon font, either
 * into a label or straight through a painter, and both routes share one font builder so size and
 * fallback rules agree. The other builds shapes from paths in fixed units around the origin and
 * scales them to the target box; the widget simply runs it over its own rectangle on each repaint.
 * Both painter functions save and restore the painter, so callers keep their pen, font and
 * transform.
 */
#include "ui/kit/icons.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <numbers>

namespace orvanti::kit {

QFont iconFont(double pixelSize)
{
    QFont f(QStringLiteral("Material Icons"));
    // Clamped because Qt rejects pixel sizes below 1: 0.3 rounds to 0 and becomes 1.
    f.setPixelSize(std::max(1, qRound(pixelSize)));
    // Without merging, a glyph the font lacks is not borrowed from another font.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QLabel* iconLabel(char16_t glyph, double pixelSize, const QColor& color)
{
    // Created without a parent, so the caller must put it in a layout or give it one.
    auto* label = new QLabel(QString(QChar(glyph)));
    label->setFont(iconFont(pixelSize));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return label;
}

void drawIcon(QPainter& painter, const QRectF& box, char16_t glyph, const QColor& color, double pixelSize)
{
    painter.save();
    painter.setFont(iconFont(pixelSize));
    painter.setPen(color);
    painter.drawText(box, Qt::AlignCenter, QString(QChar(glyph)));
    painter.restore();
}

IconWidget::IconWidget(Icon icon, QColor color, int size, QWidget* parent)
    : QWidget(parent), _icon(icon), _color(std::move(color))
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintIcon(p, _icon, QRectF(rect()), _color);
}

void paintIcon(QPainter& p, Icon icon, const QRectF& box, const QColor& color)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double s = std::min(box.width(), box.height());
    const QPointF c = box.center();
    // Design in a 24-unit box about the centre.
    p.translate(c);
    // Translation comes first so the centre stays in the caller's units. A 48x36 box gives s = 36
    // and a scale of 1.5, so 12 units reach 18 from the centre and a 2.4 pen becomes 3.6 wide.
    p.scale(s / 24.0, s / 24.0);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case Icon::gear: {
        QPainterPath teeth;
        for (int i = 0; i < 8; ++i) {
            const double a = i * std::numbers::pi / 4;
            QPainterPath tooth;
            // The upright tooth spans 5 to 11 units from the centre; its root lies under the 7.6
            // body, so no gap shows. At i = 2 the quarter turn points it right.
            tooth.addRoundedRect(QRectF(-2.2, -11, 4.4, 6), 1, 1);
            QTransform t;
            t.rotateRadians(a);
            teeth.addPath(t.map(tooth));
        }
        QPainterPath body;
        body.addEllipse(QPointF(0, 0), 7.6, 7.6);
        QPainterPath hole;
        hole.addEllipse(QPointF(0, 0), 3.2, 3.2);
        // The hole is cut last, so the background shows through it.
        const QPainterPath gear = teeth.united(body).subtracted(hole);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(gear);
        break;
    }
    case Icon::close: {
        p.setPen(QPen(color, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(-6, -6), QPointF(6, 6));
        p.drawLine(QPointF(6, -6), QPointF(-6, 6));
        break;
    }
    case Icon::book: {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        QPainterPath left;
        left.moveTo(-1, -5);
        left.cubicTo(-4, -8, -8, -8, -11, -7);
        left.lineTo(-11, 7);
        left.cubicTo(-8, 6, -4, 6, -1, 8.5);
        left.closeSubpath();
        // Mirroring x from -11..-1 to 1..11 leaves a two-unit gap for the spine.
        QPainterPath right = QTransform::fromScale(-1, 1).map(left);
        p.drawPath(left);
        p.drawPath(right);
        p.setPen(QPen(QColor(0, 0, 0, 90), 0.9));
        for (double y : {-3.0, 0.0, 3.0}) {
            p.drawLine(QPointF(-8.5, y - 1.5), QPointF(-3.5, y - 0.5));
            p.drawLine(QPointF(8.5, y - 1.5), QPointF(3.5, y - 0.5));
        }
        break;
    }
    case Icon::partyPopper: {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        QPainterPath cone;
        cone.moveTo(-10, 10);
        cone.lineTo(-5, -3);
        cone.lineTo(3, 5);
        cone.closeSubpath();
        p.drawPath(cone);
        p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise; the negative span
        // runs clockwise from 200 to 80 degrees.
        p.drawArc(QRectF(-2, -11, 10, 10), 200 * 16, -120 * 16);
        p.drawLine(QPointF(4, -3), QPointF(10, -6));
        p.drawLine(QPointF(-1, -7), QPointF(0, -11));
        p.setPen(Qt::NoPen);
        // The dots still fill with the brush set before the cone; only the pen has changed since.
        for (const QPointF& dot : {QPointF(9, 2), QPointF(5, -9), QPointF(10, -10), QPointF(-4, -10)})
            p.drawEllipse(dot, 1.4, 1.4);
        break;
    }
    case Icon::volumeDown: {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        QPainterPath speaker;
        speaker.moveTo(-9, -3.5);
        speaker.lineTo(-5, -3.5);
        speaker.lineTo(0, -8);
        speaker.lineTo(0, 8);
        speaker.lineTo(-5, 3.5);
        speaker.lineTo(-9, 3.5);
        speaker.closeSubpath();
        p.drawPath(speaker);
        p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(-2, -5, 8, 10), -60 * 16, 120 * 16);
        break;
    }
    case Icon::speedometer: {
        p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap));
        // Sweeps from -20 to 200 degrees, leaving the bottom open. The arc's box is centred on (0,
        // 2), where the needle starts and the hub sits.
        p.drawArc(QRectF(-10, -8, 20, 20), -20 * 16, 220 * 16);
        p.drawLine(QPointF(0, 2), QPointF(5, -4));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(0, 2), 2.2, 2.2);
        break;
    }
    case Icon::play: {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(0, 0), 11, 11);
        QPainterPath tri;
        tri.moveTo(-3.5, -5.5);
        tri.lineTo(6, 0);
        tri.lineTo(-3.5, 5.5);
        tri.closeSubpath();
        p.setBrush(QColor(0, 0, 0, 200));
        p.drawPath(tri);
        break;
    }
    }
    p.restore();
}

} // namespace orvanti::kit
