#pragma once

#include "engine/models/board_state.h"

#include <array>
#include <cstdint>
#include <map>

namespace orvanti {

// Positions seen at the start of turns of one match. A position is its pits, stores, rubbish pits and
// the player to move; the round number is left out, so a round that starts as an earlier one did is
// the same position. Its third occurrence ends the match (GameEngine::endByRepetition).
class RepetitionCounter
{
  public:
    static constexpr int kLimit = 3;

    // One more occurrence of `state`; returns how often it has now been seen.
    int record(const BoardState& state);
    int count(const BoardState& state) const;
    void clear();

  private:
    // Pits, stores, rubbish mask and player to move; every count fits a byte (at most 84 seeds).
    using Key = std::array<std::uint8_t, kPits + 5>;
    static Key keyOf(const BoardState& state);

    std::map<Key, int> _seen;
};

} // namespace orvanti
