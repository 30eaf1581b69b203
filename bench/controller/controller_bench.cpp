// Cost of the controller on the GUI thread: from a tap to the first visual change, and per played
// step with pauses taken out (fake time), so playback never holds the thread for long.

#include "engine/game_engine.h"
#include "platform/scheduler.h"
#include "ui/controllers/game_controller.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace orvanti;

QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "bench_controller";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

// A tap on the opening pit 3 (a long chaining move) until the pickup is on screen.
void BM_TapToFirstVisualChange(benchmark::State& state)
{
    app();
    auto clock = std::make_shared<FakeScheduler>();
    GameController controller(clock);
    controller.setGameMode(GameMode::passAndPlay);
    for (auto _ : state) {
        controller.onPitTapped(3);
        benchmark::DoNotOptimize(controller.visualPits());
        state.PauseTiming();
        controller.resetGame();
        clock->runUntilIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TapToFirstVisualChange)->Unit(benchmark::kMicrosecond);

// A whole move played back on fake time; reported per step.
void BM_PlaybackPerStep(benchmark::State& state)
{
    app();
    const auto steps = GameEngine::executeMove(BoardState::initial(), 3).steps.size();
    for (auto _ : state) {
        auto clock = std::make_shared<FakeScheduler>();
        GameController controller(clock);
        controller.setGameMode(GameMode::passAndPlay);
        controller.onPitTapped(3);
        while (controller.isAnimating())
            clock->step();
        benchmark::DoNotOptimize(controller.boardState());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * steps));
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["us_per_step"] =
        benchmark::Counter(static_cast<double>(state.iterations() * steps),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlaybackPerStep)->Unit(benchmark::kMicrosecond);

} // namespace
