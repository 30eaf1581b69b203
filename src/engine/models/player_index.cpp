/*
 * Maps each side of the match to its store index, its names and its opponent.
 */
#include "engine/models/player_index.h"

#include <ostream>

namespace orvanti {

int storeIndex(PlayerIndex player)
{
    return player == PlayerIndex::player2 ? 1 : 0;
}

// The strings are function statics so that the returned reference stays valid after the call.
const std::string& label(PlayerIndex player)
{
    static const std::string p1 = "Player 1";
    static const std::string p2 = "Player 2";
    return player == PlayerIndex::player2 ? p2 : p1;
}

// Applying it twice gives back the starting player.
PlayerIndex opponent(PlayerIndex player)
{
    return player == PlayerIndex::player1 ? PlayerIndex::player2 : PlayerIndex::player1;
}

std::string toString(PlayerIndex player)
{
    return player == PlayerIndex::player2 ? "PlayerIndex.player2" : "PlayerIndex.player1";
}

std::ostream& operator<<(std::ostream& os, PlayerIndex player)
{
    return os << toString(player);
}

} // namespace orvanti
