#pragma once

#include "engine/models/board_state.h"
#include "engine/models/move_result.h"
#include "engine/state_error.h"

namespace orvanti {

// The rules of a move: sowing, Pasu claims, chaining, captures, the turn pass, and the round end with
// refill and match end. Stateless; every operation is a pure function of its inputs.
class GameEngine
{
  public:
    // Plays a legal move and returns the new state with every step.
    // Throws std::invalid_argument for an illegal pit and DropLimitError when the move does not end.
    static MoveResult executeMove(const BoardState& state, int pit);

    // Same new state as executeMove, without the legality check and without step records.
    // Throws DropLimitError when the move does not end.
    static BoardState simulateMove(const BoardState& state, int pit);

    // The match is over or the player to move has no legal pit.
    static bool isRoundFinished(const BoardState& state);

    // Sweeps the rows into their owners' stores, refills, marks rubbish pits and decides the match end.
    // Throws std::invalid_argument when the config's initialSeeds is below 1.
    static BoardState endRoundAndReplenish(const BoardState& state);

    // Ends the match where it stands, because its position came back too often: the side that holds
    // more seeds (store plus own row) wins, none when both hold as many. Pits and stores stay as they are.
    static BoardState endByRepetition(const BoardState& state);

    // Whether the move on `pit` would sow for ever (hits the drop limit). False for an illegal pit.
    // Cheap: no exception, no step records.
    static bool isEndlessMove(const BoardState& state, int pit);
};

} // namespace orvanti
