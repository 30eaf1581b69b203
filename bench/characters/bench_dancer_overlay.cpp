#include "common/frame_stats.h"
#include "common/gui_application.h"
#include "common/overlay_frame.h"
#include "ui/widgets/miniature_dancer_overlay/miniature_dancer_overlay.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <benchmark/benchmark.h>

#include <memory>

using namespace orvanti;

namespace {

// A dance of the character in the first argument on a 1280 × 595 board, and a cleared image
// like the overlay's backing store at the device ratio in the second (× 100).
struct DanceScene
{
    explicit DanceScene(const benchmark::State& state)
        : character(static_cast<AvatarCharacter>(state.range(0))),
          event(character,
                character == AvatarCharacter::roboChitti ? DanceMove::robotBreakdance
                : character == AvatarCharacter::meena    ? DanceMove::pitRimInvertedOrbit
                                                         : DanceMove::zorvask,
                5, QStringLiteral("PIT RIM INVERTED ORBIT! 🤸 +5"), 3),
          badges(std::make_shared<const std::vector<DancerBadgeText>>(makeDancerBadgeTexts(event, 1.0))),
          image((board * bench::ratioOf(state, 1)).toSize(), QImage::Format_ARGB32_Premultiplied)
    {
        image.setDevicePixelRatio(bench::ratioOf(state, 1));
        image.fill(Qt::transparent);
    }

    // The dance at its current progress; each call moves it on by 1.3 % (wrapping).
    MiniatureDancerPainter nextFrame()
    {
        MiniatureDancerPainter frame(progress, 3, event, board, theme, 0.6, badges);
        progress += 0.013;
        if (progress >= 1)
            progress -= 1;
        return frame;
    }

    const QSizeF board{1280, 595};
    const BoardThemeData theme = BoardThemeData::of(ThemeVariant::teakwood, TokenStyle::choli);
    AvatarCharacter character;
    CelebrationEvent event;
    std::shared_ptr<const std::vector<DancerBadgeText>> badges;
    QImage image;
    double progress = 0.01;
};

// One full frame of the dancer overlay (figure, particles, badge, rim trail) on a 1280 × 595
// board, for every character, into a cleared ARGB image like the widget's backing store, at
// device pixel ratios 1, 1.5 and 2 (second argument × 100); median_ms and worst_ms are over the
// frames of the dance's progress.
void BM_DancerOverlayFrame(benchmark::State& state)
{
    bench::guiApplication();

    DanceScene scene(state);
    QImage& img = scene.image;
    const QSizeF board = scene.board;
    orvanti::bench::FrameStats frames;
    for (auto _ : state) {
        const MiniatureDancerPainter dancer = scene.nextFrame();
        frames.time([&] {
            img.fill(Qt::transparent);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            dancer.paint(p, board);
            p.end();
        });
        benchmark::DoNotOptimize(img.constBits());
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
    DanceScene scene(state);
    QImage& img = scene.image;
    const QSizeF board = scene.board;
    orvanti::bench::FrameStats frames;
    QRect last;
    bench::asWhenAnOverlayShows();
    for (auto _ : state) {
        const MiniatureDancerPainter dancer = scene.nextFrame();
        const QRect bounds = dancer.paintedBounds().toAlignedRect();
        const QRegion region = QRegion(bounds) | QRegion(last);
        last = bounds;
        frames.time(
            [&] { bench::paintOverlayFrame(img, region, [&](QPainter& q) { dancer.paint(q, board); }); });
        benchmark::DoNotOptimize(img.constBits());
    }
    frames.report(state);
}
BENCHMARK(BM_DancerOverlayFrameLayered)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 6, 1), {100, 150, 200}})
    ->Iterations(400)
    ->Unit(benchmark::kMillisecond);

} // namespace
