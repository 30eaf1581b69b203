#pragma once

#include "board_state_fixture.h"
#include "engine/game_engine.h"
#include "engine/models/board_state.h"

#include <array>
#include <optional>
#include <set>

namespace orvanti::testing {

inline int totalSeeds(const BoardState& s)
{
    int total = s.stores()[0] + s.stores()[1];
    for (int p : s.pits()) {
        total += p;
    }
    return total;
}

// Positions in which some legal move never ends (5 seeds per pit, Pasu to the pit's owner, player 1).
inline BoardState endlessPitFixture()
{
    return makeState({0, 0, 3, 0, 3, 1, 0, 1, 0, 1, 0, 15, 0, 0}, {32, 14}, PlayerIndex::player1, {12, 13},
                     {}, 4);
}
// Every legal pit ends, but a search five plies deep meets an endless move.
inline BoardState deepEndlessFixtureA()
{
    return makeState({0, 0, 2, 2, 8, 1, 8, 8, 0, 8, 0, 9, 0, 0}, {16, 8}, PlayerIndex::player1, {12, 13}, {},
                     4);
}
inline BoardState deepEndlessFixtureB()
{
    return makeState({2, 2, 8, 1, 8, 0, 0, 8, 0, 8, 0, 9, 0, 0}, {9, 15}, PlayerIndex::player1, {5, 6}, {},
                     9);
}

} // namespace orvanti::testing
