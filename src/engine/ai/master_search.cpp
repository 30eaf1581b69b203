#include "engine/ai/master_search.h"

#include "engine/detail/orvanti_ai_steps.h"
#include "engine/detail/position.h"
#include "engine/detail/search_moves.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <new>
#include <type_traits>

namespace orvanti {

namespace {

using detail::Position;
using Clock = std::chrono::steady_clock;

constexpr int kInfinity = 2 * MasterSearch::kMatchWon;
constexpr int kMaxDepth = 64;
constexpr std::uint16_t kRowMask[2] = {0x007F, 0x3F80};
// Checking the clock and the stop flag costs more than a node; look at the first node and then every
// this many nodes.
constexpr std::int64_t kCheckEvery = 256;
// Trying a move that reaches the drop limit costs about as much as this many nodes.
constexpr std::int64_t kEndlessWork = 64;
constexpr int kReserveMs = 10;
constexpr int kCycleContempt = 50;
// Against a greedy opponent a position that comes back, a judged end at best, costs the searching side
// this much more (fifteen seeds): any line that keeps the game even is tried first.
constexpr int kGreedyContempt = 1500;
// An opponent whose choices were the greedy reply this often (and at least kGreedySamples times)
// is taken for a greedy player.
constexpr double kGreedyFit = 0.9;
constexpr int kGreedySamples = 3;
// A move chosen for a greedy reply must keep, against perfect replies, the searched value less two
// seeds, or an even game when the searched value is more.
constexpr int kGreedyRisk = 200;
constexpr std::size_t kTableSize = std::size_t{1} << 20;

int seedsHeld(const Position& pos, int player)
{
    int held = pos.stores[player];
    for (int i = firstPit(player); i < firstPit(player) + kPitsPerRow; ++i) {
        held += pos.pits[i];
    }
    return held;
}

int evaluatePosition(const Position& pos, int ply)
{
    const int s = pos.current;
    const int o = 1 - s;
    const int margin = seedsHeld(pos, s) - seedsHeld(pos, o);
    if (pos.over) {
        if (pos.winner < 0) {
            return 100 * margin;
        }
        // Winning by more seeds is worth more; a win sooner (a loss later) by a little.
        const int sign = pos.winner == s ? 1 : -1;
        return sign * (MasterSearch::kMatchWon - ply) + 100 * margin;
    }
    const int rubbishS = std::popcount(static_cast<unsigned>(pos.rubbish & kRowMask[s]));
    const int rubbishO = std::popcount(static_cast<unsigned>(pos.rubbish & kRowMask[o]));
    return 100 * margin + 200 * (rubbishO - rubbishS) + 10 * (pos.stores[s] - pos.stores[o]);
}

// Each side keeps the seeds it holds, less half a seed for the side ahead: it then leaves a cycle
// for a line that keeps its lead, and the side behind is glad to go round.
int cycleValueOf(const Position& pos)
{
    const int margin = seedsHeld(pos, pos.current) - seedsHeld(pos, 1 - pos.current);
    return 100 * margin - (margin > 0 ? kCycleContempt : margin < 0 ? -kCycleContempt : 0);
}

std::uint64_t mix(std::uint64_t x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

std::uint64_t positionHash(const Position& pos)
{
    // Counts never exceed the 84 seeds of a six-seed match, so each fits a byte.
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    for (int i = 0; i < 8; ++i) {
        a |= static_cast<std::uint64_t>(pos.pits[i] & 0xFF) << (8 * i);
    }
    for (int i = 8; i < kPits; ++i) {
        b |= static_cast<std::uint64_t>(pos.pits[i] & 0xFF) << (8 * (i - 8));
    }
    b |= static_cast<std::uint64_t>(pos.stores[0] & 0xFF) << 48;
    b |= static_cast<std::uint64_t>(pos.stores[1] & 0xFF) << 56;
    const std::uint64_t c = static_cast<std::uint64_t>(pos.rubbish) |
                            static_cast<std::uint64_t>(pos.current & 1) << 16 |
                            static_cast<std::uint64_t>(static_cast<std::uint32_t>(pos.roundNumber)) << 17;
    return mix(a ^ mix(b ^ mix(c + 0x9e3779b97f4a7c15ULL)));
}

// Positions can only come back within a round and while no seed reaches a store (stores only grow
// during a round), so a cycle search looks back only while this key stays the same.
std::int64_t reversibleKey(const Position& pos)
{
    return static_cast<std::int64_t>(pos.roundNumber) * 1024 + pos.stores[0] + pos.stores[1];
}

// Every pit that is not blocked holds the initial seeds and the round's first mover moves: how each
// round begins. Such a position is fixed by the seeds each side holds, so whole rounds can repeat; the
// round number then differs, but the game is the same.
bool isRoundStart(const Position& pos)
{
    if (pos.current != detail::starterOf(pos, pos.roundNumber)) {
        return false;
    }
    for (int p = 0; p < kPits; ++p) {
        if (pos.pits[p] != (((pos.rubbish >> p) & 1u) ? 0 : pos.initialSeeds)) {
            return false;
        }
    }
    return true;
}

std::uint64_t roundlessHash(Position pos)
{
    pos.roundNumber = 0;
    return positionHash(pos);
}

enum class Bound : std::uint8_t { none, exact, lower, upper };

// All bytes zero is an empty entry (generation 0 is never a search's), so a table can start as the
// system's zeroed pages.
struct Entry
{
    std::uint64_t key;
    std::int32_t value;
    std::int8_t depth;
    Bound bound;
    std::int8_t move;
    std::uint8_t generation; // the search that wrote it; entries of earlier searches are empty
};
static_assert(std::is_trivially_default_constructible_v<Entry> && sizeof(Entry) == 16);

struct FreeTable
{
    void operator()(Entry* table) const { std::free(table); }
};
using Table = std::unique_ptr<Entry[], FreeTable>;

// Zeroed by calloc: large blocks come straight from the system as untouched zero pages, so a new
// table costs nothing up front (filling 16 MB took tens of milliseconds of thinking time under load).
Table newTable()
{
    auto* table = static_cast<Entry*>(std::calloc(kTableSize, sizeof(Entry)));
    if (!table) {
        throw std::bad_alloc();
    }
    return Table(table);
}

// Match results are stored relative to the node so that they stay true when met at another ply.
int toTable(int value, int ply)
{
    return value > MasterSearch::kProvenBound    ? value + ply
           : value < -MasterSearch::kProvenBound ? value - ply
                                                 : value;
}

int fromTable(int value, int ply)
{
    return value > MasterSearch::kProvenBound    ? value - ply
           : value < -MasterSearch::kProvenBound ? value + ply
                                                 : value;
}

} // namespace

struct MasterSearch::Impl
{
    struct PathEntry
    {
        std::uint64_t hash;
        std::int64_t key;
    };

