// One frame of the robot arm over a 1280 x 595 board, at moments that exercise every part
// (swing, grip with flash and tag, hold, retract), and the mascot, at device pixel ratios 1, 1.5
// and 2 (the last argument × 100).
#include "common/frame_stats.h"
#include "common/gui_application.h"
#include "common/overlay_frame.h"
#include "ui/theme/game_theme.h"
#include "ui/widgets/ai_attitude_mascot/ai_attitude_mascot.h"
#include "ui/widgets/robot_arm_overlay/robot_arm_overlay.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void BM_RobotArmFrame(benchmark::State& state)
{
    orvanti::bench::guiApplication();
    const double t = state.range(0) / 100.0;
    const orvanti::BoardThemeData theme =
        orvanti::BoardThemeData::of(orvanti::ThemeVariant::teakwood, orvanti::TokenStyle::choli);
    const QSizeF board(1280, 595);
    const double ratio = orvanti::bench::ratioOf(state, 1);
    QImage image((board * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    orvanti::bench::FrameStats frames;
    for (auto _ : state) {
        frames.time([&] {
            image.fill(Qt::transparent);
            QPainter p(&image);
            orvanti::RobotArmPainter(t, orvanti::RobotArmEvent(9, 1), theme).paint(p, board);
            p.end();
        });
        benchmark::DoNotOptimize(image.constBits());
    }
    frames.report(state);
}
BENCHMARK(BM_RobotArmFrame)
    ->ArgsProduct({{15, 30, 37, 40, 55, 85}, {100, 150, 200}})
    ->Unit(benchmark::kMillisecond);

// The snatch as the overlay paints it, frame after frame (16 ms apart, three times over): only
// the arm's bounds of this and the previous frame are repainted, through a layer on a thread of
// Qt's pool. Ratio × 100 is the argument. The process is set as the game's is when the arm shows.
void BM_RobotArmSnatchLayered(benchmark::State& state)
{
    orvanti::bench::guiApplication();
    const orvanti::BoardThemeData theme =
        orvanti::BoardThemeData::of(orvanti::ThemeVariant::teakwood, orvanti::TokenStyle::choli);
    const QSizeF board(1280, 595);
    const double ratio = orvanti::bench::ratioOf(state);
    const orvanti::RobotArmEvent event(9, 1);
    QImage image((board * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    orvanti::bench::asWhenAnOverlayShows();
    orvanti::RobotArmPainter::prepare(ratio); // as the overlay does when the arm sets out
    orvanti::bench::FrameStats frames;
    int frame = 0;
    QRect last;
    for (auto _ : state) {
        const double t = std::fmod(frame++ * 16.0, orvanti::RobotArmPainter::kDurationMs) /
                         orvanti::RobotArmPainter::kDurationMs;
        const orvanti::RobotArmPainter arm(t, event, theme);
        const QRect bounds = arm.bounds(board).toAlignedRect();
        const QRegion region = QRegion(bounds) | QRegion(last);
        last = bounds;
        frames.time([&] {
            orvanti::bench::paintOverlayFrame(image, region, [&](QPainter& q) { arm.paint(q, board); });
        });
        benchmark::DoNotOptimize(image.constBits());
    }
    frames.report(state);
}
BENCHMARK(BM_RobotArmSnatchLayered)
    ->Arg(100)
    ->Arg(150)
    ->Arg(200)
    ->Iterations(3 * orvanti::RobotArmPainter::kDurationMs / 16)
    ->Unit(benchmark::kMillisecond);

void BM_MascotFrame(benchmark::State& state)
{
    orvanti::bench::guiApplication();
    orvanti::AiMascotInputs in;
    in.attitude = static_cast<orvanti::AiAttitudeState>(state.range(0));
    in.phase = orvanti::AiAttitudePhase::transitioningToMove;
    in.isAiThinking = true;
    const double ratio = orvanti::bench::ratioOf(state, 1);
    QImage image((QSizeF(108, 76) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    orvanti::bench::FrameStats frames;
    double v = 0;
    for (auto _ : state) {
        frames.time([&] {
            image.fill(Qt::transparent);
            QPainter p(&image);
            orvanti::AiAttitudeMascot::paintFramed(p, QRectF(12, 12, 84, 52), in, v);
            p.end();
        });
        v = v + 0.01 >= 1 ? 0 : v + 0.01;
        benchmark::DoNotOptimize(image.constBits());
    }
    frames.report(state);
}
BENCHMARK(BM_MascotFrame)->ArgsProduct({{0, 1, 2}, {100, 150, 200}})->Unit(benchmark::kMillisecond);

} // namespace

namespace {
// The harness alone (clearing the 1280 x 595 image), to read the arm's own share.
void BM_RobotArmHarnessOnly(benchmark::State& state)
{
    orvanti::bench::guiApplication();
    QImage image(QSize(1280, 595), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_RobotArmHarnessOnly)->Unit(benchmark::kMillisecond);
} // namespace
