// One frame of the robot arm over a 1280 x 595 board, at moments that exercise every part
// (swing, grip with flash and tag, hold, retract).
#include "ui/theme/game_theme.h"
#include "ui/widgets/ai_attitude_mascot.h"
#include "ui/widgets/robot_arm_overlay.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// Fonts need a GUI application; the first benchmark of this program to run creates it.
void ensureGuiApp()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_characters";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}

void BM_RobotArmFrame(benchmark::State& state)
{
    ensureGuiApp();
    const double t = state.range(0) / 100.0;
    const orvanti::BoardThemeData theme =
        orvanti::BoardThemeData::of(orvanti::ThemeVariant::teakwood, orvanti::TokenStyle::choli);
    const QSizeF board(1280, 595);
    QImage image(board.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        orvanti::RobotArmPainter(t, orvanti::RobotArmEvent(9, 1), theme).paint(p, board);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_RobotArmFrame)
    ->Arg(15)
    ->Arg(30)
    ->Arg(37)
    ->Arg(40)
    ->Arg(55)
    ->Arg(85)
    ->Unit(benchmark::kMillisecond);

void BM_MascotFrame(benchmark::State& state)
{
    ensureGuiApp();
    orvanti::AiMascotInputs in;
    in.attitude = static_cast<orvanti::AiAttitudeState>(state.range(0));
    in.phase = orvanti::AiAttitudePhase::transitioningToMove;
    in.isAiThinking = true;
    QImage image(QSize(108, 76), QImage::Format_ARGB32_Premultiplied);
    double v = 0;
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        orvanti::AiAttitudeMascot::paintFramed(p, QRectF(12, 12, 84, 52), in, v);
        p.end();
        v = v + 0.01 >= 1 ? 0 : v + 0.01;
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_MascotFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

namespace {
// The harness alone (clearing the 1280 x 595 image), to read the arm's own share.
void BM_RobotArmHarnessOnly(benchmark::State& state)
{
    ensureGuiApp();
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