    // Kept between searches; a new search ignores older entries by their generation instead of
    // clearing them.
    Table table = newTable();
    std::uint8_t generation = 0;
    std::vector<PathEntry> path;
    // Round starts of the match and of the current line, by their roundless hash.
    std::vector<std::uint64_t> roundStarts;
    // Every position of the match before the root, by its roundless hash (the repetition rule leaves
    // the round out), sorted: a line that reaches one comes back to the match.
    std::vector<std::uint64_t> matchPositions;
    SearchBudget budget;
    Clock::time_point deadline;
    std::int64_t nodes = 0;
    // Nodes (or their worth of work) until the next look at the clock and the stop flag.
    std::int64_t untilCheck = 1;
    bool aborted = false;
    bool cancelled = false;
    // Set for one search: the node limit of its current phase, the side it chooses for, and what a
    // position that comes back costs that side beyond its cycle value.
    std::int64_t nodeLimit = 0;
    int rootSide = 0;
    int contempt = 0;

    bool mustStop()
    {
        if (nodeLimit > 0 && nodes >= nodeLimit) {
            return true;
        }
        if (--untilCheck > 0) {
            return false;
        }
        untilCheck = kCheckEvery;
        if (budget.stop && budget.stop->load(std::memory_order_relaxed)) {
            cancelled = true;
            return true;
        }
        return budget.timeMs > 0 && Clock::now() >= deadline;
    }

    int cycleScore(const Position& pos) const
    {
        return cycleValueOf(pos) - (pos.current == rootSide ? contempt : -contempt);
    }

    bool repeats(std::uint64_t hash, std::int64_t key) const
    {
        for (auto it = path.rbegin(); it != path.rend() && it->key == key; ++it) {
            if (it->hash == hash) {
                return true;
            }
        }
        return false;
    }

