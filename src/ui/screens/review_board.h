#pragma once

#include "engine/models/board_state.h"
#include "ui/screens/board_parts.h"
#include "ui/theme/game_theme.h"
#include "ui/widgets/board_painter/board_painter.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace orvanti {

// The way one move's seeds went, for drawing it as one path: the pits in the order the hand
// passed them (the pit played first, then every drop, a scoop's pit where the hand refilled),
// and where the move scooped, claimed a Pasu and captured.
struct SowingPath
{
    std::vector<int> pits;  // the pit played, then each pit in turn
    std::vector<int> lapOf; // for each entry of `pits`, the lap it belongs to (0 first)
    std::vector<int> scoops;
    std::vector<int> pasus;
    std::optional<int> emptyPit; // the empty pit the sowing stopped at
    std::optional<int> captured; // the pit taken from
    int capturedCount = 0;
    bool operator==(const SowingPath&) const = default;

    // The path of playing `pit` on `before` (empty when it cannot be played).
    static SowingPath of(const BoardState& before, int pit);
};

// The review's board: any position of the match painted by the game's board painter, with the
// selected move's sowing drawn over it as one path (laps in turn colours, scoops, Pasus and the
// capture marked). Keeps the board's aspect ratio, centred in its area.
class ReviewBoard : public QWidget
{
    Q_OBJECT
  public:
    explicit ReviewBoard(QWidget* parent = nullptr);

    // A position as the board shows it, with the path to draw over it (if any).
    void show(const BoardPainterInputs& inputs, std::optional<SowingPath> path);
    const BoardPainterInputs& inputs() const { return _painter.inputs(); }
    const std::optional<SowingPath>& path() const { return _path; }
    // The board's rectangle in the widget.
    QRectF boardRect() const;
    QSize sizeHint() const override { return {480, 160}; }
    QSize minimumSizeHint() const override { return {160, 50}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void _paintPath(QPainter& p, QSizeF size) const;
    void _paintPhoto(QPainter& p, const QRectF& board);

    BoardPainter _painter{BoardPainterInputs{}};
    std::optional<SowingPath> _path;
    BoardPhoto _photo;
};

} // namespace orvanti
