/*
 * Turns the rule enums into display and debug text and works out who opens a round.
 */
#include "engine/models/game_config.h"

#include <ostream>

namespace orvanti {

std::string toString(PasuRule rule)
{
    return rule == PasuRule::activeMover ? "PasuRule.activeMover" : "PasuRule.pitOwner";
}

std::ostream& operator<<(std::ostream& os, PasuRule rule)
{
    return os << toString(rule);
}

// Returns a reference, so the text has to live in a static; the two fixed-player cases pass on the
// static strings of the PlayerIndex overload.
const std::string& label(FirstMove firstMove)
{
    static const std::string alternate = "Alternate";
    switch (firstMove) {
    case FirstMove::player1:
        return label(PlayerIndex::player1);
    case FirstMove::player2:
        return label(PlayerIndex::player2);
    case FirstMove::alternate:
        break;
    }
    return alternate;
}

std::string toString(FirstMove firstMove)
{
    switch (firstMove) {
    case FirstMove::player1:
        return "FirstMove.player1";
    case FirstMove::player2:
        return "FirstMove.player2";
    case FirstMove::alternate:
        break;
    }
    return "FirstMove.alternate";
}

std::ostream& operator<<(std::ostream& os, FirstMove firstMove)
{
    return os << toString(firstMove);
}

// The round number matters only under alternate: round 1 leaves remainder 1 and gives player 1,
// round 4 leaves 0 and gives player 2.
PlayerIndex roundStarter(const GameConfig& config, int roundNumber)
{
    switch (config.firstMove) {
    case FirstMove::player1:
        return PlayerIndex::player1;
    case FirstMove::player2:
        return PlayerIndex::player2;
    case FirstMove::alternate:
        break;
    }
    // Odd rounds player 1, even rounds player 2: each round the side that did not start the last.
    return roundNumber % 2 == 0 ? PlayerIndex::player2 : PlayerIndex::player1;
}

} // namespace orvanti
