// The frames a player's screen paints while a move plays back, measured through the real game
// screen: a move is played on injected time, one 16 ms frame after another, and every paint
// event Qt delivers for the regions the widgets invalidated is timed as it is handled (with Qt's
// own clip of the dirty region). A frame is the sum of the paints between two frames.
//
// The device pixel ratio is the process's: run it with QT_SCALE_FACTOR=1, 1.5 and 2 (the label
// shows it). The window is 1280 x 720 logical pixels (2560 x 1440 at ratio 2).
//
// Counters: drop_* for frames in which a seed lands (a pit or store count changes), other_* for
// the rest (the spinning wheel, glows, dances), median_ms and worst_ms over all; board_* for
// the board view's own paints in each frame (the bars and panels left out).
// With ORVANTI_BENCH_PAINTS set, every paint event (widget, region, CPU) and frame is printed.
// Under callgrind with ORVANTI_BENCH_CALLGRIND=drop (or other), every frame of that kind is
// dumped on its own, a count of instructions that no other load on the machine changes:
//   ORVANTI_BENCH_CALLGRIND=drop valgrind --tool=callgrind bench_screen --benchmark_filter=Drawn
// (one iteration under valgrind; each dump's "summary:" line is one frame). The dumps count the
// GUI thread's instructions only: the raster engine's helper threads, and the pool thread the
// board view paints on, are not in them. Without the variable the run's total counts them all.
#include "common/frame_stats.h"
#include "common/gui_application.h"
#include "engine/models/board_state.h"
#include "platform/animation.h"
#include "platform/canvas.h"
#include "platform/scheduler.h"
#include "ui/controllers/game_controller.h"
#include "ui/screens/board_view.h"
#include "ui/screens/game_screen.h"
#include "ui/widgets/board_painter/board_painter.h"

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define RUNNING_ON_VALGRIND 0
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(label)
#endif

#include <cstdio>

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

namespace {

using namespace orvanti;

// Handles every paint event itself, timing it.
class PaintTimer : public QObject
{
  public:
    // Wall and process CPU milliseconds spent painting since the last call.
    std::pair<double, double> take() { return {std::exchange(_wall, 0.0), std::exchange(_cpu, 0.0)}; }
    // The same for the board view's paints alone.
    std::pair<double, double> takeBoard()
    {
        return {std::exchange(_boardWall, 0.0), std::exchange(_boardCpu, 0.0)};
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || _inside)
            return false;
        _inside = true;
        const double wall = bench::wallMs(), cpu = bench::processCpuMs();
        static_cast<QObject*>(watched)->event(event);
        _wall += bench::wallMs() - wall;
        _cpu += bench::processCpuMs() - cpu;
        if (watched->objectName() == QLatin1String("boardView")) {
            _boardWall += bench::wallMs() - wall;
            _boardCpu += bench::processCpuMs() - cpu;
        }
        if (qEnvironmentVariableIsSet("ORVANTI_BENCH_PAINTS")) {
            const QRect r = static_cast<QPaintEvent*>(event)->region().boundingRect();
            fprintf(stderr, "  %s %s %dx%d+%d+%d rects=%d cpu=%.2f\n", watched->metaObject()->className(),
                    qPrintable(watched->objectName()), r.width(), r.height(), r.x(), r.y(),
                    static_cast<QPaintEvent*>(event)->region().rectCount(), bench::processCpuMs() - cpu);
            for (const QRect& q : static_cast<QPaintEvent*>(event)->region())
                fprintf(stderr, "      %dx%d+%d+%d\n", q.width(), q.height(), q.x(), q.y());
        }
        _inside = false;
        return true;
    }

  private:
    double _wall = 0;
    double _cpu = 0;
    double _boardWall = 0;
    double _boardCpu = 0;
    bool _inside = false;
};

