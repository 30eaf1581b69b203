#pragma once

#include "engine/models/board_geometry.h"
#include "engine/models/game_config.h"
#include "engine/models/player_index.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvanti {

// Optional fields of BoardState::copyWith. An empty optional keeps the old value. For the winner the
// outer optional tells "omitted" (keep) from "given as none" (clear): pass `std::optional<PlayerIndex>{}`
// wrapped, e.g. `.winner = std::optional<PlayerIndex>{}`, to clear it.
struct BoardStateChanges
{
    std::optional<bool> isGameOver;
    std::optional<int> roundNumber;
    std::optional<std::set<int>> rubbishPits;
    std::optional<std::optional<PlayerIndex>> winner;
};

// Immutable snapshot of a match: pits, stores, the player to move, the blocked ("rubbish") pits of the
// round, the rules, the round number and the match result. Owns copies of everything it is given;
// holders replace states instead of changing them.
class BoardState
{
  public:
    using Pits = std::array<int, kPits>;
    using Stores = std::array<int, 2>;

    // The start of a match with the default rules (5 seeds, Pasu to the pit's owner).
    BoardState();
    BoardState(const Pits& pits, const Stores& stores, PlayerIndex currentPlayer, std::set<int> rubbishPits,
               GameConfig config, int roundNumber, bool isGameOver, std::optional<PlayerIndex> winner);

    // Every pit holds config.initialSeeds, stores empty, round 1, its first mover (roundStarter) to move.
    static BoardState initial(const GameConfig& config = {});

    const Pits& pits() const { return _pits; }
    const Stores& stores() const { return _stores; }
    PlayerIndex currentPlayer() const { return _currentPlayer; }
    const std::set<int>& rubbishPits() const { return _rubbishPits; }
    const GameConfig& config() const { return _config; }
    int roundNumber() const { return _roundNumber; }
    bool isGameOver() const { return _isGameOver; }
    std::optional<PlayerIndex> winner() const { return _winner; }

    // New state with the given player, pits and stores; config always kept, the rest kept unless given.
    BoardState copyWith(PlayerIndex currentPlayer, const Pits& pits, const Stores& stores,
                        const BoardStateChanges& changes = {}) const;

    // Legal pits of `player` (default: the player to move) in ascending order; empty once the match is over.
    std::vector<int> getLegalMoves(std::optional<PlayerIndex> player = std::nullopt) const;
    bool isLegalMove(int pit) const;
    bool isRubbishPit(int pit) const;

    // Bit p set when pit p is a rubbish pit (fast membership for the search).
    std::uint16_t rubbishMask() const { return _rubbishMask; }

    // "BoardState(Round 1, Turn: Player 1, P1 Store: 0, P2 Store: 0, Rubbish: {}, Over: false)"
    std::string toString() const;

    bool operator==(const BoardState& other) const;

  private:
    Pits _pits;
    Stores _stores;
    PlayerIndex _currentPlayer;
    std::set<int> _rubbishPits;
    std::uint16_t _rubbishMask;
    GameConfig _config;
    int _roundNumber;
    bool _isGameOver;
    std::optional<PlayerIndex> _winner;
};

std::ostream& operator<<(std::ostream& os, const BoardState& state);

} // namespace orvanti
