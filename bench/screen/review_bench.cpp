// The review of a long match, measured through the real game screen: a 200-ply pass-and-play
// match is played on injected time, then the review is opened over it at 1280 x 720 from the event
// loop, as a key's command is, and Master analyses every position on its workers with the game's own
// budget, in real time. Meanwhile the GUI thread's work is timed slice by slice: a slice runs from
// the thread's return from waiting in its event loop (the poll) to its next wait, so it holds every
// event, result, layout and paint Qt handles before it can wait again: what could delay a frame.
// Once the analysis is done, the process's CPU is measured over two seconds of an idle event loop.
//
// Counters: analysis_s (wall time from opening to the last result), analysis_cpu_s (the process's
// CPU time meanwhile), nodes, positions, workers, graph_paints; open_ms and open_cpu_ms (from the
// opening command until the board and the graph are drawn too, wall and GUI-thread CPU),
// open_slices, open_worst_slice_ms and open_worst_slice_cpu_ms (the opening's longest slice); slices,
// worst_slice_ms, p99_slice_ms and median_slice_ms (while Master works, wall), worst_slice_cpu_ms
// and p99_slice_cpu_ms (the GUI thread's own CPU in a slice); after_cpu_ms and idle_cpu_ms (CPU of
// the whole process in the first second after the last result, and in the ten after it), idle_ticks
// (every thread's clock ticks in those ten seconds) and idle_timer_events (the timer events the
// application got in them). It also prints one
// line with the analysis's wall time, CPU, positions, nodes and the machine's load. Run with
// QT_QPA_PLATFORM=xcb under Xvfb, the screen is a real window.
#include "common/frame_stats.h"
#include "common/gui_application.h"
#include "engine/game_engine.h"
#include "platform/animation.h"
#include "platform/scheduler.h"
#include "ui/controllers/game_controller.h"
#include "ui/controllers/review_analyser.h"
#include "ui/screens/advantage_graph.h"
#include "ui/screens/game_screen.h"
#include "ui/screens/review_board.h"
#include "ui/screens/review_panel.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <utility>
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

// Counts the paints a widget receives (those `counts` lets through): the bench's proof that
// results reach the screen.
class PaintCounter : public QObject
{
  public:
    int paints = 0;
    std::function<bool()> counts = [] { return true; };
    std::function<void()> onPaint = [] {};

  protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && counts()) {
            ++paints;
            onPaint();
        }
        return false;
    }
};

// Timer events delivered to any object of the application.
class TimerEventCounter : public QObject
{
  public:
    int events = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        events += event->type() == QEvent::Timer;
        return false;
    }
};

// The clock ticks (1/100 s) every thread of this process has run so far, user and system.
long threadTicks()
{
    long ticks = 0;
    for (const QString& tid :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The fields after the command's closing parenthesis: state is the first, utime the 12th.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            ticks += fields[11].toLong() + fields[12].toLong();
    }
    return ticks;
}

// The GUI thread's slices of work, one a turn of its event loop: from the turn's return from its
// poll (where it waits for events) to the turn's end, on the wall and on the thread's own CPU
// clock. A frame is painted and sent to the screen within one turn. The poll is timed through the
// glib main context's poll function (looked up at run time, so the bench needs no glib headers),
// the turn's end by the dispatcher's awake(), which Qt's glib dispatcher emits after a turn.
class SliceClock
{
  public:
    struct Slices
    {
        std::vector<double> wall, cpu;
    };

