/*
 * Small inline helpers that draw circles, boxes, lines and paths on the caller's QPainter. Fills
 * switch the pen off and outlines switch the brush off, so nothing carries over from the shape
 * before. The painter is left with the last helper's pen and brush, which is what SavedState is
 * there to undo around a whole figure. Polylines and polygons share pathThrough() for building
 * their paths.
 */
#pragma once

#include "platform/canvas.h"

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include <cmath>
#include <initializer_list>
#include <numbers>

// The drawing vocabulary of the game's characters (dancer figures, mascot, robot arm): every
// shape is either filled or stroked, so each helper sets pen and brush for exactly one call.
namespace orvanti::kit::draw {

inline QColor faded(const QColor& c, double opacity)
{
    QColor out = c;
    // The opacity replaces the colour's own alpha and does not scale it: 0.5 gives 128 and 1.4 is
    // clamped to give 255, even for a colour that was half transparent.
    out.setAlpha(static_cast<int>(std::lround(std::clamp(opacity, 0.0, 1.0) * 255)));
    return out;
}
// S(k) = sin(kπt), C(k) = cos(kπt).
inline double S(double k, double t)
{
    // k counts half turns per unit of t, so k = 2 makes one full wave as t goes from 0 to 1, and
    // S(2, 0.25) is 1.
    return std::sin(k * std::numbers::pi * t);
}
inline double C(double k, double t)
{
    return std::cos(k * std::numbers::pi * t);
}

inline QRectF centred(QPointF c, double w, double h)
{
    // Centre (50, 40) with size 20 by 10 gives a rectangle whose top left corner is (40, 35).
    return QRectF(c.x() - w / 2, c.y() - h / 2, w, h);
}

inline void fillCircle(QPainter& p, QPointF c, double r, const QBrush& brush)
{
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawEllipse(c, r, r);
}
// Oval by centre and full width × height.
inline void fillOval(QPainter& p, QPointF c, double w, double h, const QBrush& brush)
{
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    // This overload of drawEllipse() takes radii, hence the halves.
    p.drawEllipse(c, w / 2, h / 2);
}
inline void fillRect(QPainter& p, const QRectF& r, const QColor& color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRect(r);
}
inline void fillRRect(QPainter& p, const QRectF& r, double radius, const QBrush& brush)
{
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawRoundedRect(r, radius, radius);
}
inline QPen pen(const QColor& color, double width, Qt::PenCapStyle cap = Qt::RoundCap,
                Qt::PenJoinStyle join = Qt::RoundJoin)
{
    QPen pn(color, width, Qt::SolidLine, cap, join);
    return pn;
}
inline void strokeCircle(QPainter& p, QPointF c, double r, const QPen& pn)
{
    p.setPen(pn);
    p.setBrush(Qt::NoBrush);
    // The stroke lies half on each side of the circle: radius 10 with a pen of width 4 covers 8 to
    // 12.
    p.drawEllipse(c, r, r);
}
inline void strokeRRect(QPainter& p, const QRectF& r, double radius, const QColor& color, double width)
{
    p.setPen(pen(color, width));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, radius, radius);
}
inline void fillPath(QPainter& p, const QPainterPath& path, const QColor& color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
}
inline void strokePath(QPainter& p, const QPainterPath& path, const QColor& color, double width,
                       Qt::PenCapStyle cap = Qt::RoundCap)
{
    p.setPen(pen(color, width, cap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}
inline void line(QPainter& p, QPointF a, QPointF b, const QColor& color, double width,
                 Qt::PenCapStyle cap = Qt::FlatCap)
{
    // The flat default ends the line exactly at its points; a round cap would reach half the width
    // beyond each.
    p.setPen(pen(color, width, cap));
    p.drawLine(a, b);
}
inline void line(QPainter& p, QPointF a, QPointF b, const QPen& pn)
{
    p.setPen(pn);
    p.drawLine(a, b);
}
// An open path through `points`.
inline QPainterPath pathThrough(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF& pt : points) {
        // The first point must be a moveTo, or the path would begin with a line from the origin.
        // An empty list gives an empty path.
        if (first)
            path.moveTo(pt);
        else
            path.lineTo(pt);
        first = false;
    }
    return path;
}
inline void polyline(QPainter& p, std::initializer_list<QPointF> points, const QPen& pn)
{
    const QPainterPath path = pathThrough(points);
    p.setPen(pn);
    // drawPath() fills open paths too, as if they were closed, so a brush left from an earlier
    // shape would show.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}
inline void fillPolygon(QPainter& p, std::initializer_list<QPointF> points, const QBrush& brush)
{
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    QPolygonF poly;
    for (const QPointF& pt : points)
        poly << pt;
    // drawPolygon() joins the last point to the first by itself.
    p.drawPolygon(poly);
}
inline QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path = pathThrough(points);
    // Closing adds the last edge and a proper join at the first corner when the path is stroked.
    path.closeSubpath();
    return path;
}

// Restores the painter when leaving a scope, so every figure leaves it as it found it.
class SavedState
{
  public:
    // Save and restore must pair up, so copying is deleted: a copy would restore a second time.
    // The painter must outlive this object.
    explicit SavedState(QPainter& p) : _p(p) { _p.save(); }
    ~SavedState() { _p.restore(); }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

  private:
    QPainter& _p;
};

} // namespace orvanti::kit::draw
