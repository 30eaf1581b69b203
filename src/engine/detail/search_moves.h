#pragma once

#include "engine/detail/position.h"

namespace orvanti::detail {

// Most seeds first; a stable insertion sort keeps equal counts in their incoming order. Shared by
// every search so their orderings, and so their choices, stay alike.
inline void orderBySeeds(const Position& pos, int* moves, int n)
{
    for (int i = 1; i < n; ++i) {
        const int m = moves[i];
        int j = i;
        while (j > 0 && pos.pits[moves[j - 1]] < pos.pits[m]) {
            moves[j] = moves[j - 1];
            --j;
        }
        moves[j] = m;
    }
}

// Plays `pit` from `pos` into `out` without recording steps. False when the move never ends;
// such a move is never played or searched.
inline bool playQuietly(const Position& pos, int pit, Position& out)
{
    out = pos;
    NoSteps none;
    return playMove(out, pit, none);
}

} // namespace orvanti::detail
