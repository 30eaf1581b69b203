#pragma once

#include "engine/models/board_state.h"

#include <optional>
#include <set>

namespace orvanti::testing {

// A board position for a test, the arguments in the order of BoardState's constructor; what is
// left out is player 1 to move, no rubbish pits, the default rules, round 1, match running.
inline BoardState makeState(const BoardState::Pits& pits, const BoardState::Stores& stores,
                            PlayerIndex current = PlayerIndex::player1, std::set<int> rubbish = {},
                            GameConfig config = {}, int round = 1, bool over = false,
                            std::optional<PlayerIndex> winner = std::nullopt)
{
    return BoardState(pits, stores, current, std::move(rubbish), config, round, over, winner);
}

} // namespace orvanti::testing