    void start()
    {
        using SetPoll = void (*)(void*, PollFunc);
        using GetPoll = PollFunc (*)(void*);
        using Default = void* (*)();
        auto* context = reinterpret_cast<Default>(dlsym(RTLD_DEFAULT, "g_main_context_default"));
        _set = reinterpret_cast<SetPoll>(dlsym(RTLD_DEFAULT, "g_main_context_set_poll_func"));
        auto* get = reinterpret_cast<GetPoll>(dlsym(RTLD_DEFAULT, "g_main_context_get_poll_func"));
        if (!context || !_set || !get) {
            std::fprintf(stderr, "no glib event loop: the slices are not timed\n");
            return;
        }
        _context = context();
        s_original = get(_context);
        s_current = this;
        _set(_context, &SliceClock::poll);
        _turnEnds = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                                     [this] { close(); });
        // Called from a turn of the loop or before one: the work from here on counts.
        _wake = bench::wallMs();
        _wakeCpu = bench::threadCpuMs();
    }
    void stop()
    {
        if (_context)
            _set(_context, s_original);
        QObject::disconnect(_turnEnds);
        s_current = nullptr;
    }
    // The slices so far, the one in progress ended now.
    Slices take()
    {
        close();
        return std::exchange(_slices, {});
    }

  private:
    using PollFunc = int (*)(void*, unsigned, int);

    static int poll(void* fds, unsigned count, int timeout)
    {
        const int ready = s_original(fds, count, timeout);
        if (SliceClock* self = s_current) {
            self->_wake = bench::wallMs();
            self->_wakeCpu = bench::threadCpuMs();
        }
        return ready;
    }
    void close()
    {
        if (_wake < 0)
            return;
        _slices.wall.push_back(bench::wallMs() - _wake);
        _slices.cpu.push_back(bench::threadCpuMs() - _wakeCpu);
        _wake = -1;
    }

    static inline PollFunc s_original = nullptr;
    static inline SliceClock* s_current = nullptr;
    void* _context = nullptr;
    void (*_set)(void*, PollFunc) = nullptr;
    QMetaObject::Connection _turnEnds;
    double _wake = -1, _wakeCpu = 0;
    Slices _slices;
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

        SliceClock slices;
        QEventLoop opened, working;
        ReviewPanel* panel = nullptr;
        // Paints the board and the graph get once the panel has drawn its first frame without them.
        PaintCounter boardPaints, graphPaints;
        const auto partsDrawn = [&] { return boardPaints.paints > 0 && graphPaints.paints > 0; };
        boardPaints.counts = graphPaints.counts = [&] { return panel && !panel->holdsParts(); };
        boardPaints.onPaint = graphPaints.onPaint = [&] {
            if (partsDrawn())
                opened.quit();
        };
        QElapsedTimer clock;
        const double open0 = bench::wallMs();
        const double openCpu0 = bench::threadCpuMs();
        const double analysisCpu0 = bench::processCpuMs();
        clock.start();
        slices.start();
        QMetaObject::invokeMethod(
            &app,
            [&] {
                panel = screen->openReview();
                QObject::connect(panel, &ReviewPanel::analysisFinished, &working, &QEventLoop::quit);
                panel->board()->installEventFilter(&boardPaints);
                panel->graph()->installEventFilter(&graphPaints);
            },
            Qt::QueuedConnection);
        opened.exec();
        const double opening = bench::wallMs() - open0;
        const double openingCpu = bench::threadCpuMs() - openCpu0;
        // The slice that drew the parts ends as the loop is left.
        const SliceClock::Slices open = slices.take();
        graphPaints.paints = 0;
        if (panel->isAnalysing())
            working.exec();
        const double analysisCpu = bench::processCpuMs() - analysisCpu0;
        const SliceClock::Slices work = slices.take();
        slices.stop();
        panel->board()->removeEventFilter(&boardPaints);
        panel->graph()->removeEventFilter(&graphPaints);
        const double analysis = clock.elapsed() / 1000.0;
        // One second that still holds whatever the last result set off (its paints, deferred
        // deletions), then ten of the resting panel: the process's CPU, every thread's ticks, and the
        // timer events the GUI thread gets. Those ten seconds are ended by another thread's posted
        // call, so no timer of the bench's own counts.
        const auto idleFor = [&](std::chrono::milliseconds span) {
            QEventLoop idle;
            std::thread waker([&] {
                std::this_thread::sleep_for(span);
                QMetaObject::invokeMethod(&idle, &QEventLoop::quit, Qt::QueuedConnection);
            });
            idle.exec();
            waker.join();
        };
        double cpu0 = bench::processCpuMs();
        idleFor(std::chrono::seconds(1));
        const double afterCpu = bench::processCpuMs() - cpu0;
        TimerEventCounter timerEvents;
        app.installEventFilter(&timerEvents);
        const long ticks0 = threadTicks();
        cpu0 = bench::processCpuMs();
        idleFor(std::chrono::seconds(10));
        const double idleCpu = bench::processCpuMs() - cpu0;
        const long idleTicks = threadTicks() - ticks0;
        app.removeEventFilter(&timerEvents);

        const std::size_t positions = panel->review().positions().size();
        const auto nodes = static_cast<double>(panel->analyser().nodes());
        state.counters["analysis_s"] = analysis;
        state.counters["analysis_cpu_s"] = analysisCpu / 1000.0;
        state.counters["nodes"] = nodes;
        state.counters["positions"] = static_cast<double>(positions);
        state.counters["workers"] = panel->analyser().workers();
        state.counters["graph_paints"] = graphPaints.paints;
        state.counters["open_ms"] = opening;
        state.counters["open_cpu_ms"] = openingCpu;
        state.counters["open_slices"] = static_cast<double>(open.wall.size());
        state.counters["open_worst_slice_ms"] = bench::FrameStats::worst(open.wall);
        state.counters["open_worst_slice_cpu_ms"] = bench::FrameStats::worst(open.cpu);
        state.counters["slices"] = static_cast<double>(work.wall.size());
        state.counters["worst_slice_ms"] = bench::FrameStats::worst(work.wall);
        state.counters["p99_slice_ms"] = bench::FrameStats::percentile(work.wall, 0.99);
        state.counters["median_slice_ms"] = bench::FrameStats::median(work.wall);
        state.counters["worst_slice_cpu_ms"] = bench::FrameStats::worst(work.cpu);
        state.counters["p99_slice_cpu_ms"] = bench::FrameStats::percentile(work.cpu, 0.99);
        // ORVANTI_BENCH_FRAMES=<ms> lists the slices above that wall time, with their CPU time.
        if (const char* over = std::getenv("ORVANTI_BENCH_FRAMES")) {
            for (const auto* list : {&open, &work})
                for (std::size_t i = 0; i < list->wall.size(); ++i)
                    if (list->wall[i] > std::atof(over))
                        std::fprintf(stderr, "%s slice %zu wall %.2f cpu %.2f\n",
                                     list == &open ? "open" : "work", i, list->wall[i], list->cpu[i]);
        }
        double load[3] = {0, 0, 0};
        getloadavg(load, 3);
        std::printf("review analysis: %.1f s wall, %.1f s CPU, %zu positions, %.0f nodes, %d workers, "
                    "load %.1f %.1f %.1f; opening %.0f ms wall, %.1f ms GUI CPU, worst slice %.1f ms CPU\n",
                    analysis, analysisCpu / 1000.0, positions, nodes, panel->analyser().workers(), load[0],
                    load[1], load[2], opening, openingCpu, bench::FrameStats::worst(open.cpu));
        std::fflush(stdout);
        state.counters["after_cpu_ms"] = afterCpu;
        state.counters["idle_cpu_ms"] = idleCpu;
        state.counters["idle_ticks"] = static_cast<double>(idleTicks);
        state.counters["idle_timer_events"] = timerEvents.events;
        panel->dismiss();
        screen.reset();
        app.processEvents();
    }
}
BENCHMARK(BM_ReviewOf200Plies)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
