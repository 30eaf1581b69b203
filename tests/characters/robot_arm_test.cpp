#include "platform/animation.h"
#include "platform/haptics.h"
#include "platform/method_channel.h"
#include "ui/services/audio_service.h"
#include "ui/theme/board_layout_helper.h"
#include "ui/widgets/robot_arm_overlay/robot_arm_overlay.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace orvanti {
namespace {

const BoardThemeData kDrawn = BoardThemeData::of(ThemeVariant::teakwood, TokenStyle::choli);
const BoardThemeData kPhoto = BoardThemeData::of(ThemeVariant::heirloomPhoto, TokenStyle::choli);
const QSizeF kBoard(1280, 595);

using Log = std::vector<std::string>;

// Haptics that write into the shared log, so their order against sounds and callbacks shows.
class LoggingHaptics : public Haptics
{
  public:
    explicit LoggingHaptics(Log* log) : _log(log) {}
    void perform(HapticKind kind) override
    {
        _log->push_back(kind == HapticKind::heavyImpact ? "haptic:heavy" : "haptic:other");
    }

  private:
    Log* _log;
};

// A haptics backend that fails: the snatch must go on without it.
class ThrowingHaptics : public Haptics
{
  public:
    void perform(HapticKind) override { throw std::runtime_error("no actuator"); }
};

void pump()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Listens on the audio channel and records every effect played, in order.
class RobotArmOverlayTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        AudioService::instance().setMuted(false);
        AudioService::instance().setVolume(0.85);
        pump(); // drop what was sent before we listened
        Haptics::setInstance(std::make_shared<LoggingHaptics>(&log));
        ChannelMessenger::setHandler(
            QString::fromLatin1(kAudioChannelName), &receiver, [this](const QByteArray& bytes) {
                const auto call = channel_codec::decodeMethodCall(bytes);
                if (call && call->method == QLatin1String("play"))
                    log.push_back(call->arguments.value(QStringLiteral("name")).toString().toStdString());
            });
    }

    void TearDown() override
    {
        ChannelMessenger::removeHandler(QString::fromLatin1(kAudioChannelName));
        Haptics::setInstance(nullptr);
    }

    std::unique_ptr<RobotArmOverlay> makeOverlay(int pit = 5)
    {
        return std::make_unique<RobotArmOverlay>(
            RobotArmEvent(pit, 1000), kBoard, kDrawn,
            [this] {
                ++snatches;
                pump(); // sounds sent before the callback reach the log before it
                log.push_back("snatch");
            },
            [this] {
                ++completions;
                log.push_back("complete");
            },
            nullptr, &clock);
    }

    QObject receiver;
    FakeFrameClock clock;
    Log log;
    int snatches = 0;
    int completions = 0;
};

TEST_F(RobotArmOverlayTest, SnatchMomentFiresOnceOnTheFirstTickAtOrAfterTheGrip)
{
    struct Case
    {
        const char* name;
        std::vector<double> ticks;
        std::size_t firesAfterTick; // index of the tick after which the snatch has fired
    };
    std::vector<double> small(400, 7.0); // 7 ms frames: 1064 ms = 0.38 is reached at the 152nd
    const Case cases[] = {
        {"one big tick past the grip", {1500, 2000}, 0},
        {"one tick through the whole timeline", {5000, 100}, 0},
        {"a tick landing exactly on 0.38", {1064, 500, 500, 2000}, 0},
        {"just short, then over", {1063, 1, 3000}, 1},
        {"many small ticks", small, 151},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        snatches = completions = 0;
        clock.tick(0);
        auto overlay = makeOverlay();
        for (std::size_t i = 0; i < c.ticks.size(); ++i) {
            clock.tick(c.ticks[i]);
            EXPECT_EQ(snatches, i >= c.firesAfterTick ? 1 : 0)
                << "after tick " << i << " at t=" << overlay->progress();
        }
        clock.advance(1000);
        EXPECT_EQ(snatches, 1);
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(overlay->snatchFired());
        EXPECT_TRUE(overlay->isCompleted());
        EXPECT_DOUBLE_EQ(overlay->progress(), 1.0);
        EXPECT_FALSE(clock.isRunning()) << "a finished arm must not keep the frames running";
    }
}

