// How honest the review's "best" is: on a table of positions from seeded matches (every fifth
// position of random play, early, middle and late in a match), the move the review calls best
// (Master at the review's budget) is compared with the move a much deeper search finds. Counters:
// positions, agreement (the fraction that agree), review_ms and deep_ms (mean per position).
#include "common/frame_stats.h"
#include "engine/ai/master_search.h"
#include "engine/game_engine.h"
#include "ui/controllers/review_analyser.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using namespace orvanti;

struct TablePosition
{
    BoardState position;
    std::vector<BoardState> earlier;
};

std::vector<TablePosition> positionTable(std::size_t wanted)
{
    std::vector<TablePosition> table;
    for (unsigned seed = 100; table.size() < wanted; ++seed) {
        std::mt19937 rng(seed);
        BoardState s = BoardState::initial();
        std::vector<BoardState> earlier;
        for (int ply = 0; ply < 120 && !s.isGameOver() && table.size() < wanted; ++ply) {
            std::vector<int> playable;
            for (int pit : s.getLegalMoves())
                if (!GameEngine::isEndlessMove(s, pit))
                    playable.push_back(pit);
            if (playable.empty())
                break;
            // Only positions with a real choice say anything about the judgement.
            if (ply % 5 == 2 && playable.size() > 1)
                table.push_back({s, earlier});
            earlier.push_back(s);
            s = GameEngine::simulateMove(s, playable[rng() % playable.size()]);
        }
    }
    return table;
}

void BM_ReviewBestAgainstDeeperSearch(benchmark::State& state)
{
    const auto table = positionTable(60);
    for (auto _ : state) {
        MasterSearch review, deep;
        int agree = 0;
        double reviewMs = 0, deepMs = 0;
        SearchBudget deeper;
        deeper.timeMs = 0;
        deeper.maxNodes = 40 * ReviewAnalyser::defaultBudget().maxNodes;
        for (const TablePosition& t : table) {
            double t0 = bench::wallMs();
            const PositionAnalysis judged =
                ReviewAnalyser::analyse(review, t.position, t.earlier, ReviewAnalyser::defaultBudget());
            reviewMs += bench::wallMs() - t0;
            t0 = bench::wallMs();
            const SearchReport known = deep.run(t.position, deeper, t.earlier);
            deepMs += bench::wallMs() - t0;
            agree += judged.bestMove == known.move;
        }
        const double n = static_cast<double>(table.size());
        state.counters["positions"] = n;
        state.counters["agreement"] = agree / n;
        state.counters["review_ms"] = reviewMs / n;
        state.counters["deep_ms"] = deepMs / n;
    }
}
BENCHMARK(BM_ReviewBestAgainstDeeperSearch)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
