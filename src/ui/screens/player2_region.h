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
    int preferredHeight(bool compact) const;
    PlayerPanel* panel() const { return _panel; }
    AiAttitudeMascot* mascot() const { return _mascot; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void _place();
    GameController& _controller;
    FrameClock* _clock;
    bool _compact = false;
    PlayerPanel* _panel = nullptr;
    AiAttitudeMascot* _mascot = nullptr;
};

} // namespace orvanti