    // Counts a node; false when the search must end (the caller returns at once).
    bool enter()
    {
        if (aborted) {
            return false;
        }
        ++nodes;
        if (mustStop()) {
            aborted = true;
            return false;
        }
        return true;
    }

    // A position of the match or of the line that comes back.
    bool comesBack(std::uint64_t hash, std::int64_t key, bool roundStart, std::uint64_t shape) const
    {
        return repeats(hash, key) ||
               (roundStart &&
                std::find(roundStarts.begin(), roundStarts.end(), shape) != roundStarts.end()) ||
               std::binary_search(matchPositions.begin(), matchPositions.end(), shape);
    }

    int search(const Position& pos, int depth, int alpha, int beta, int ply)
    {
        if (!enter()) {
            return 0;
        }
        if (pos.over) {
            return evaluatePosition(pos, ply);
        }
        const std::uint64_t hash = positionHash(pos);
        const std::int64_t key = reversibleKey(pos);
        const bool roundStart = isRoundStart(pos);
        const std::uint64_t shape = roundlessHash(pos);
        if (comesBack(hash, key, roundStart, shape)) {
            return cycleScore(pos);
        }
        if (depth == 0) {
            return evaluatePosition(pos, ply);
        }

        Entry& entry = table[hash & (kTableSize - 1)];
        int tableMove = -1;
        if (entry.key == hash && entry.generation == generation && entry.bound != Bound::none) {
            tableMove = entry.move;
            if (entry.depth >= depth) {
                const int v = fromTable(entry.value, ply);
                if (entry.bound == Bound::exact || (entry.bound == Bound::lower && v >= beta) ||
                    (entry.bound == Bound::upper && v <= alpha)) {
                    return v;
                }
            }
        }

        int moves[kPitsPerRow];
        const int n = detail::legalMoves(pos, pos.current, moves);
        detail::orderBySeeds(pos, moves, n);
        if (tableMove >= 0) {
            // The best move found before goes first; the rest keep their order.
            auto* found = std::find(moves, moves + n, tableMove);
            if (found != moves + n) {
                std::rotate(moves, found, found + 1);
            }
        }

        const int originalAlpha = alpha;
        int best = -kInfinity;
        int bestMove = -1;
        path.push_back({hash, key});
        if (roundStart) {
            roundStarts.push_back(shape);
        }
        Position child;
        for (int i = 0; i < n; ++i) {
            if (!detail::playQuietly(pos, moves[i], child)) {
                // A move that never ends is never searched, but finding that out sowed
                // thousands of seeds: it counts toward the next look at the clock.
                untilCheck -= kEndlessWork;
                continue;
            }
            const int v = child.current == pos.current ? search(child, depth - 1, alpha, beta, ply + 1)
                                                       : -search(child, depth - 1, -beta, -alpha, ply + 1);
            if (aborted) {
                path.pop_back();
                if (roundStart) {
                    roundStarts.pop_back();
                }
                return 0;
            }
            if (v > best) {
                best = v;
                bestMove = moves[i];
                if (v > alpha) {
                    alpha = v;
                }
                if (alpha >= beta) {
                    break;
                }
            }
        }
        path.pop_back();
        if (roundStart) {
            roundStarts.pop_back();
        }
        if (bestMove < 0) {
            return evaluatePosition(pos, ply);
        }

        entry.key = hash;
        entry.value = toTable(best, ply);
        entry.depth = static_cast<std::int8_t>(depth);
        entry.bound = best <= originalAlpha ? Bound::upper : best >= beta ? Bound::lower : Bound::exact;
        entry.move = static_cast<std::int8_t>(bestMove);
        entry.generation = generation;
        return best;
    }

    // Value for the root's side of `child`, a position after its move `ply` plies down, searched
    // `depth` plies deep.
    int valueFor(int side, const Position& child, int depth, int ply)
    {
        const int v = search(child, depth, -kInfinity, kInfinity, ply);
        return child.current == side ? v : -v;
    }

