// Full paints of the board painter: idle and with the heaviest playback marks, on a drawn board
// at 1280 x 595 and a photo board at 1600 x 403 logical pixels, at device pixel ratios 1, 1.5
// and 2 (the argument is the ratio times 100). Each frame's wall time also feeds the reported
// median_ms and worst_ms. CPU is process time: the raster engine hands
// large fills to helper threads, whose work counts too; Time is wall time.
// Warm paints (the static layers already cached) are what a frame costs during play; the Cold
// ones drop the cached layers before every paint, as on the first frame after a resize or a
// change of skin. The Layered ones paint as the board view does: into a device-resolution layer
// on a thread of Qt's pool (paintThroughLayer), composited onto the frame.
#include "common/frame_stats.h"
#include "common/gui_application.h"
#include "platform/canvas.h"
#include "platform/layer_paint.h"
#include "ui/theme/board_layout_helper.h"
#include "ui/widgets/board_painter/board_painter.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace orvanti;

BoardPainterInputs inputs(ThemeVariant variant, bool heavy)
{
    BoardPainterInputs in;
    in.themeData = BoardThemeData::of(variant, TokenStyle::choli);
    in.pitCounts = {1, 4, 0, 7, 12, 3, 2, 5, 0, 9, 6, 1, 3, 20};
    in.storeCounts = {23, 17};
    in.rubbishPits = {2, 8};
    in.isInteractive = !heavy;
    if (heavy) {
        // Every pit and store full, a ripple, a rainbow wheel, glows and two blocked pits at once.
        in.pitCounts = {9, 12, 8, 10, 15, 8, 9, 11, 8, 14, 9, 8, 10, 20};
        in.storeCounts = {30, 28};
        in.currentPlayer = PlayerIndex::player2;
        in.highlightPit = 10;
        in.currentStepType = StepType::drop;
        in.manualTargetPit = 4;
        in.manualAction = ManualStepAction::chainScoop;
        in.captureTargetPit = 12;
        in.isPasuClaimActive = true;
        in.spinValue = 0.37;
    }
    return in;
}

enum class Cache { warm, cold };
enum class Path { direct, layered };

void paintBoard(benchmark::State& state, ThemeVariant variant, QSize size, bool heavy,
                Cache cache = Cache::warm, Path path = Path::direct)
{
    bench::guiApplication();
    const double ratio = bench::ratioOf(state);
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    BoardPainterInputs in = inputs(variant, heavy);
    bench::FrameStats frames;
    int frame = 0;
    for (auto _ : state) {
        // A new painter per frame, as the screen makes one on every animation tick.
        in.spinValue = heavy ? (frame++ % 72) / 72.0 : 0.0;
        if (cache == Cache::cold) {
            // The board's pictures; the canvas's sprites stay.
            for (const pictures::Kind kind :
                 {pictures::Kind::surface, pictures::Kind::sprite, pictures::Kind::pose})
                pictures::clear(kind);
        }
        frames.time([&] {
            image.fill(Qt::transparent);
            QPainter p(&image);
            if (path == Path::layered)
                paintThroughLayer(p, QRegion(QRect(QPoint(), size)),
                                  [&](QPainter& q) { BoardPainter(in).paint(q, QSizeF(size)); });
            else
                BoardPainter(in).paint(p, QSizeF(size));
            p.end();
        });
        benchmark::DoNotOptimize(image.constBits());
    }
    frames.report(state);
}

void BM_DrawnBoardIdle(benchmark::State& s)
{
    paintBoard(s, ThemeVariant::traditional, {1280, 595}, false);
}
void BM_DrawnBoardHeavy(benchmark::State& s)
{
    paintBoard(s, ThemeVariant::traditional, {1280, 595}, true);
}
void BM_GraniteBoardHeavy(benchmark::State& s)
{
    paintBoard(s, ThemeVariant::granite, {1280, 595}, true);
}
void BM_PhotoBoardIdle(benchmark::State& s)
{
    paintBoard(s, ThemeVariant::heirloomPhoto, {1600, 403}, false);
}
void BM_PhotoBoardHeavy(benchmark::State& s)
{
    paintBoard(s, ThemeVariant::heirloomPhoto, {1600, 403}, true);
}

