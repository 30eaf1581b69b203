/*
 * Picks the computer opponent's pit for a board and a strength, and supplies the display texts of
 * the strengths. With more than one legal pit, chooseMove converts the board to a lean Position,
 * tries each pit once and takes at once a move that closes the round on an empty opposing row.
 * Otherwise it hands over to a greedy pick, a fixed-depth alpha-beta search or MasterSearch. Trial
 * moves here go through playQuietly on a copy, so pos itself stays unchanged.
 */
#include "engine/ai/orvanti_ai.h"

#include "engine/detail/orvanti_ai_steps.h"
#include "engine/detail/position.h"
#include "engine/detail/search_moves.h"

#include <bit>
#include <iterator>
#include <limits>
#include <memory>
#include <ostream>
#include <type_traits>

namespace orvanti {

namespace {

// Display texts of each strength, in enumeration order.
struct DifficultyTexts
{
    std::string shortLabel;
    std::string label;
    std::string description;
};

const DifficultyTexts& textsOf(AIDifficulty difficulty)
{
    // Built once on first use and kept until the program ends, so the references handed out by the
    // label functions stay valid. The assertion checks the number of rows, not their order.
    static const DifficultyTexts texts[] = {
        {"Easy", "Easy (Novice)", "Selects immediate greedy captures"},
        {"Medium", "Medium (Tactician)", "Minimax search at depth 3"},
        {"Hard", "Hard (Grandmaster)", "Alpha-Beta search at depth 5 with tactical heuristics"},
        {"Master", "Master (Sage)", "Deep search that uses its full thinking time"},
    };
    static_assert(std::extent_v<decltype(texts)> == static_cast<std::size_t>(AIDifficulty::Count));
    const auto index = static_cast<std::size_t>(difficulty);
    // Count or a value outside the enumeration gets the Medium texts, matching the depth 3 search
    // that chooseMove falls back to.
    return texts[index < std::size(texts) ? index : 1];
}

} // namespace

const std::string& shortLabel(AIDifficulty difficulty)
{
    return textsOf(difficulty).shortLabel;
}

const std::string& label(AIDifficulty difficulty)
{
    return textsOf(difficulty).label;
}

const std::string& description(AIDifficulty difficulty)
{
    return textsOf(difficulty).description;
}

std::string toString(AIDifficulty difficulty)
{
    switch (difficulty) {
    case AIDifficulty::easy:
        return "AIDifficulty.easy";
    case AIDifficulty::medium:
        return "AIDifficulty.medium";
    case AIDifficulty::hard:
        return "AIDifficulty.hard";
    case AIDifficulty::master:
        return "AIDifficulty.master";
    case AIDifficulty::Count:
        break;
    }
    return "AIDifficulty.unknown";
}

std::ostream& operator<<(std::ostream& os, AIDifficulty difficulty)
{
    return os << toString(difficulty);
}

namespace {

using detail::Position;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr std::uint16_t kRowMask[2] = {0x007F, 0x3F80};
const char* const kNoLegalMoves = "No legal moves available for AI";

// Scores pos for side p. Before the match ends, a seed in the store weighs 110, as it counts in
// both the total and the store term, and one in the row 100. With stores 10 to 8, rows 20 to 18
// and one more rubbish pit for the opponent, the score is 200 + 200 + 20 = 420.
double evaluate(const Position& pos, int p)
{
    if (pos.over) {
        if (pos.winner < 0) {
            return 0.0;
        }
        return pos.winner == p ? 10000.0 : -10000.0;
    }
    const int o = 1 - p;
    int row[2] = {0, 0};
    for (int i = 0; i < kPitsPerRow; ++i) {
        row[0] += pos.pits[i];
        row[1] += pos.pits[i + kPitsPerRow];
    }
    const int rubbishP = std::popcount(static_cast<unsigned>(pos.rubbish & kRowMask[p]));
    const int rubbishO = std::popcount(static_cast<unsigned>(pos.rubbish & kRowMask[o]));
    return 100.0 * ((pos.stores[p] + row[p]) - (pos.stores[o] + row[o])) + 200.0 * (rubbishO - rubbishP) +
           10.0 * (pos.stores[p] - pos.stores[o]);
}

// Returns the value of pos for side p, which stays fixed through the recursion. Each node reads
// the side to move from pos.current, because a round end inside playMove can give the same side
// the next move; flipping the sign at each ply would then be wrong.
double alphaBeta(const Position& pos, int depth, double alpha, double beta, int p)
{
    if (depth == 0 || pos.over) {
        return evaluate(pos, p);
    }
    int moves[kPitsPerRow];
    const int n = detail::legalMoves(pos, pos.current, moves);
    if (n == 0) {
        return evaluate(pos, p);
    }
    detail::orderBySeeds(pos, moves, n);
    const bool maximising = pos.current == p;
    double value = maximising ? -kInfinity : kInfinity;
    bool searched = false;
    Position child;
    for (int i = 0; i < n; ++i) {
        if (!detail::playQuietly(pos, moves[i], child)) {
            continue;
        }
        searched = true;
        const double s = alphaBeta(child, depth - 1, alpha, beta, p);
        if (maximising) {
            value = s > value ? s : value;
            alpha = s > alpha ? s : alpha;
        } else {
            value = s < value ? s : value;
            beta = s < beta ? s : beta;
        }
        if (alpha >= beta) {
            break;
        }
    }
    // When every pit runs into the drop limit, value is still infinite, so the position itself is
    // scored instead.
    return searched ? value : evaluate(pos, p);
}

int easyMove(const Position& pos, const std::vector<int>& legal)
{
    const int p = pos.current;
    int best = -1;
    int bestGain = -1;
    Position child;
    for (int m : legal) {
        if (!detail::playQuietly(pos, m, child)) {
            continue;
        }
        if (best < 0) {
            best = m; // the first playable pit stands in for the first pit
        }
        // A round end inside the move pays the refill from the store, so the gain can be negative.
        // With 5 seeds per pit, 20 in the store and 6 left in the row become five filled pits and
        // a store of 1: a gain of -19, which never beats the starting -1.
        const int gain = child.stores[p] - pos.stores[p];
        if (gain > bestGain) {
            best = m;
            bestGain = gain;
        }
    }
    if (best < 0) {
        throw StateError(kNoLegalMoves);
    }
    return best;
}

// The root move counts as one ply, so depth must be at least 1: the recursion stops at exactly 0.
int minimaxMove(const Position& pos, const std::vector<int>& legal, int depth)
{
    const int p = pos.current;
    int moves[kPits];
    int n = 0;
    for (int m : legal) {
        if (n < kPits) {
            moves[n++] = m;
        }
    }
    detail::orderBySeeds(pos, moves, n);
    int best = -1;
    double bestScore = -kInfinity;
    Position child;
    for (int i = 0; i < n; ++i) {
        if (!detail::playQuietly(pos, moves[i], child)) {
            continue;
        }
        if (best < 0) {
            best = moves[i];
        }
        // The full window makes each score exact and not merely a bound. On equal scores the
        // earlier pit stays, which is the one with more seeds.
        const double score = alphaBeta(child, depth - 1, -kInfinity, kInfinity, p);
        if (score > bestScore) {
            best = moves[i];
            bestScore = score;
        }
    }
    if (best < 0) {
        throw StateError(kNoLegalMoves);
    }
    return best;
}

} // namespace

int OrvantiAI::chooseMove(const BoardState& state, AIDifficulty difficulty)
{
    return chooseMove(state, difficulty, SearchBudget{});
}

int OrvantiAI::chooseMove(const BoardState& state, AIDifficulty difficulty, const SearchBudget& budget)
{
    return chooseMove(state, difficulty, budget, {}, nullptr);
}

int OrvantiAI::chooseMove(const BoardState& state, AIDifficulty difficulty, const SearchBudget& budget,
                          const std::vector<BoardState>& history, MasterSearch* search)
{
    const std::vector<int> legal = state.getLegalMoves();
    if (legal.empty()) {
        throw StateError(kNoLegalMoves);
    }
    if (legal.size() == 1) {
        return legal.front();
    }
    const Position pos = detail::toPosition(state);
    const int o = 1 - pos.current;
    bool anyPlayable = false;
    bool opponentRowEmpty = true;
    for (int i = 0; i < kPitsPerRow; ++i) {
        opponentRowEmpty = opponentRowEmpty && pos.pits[firstPit(o) + i] == 0;
    }
    Position child;
    int keep = -1;
    for (int m : legal) {
        if (!detail::playQuietly(pos, m, child)) {
            continue;
        }
        anyPlayable = true;
        // If the opponent's row was empty and this move leaves it without a playable pit, playMove
        // ends the round and the sweep credits the mover's remaining row to the mover. The first
        // such pit is played at every strength, before any search.
        if (opponentRowEmpty && keep < 0 &&
            (child.roundNumber > pos.roundNumber || !detail::hasLegalMove(child, o))) {
            keep = m;
        }
    }
    // Legal pits exist here, but each one runs into the drop limit.
    if (!anyPlayable) {
        throw StateError(kNoLegalMoves);
    }
    if (keep >= 0) {
        return keep;
    }
    switch (difficulty) {
    case AIDifficulty::easy:
        return easyMove(pos, legal);
    case AIDifficulty::medium:
        return minimaxMove(pos, legal, 3);
    case AIDifficulty::hard:
        return minimaxMove(pos, legal, 5);
    case AIDifficulty::master: {
        if (!search) {
            // One table per thread, kept: allocating 16 MB for every decision cost thinking time.
            thread_local MasterSearch perThread;
            search = &perThread;
        }
        // The caller's budget is const, so playing is set on a copy.
        SearchBudget play = budget;
        play.playing = true;
        const SearchReport report = search->run(state, play, history);
        if (report.move < 0) {
            throw StateError(kNoLegalMoves);
        }
        return report.move;
    }
    case AIDifficulty::Count:
        break;
    }
    return minimaxMove(pos, legal, 3);
}

} // namespace orvanti