    // The reply of the greedy strength (OrvantiAI's Easy): a move that ends the round at once while the
    // other row is empty, else the first playable pit that takes the most into its store, played into
    // `after`; -1 when no pit can be played.
    int greedyReply(const Position& pos, Position& after)
    {
        const int p = pos.current;
        int moves[kPitsPerRow];
        const int n = detail::legalMoves(pos, p, moves);
        bool otherRowEmpty = true;
        for (int i = 0; i < kPitsPerRow; ++i) {
            otherRowEmpty = otherRowEmpty && pos.pits[firstPit(1 - p) + i] == 0;
        }
        int best = -1;
        int bestGain = -1;
        Position child;
        for (int i = 0; i < n; ++i) {
            if (!detail::playQuietly(pos, moves[i], child)) {
                untilCheck -= kEndlessWork;
                continue;
            }
            if (otherRowEmpty &&
                (child.roundNumber > pos.roundNumber || !detail::hasLegalMove(child, 1 - p))) {
                after = child;
                return moves[i];
            }
            const int gain = child.stores[p] - pos.stores[p];
            if (gain > bestGain) {
                best = moves[i];
                bestGain = gain;
                after = child;
            }
        }
        return best;
    }

    // Whether the other side's earlier choices of the match (two or more playable pits) were nearly
    // always the greedy reply.
    bool playsGreedily(const std::vector<BoardState>& history, const BoardState& root)
    {
        int samples = 0;
        int agreed = 0;
        Position child;
        for (std::size_t i = 0; i < history.size(); ++i) {
            const Position before = detail::toPosition(history[i]);
            if (before.current == rootSide || before.over) {
                continue;
            }
            const Position after = detail::toPosition(i + 1 < history.size() ? history[i + 1] : root);
            int legal[kPitsPerRow];
            const int count = detail::legalMoves(before, before.current, legal);
            int played = -1;
            int playable = 0;
            for (int k = 0; k < count; ++k) {
                if (!detail::playQuietly(before, legal[k], child)) {
                    continue;
                }
                ++playable;
                if (child.pits == after.pits && child.stores == after.stores &&
                    child.current == after.current && child.rubbish == after.rubbish &&
                    child.roundNumber == after.roundNumber) {
                    played = legal[k];
                }
            }
            if (playable < 2 || played < 0) {
                continue;
            }
            ++samples;
            agreed += greedyReply(before, child) == played;
        }
        return samples >= kGreedySamples && agreed >= kGreedyFit * samples;
    }

    // Value for the root's side when the other side always takes the greedy reply: the root's side
    // picks its best move. Ends a line as `search` does.
    int greedySearch(const Position& pos, int depth, int ply)
    {
        if (!enter()) {
            return 0;
        }
        const int sign = pos.current == rootSide ? 1 : -1;
        if (pos.over) {
            return sign * evaluatePosition(pos, ply);
        }
        const std::uint64_t hash = positionHash(pos);
        const std::int64_t key = reversibleKey(pos);
        const bool roundStart = isRoundStart(pos);
        const std::uint64_t shape = roundlessHash(pos);
        if (comesBack(hash, key, roundStart, shape)) {
            return sign * cycleScore(pos);
        }
        if (depth == 0) {
            return sign * evaluatePosition(pos, ply);
        }
        path.push_back({hash, key});
        if (roundStart) {
            roundStarts.push_back(shape);
        }
        int best = -kInfinity;
        Position child;
        if (pos.current == rootSide) {
            int moves[kPitsPerRow];
            const int n = detail::legalMoves(pos, pos.current, moves);
            detail::orderBySeeds(pos, moves, n);
            // A win by the rules cannot be bettered by much: the first one found ends the look.
            for (int i = 0; i < n && !aborted && best <= kProvenBound; ++i) {
                if (!detail::playQuietly(pos, moves[i], child)) {
                    untilCheck -= kEndlessWork;
                    continue;
                }
                best = std::max(best, greedySearch(child, depth - 1, ply + 1));
            }
        } else if (greedyReply(pos, child) >= 0) {
            best = greedySearch(child, depth - 1, ply + 1);
        }
        path.pop_back();
        if (roundStart) {
            roundStarts.pop_back();
        }
        return best == -kInfinity ? sign * evaluatePosition(pos, ply) : best;
    }

