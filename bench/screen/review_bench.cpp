// The review of a long match, measured through the real game screen: a 200-ply pass-and-play
// match is played on injected time, the review is opened over it at 1280 x 720 and Master analyses
// every position on its worker with the game's own budget, in real time. While it runs, the GUI
// thread's work is timed slice by slice of its event loop (every posted result, layout and paint
// Qt delivers in one turn): a slice is what could delay a frame. Once the analysis is done, the
// process's CPU is measured over one second of an idle event loop.
//
// Counters: analysis_s (wall time from opening to the last result), positions, open_ms (the turn
// that shows the panel), worst_slice_ms and
// median_slice_ms (GUI thread), after_cpu_ms and idle_cpu_ms (CPU of the whole process in the
// first and the second second after the last result).
#include "common/frame_stats.h"
#include "common/gui_application.h"
#include "engine/game_engine.h"
#include "platform/animation.h"
#include "platform/scheduler.h"
#include "ui/controllers/game_controller.h"
#include "ui/screens/game_screen.h"
#include "ui/screens/review_panel.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

using namespace orvanti;

// Seeded random play until `plies` moves are made (a match that ends sooner is replaced by the next
// seed's): the pits, in order.
std::vector<int> longMatch(std::size_t plies)
{
    for (unsigned seed = 1;; ++seed) {
        std::mt19937 rng(seed);
        BoardState s = BoardState::initial();
        std::vector<int> pits;
        while (!s.isGameOver() && pits.size() < plies) {
            std::vector<int> playable;
            for (int pit : s.getLegalMoves())
                if (!GameEngine::isEndlessMove(s, pit))
                    playable.push_back(pit);
            if (playable.empty())
                break;
            pits.push_back(playable[rng() % playable.size()]);
            s = GameEngine::simulateMove(s, pits.back());
        }
        if (pits.size() == plies)
            return pits;
    }
}

void BM_ReviewOf200Plies(benchmark::State& state)
{
    QApplication& app = bench::guiApplication();
    const std::vector<int> pits = longMatch(200);
    for (auto _ : state) {
        auto scheduler = std::make_shared<FakeScheduler>();
        FakeFrameClock frames;
        auto screen = std::make_unique<GameScreen>(scheduler, &frames);
        screen->resize(1280, 720);
        screen->show();
        screen->controller().setGameMode(GameMode::passAndPlay);
        scheduler->runUntilIdle();
        for (int pit : pits) {
            screen->controller().onPitTapped(pit);
            scheduler->runUntilIdle();
        }
        app.processEvents();

        std::vector<double> slices;
        bool finished = false;
        QElapsedTimer clock;
        clock.start();
        ReviewPanel* panel = screen->openReview();
        QObject::connect(panel, &ReviewPanel::analysisFinished, [&finished] { finished = true; });
        // The first turn shows the panel: its layout, its first paint and the board's pictures at the
        // review's size (made once per size). Counted apart from the turns while Master works.
        const double open0 = bench::wallMs();
        app.processEvents(QEventLoop::AllEvents);
        const double opening = bench::wallMs() - open0;
        while (!finished) {
            const double t0 = bench::wallMs();
            app.processEvents(QEventLoop::AllEvents);
            const double spent = bench::wallMs() - t0;
            if (spent > 0.05)
                slices.push_back(spent);
            // Between turns the GUI thread would wait for events; a short sleep stands in for it.
            QThread::msleep(2);
        }
        const double analysis = clock.elapsed() / 1000.0;
        // Two idle seconds: the first still holds whatever the last result set off (its paints,
        // deferred deletions), the second is the resting panel.
        double idleCpu[2] = {0, 0};
        for (double& cpu : idleCpu) {
            const double cpu0 = bench::processCpuMs();
            QEventLoop idle;
            QTimer::singleShot(1000, &idle, &QEventLoop::quit);
            idle.exec();
            cpu = bench::processCpuMs() - cpu0;
        }

        state.counters["analysis_s"] = analysis;
        state.counters["open_ms"] = opening;
        state.counters["positions"] = static_cast<double>(panel->review().positions().size());
        state.counters["worst_slice_ms"] = bench::FrameStats::worst(slices);
        state.counters["median_slice_ms"] = bench::FrameStats::median(slices);
        state.counters["after_cpu_ms"] = idleCpu[0];
        state.counters["idle_cpu_ms"] = idleCpu[1];
        panel->dismiss();
        screen.reset();
        app.processEvents();
    }
}
BENCHMARK(BM_ReviewOf200Plies)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
