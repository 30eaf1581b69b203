#pragma once

#include "engine/models/player_index.h"

namespace orvanti {

// The board's shape, named once. Two rows of seven pits: pits 0–6 are player 1's row and 7–13
// player 2's, and sowing runs up the numbers, from 13 back to 0. Facing pits share a column:
// pit i and pit 13 - i.
inline constexpr int kPitsPerRow = 7;
inline constexpr int kPits = 2 * kPitsPerRow;

// A pit that reaches this many seeds during sowing is a Pasu and is claimed at once.
inline constexpr int kPasuSize = 4;

// Where the board is shown as a list of children (the board view, its accessibility): the pits
// 0–13, then player 1's store, then player 2's store.
inline constexpr int kStoreChildren[2] = {kPits, kPits + 1};
inline constexpr int kBoardChildren = kPits + 2;

constexpr bool isPit(int pit)
{
    return pit >= 0 && pit < kPits;
}

// Side index (0 for player 1, 1 for player 2) of the row `pit` lies in; `pit` must be a pit.
constexpr int rowOf(int pit)
{
    return pit < kPitsPerRow ? 0 : 1;
}

constexpr PlayerIndex ownerOf(int pit)
{
    return rowOf(pit) == 0 ? PlayerIndex::player1 : PlayerIndex::player2;
}

// The first pit of a side's row (by side index or player); the row is that pit and the next six.
constexpr int firstPit(int side)
{
    return side * kPitsPerRow;
}

constexpr int firstPit(PlayerIndex player)
{
    return firstPit(player == PlayerIndex::player2 ? 1 : 0);
}

// The pit across the board, in the same column.
constexpr int opposite(int pit)
{
    return kPits - 1 - pit;
}

// The board column (0–6, left to right as player 1 sees it) that `pit` stands in.
constexpr int columnOf(int pit)
{
    return pit < kPitsPerRow ? pit : opposite(pit);
}

constexpr bool isStoreChild(int child)
{
    return child == kStoreChildren[0] || child == kStoreChildren[1];
}

// The owner of the store at `child`, one of kStoreChildren.
constexpr PlayerIndex storeChildOwner(int child)
{
    return child == kStoreChildren[0] ? PlayerIndex::player1 : PlayerIndex::player2;
}

constexpr int storeChild(PlayerIndex player)
{
    return kStoreChildren[player == PlayerIndex::player2 ? 1 : 0];
}

static_assert(opposite(0) == kPits - 1 && columnOf(kPitsPerRow) == kPitsPerRow - 1);

} // namespace orvanti
