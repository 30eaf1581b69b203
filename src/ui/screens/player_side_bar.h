#pragma once

#include "platform/animation.h"
#include "platform/layer_paint.h"
#include "ui/kit/clickable.h"
#include "ui/screens/player_panel.h"

#include <QWidget>

#include <array>
#include <memory>
#include <optional>

namespace orvanti {

class AnimationDriver;
class FrameClock;
class GameController;
namespace kit {
class ModalOverlay;
}

// Player 1's panel and, while the match runs, the close-round button.
class PlayerSideBar : public QWidget
{
    Q_OBJECT
  public:
    PlayerSideBar(GameController& controller, FrameClock* clock, QWidget* parent);
    void refresh(bool compact);
    // The row's height in the screen's column: the pills'.
    static int rowHeight(bool compact);
    // How far the pills' glows reach above and below the row.
    static int overhang(bool compact);
    // Lays the bar out for its `row` in the column, drawing within `bounds` (both in the
    // parent's coordinates; `bounds` holds the row).
    void placeRow(const QRect& row, const QRect& bounds);
    PlayerPanel* panel() const { return _panel; }
    // A sibling of the bar in the screen, as large as its pill; the bar paints its glow.
    kit::TapTarget* closeRoundButton() const { return _closeRound; }
    // The confirmation with its figures taken now.
    kit::ModalOverlay* _confirmCloseRound();
    // 0 = disabled look, 1 = enabled look (animated over 200 ms).
    double closeRoundLook() const;
    // The button's pill, in the button's coordinates.
    QRectF closeRoundPillRect() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void _place();
    // The button's pill with its glow's reach, in the bar's coordinates.
    QRect _closeRoundGlowRect() const;
    GameController& _controller;
    bool _compact = false;
    bool _enabled = false;
    QRect _row; // the row, in the bar's own coordinates
    PlayerPanel* _panel = nullptr;
    kit::TapTarget* _closeRound = nullptr;
    std::unique_ptr<AnimationDriver> _lookAnimation;
    // The close-round button as last drawn (compact, side's seeds, round, shown): its picture is
    // rebuilt only when one of them changes, not on every step of a move.
    std::optional<std::array<int, 4>> _buttonShown;
    // The button's glow, kept while it looks the same (a pulse beneath it repaints it).
    KeptPicture _closeRoundGlow;
};

} // namespace orvanti