void playbackFrames(benchmark::State& state, ThemeVariant variant)
{
    QApplication& app = bench::guiApplication();
    auto scheduler = std::make_shared<FakeScheduler>();
    FakeFrameClock clock;
    // As in the game: the board rehearses a sowing's first frames while it waits.
    BoardView::setRehearsesByDefault(true);
    GameScreen screen(scheduler, &clock);
    BoardView::setRehearsesByDefault(false);
    screen.resize(1280, 720);
    screen.show();
    GameController& ctl = screen.controller();
    ctl.setGameMode(GameMode::passAndPlay);
    ctl.setTheme(variant, TokenStyle::choli);
    QCoreApplication::processEvents();

    PaintTimer timer;
    app.installEventFilter(&timer);
    const QByteArray callgrindKind = qgetenv("ORVANTI_BENCH_CALLGRIND");
    bench::FrameStats drops, others, all, board;
    double rehearsalCpuMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BoardState::Pits pits{};
        pits.fill(5);
        ctl.loadStateForTesting(BoardState(pits, BoardState::Stores{0, 0}, PlayerIndex::player1, {},
                                           GameConfig{}, 1, false, std::nullopt));
        ctl.notifyListeners();
        QCoreApplication::processEvents();
        // The player looks at the board before the first tap: the rehearsal has its time.
        const double rehearsalStart = bench::processCpuMs();
        scheduler->runUntilIdle();
        rehearsalCpuMs += bench::processCpuMs() - rehearsalStart;
        timer.take();
        timer.takeBoard();
        state.ResumeTiming();

        ctl.onPitTapped(3);
        for (int frame = 0; frame < 5000 && (frame == 0 || ctl.isAnimating()); ++frame) {
            const std::size_t blursBefore = blurredLayerCount();
            const std::size_t picturesBefore =
                pictures::made(pictures::Kind::sprite) + pictures::made(pictures::Kind::pose);
            const auto pitsBefore = ctl.visualPits();
            const auto storesBefore = ctl.visualStores();
            scheduler->advance(16);
            clock.tick(16);
            if (RUNNING_ON_VALGRIND && !callgrindKind.isEmpty()) {
                CALLGRIND_ZERO_STATS;
            }
            const double frameStart = bench::wallMs();
            QCoreApplication::processEvents();
            const auto [wall, cpu] = timer.take();
            const auto [boardWall, boardCpu] = timer.takeBoard();
            if (wall == 0)
                continue; // nothing was painted
            if (boardWall > 0)
                board.add(boardWall, boardCpu);
            const bool drop = ctl.visualPits() != pitsBefore || ctl.visualStores() != storesBefore;
            if (RUNNING_ON_VALGRIND && callgrindKind == (drop ? "drop" : "other")) {
                CALLGRIND_DUMP_STATS_AT(drop ? "drop frame" : "other frame");
            }
            all.add(wall, cpu);
            if (qEnvironmentVariableIsSet("ORVANTI_BENCH_PAINTS"))
                fprintf(stderr, "frame %d %s cpu=%.2f blurs=%zu pictures=%zu monotonic=%.3f-%.3f\n", frame,
                        drop ? "drop" : "other", cpu, blurredLayerCount() - blursBefore,
                        pictures::made(pictures::Kind::sprite) + pictures::made(pictures::Kind::pose) -
                            picturesBefore,
                        frameStart, bench::wallMs());
            (drop ? drops : others).add(wall, cpu);
        }
    }
    app.removeEventFilter(&timer);
    scheduler->runUntilIdle();
    state.SetLabel("ratio " + std::to_string(screen.devicePixelRatioF()).substr(0, 4));
    state.counters["frames"] = static_cast<double>(all.count());
    state.counters["rehearsal_cpu_ms"] = rehearsalCpuMs;
    // What the caches hold at the end, to say what they cost.
    state.counters["glow_sprites"] = static_cast<double>(pictures::size(pictures::Kind::canvas));
    state.counters["glow_sprites_MiB"] =
        static_cast<double>(pictures::bytes(pictures::Kind::canvas)) / (1024 * 1024);
    state.counters["board_pictures_MiB"] = static_cast<double>(pictures::bytes(pictures::Kind::sprite) +
                                                               pictures::bytes(pictures::Kind::surface)) /
                                           (1024 * 1024);
    state.counters["turning_marks_MiB"] =
        static_cast<double>(pictures::bytes(pictures::Kind::pose)) / (1024 * 1024);
    all.report(state);
    drops.report(state, "drop_");
    others.report(state, "other_");
    board.report(state, "board_");
}

