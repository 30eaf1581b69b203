#pragma once

#include <iosfwd>
#include <string>

namespace orvanti {

// The two sides of a match. player1 owns pits 0-6 and store 0, player2 pits 7-13 and store 1.
enum class PlayerIndex { player1, player2 };

// Index of the player's store in BoardState::stores().
int storeIndex(PlayerIndex player);
// "Player 1" / "Player 2": the name used in every engine and controller message.
const std::string& label(PlayerIndex player);
// player2 for player1, player1 for every other value.
PlayerIndex opponent(PlayerIndex player);
// "PlayerIndex.player1" / "PlayerIndex.player2".
std::string toString(PlayerIndex player);
std::ostream& operator<<(std::ostream& os, PlayerIndex player);

} // namespace orvanti
