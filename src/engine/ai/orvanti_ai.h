#pragma once

#include "engine/ai/master_search.h"
#include "engine/models/board_state.h"
#include "engine/state_error.h"

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

namespace orvanti {

// Strength of the computer opponent.
enum class AIDifficulty { easy, medium, hard, master, Count };

inline constexpr auto kAIDifficulties =
    std::to_array({AIDifficulty::easy, AIDifficulty::medium, AIDifficulty::hard, AIDifficulty::master});
static_assert(kAIDifficulties.size() == static_cast<std::size_t>(AIDifficulty::Count));

const std::string& shortLabel(AIDifficulty difficulty);  // "Easy", ...
const std::string& label(AIDifficulty difficulty);       // "Easy (Novice)", ...
const std::string& description(AIDifficulty difficulty); // "Selects immediate greedy captures", ...
std::string toString(AIDifficulty difficulty);           // "AIDifficulty.easy", ...
std::ostream& operator<<(std::ostream& os, AIDifficulty difficulty);

// The computer opponent: picks the pit the side to move should play. Stateless, computed synchronously
// on the calling thread. Moves that never end (drop limit) are treated as unplayable everywhere.
class OrvantiAI
{
  public:
    // Throws StateError("No legal moves available for AI") when no legal pit can be played.
    // A single legal pit is returned without looking at it.
    // `master` thinks for the default budget (SearchBudget::kDefaultTimeMs).
    static int chooseMove(const BoardState& state, AIDifficulty difficulty);
    // `budget` limits `master` only; the other strengths never look at it.
    static int chooseMove(const BoardState& state, AIDifficulty difficulty, const SearchBudget& budget);
    // As above, with the match's earlier positions (oldest first) so that `master` knows a position
    // that comes back, and a search object to reuse (its table is large).
    static int chooseMove(const BoardState& state, AIDifficulty difficulty, const SearchBudget& budget,
                          const std::vector<BoardState>& history, MasterSearch* search);
};

} // namespace orvanti
