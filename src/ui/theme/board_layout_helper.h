#pragma once

#include "engine/models/board_geometry.h"
#include "engine/models/player_index.h"
#include "ui/theme/game_theme.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace orvanti {

// The board's geometry in the board area's own coordinates (origin top-left, y down):
// pit centres, pit radius, store basins and the tap hit test. Pure functions of the board
// size and the theme; the photo board (theme with a board image) and the drawn board place
// the pits differently, so every caller must pass the same theme.
//
// Pits 0-6 are the lower row left to right (player 1), pits 7-13 the upper row right to
// left (player 2): pit i stands in column i, pit 7+k in column 6-k.
class BoardLayoutHelper
{
  public:
    static double getPitRadius(QSizeF size, const BoardThemeData& theme);

    // Out-of-range indices are clamped to 0-13.
    static QPointF getPitCenterOffset(int index, QSizeF size, const BoardThemeData& theme);

    // The pit whose tolerance circle (inclusive) holds the point; columns are tried left
    // to right and, within a column, the upper pit first, so overlaps go to the left pit.
    static std::optional<int> getPitIndexAtOffset(QPointF point, QSizeF size, const BoardThemeData& theme);

    // Radius of the hit test's tolerance circle around each pit centre.
    static double getHitTolerance(QSizeF size, const BoardThemeData& theme);

    // Column 0-6 (left to right) of a pit; out-of-range indices are clamped to 0-13.
    static int columnOf(int index);

    // Store basins. The left basin holds player 2's store, the right basin player 1's.
    static QRectF getLeftStoreRect(QSizeF size, const BoardThemeData& theme);
    static QRectF getRightStoreRect(QSizeF size, const BoardThemeData& theme);
    static QRectF getStoreRect(PlayerIndex player, QSizeF size, const BoardThemeData& theme);
};

} // namespace orvanti
