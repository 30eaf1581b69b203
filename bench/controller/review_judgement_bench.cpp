// How honest the review's "best" is: on a table of positions from seeded matches (every fifth
// position of random play, early, middle and late in a match), the move the review calls best
// (Master at the review's node budget) is compared with the move a much deeper search finds. The
// table alternates between two halves: whatever is chosen by looking at one half's figure is checked
// on the other. Both searches count nodes, not time, so the figures do not depend on the machine's
// load (the review's time ceiling only binds where its worker gets almost no core). Counters:
// positions, agreement (the fraction that agree), agreement_a and agreement_b (each half's),
// review_ms and deep_ms (mean wall time per position), review_cpu_ms (the review's mean CPU time).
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
        int agree[2] = {0, 0};
        double reviewMs = 0, reviewCpuMs = 0, deepMs = 0;
        SearchBudget judged = ReviewAnalyser::defaultBudget();
        judged.timeMs = 0;
        SearchBudget deeper;
        deeper.timeMs = 0;
        deeper.maxNodes = 40 * judged.maxNodes;
        for (std::size_t i = 0; i < table.size(); ++i) {
            const TablePosition& t = table[i];
            double t0 = bench::wallMs();
            const double cpu0 = bench::threadCpuMs();
            const PositionAnalysis found = ReviewAnalyser::analyse(review, t.position, t.earlier, judged);
            reviewMs += bench::wallMs() - t0;
            reviewCpuMs += bench::threadCpuMs() - cpu0;
            t0 = bench::wallMs();
            const SearchReport known = deep.run(t.position, deeper, t.earlier);
            deepMs += bench::wallMs() - t0;
            agree[i % 2] += found.bestMove == known.move;
        }
        const double n = static_cast<double>(table.size());
        state.counters["positions"] = n;
        state.counters["agreement"] = (agree[0] + agree[1]) / n;
        state.counters["agreement_a"] = agree[0] / (n / 2);
        state.counters["agreement_b"] = agree[1] / (n / 2);
        state.counters["review_ms"] = reviewMs / n;
        state.counters["review_cpu_ms"] = reviewCpuMs / n;
        state.counters["deep_ms"] = deepMs / n;
    }
}
BENCHMARK(BM_ReviewBestAgainstDeeperSearch)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