namespace orvanti::detail {

int _chooseEasyMove(const BoardState& state, const std::vector<int>& legalMoves)
{
    return easyMove(detail::toPosition(state), legalMoves);
}

int _chooseMinimaxMove(const BoardState& state, const std::vector<int>& legalMoves, int depth)
{
    return minimaxMove(detail::toPosition(state), legalMoves, depth);
}

// The score is for perspective, which need not be the side to move in state.
double _alphaBeta(const BoardState& state, int depth, double alpha, double beta, PlayerIndex perspective)
{
    return alphaBeta(detail::toPosition(state), depth, alpha, beta, storeIndex(perspective));
}

double _evaluateBoard(const BoardState& state, PlayerIndex perspective)
{
    return evaluate(detail::toPosition(state), storeIndex(perspective));
}

// Pits outside the board count as holding 0 seeds, so they are never used as an index. Pits 0, 1,
// 2 with 2, 5, 5 seeds come out as 1, 2, 0: the strict comparison stops pit 2 from passing pit 1.
std::vector<int> _orderMoves(const BoardState& state, const std::vector<int>& moves)
{
    std::vector<int> ordered = moves;
    if (ordered.size() < 2) {
        return ordered;
    }
    // Stable insertion sort on the seeds of each pit, most first.
    for (std::size_t i = 1; i < ordered.size(); ++i) {
        const int m = ordered[i];
        const auto seeds = [&](int pit) { return pit >= 0 && pit < kPits ? state.pits()[pit] : 0; };
        std::size_t j = i;
        while (j > 0 && seeds(ordered[j - 1]) < seeds(m)) {
            ordered[j] = ordered[j - 1];
            --j;
        }
        ordered[j] = m;
    }
    return ordered;
}

} // namespace orvanti::detail
