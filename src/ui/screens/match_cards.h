#pragma once

#include "ui/controllers/game_controller.h"
#include "ui/controllers/match_dialog.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace orvanti {

// The card over the board between two rounds: what each side gathered, the stores, the pits now
// blocked and who opens the next round. A click or any key dismisses it early; otherwise the
// controller's own timer takes it down. It runs no timer or animation of its own.
class RoundCard
{
  public:
    static kit::ModalOverlay* show(QWidget* anchor, GameController& controller);
    // "Round 3: you start" / "Round 3: the computer starts" / "Round 3: Player 2 starts".
    static QString starterLine(GameMode mode, const GameController::RoundSummary& summary);
    // The card's lines in reading order (its spoken description).
    static QStringList lines(GameMode mode, const GameController::RoundSummary& summary);
};

// The card at the end of a match: the result, the final seeds, the rounds played, each side's
// captures and Pasus, the biggest move, and "Play Again" (Enter), "Review" (when `review` is given)
// or "Close".
class MatchCard
{
  public:
    static kit::ModalOverlay* show(QWidget* anchor, GameController& controller,
                                   std::function<void()> review = {});
    // "You win!", "The computer wins!", "Player 2 wins!", "A draw!".
    static QString headline(GameMode mode, const GameController::MatchSummary& summary);
    static QStringList lines(GameMode mode, const GameController::MatchSummary& summary);
};

} // namespace orvanti