TEST_F(RobotArmOverlayTest, SoundsHapticAndCallbacksComeInOrder)
{
    auto overlay = makeOverlay();
    pump();
    EXPECT_EQ(log, (Log{"robot_stretch"})) << "the arm announces itself on arrival";
    clock.advance(1000, 16);
    pump();
    EXPECT_EQ(snatches, 0);
    EXPECT_EQ(log, (Log{"robot_stretch"}));
    clock.advance(2000, 16);
    pump();
    EXPECT_EQ(log, (Log{"robot_stretch", "haptic:heavy", "wood_tap", "robot_beep", "cow_moo", "snatch",
                        "complete"}));
}

TEST_F(RobotArmOverlayTest, FailingHapticsStillPlaysSoundsAndCallsBack)
{
    Haptics::setInstance(std::make_shared<ThrowingHaptics>());
    auto overlay = makeOverlay();
    clock.advance(3000, 16);
    pump();
    EXPECT_EQ(snatches, 1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(log, (Log{"robot_stretch", "wood_tap", "robot_beep", "cow_moo", "snatch", "complete"}));
}

TEST_F(RobotArmOverlayTest, LeavingEarlySilencesBothCallbacks)
{
    struct Case
    {
        const char* name;
        double runMs;
        int snatchesBefore;
    };
    const Case cases[] = {{"before the grip", 500, 0}, {"after the grip", 1500, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        snatches = completions = 0;
        auto overlay = makeOverlay();
        clock.advance(c.runMs, 16);
        overlay.reset();
        EXPECT_FALSE(clock.isRunning());
        clock.advance(3000, 16);
        EXPECT_EQ(snatches, c.snatchesBefore);
        EXPECT_EQ(completions, 0);
    }
}

TEST_F(RobotArmOverlayTest, ACallbackMayRemoveTheOverlayAtOnce)
{
    // The screen drops the overlay as soon as the controller clears its event, which can
    // happen synchronously inside either callback.
    for (bool inSnatch : {true, false}) {
        SCOPED_TRACE(inSnatch ? "removed at the grip" : "removed at the end");
        RobotArmOverlay* raw = nullptr;
        int done = 0;
        auto remove = [&raw, &done] {
            ++done;
            delete raw;
            raw = nullptr;
        };
        raw = new RobotArmOverlay(
            RobotArmEvent(9, 1), kBoard, kDrawn, inSnatch ? std::function<void()>(remove) : [] {},
            inSnatch ? [] {} : std::function<void()>(remove), nullptr, &clock);
        clock.tick(5000); // grip and end in the same frame
        clock.advance(500);
        pump(); // the driver's deferred deletion
        EXPECT_EQ(done, 1);
        EXPECT_EQ(raw, nullptr);
        EXPECT_FALSE(clock.isRunning());
    }
}

TEST_F(RobotArmOverlayTest, TapsPassThroughToTheBoard)
{
    QWidget stack;
    stack.resize(1400, 800);
    QWidget board(&stack);
    const QRect boardRect(60, 120, 1280, 595);
    board.setGeometry(boardRect);
    auto overlay = makeOverlay();
    overlay->setParent(&stack);
    overlay->placeOver(boardRect);
    overlay->show();
    overlay->raise();
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(overlay->geometry().contains(boardRect)) << "the overlay covers the whole board";
    EXPECT_EQ(overlay->boardSize(), QSizeF(1280, 595));
    // Qt's own routing: the widget found under a point ignores transparent widgets.
    const QPointF pit = BoardLayoutHelper::getPitCenterOffset(5, kBoard, kDrawn) + boardRect.topLeft();
    EXPECT_EQ(stack.childAt(pit.toPoint()), &board);
}

TEST_F(RobotArmOverlayTest, DrawsTheTurretAboveTheBoardWithinItsOwnArea)
{
    // The mount hangs 14 above the board's top edge; the overlay reaches past the board so
    // the turret is not cut off.
    QWidget stack;
    stack.resize(1400, 800);
    const QRect boardRect(60, 120, 1280, 595);
    auto overlay = makeOverlay(9);
    overlay->setParent(&stack);
    overlay->placeOver(boardRect);
    clock.advance(600, 16);
    const auto pose = overlay->currentPainter().pose(overlay->boardSize());
    const QPoint mountInOverlay =
        (pose.mount + boardRect.topLeft() - overlay->geometry().topLeft()).toPoint();
    ASSERT_TRUE(overlay->rect().contains(mountInOverlay));
    QImage image(overlay->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    overlay->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    EXPECT_GT(image.pixelColor(mountInOverlay + QPoint(14, 0)).alpha(), 200) << "a turret bolt";
    EXPECT_EQ(image.pixelColor(mountInOverlay + QPoint(0, -30)).alpha(), 0);
}

// ---------------------------------------------------------------------------------------------
// Geometry and drawing

double cross(QPointF a, QPointF b)
{
    return a.x() * b.y() - a.y() * b.x();
}

TEST(RobotArmPainter, ElbowBowsToOppositeSidesForLeftAndRightTargets)
{
    // Left-half pits bow one way, right-half pits the other; at full reach the elbow is on
    // the line from the mount to the pit.
    struct Case
    {
        int pit;
        double side;
    };
    const Case cases[] = {{0, -1}, {1, -1}, {2, -1}, {11, -1}, {12, -1}, {13, -1},
                          {4, 1},  {5, 1},  {6, 1},  {7, 1},   {8, 1},   {9, 1}};
    for (const BoardThemeData* theme : {&kDrawn, &kPhoto}) {
        const QSizeF size = theme->isPhotoBoard() ? QSizeF(1280, 1280 / kPhotoBoardAspectRatio) : kBoard;
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << "pit " << c.pit << (theme->isPhotoBoard() ? " photo" : " drawn"));
            const auto swing = RobotArmPainter(0.12, RobotArmEvent(c.pit, 1), *theme).pose(size);
            const QPointF line = swing.hand - swing.mount;
            const double bow = cross(line, swing.elbow - swing.mount);
            EXPECT_GT(std::abs(bow), 1.0);
            // The normal n = (-v.y, v.x)/L lies on the positive cross side.
            EXPECT_EQ(bow > 0 ? 1.0 : -1.0, c.side);

            const auto full = RobotArmPainter(0.5, RobotArmEvent(c.pit, 1), *theme).pose(size);
            EXPECT_NEAR(cross(full.hand - full.mount, full.elbow - full.mount), 0.0, 1e-6);
        }
    }
}

TEST(RobotArmPainter, ArmReachesThePitOfTheBoardInUse)
{
    for (const BoardThemeData* theme : {&kDrawn, &kPhoto}) {
        const QSizeF size = theme->isPhotoBoard() ? QSizeF(1280, 1280 / kPhotoBoardAspectRatio) : kBoard;
        for (int pit : {0, 6, 7, 10, 13}) {
            SCOPED_TRACE(pit);
            const QPointF target = BoardLayoutHelper::getPitCenterOffset(pit, size, *theme);
            const auto grip = RobotArmPainter(0.5, RobotArmEvent(pit, 1), *theme).pose(size);
            EXPECT_NEAR(grip.hand.x(), target.x(), 1e-9);
            EXPECT_NEAR(grip.hand.y(), target.y(), 1e-9);
            EXPECT_NEAR(grip.mount.x(), 0.125 * size.width() + 0.75 * target.x(), 1e-9);
            EXPECT_EQ(grip.mount.y(), -14);
            for (double t : {0.0, 1.0}) {
                const auto rest = RobotArmPainter(t, RobotArmEvent(pit, 1), *theme).pose(size);
                EXPECT_NEAR(rest.hand.x(), rest.mount.x(), 1e-9);
                EXPECT_NEAR(rest.hand.y(), rest.mount.y(), 1e-9);
            }
        }
    }
}

TEST(RobotArmPainter, TimelineCurves)
{
    struct Case
    {
        double t, reach, openness, tag;
    };
    const Case cases[] = {
        {0.0, 0.0, 0.0, 0.0},   {0.18, 0.875, 1.0, 0.0}, // easeOutBack overshoots, clamped
        {0.36, 1.0, 1.0, 0.0},  {0.40, 1.0, 0.525, 0.5}, {0.44, 1.0, 0.05, 1.0},       {0.60, 1.0, 0.05, 1.0},
        {0.68, 1.0, 0.05, 1.0}, {0.84, 0.5, 0.05, 1.0},  {0.96, 0.0078125, 0.05, 0.5}, {1.0, 0.0, 0.05, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(RobotArmPainter::reachAt(c.t), c.reach, 1e-9);
        EXPECT_NEAR(RobotArmPainter::clawOpennessAt(c.t), c.openness, 1e-9);
        EXPECT_NEAR(RobotArmPainter::tagOpacityAt(c.t), c.tag, 1e-9);
    }
    // The swing is monotonic in reach and the claw never opens past 1.
    double last = -1;
    for (int i = 0; i <= 360; ++i) {
        const double t = i / 1000.0;
        EXPECT_GE(RobotArmPainter::reachAt(t), last);
        last = RobotArmPainter::reachAt(t);
        EXPECT_LE(RobotArmPainter::clawOpennessAt(t), 1.0);
    }
}

QImage render(double t, int pit, QSizeF size = kBoard, const BoardThemeData& theme = kDrawn)
{
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    RobotArmPainter(t, RobotArmEvent(pit, 1), theme).paint(p, size);
    return image;
}

TEST(RobotArmPainter, HeldCholisAppearAtTheGripAndRideUpWithTheClaw)
{
    const int pit = 9;
    const QColor shell(0xFF, 0xE0, 0x82);
    for (double t : {0.379, 0.38, 0.5, 0.75}) {
        SCOPED_TRACE(t);
        const auto ps = RobotArmPainter(t, RobotArmEvent(pit, 1), kDrawn).pose(kBoard);
        const QPointF q = ps.hand + 14.0 * QPointF(std::cos(ps.clawAngle), std::sin(ps.clawAngle));
        // Magnify 4x around the cholis and read inside the lower-right shell (centred at
        // q + (4, 4)), below its slit and away from its highlight.
        QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.scale(4, 4);
        p.translate(-(q - QPointF(10, 10)));
        RobotArmPainter(t, RobotArmEvent(pit, 1), kDrawn).paint(p, kBoard);
        p.end();
        const QPointF probe = (QPointF(10, 10) + QPointF(4, 4) + QPointF(1, 1)) * 4;
        const QColor px = image.pixelColor(int(probe.x()), int(probe.y()));
        if (t < 0.38)
            EXPECT_NE(px, shell);
        else
            EXPECT_EQ(px, shell);
    }
}

TEST(RobotArmPainter, TagShowsOnlyBetweenItsFades)
{
    const int pit = 4;
    struct Case
    {
        double t;
        int minAlpha, maxAlpha;
    };
    // The pill is black at 88 % of the tag's opacity.
    const Case cases[] = {{0.30, 0, 0}, {0.40, 100, 125}, {0.55, 220, 228}, {0.999, 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const auto ps = RobotArmPainter(c.t, RobotArmEvent(pit, 1), kDrawn).pose(kBoard);
        // Inside the pill, right of and below the text, away from the arm.
        const QPoint probe = (ps.hand + QPointF(60, -28)).toPoint();
        QImage image(1280, 700, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.translate(0, 100); // room above the board for the tag
        RobotArmPainter(c.t, RobotArmEvent(pit, 1), kDrawn).paint(p, kBoard);
        p.end();
        const int alpha = image.pixelColor(probe + QPoint(0, 100)).alpha();
        EXPECT_GE(alpha, c.minAlpha);
        EXPECT_LE(alpha, c.maxAlpha);
    }
}

// The overlay repaints only the arm's bounds of the last and the current frame, so nothing
// may be drawn outside them: not the tag, the flash, the glow or the cast shadow.
TEST(RobotArmPainter, DrawsNothingOutsideItsBounds)
{
    const QPoint margin(120, 120); // room above and beside the board, where the turret and tag go
    for (const BoardThemeData* theme : {&kDrawn, &kPhoto}) {
        const QSizeF size = theme->isPhotoBoard() ? QSizeF(1280, 1280 / kPhotoBoardAspectRatio) : kBoard;
        QImage image((size.toSize() + QSize(2 * margin.x(), 2 * margin.y())),
                     QImage::Format_ARGB32_Premultiplied);
        for (int pit : {0, 7, 13}) {
            for (int step = 0; step <= 20; ++step) {
                const double t = step / 20.0;
                SCOPED_TRACE(testing::Message()
                             << "pit " << pit << " t " << t << " photo " << theme->isPhotoBoard());
                const RobotArmPainter arm(t, RobotArmEvent(pit, 1), *theme);
                image.fill(Qt::transparent);
                {
                    QPainter p(&image);
                    p.translate(margin);
                    arm.paint(p, size);
                }
                const QRect bounds = arm.bounds(size).translated(margin).toAlignedRect();
                int outside = 0;
                for (int y = 0; y < image.height(); ++y) {
                    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                    for (int x = 0; x < image.width(); ++x)
                        outside += qAlpha(line[x]) != 0 && !bounds.contains(x, y);
                }
                EXPECT_EQ(outside, 0) << "bounds " << bounds.x() << "," << bounds.y() << " " << bounds.width()
                                      << "x" << bounds.height();
            }
        }
    }
}

// The tag's line is drawn from a sprite made per device scale; a window zoomed through many
// scales fills and clears that store, and a tag must never draw from a sprite it cleared.
// (A dangling sprite shows under the address sanitizer.)
TEST(RobotArmPainter, TagSurvivesManyDeviceScales)
{
    for (int k = 1; k <= 40; ++k) {
        SCOPED_TRACE(k);
        QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.scale(k * 0.25, k * 0.25);
        RobotArmPainter(0.55, RobotArmEvent(4, 1), kDrawn).paint(p, kBoard);
    }
}

// The tag's line comes from a sprite made per device scale: at every scale, and wherever the
// painter starts, its letters stay centred in the pill.
TEST(RobotArmPainter, TagLineSitsCentredInItsPill)
{
    const int pit = 4;
    const double t = 0.55;
    const auto ps = RobotArmPainter(t, RobotArmEvent(pit, 1), kDrawn).pose(kBoard);
    const QPointF centre = ps.hand + QPointF(0, -38);
    for (double scale : {1.0, 1.5, 2.0}) {
        for (QPointF shift : {QPointF(0, 0), QPointF(0.3, 0.45)}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " shift " << shift.x());
            // Only the pill's neighbourhood, so the image stays small.
            const QPointF origin = centre - QPointF(100, 30);
            QImage image((QSizeF(200, 60) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.scale(scale, scale);
            p.translate(shift - origin);
            RobotArmPainter(t, RobotArmEvent(pit, 1), kDrawn).paint(p, kBoard);
            p.end();
            // The letters and emoji: bright pixels inside the pill's border.
            const QRectF inside = QRectF(centre.x() - 84, centre.y() - 9, 168, 18).translated(shift - origin);
            const QRect probe = QRectF(inside.topLeft() * scale, inside.size() * scale).toAlignedRect();
            QRect ink;
            for (int y = probe.top(); y <= probe.bottom(); ++y) {
                for (int x = probe.left(); x <= probe.right(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (std::max({c.red(), c.green(), c.blue()}) > 150)
                        ink |= QRect(x, y, 1, 1);
                }
            }
            ASSERT_FALSE(ink.isEmpty());
            const QPointF inkCentre = QRectF(ink).center() / scale + origin - shift;
            EXPECT_NEAR(inkCentre.x(), centre.x(), 1.5);
            EXPECT_NEAR(inkCentre.y(), centre.y(), 2.0);
        }
    }
}

TEST(RobotArmPainter, FlashRingsThePitOnlyDuringTheFlash)
{
    const int pit = 2;
    const QPointF target = BoardLayoutHelper::getPitCenterOffset(pit, kBoard, kDrawn);
    const double r = BoardLayoutHelper::getPitRadius(kBoard, kDrawn);
    // At the grip the cyan ring has radius 0.85 r; look straight below the pit centre,
    // where neither the arm nor the cholis reach.
    const QPoint onRing = (target + QPointF(0, 0.85 * r)).toPoint();
    EXPECT_EQ(render(0.37, pit).pixelColor(onRing).alpha(), 0);
    const QColor ring = render(0.38, pit).pixelColor(onRing);
    EXPECT_GT(ring.alpha(), 150);
    EXPECT_GT(ring.blue(), 150);
    EXPECT_GT(ring.green(), 150);
    EXPECT_LT(ring.red(), 80);
    // Grown to 2 r at the flash's end; gone after it.
    const QPoint late = (target + QPointF(0, 2.0 * r)).toPoint();
    EXPECT_EQ(render(0.65, pit).pixelColor(late).alpha(), 0);
}

TEST(RobotArmPainter, EmptySizeDrawsNothing)
{
    QImage image(50, 50, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    for (QSizeF size : {QSizeF(0, 595), QSizeF(1280, 0), QSizeF(-5, -5)})
        RobotArmPainter(0.5, RobotArmEvent(3, 1), kDrawn).paint(p, size);
    p.end();
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(image.pixelColor(x, y).alpha(), 0);
}

TEST(RobotArmPainter, ShouldRepaint)
{
    const RobotArmPainter base(0.5, RobotArmEvent(3, 10), kDrawn);
    EXPECT_FALSE(RobotArmPainter(0.5, RobotArmEvent(3, 10), kDrawn).shouldRepaint(base));
    EXPECT_TRUE(RobotArmPainter(0.51, RobotArmEvent(3, 10), kDrawn).shouldRepaint(base));
    EXPECT_TRUE(RobotArmPainter(0.5, RobotArmEvent(3, 11), kDrawn).shouldRepaint(base));
    EXPECT_TRUE(RobotArmPainter(0.5, RobotArmEvent(4, 10), kDrawn).shouldRepaint(base));
    EXPECT_TRUE(RobotArmPainter(0.5, RobotArmEvent(3, 10), kPhoto).shouldRepaint(base));
}

} // namespace
} // namespace orvanti