    // Not won against perfect replies, and the opponent plays greedily: the move that does best
    // against the greedy reply (deepened until a win by the rules shows or the budget's fifth-last
    // part begins), provided that perfect replies still leave it the searched value less kGreedyRisk,
    // or an even game. Otherwise the searched move.
    int greedyChoice(const Position& pos, const int* moves, int n, const SearchReport& searched,
                     Clock::time_point start, Clock::time_point end)
    {
        const bool bounded = budget.maxNodes > 0 || budget.timeMs > 0;
        const int lastDepth = bounded ? kMaxDepth : searched.depth;
        if (budget.maxNodes > 0) {
            nodeLimit = budget.maxNodes - budget.maxNodes / 5;
        }
        deadline = end - (end - start) / 5;
        std::vector<std::pair<int, int>> ranked; // value against the greedy reply, move
        Position child;
        for (int depth = 1; depth <= lastDepth && !aborted; ++depth) {
            std::vector<std::pair<int, int>> values;
            for (int i = 0; i < n && !aborted; ++i) {
                detail::playQuietly(pos, moves[i], child);
                values.push_back({greedySearch(child, depth - 1, 1), moves[i]});
            }
            if (aborted) {
                break;
            }
            ranked = std::move(values);
            if (std::max_element(ranked.begin(), ranked.end())->first > kProvenBound) {
                break;
            }
        }
        nodeLimit = budget.maxNodes;
        deadline = end;
        if (!cancelled) {
            aborted = false;
        }
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        const int floor = std::min(searched.value - kGreedyRisk, 0);
        const int depth = std::max(0, searched.depth - 1);
        for (const auto& [value, move] : ranked) {
            if (move == searched.move || aborted) {
                break;
            }
            detail::playQuietly(pos, move, child);
            const int sure = child.current == pos.current ? search(child, depth, floor - 1, floor, 1)
                                                          : -search(child, depth, -floor, -floor + 1, 1);
            if (!aborted && sure >= floor) {
                return move;
            }
        }
        return searched.move;
    }

