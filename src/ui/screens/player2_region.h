#pragma once

#include "platform/animation.h"
#include "ui/screens/player_panel.h"

#include <QWidget>

namespace orvanti {

class AiAttitudeMascot;
class FrameClock;
class GameController;

// Player 2's panel and, against the computer, the mascot to its right.
class Player2Region : public QWidget
{
    Q_OBJECT
  public:
    Player2Region(GameController& controller, FrameClock* clock, QWidget* parent);
    void refresh(bool compact);
    // The row's height in the screen's column: the panel's pill.
    static int rowHeight(bool compact);
    // How far the region's drawings (glows, the mascot) reach above and below its row.
    static int overhang(bool compact);
    // Lays the region out for its `row` in the column, drawing within `bounds` (both in the
    // parent's coordinates; `bounds` holds the row).
    void placeRow(const QRect& row, const QRect& bounds);
    // The mascot's frame in the parent's coordinates (empty without a mascot).
    QRect mascotFrameInParent() const;
    PlayerPanel* panel() const { return _panel; }
    AiAttitudeMascot* mascot() const { return _mascot; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

  private:
    void _place();
    GameController& _controller;
    FrameClock* _clock;
    bool _compact = false;
    QRect _row; // the row, in the region's own coordinates
    PlayerPanel* _panel = nullptr;
    AiAttitudeMascot* _mascot = nullptr;
    QWidget* _mascotTip = nullptr; // in the parent, over the mascot's frame: takes its hover only
};

} // namespace orvanti
