#include "common/frame_stats.h"
#include "common/gui_application.h"
#include "platform/layer_paint.h"
#include "ui/widgets/miniature_dancer_overlay/miniature_dancer_overlay.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <benchmark/benchmark.h>

#include <memory>

using namespace orvanti;

namespace {

// One full frame of the dancer overlay (figure, particles, badge, rim trail) on a 1280 × 595
// board, for every character, into a cleared ARGB image like the widget's backing store, at
// device pixel ratios 1, 1.5 and 2 (second argument × 100); median_ms and worst_ms are over the
// frames of the dance's progress.
void BM_DancerOverlayFrame(benchmark::State& state)
{
    bench::guiApplication();

    const auto character = static_cast<AvatarCharacter>(state.range(0));
    const DanceMove move = character == AvatarCharacter::roboChitti ? DanceMove::robotBreakdance
                           : character == AvatarCharacter::meena    ? DanceMove::pitRimInvertedOrbit
                                                                    : DanceMove::zorvask;
    const CelebrationEvent event(character, move, 5, QStringLiteral("PIT RIM INVERTED ORBIT! 🤸 +5"), 3);
    const QSizeF board(1280, 595);
    const BoardThemeData theme = BoardThemeData::of(ThemeVariant::teakwood, TokenStyle::choli);
    auto badges = std::make_shared<const std::vector<DancerBadgeText>>(makeDancerBadgeTexts(event, 1.0));
    const double ratio = orvanti::bench::ratioOf(state, 1);
    QImage img((board * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(ratio);
    orvanti::bench::FrameStats frames;
    double progress = 0.01;
    for (auto _ : state) {
        frames.time([&] {
            img.fill(Qt::transparent);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            MiniatureDancerPainter(progress, 3, event, board, theme, 0.6, badges).paint(p, board);
            p.end();
        });
        benchmark::DoNotOptimize(img.constBits());
        progress += 0.013;
        if (progress >= 1)
            progress -= 1;
    }
    frames.report(state);
}
BENCHMARK(BM_DancerOverlayFrame)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 6, 1), {100, 150, 200}})
    ->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The frame as the overlay paints it: only where the last and the new frame draw, through a
// layer on a thread of Qt's pool; 400 frames, about five laps of the dance's progress.
void BM_DancerOverlayFrameLayered(benchmark::State& state)
{
    bench::guiApplication();
    const auto character = static_cast<AvatarCharacter>(state.range(0));
    const DanceMove move = character == AvatarCharacter::roboChitti ? DanceMove::robotBreakdance
                           : character == AvatarCharacter::meena    ? DanceMove::pitRimInvertedOrbit
                                                                    : DanceMove::zorvask;
    const CelebrationEvent event(character, move, 5, QStringLiteral("PIT RIM INVERTED ORBIT! 🤸 +5"), 3);
    const QSizeF board(1280, 595);
    const BoardThemeData theme = BoardThemeData::of(ThemeVariant::teakwood, TokenStyle::choli);
    auto badges = std::make_shared<const std::vector<DancerBadgeText>>(makeDancerBadgeTexts(event, 1.0));
    const double ratio = orvanti::bench::ratioOf(state, 1);
    QImage img((board * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(ratio);
    img.fill(Qt::transparent);
    orvanti::bench::FrameStats frames;
    double progress = 0.01;
    QRect last;
    for (auto _ : state) {
        const MiniatureDancerPainter dancer(progress, 3, event, board, theme, 0.6, badges);
        const QRect bounds = dancer.paintedBounds().toAlignedRect();
        const QRegion region = QRegion(bounds) | QRegion(last);
        last = bounds;
        frames.time([&] {
            QPainter p(&img);
            p.setClipRegion(region);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(region.boundingRect(), Qt::transparent);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p.setClipping(false);
            p.setRenderHint(QPainter::Antialiasing);
            paintThroughLayer(p, region, [&](QPainter& q) { dancer.paint(q, board); });
            p.end();
        });
        benchmark::DoNotOptimize(img.constBits());
        progress += 0.013;
        if (progress >= 1)
            progress -= 1;
    }
    frames.report(state);
}
BENCHMARK(BM_DancerOverlayFrameLayered)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 6, 1), {100, 150, 200}})
    ->Iterations(400)
    ->Unit(benchmark::kMillisecond);

} // namespace