    // When every move loses against perfect replies, the move that a fallible opponent most easily
    // lets go: each move is scored by the mean value after the replies of a greedy player and of a
    // three-ply search (the computer's lighter strengths), each searched `depth` plies further.
    // -1 when the budget ran out first.
    int likeliestEscape(const BoardState& root, const Position& pos, const int* moves, int n, int depth)
    {
        const int side = pos.current;
        int bestMove = -1;
        long long bestScore = 0;
        Position child;
        Position after;
        for (int i = 0; i < n; ++i) {
            detail::playQuietly(pos, moves[i], child);
            long long total = 0;
            int replies = 0;
            if (child.over || child.current == side) {
                total = valueFor(side, child, depth, 1);
                replies = 1;
            } else {
                const BoardState state = detail::toBoardState(child, root);
                const std::vector<int> legal = state.getLegalMoves();
                for (int model = 0; model < 2 && !aborted; ++model) {
                    const int reply = model == 0 ? detail::_chooseEasyMove(state, legal)
                                                 : detail::_chooseMinimaxMove(state, legal, 3);
                    if (!detail::playQuietly(child, reply, after)) {
                        continue;
                    }
                    total += valueFor(side, after, depth, 2);
                    ++replies;
                }
            }
            if (aborted) {
                return -1;
            }
            if (replies == 0) {
                continue;
            }
            const long long score = total / replies;
            if (bestMove < 0 || score > bestScore) {
                bestMove = moves[i];
                bestScore = score;
            }
        }
        return bestMove;
    }
};

MasterSearch::MasterSearch() : _impl(std::make_unique<Impl>()) {}

MasterSearch::~MasterSearch() = default;

SearchReport MasterSearch::run(const BoardState& root, const SearchBudget& budget,
                               const std::vector<BoardState>& history)
{
    Impl& s = *_impl;
    const auto now = Clock::now();
    const auto start = budget.askedAt == Clock::time_point{} ? now : std::min(budget.askedAt, now);
    s.budget = budget;
    // A little is kept back for returning and for the moments the system gives the thread no core
    // (two cores are often shared), so the decision still ends within its budget.
    const int reserveMs = std::min(kReserveMs, budget.timeMs / 10);
    const auto fullDeadline = start + std::chrono::milliseconds(budget.timeMs - reserveMs);
    s.deadline = fullDeadline;
    s.nodeLimit = budget.maxNodes;
    s.nodes = 0;
    s.untilCheck = 1;
    s.aborted = false;
    s.cancelled = false;
    s.contempt = 0;
    if (++s.generation == 0) {
        // Once every 255 searches the stamps wrap: only then is the table replaced by a fresh one.
        s.table.reset();
        s.table = newTable();
        s.generation = 1;
    }

    SearchReport report;
    const Position pos = detail::toPosition(root);
    s.rootSide = pos.current;
    int moves[kPitsPerRow];
    int n = 0;
    {
        int legal[kPitsPerRow];
        const int count = detail::legalMoves(pos, pos.current, legal);
        Position child;
        for (int i = 0; i < count; ++i) {
            if (detail::playQuietly(pos, legal[i], child)) {
                moves[n++] = legal[i];
            }
        }
    }
    if (n == 0) {
        return report;
    }
    detail::orderBySeeds(pos, moves, n);
    report.move = moves[0];
    if (n == 1) {
        return report;
    }

    const std::int64_t rootKey = reversibleKey(pos);
    s.path.clear();
    s.roundStarts.clear();
    s.matchPositions.clear();
    for (const BoardState& earlier : history) {
        const Position p = detail::toPosition(earlier);
        if (reversibleKey(p) == rootKey) {
            s.path.push_back({positionHash(p), rootKey});
        }
        if (isRoundStart(p)) {
            s.roundStarts.push_back(roundlessHash(p));
        }
        s.matchPositions.push_back(roundlessHash(p));
    }
    s.matchPositions.push_back(roundlessHash(pos));
    std::sort(s.matchPositions.begin(), s.matchPositions.end());
    s.path.push_back({positionHash(pos), rootKey});
    if (isRoundStart(pos)) {
        s.roundStarts.push_back(roundlessHash(pos));
    }

    const bool againstGreedy = budget.playing && s.playsGreedily(history, root);
    if (againstGreedy) {
        // The perfect-reply search gets half the budget; the greedy reply's search the rest.
        s.contempt = kGreedyContempt;
        s.nodeLimit = budget.maxNodes / 2;
        s.deadline = start + (fullDeadline - start) / 2;
    }

    const int maxDepth = budget.maxDepth > 0 ? std::min(budget.maxDepth, kMaxDepth) : kMaxDepth;
    for (int depth = 1; depth <= maxDepth; ++depth) {
        int alpha = -kInfinity;
        int bestMove = -1;
        Position child;
        for (int i = 0; i < n; ++i) {
            detail::playQuietly(pos, moves[i], child);
            // Later moves only need to show whether they beat the best so far.
            const int v = child.current == pos.current ? s.search(child, depth - 1, alpha, kInfinity, 1)
                                                       : -s.search(child, depth - 1, -kInfinity, -alpha, 1);
            if (s.aborted) {
                break;
            }
            if (v > alpha) {
                alpha = v;
                bestMove = moves[i];
            }
        }
        if (s.aborted) {
            if (budget.keepPartialDepth && bestMove >= 0 && bestMove != moves[0]) {
                report.move = bestMove;
                report.value = alpha;
            }
            break;
        }
        report.move = bestMove;
        report.value = alpha;
        report.depth = depth;
        // The best move leads the next depth.
        std::rotate(moves, std::find(moves, moves + n, bestMove), std::find(moves, moves + n, bestMove) + 1);
        if (alpha > kProvenBound || alpha < -kProvenBound) {
            report.proven = true;
            break;
        }
    }
    s.nodeLimit = budget.maxNodes;
    s.deadline = fullDeadline;
    if (!s.cancelled) {
        s.aborted = false; // only the first half ran out
    }
    if (againstGreedy && !report.proven && report.depth > 0) {
        report.move = s.greedyChoice(pos, moves, n, report, start, fullDeadline);
    }
    if (report.proven && report.value < -kProvenBound && !s.aborted) {
        // Lost against a perfect opponent: the rest of the budget looks for the line a fallible one
        // most easily gets wrong, deepening while the budget lasts.
        for (int depth = 1; depth <= maxDepth; ++depth) {
            const int escape = s.likeliestEscape(root, pos, moves, n, depth);
            if (escape < 0) {
                break;
            }
            report.move = escape;
            if (budget.maxNodes == 0 && budget.timeMs == 0 && depth >= report.depth) {
                break; // a fixed depth: as deep as the search itself went
            }
        }
    }
    report.nodes = s.nodes;
    report.cancelled = s.cancelled;
    return report;
}

int MasterSearch::evaluate(const BoardState& state, int ply)
{
    return evaluatePosition(detail::toPosition(state), ply);
}

int MasterSearch::cycleValue(const BoardState& state)
{
    return cycleValueOf(detail::toPosition(state));
}

std::uint64_t MasterSearch::hashOf(const BoardState& state)
{
    return positionHash(detail::toPosition(state));
}

} // namespace orvanti