void BM_DrawnBoardIdleCold(benchmark::State& s)
{
    paintBoard(s, ThemeVariant::traditional, {1280, 595}, false, Cache::cold);
}
void BM_DrawnBoardHeavyCold(benchmark::State& s)
{
    paintBoard(s, ThemeVariant::traditional, {1280, 595}, true, Cache::cold);
}
void BM_PhotoBoardIdleCold(benchmark::State& s)
{
    paintBoard(s, ThemeVariant::heirloomPhoto, {1600, 403}, false, Cache::cold);
}
void BM_PhotoBoardHeavyCold(benchmark::State& s)
{
    paintBoard(s, ThemeVariant::heirloomPhoto, {1600, 403}, true, Cache::cold);
}
void BM_DrawnBoardHeavyLayered(benchmark::State& s)
{
    paintBoard(s, ThemeVariant::traditional, {1280, 595}, true, Cache::warm, Path::layered);
}
void BM_PhotoBoardHeavyLayered(benchmark::State& s)
{
    paintBoard(s, ThemeVariant::heirloomPhoto, {1600, 403}, true, Cache::warm, Path::layered);
}

// The rainbow wheel's frames alone, as the board view paints them: the square around the pit it
// spins on, through a layer, at each of a turn's 96 poses in order (one iteration a pose). Cold
// drops the blur sprites and the wheel's pictures at the start of every turn, as on the first
// turn a session shows; Warm keeps them, as on every later turn.
void wheelTurn(benchmark::State& state, Cache cache)
{
    bench::guiApplication();
    const double ratio = bench::ratioOf(state);
    const QSizeF size(1280, 595);
    BoardPainterInputs in = inputs(ThemeVariant::traditional, false);
    in.highlightPit = 3;
    in.currentStepType = StepType::pickup;
    const double r = BoardLayoutHelper::getPitRadius(size, in.themeData);
    const QRectF square = [&] {
        const QPointF c = BoardLayoutHelper::getPitCenterOffset(3, size, in.themeData);
        const double reach = BoardPainter::markReach(r) + 1;
        return QRectF(c.x() - reach, c.y() - reach, 2 * reach, 2 * reach);
    }();
    QImage image((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    bench::FrameStats frames;
    int pose = 0;
    for (auto _ : state) {
        if (pose % 96 == 0 && cache == Cache::cold) {
            state.PauseTiming();
            pictures::clear(pictures::Kind::canvas);
            pictures::clear(pictures::Kind::pose);
            state.ResumeTiming();
        }
        in.spinValue = (pose++ % 96) / 96.0;
        frames.time([&] {
            QPainter p(&image);
            p.setClipRect(square);
            paintThroughLayer(p, QRegion(square.toAlignedRect()),
                              [&](QPainter& q) { BoardPainter(in).paint(q, size); });
        });
        benchmark::DoNotOptimize(image.constBits());
    }
    frames.report(state);
}

void BM_WheelTurnCold(benchmark::State& s)
{
    wheelTurn(s, Cache::cold);
}
void BM_WheelTurnWarm(benchmark::State& s)
{
    wheelTurn(s, Cache::warm);
}

// Every board benchmark runs at device ratios 1, 1.5 and 2 (× 100), timed by the whole process's
// processor time (a layered paint works on a pool thread), in five repetitions.
void atRatios(benchmark::internal::Benchmark* b)
{
    b->Arg(100)->Arg(150)->Arg(200);
    b->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_DrawnBoardIdle)->Apply(atRatios);
BENCHMARK(BM_DrawnBoardHeavy)->Apply(atRatios);
BENCHMARK(BM_GraniteBoardHeavy)->Apply(atRatios);
BENCHMARK(BM_PhotoBoardIdle)->Apply(atRatios);
BENCHMARK(BM_PhotoBoardHeavy)->Apply(atRatios);

BENCHMARK(BM_DrawnBoardIdleCold)->Apply(atRatios);
BENCHMARK(BM_DrawnBoardHeavyCold)->Apply(atRatios);
BENCHMARK(BM_PhotoBoardIdleCold)->Apply(atRatios);
BENCHMARK(BM_PhotoBoardHeavyCold)->Apply(atRatios);

BENCHMARK(BM_DrawnBoardHeavyLayered)->Apply(atRatios);
BENCHMARK(BM_PhotoBoardHeavyLayered)->Apply(atRatios);

// A turn is 96 poses; five turns.
BENCHMARK(BM_WheelTurnCold)
    ->Arg(100)
    ->Arg(200)
    ->Iterations(480)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_WheelTurnWarm)
    ->Arg(100)
    ->Arg(200)
    ->Iterations(480)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

} // namespace
