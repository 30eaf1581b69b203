// The review of a long match, measured through the real game screen: a 200-ply pass-and-play
// match is played on injected time, the review is opened over it at 1280 x 720 and Master analyses
// every position on its worker with the game's own budget, in real time. While it runs, the GUI
// thread's work is timed slice by slice of its event loop (every posted result, layout and paint
// Qt delivers in one turn): a slice is what could delay a frame. Once the analysis is done, the
// process's CPU is measured over one second of an idle event loop.
//
// Counters: analysis_s (wall time from opening to the last result), analysis_cpu_s (the process's
// CPU time meanwhile: what the analysis takes on a free core), graph_paints, positions, open_ms and
// open_cpu_ms (the turn that shows the panel), slices, worst_slice_ms, p99_slice_ms and median_slice_ms (GUI
// thread, wall), worst_slice_cpu_ms and p99_slice_cpu_ms (the GUI thread's own CPU in a slice), after_cpu_ms
// and idle_cpu_ms (CPU of the whole process in the first and the second second after the last result). Run
// with QT_QPA_PLATFORM=xcb under Xvfb, the screen is a real window.
#include "common/frame_stats.h"
#include "common/gui_application.h"
#include "engine/game_engine.h"
#include "platform/animation.h"
#include "platform/scheduler.h"
#include "ui/controllers/game_controller.h"
#include "ui/screens/advantage_graph.h"
#include "ui/screens/game_screen.h"
#include "ui/screens/review_panel.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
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

// Counts the paints a widget receives: the bench's proof that results reach the screen.
class PaintCounter : public QObject
{
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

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

        // A slice is the GUI thread's work from waking in its event loop to waiting again: every
        // result it takes, the layout and the paint (and, in a real window, the flush to the
        // display) Qt does in that turn. Timed on the wall (what delays a frame on this machine) and
        // on the thread's own CPU clock (the game's work alone, without the time other processes
        // held the core).
        std::vector<double> slices, cpuSlices;
        double wake = -1, wakeCpu = 0;
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        const auto awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] {
            if (wake < 0) {
                wake = bench::wallMs();
                wakeCpu = bench::threadCpuMs();
            }
        });
        const auto blocks = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&] {
            if (wake < 0)
                return;
            slices.push_back(bench::wallMs() - wake);
            cpuSlices.push_back(bench::threadCpuMs() - wakeCpu);
            wake = -1;
        });
        QEventLoop working;
        QElapsedTimer clock;
        clock.start();
        // Opening makes the panel and shows it in the next turn: its layout, its first paint and the
        // board's pictures at the review's size (made once per size). Counted apart from the turns
        // while Master works.
        const double open0 = bench::wallMs();
        const double openCpu0 = bench::threadCpuMs();
        ReviewPanel* panel = screen->openReview();
        QObject::connect(panel, &ReviewPanel::analysisFinished, &working, &QEventLoop::quit);
        app.processEvents(QEventLoop::AllEvents);
        const double opening = bench::wallMs() - open0;
        const double openingCpu = bench::threadCpuMs() - openCpu0;
        slices.clear();
        cpuSlices.clear();
        wake = -1;
        PaintCounter graphPaints;
        panel->graph()->installEventFilter(&graphPaints);
        const double analysisCpu0 = bench::processCpuMs();
        if (panel->isAnalysing())
            working.exec();
        const double analysisCpu = bench::processCpuMs() - analysisCpu0;
        panel->graph()->removeEventFilter(&graphPaints);
        QObject::disconnect(awake);
        QObject::disconnect(blocks);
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
        state.counters["analysis_cpu_s"] = analysisCpu / 1000.0;
        state.counters["graph_paints"] = graphPaints.paints;
        state.counters["open_ms"] = opening;
        state.counters["open_cpu_ms"] = openingCpu;
        state.counters["positions"] = static_cast<double>(panel->review().positions().size());
        state.counters["slices"] = static_cast<double>(slices.size());
        state.counters["worst_slice_ms"] = bench::FrameStats::worst(slices);
        state.counters["p99_slice_ms"] = bench::FrameStats::percentile(slices, 0.99);
        state.counters["median_slice_ms"] = bench::FrameStats::median(slices);
        state.counters["worst_slice_cpu_ms"] = bench::FrameStats::worst(cpuSlices);
        state.counters["p99_slice_cpu_ms"] = bench::FrameStats::percentile(cpuSlices, 0.99);
        // ORVANTI_BENCH_FRAMES=<ms> lists the slices above that wall time, with their CPU time.
        if (const char* over = std::getenv("ORVANTI_BENCH_FRAMES")) {
            for (std::size_t i = 0; i < slices.size(); ++i)
                if (slices[i] > std::atof(over))
                    std::fprintf(stderr, "slice %zu wall %.2f cpu %.2f\n", i, slices[i], cpuSlices[i]);
        }
        state.counters["after_cpu_ms"] = idleCpu[0];
        state.counters["idle_cpu_ms"] = idleCpu[1];
        panel->dismiss();
        screen.reset();
        app.processEvents();
    }
}
BENCHMARK(BM_ReviewOf200Plies)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
