/*
 * Draws the icon from vector shapes whose lengths are fractions of the requested size, then
 * repeats that drawing for each window-icon size, so small pixmaps are drawn directly rather than
 * scaled down.
 */
#include "app/app_icon.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>

#include <algorithm>

namespace orvanti {

void paintAppIcon(QPainter& p, int size)
{
    p.save();
    const double s = size;
    QRadialGradient disc(QPointF(s * 0.4, s * 0.35), s * 0.7);
    disc.setColorAt(0, QColor(0x7A, 0x4A, 0x22));
    disc.setColorAt(1, QColor(0x2A, 0x17, 0x0B));
    p.setBrush(disc);
    // The floor keeps the rim visible: at size 16 the proportion gives 0.72, so 1 is used.
    p.setPen(QPen(QColor(0xF5, 0x9E, 0x0B), std::max(1.0, s * 0.045)));
    p.drawEllipse(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92));
    // Cowrie: an ivory oval with its slit curving down the middle.
    p.translate(s / 2, s / 2);
    // With the origin already at the centre, the shell tilts about the disc's middle.
    p.rotate(-30);
    QRadialGradient shell(QPointF(-s * 0.08, -s * 0.1), s * 0.4);
    shell.setColorAt(0, QColor(0xFF, 0xF8, 0xE7));
    shell.setColorAt(1, QColor(0xE0, 0xC0, 0x8A));
    p.setBrush(shell);
    p.setPen(QPen(QColor(0x8A, 0x5A, 0x2B), std::max(0.8, s * 0.02)));
    p.drawEllipse(QRectF(-s * 0.22, -s * 0.32, s * 0.44, s * 0.64));
    QPainterPath slit;
    slit.moveTo(0, -s * 0.24);
    slit.cubicTo(s * 0.05, -s * 0.08, -s * 0.05, s * 0.08, 0, s * 0.24);
    // Otherwise the shell's gradient would also fill the slit's open curve.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x5A, 0x36, 0x16), std::max(1.0, s * 0.04), Qt::SolidLine, Qt::RoundCap));
    p.drawPath(slit);
    p.restore();
}

QIcon makeAppIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        QPixmap pm(size, size);
        // A new pixmap's pixels are uninitialised, and the disc leaves the corners unpainted.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        paintAppIcon(p, size);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace orvanti
