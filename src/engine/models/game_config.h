#pragma once

#include "engine/models/player_index.h"

#include <iosfwd>
#include <string>

namespace orvanti {

// Who receives the four seeds of a Pasu claim.
enum class PasuRule {
    pitOwner,   // the owner of the row the pit lies in
    activeMover // the player who is sowing
};

// "PasuRule.pitOwner" / "PasuRule.activeMover".
std::string toString(PasuRule rule);
std::ostream& operator<<(std::ostream& os, PasuRule rule);

// Who moves first in each round.
enum class FirstMove {
    player1,  // every round
    player2,  // every round
    alternate // player 1 in the first round, then the side that did not start the round before
};

// "Player 1" / "Player 2" / "Alternate".
const std::string& label(FirstMove firstMove);
// "FirstMove.player1" / "FirstMove.player2" / "FirstMove.alternate".
std::string toString(FirstMove firstMove);
std::ostream& operator<<(std::ostream& os, FirstMove firstMove);

// Rules of one match; fixed for the whole match. initialSeeds must be at least 1.
struct GameConfig
{
    int initialSeeds = 5;
    PasuRule pasuRule = PasuRule::pitOwner;
    FirstMove firstMove = FirstMove::player1;

    bool operator==(const GameConfig&) const = default;
};

// The side that moves first in round `roundNumber` (1 is the first round) of a match with `config`.
PlayerIndex roundStarter(const GameConfig& config, int roundNumber);

} // namespace orvanti
