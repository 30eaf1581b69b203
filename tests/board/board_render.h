#pragma once

#include "ui/theme/board_layout_helper.h"
#include "ui/widgets/board_painter/board_painter.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace orvanti::testing {

inline const QSizeF kDrawnSize(1280, 595);
inline const QSizeF kPhotoSize(1600, 403);

inline QSizeF sizeFor(const BoardThemeData& theme)
{
    return theme.isPhotoBoard() ? kPhotoSize : kDrawnSize;
}

// A quiet board: every pit holds `seeds`, nothing marked, player 1 to move.
inline BoardPainterInputs quietInputs(ThemeVariant variant, TokenStyle style = TokenStyle::choli,
                                      int seeds = 0)
{
    BoardPainterInputs in;
    in.pitCounts.fill(seeds);
    in.storeCounts = {0, 0};
    in.themeData = BoardThemeData::of(variant, style);
    return in;
}

// Renders the painter alone over an opaque background (black unless told otherwise), at the
// board size of its theme unless one is given.
inline QImage render(const BoardPainterInputs& in, QSizeF size = {}, QColor background = Qt::black)
{
    if (size.isEmpty())
        size = sizeFor(in.themeData);
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter p(&image);
    BoardPainter(in).paint(p, size);
    p.end();
    return image;
}

inline QPointF pitCentre(int pit, const BoardThemeData& theme)
{
    return BoardLayoutHelper::getPitCenterOffset(pit, sizeFor(theme), theme);
}

inline double pitRadius(const BoardThemeData& theme)
{
    return BoardLayoutHelper::getPitRadius(sizeFor(theme), theme);
}

// The board drawn on black over the square of half side `half` around pit `pit`, at `ratio`.
inline QImage paintAroundPit(const BoardPainterInputs& in, int pit, double half, double ratio)
{
    QImage image(QSize(1, 1) * static_cast<int>(std::ceil(2 * half * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    QPainter p(&image);
    p.translate(QPointF(half, half) - pitCentre(pit, in.themeData));
    BoardPainter(in).paint(p, sizeFor(in.themeData));
    return image;
}

inline QColor pixelAt(const QImage& image, QPointF p)
{
    return image.pixelColor(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
}

inline QPointF polar(QPointF centre, double radius, double angle)
{
    return centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
}

inline int channelDistance(const QColor& a, const QColor& b)
{
    return std::max(
        {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// True when any pixel of the annulus between the two radii differs between the images.
inline bool annulusDiffers(const QImage& a, const QImage& b, QPointF centre, double inner, double outer,
                           int tolerance = 2)
{
    for (int y = int(centre.y() - outer) - 1; y <= int(centre.y() + outer) + 1; ++y) {
        for (int x = int(centre.x() - outer) - 1; x <= int(centre.x() + outer) + 1; ++x) {
            const double d = std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y());
            if (d < inner || d > outer || !a.valid(x, y))
                continue;
            if (channelDistance(a.pixelColor(x, y), b.pixelColor(x, y)) > tolerance)
                return true;
        }
    }
    return false;
}

} // namespace orvanti::testing
