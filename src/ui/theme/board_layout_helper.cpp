#include "ui/theme/board_layout_helper.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvanti {

namespace {

// Fractions of the photographed board, measured on the photo.
constexpr double kPhotoRadius = 0.0427;
constexpr double kPhotoFirstX = 0.2203;
constexpr double kPhotoColumnStep = 0.09377;
constexpr double kPhotoLowerY = 0.7201;
constexpr double kPhotoUpperY = 0.2956;
constexpr double kPhotoTolerance = 1.35;

// Drawn board: seven columns share the middle 68 % of the width.
constexpr double kDrawnRowsLeft = 0.16;
constexpr double kDrawnRowsWidth = 0.68;
constexpr double kDrawnLowerY = 0.71;
constexpr double kDrawnUpperY = 0.29;
constexpr double kDrawnTolerance = 1.15;

int clampPit(int index)
{
    return std::clamp(index, 0, kPits - 1);
}

} // namespace

int BoardLayoutHelper::columnOf(int index)
{
    return orvanti::columnOf(clampPit(index));
}

double BoardLayoutHelper::getPitRadius(QSizeF size, const BoardThemeData& theme)
{
    const double w = size.width();
    if (theme.isPhotoBoard())
        return kPhotoRadius * w;
    return std::min(0.44 * (kDrawnRowsWidth * w / kPitsPerRow), 0.18 * size.height());
}

QPointF BoardLayoutHelper::getPitCenterOffset(int index, QSizeF size, const BoardThemeData& theme)
{
    const double w = size.width();
    const double h = size.height();
    const int pit = clampPit(index);
    const int c = columnOf(pit);
    const bool lower = ownerOf(pit) == PlayerIndex::player1;
    if (theme.isPhotoBoard())
        return {kPhotoFirstX * w + kPhotoColumnStep * w * c, (lower ? kPhotoLowerY : kPhotoUpperY) * h};
    const double spacing = kDrawnRowsWidth * w / kPitsPerRow;
    return {kDrawnRowsLeft * w + spacing * (c + 0.5), (lower ? kDrawnLowerY : kDrawnUpperY) * h};
}

double BoardLayoutHelper::getHitTolerance(QSizeF size, const BoardThemeData& theme)
{
    return (theme.isPhotoBoard() ? kPhotoTolerance : kDrawnTolerance) * getPitRadius(size, theme);
}

std::optional<int> BoardLayoutHelper::getPitIndexAtOffset(QPointF point, QSizeF size,
                                                          const BoardThemeData& theme)
{
    const double t = getHitTolerance(size, theme);
    const auto within = [&](int pit) {
        const QPointF d = point - getPitCenterOffset(pit, size, theme);
        // The circle is inclusive; the relative slack keeps a point placed exactly on it
        // inside despite the rounding of centre + offset - centre.
        return std::hypot(d.x(), d.y()) <= t * (1.0 + 1e-9);
    };
    for (int c = 0; c < kPitsPerRow; ++c) {
        if (within(opposite(c)))
            return opposite(c);
        if (within(c))
            return c;
    }
    return std::nullopt;
}

namespace {

// A store's box from the left and right edges it has as fractions of the board's width on the
// photo board and on the drawn one; the two boards have their own tops and bottoms.
QRectF storeRect(QSizeF size, const BoardThemeData& theme, std::pair<double, double> photoX,
                 std::pair<double, double> drawnX)
{
    const double w = size.width();
    const double h = size.height();
    if (theme.isPhotoBoard())
        return QRectF(QPointF(photoX.first * w, 0.06 * h), QPointF(photoX.second * w, 0.94 * h));
    return QRectF(QPointF(drawnX.first * w, 0.12 * h), QPointF(drawnX.second * w, 0.88 * h));
}

} // namespace

QRectF BoardLayoutHelper::getLeftStoreRect(QSizeF size, const BoardThemeData& theme)
{
    return storeRect(size, theme, {0.0304, 0.1285}, {0.025, 0.135});
}

QRectF BoardLayoutHelper::getRightStoreRect(QSizeF size, const BoardThemeData& theme)
{
    return storeRect(size, theme, {0.8699, 0.9681}, {0.865, 0.975});
}

QRectF BoardLayoutHelper::getStoreRect(PlayerIndex player, QSizeF size, const BoardThemeData& theme)
{
    return player == PlayerIndex::player2 ? getLeftStoreRect(size, theme) : getRightStoreRect(size, theme);
}

} // namespace orvanti
