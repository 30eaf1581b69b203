/*
 * Measures the rules engine and the computer player on one shared table of positions, which
 * positions() builds on first use and keeps for the rest of the process. The benchmarks fetch that
 * table before their timed loops, so building it is not part of the figures. They then step
 * through it with a wrapping index, one position per iteration, except the spread benchmark, which
 * covers the whole table in each iteration. Single moves, full decisions and node-limited searches
 * are thus measured on the same kinds of position.
 */
#include "engine/ai/orvanti_ai.h"
#include "engine/game_engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

namespace {

using namespace orvanti;

// 240 positions with at least two legal pits from seeded random play (5 and 6 seeds, both rules).
const std::vector<BoardState>& positions()
{
    static const std::vector<BoardState> all = [] {
        std::vector<BoardState> out;
        // The fixed seed, and taking remainders of the raw generator output, make the draws repeat
        // from run to run. One more or one fewer draw anywhere below changes the positions that
        // follow, so figures from before and after such a change are not comparable.
        std::mt19937 rng(424242);
        while (out.size() < 240) {
            // Both settings follow the number of positions accepted so far, so a rejected game is
            // retried with the same rules. At size 5, 5 % 3 is 2 and 5 is odd, giving 6 seeds with
            // activeMover; the pattern repeats every six positions.
            const GameConfig config{out.size() % 3 == 2 ? 6 : 5,
                                    out.size() % 2 ? PasuRule::activeMover : PasuRule::pitOwner};
            BoardState s = BoardState::initial(config);
            const int plies = static_cast<int>(rng() % 80);
            for (int i = 0; i < plies && !s.isGameOver(); ++i) {
                std::vector<int> moves;
                for (int m : s.getLegalMoves()) {
                    if (!GameEngine::isEndlessMove(s, m)) {
                        moves.push_back(m);
                    }
                }
                if (moves.empty()) {
                    break;
                }
                s = GameEngine::simulateMove(s, moves[rng() % moves.size()]);
            }
            // This count includes pits that isEndlessMove flags, so an accepted position may have
            // fewer than two moves the benchmarks will play.
            if (!s.isGameOver() && s.getLegalMoves().size() >= 2) {
                out.push_back(s);
            }
        }
        return out;
    }();
    return all;
}

void BM_SimulateMove(benchmark::State& state)
{
    // The pointers stay valid because the table is static and const. Listing the moves up front
    // keeps legality and endless checks out of the timing.
    std::vector<std::pair<const BoardState*, int>> moves;
    for (const BoardState& s : positions()) {
        for (int m : s.getLegalMoves()) {
            if (!GameEngine::isEndlessMove(s, m)) {
                moves.emplace_back(&s, m);
            }
        }
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GameEngine::simulateMove(*moves[i].first, moves[i].second));
        i = i + 1 == moves.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SimulateMove);

void BM_ExecuteMove(benchmark::State& state)
{
    const auto& all = positions();
    std::size_t i = 0;
    for (auto _ : state) {
        const BoardState& s = all[i];
        // Unlike in BM_SimulateMove, finding the first playable pit is timed together with the
        // move itself.
        for (int m : s.getLegalMoves()) {
            if (!GameEngine::isEndlessMove(s, m)) {
                benchmark::DoNotOptimize(GameEngine::executeMove(s, m));
                break;
            }
        }
        i = i + 1 == all.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_ExecuteMove);

// One decision per iteration, cycling through the positions; the mean is reported.
void BM_ChooseMove(benchmark::State& state)
{
    const auto difficulty = static_cast<AIDifficulty>(state.range(0));
    const auto& all = positions();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(OrvantiAI::chooseMove(all[i], difficulty));
        i = i + 1 == all.size() ? 0 : i + 1;
    }
    state.SetLabel(toString(difficulty));
}
BENCHMARK(BM_ChooseMove)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Every position's decision timed on its own (best of the repetitions, to shed scheduler noise);
// reports the median and the worst position of the set in milliseconds.
void BM_ChooseMoveSpread(benchmark::State& state)
{
    const auto difficulty = static_cast<AIDifficulty>(state.range(0));
    const auto& all = positions();
    // The huge starting value lets the first pass's time replace it.
    std::vector<double> best(all.size(), 1e300);
    for (auto _ : state) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(OrvantiAI::chooseMove(all[i], difficulty));
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            best[i] = std::min(best[i], took.count());
        }
    }
    std::vector<double> sorted = best;
    std::sort(sorted.begin(), sorted.end());
    // With 240 positions this is index 120, the upper of the two middle values, not their mean.
    state.counters["median_ms"] = sorted[sorted.size() / 2];
    state.counters["worst_ms"] = sorted.back();
    state.counters["positions"] = static_cast<double>(sorted.size());
    state.SetLabel(toString(difficulty));
}
BENCHMARK(BM_ChooseMoveSpread)->Arg(0)->Arg(1)->Arg(2)->Iterations(5)->Unit(benchmark::kMillisecond);

// Master's search speed on a fixed node budget (nodes per second), and the depth it reaches.
void BM_MasterNodes(benchmark::State& state)
{
    const auto& all = positions();
    MasterSearch search;
    std::size_t i = 0;
    std::int64_t nodes = 0;
    long depth = 0;
    long searches = 0;
    for (auto _ : state) {
        const SearchReport r = search.run(all[i], SearchBudget::nodes(state.range(0)));
        // Summing the nodes reported, not the budget, keeps the rate right when a search stops
        // short of it.
        nodes += r.nodes;
        depth += r.depth;
        ++searches;
        i = i + 1 == all.size() ? 0 : i + 1;
    }
    state.counters["nodes_per_s"] =
        benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
    state.counters["mean_depth"] = static_cast<double>(depth) / static_cast<double>(searches);
}
BENCHMARK(BM_MasterNodes)->Arg(100000)->Unit(benchmark::kMillisecond);

// Master's decision at its default 400 ms budget: mean and worst time over a sample of positions.
void BM_MasterDecisionTime(benchmark::State& state)
{
    const auto& all = positions();
    double worst = 0;
    double total = 0;
    long count = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(OrvantiAI::chooseMove(all[i], AIDifficulty::master));
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        worst = std::max(worst, took.count());
        total += took.count();
        ++count;
        // 37 shares no factor with 240, so the 20 iterations visit 20 different positions spread
        // over the table: 0, 37, up to 222, then 19. As 37 % 6 is 1, successive picks also cycle
        // through all six rule combinations.
        i = (i + 37) % all.size();
    }
    state.counters["mean_ms"] = total / static_cast<double>(count);
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_MasterDecisionTime)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
