#pragma once

#include "engine/models/board_state.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace orvanti {

// How long the master strength may think. Every limit that is set applies; the search returns the
// best move of the last depth it completed. A fixed depth or node count with no time limit makes the
// choice deterministic (tests, tournaments).
struct SearchBudget
{
    static constexpr int kDefaultTimeMs = 400;

    int timeMs = kDefaultTimeMs; // 0: no time limit
    int maxDepth = 0;            // 0: as deep as the other limits allow
    std::int64_t maxNodes = 0;   // 0: no node limit
    // Set from another thread to end the search at its next check (it then reports `cancelled`).
    const std::atomic<bool>* stop = nullptr;
    // When the decision was asked for: the time limit counts from here, so a worker thread that
    // starts late thinks less instead of answering late. Unset: from the start of the search.
    std::chrono::steady_clock::time_point askedAt{};
    // Choosing a move to play in a match rather than analysing a position: when the other side's
    // earlier choices show a greedy player, a position that comes back costs the searching side
    // dearly and half the budget looks for the move a greedy reply most easily loses against.
    bool playing = false;
    // A depth the budget ends part way through still counts where it has already found a move that
    // beats the depth before's best (searched first there, so the other move is the better one at
    // the deeper depth). Off: the last completed depth alone decides.
    bool keepPartialDepth = false;

    static SearchBudget depth(int plies) { return {0, plies, 0, nullptr, {}, false, false}; }
    static SearchBudget nodes(std::int64_t count) { return {0, 0, count, nullptr, {}, false, false}; }
};

// What one master decision found.
struct SearchReport
{
    int move = -1;          // best pit of the last completed depth; -1 when no move can be played
    int value = 0;          // its score for the side to move (see MasterSearch::evaluate)
    int depth = 0;          // last completed depth
    std::int64_t nodes = 0; // positions visited
    bool proven = false;    // the value is a proven match result
    bool cancelled = false; // `stop` ended the search
};

// The master strength: iterative deepening alpha-beta over the lean simulate path, with a
// transposition table, the previous best move searched first, moves that never end skipped at every
// node, and repeated positions (of the match or of the line, in any round) scored as a cycle (each
// side keeps the seeds it holds, never worth a win by the rules' own end). Scores are
// integers from the point of view of the side to move. Single-threaded; one object per thread.
class MasterSearch
{
  public:
    // Scores beyond this are match results (won or lost, nearer ones larger).
    static constexpr int kMatchWon = 1'000'000;
    static constexpr int kProvenBound = kMatchWon / 2;

    MasterSearch();
    ~MasterSearch();
    MasterSearch(const MasterSearch&) = delete;
    MasterSearch& operator=(const MasterSearch&) = delete;

    // Earlier positions of the match (oldest first), so that returning to one counts as a cycle; the
    // round number is no part of a position (a round can start as an earlier one did). When every
    // move loses against perfect replies, the rest of the budget picks the move after which a greedy
    // or a three-ply reply most likely lets the game go. See SearchBudget::playing for a greedy
    // opponent.
    SearchReport run(const BoardState& root, const SearchBudget& budget,
                     const std::vector<BoardState>& history = {});

    // Static score of `state` for its side to move at `ply` plies from the root: a finished match
    // by its final seeds (won matches beyond kMatchWon, sooner is larger), otherwise seeds held
    // (store plus own row), rubbish pits and stores.
    static int evaluate(const BoardState& state, int ply = 0);
    // A position that comes back: each side keeps the seeds it holds (store plus own row), the side
    // ahead half a seed less, so that it steers out of a cycle when another line keeps its lead.
    static int cycleValue(const BoardState& state);
    // Hash of the whole position: pits, stores, player to move, rubbish pits, round.
    static std::uint64_t hashOf(const BoardState& state);

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace orvanti