void BM_PlaybackFramesPhoto(benchmark::State& state)
{
    playbackFrames(state, ThemeVariant::heirloomPhoto);
}
void BM_PlaybackFramesDrawn(benchmark::State& state)
{
    playbackFrames(state, ThemeVariant::traditional);
}
// What the picture store holds after a long session: half an hour of pass-and-play on injected
// time, a frame every 16 ms, a pit tapped (at random, seeded) whenever the board is at rest, a new
// match when no tap has started a move for a while. The counters say what each kind holds then,
// and the process's resident memory.
void BM_SessionPictures(benchmark::State& state)
{
    bench::guiApplication();
    auto scheduler = std::make_shared<FakeScheduler>();
    FakeFrameClock clock;
    GameScreen screen(scheduler, &clock);
    screen.resize(1280, 720);
    screen.show();
    GameController& ctl = screen.controller();
    ctl.setGameMode(GameMode::passAndPlay);
    QCoreApplication::processEvents();
    pictures::clear();
    std::uint32_t seed = 20261218;
    const auto nextPit = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 16) % 14);
    };
    constexpr std::int64_t kSessionMs = 30LL * 60 * 1000;
    int moves = 0;
    for (auto _ : state) {
        int idleTaps = 0;
        for (std::int64_t t = 0; t < kSessionMs; t += 16) {
            if (!ctl.isAnimating() && !ctl.isAiThinking()) {
                ctl.onPitTapped(nextPit());
                if (ctl.isAnimating()) {
                    ++moves;
                    idleTaps = 0;
                } else if (++idleTaps > 200) {
                    ctl.resetGame();
                    idleTaps = 0;
                }
            }
            scheduler->advance(16);
            clock.tick(16);
            QCoreApplication::processEvents();
        }
    }
    state.SetLabel("ratio " + std::to_string(screen.devicePixelRatioF()).substr(0, 4));
    state.counters["moves"] = moves;
    constexpr double kMiB = 1024.0 * 1024.0;
    state.counters["store_MiB"] = static_cast<double>(pictures::bytes()) / kMiB;
    state.counters["canvas_MiB"] = static_cast<double>(pictures::bytes(pictures::Kind::canvas)) / kMiB;
    state.counters["surface_MiB"] = static_cast<double>(pictures::bytes(pictures::Kind::surface)) / kMiB;
    state.counters["sprite_MiB"] = static_cast<double>(pictures::bytes(pictures::Kind::sprite)) / kMiB;
    state.counters["pose_MiB"] = static_cast<double>(pictures::bytes(pictures::Kind::pose)) / kMiB;
    state.counters["tag_MiB"] = static_cast<double>(pictures::bytes(pictures::Kind::tag)) / kMiB;
    state.counters["resident_MiB"] = bench::residentMiB();
}
BENCHMARK(BM_SessionPictures)->Iterations(1)->Unit(benchmark::kSecond);

// ORVANTI_BENCH_ITERATIONS raises the count, so that a profile is mostly warm frames.
int iterations()
{
    const int asked = qEnvironmentVariableIntValue("ORVANTI_BENCH_ITERATIONS");
    return asked > 0 ? asked : RUNNING_ON_VALGRIND ? 1 : 2;
}
BENCHMARK(BM_PlaybackFramesPhoto)->Iterations(iterations())->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaybackFramesDrawn)->Iterations(iterations())->Unit(benchmark::kMillisecond);

} // namespace
