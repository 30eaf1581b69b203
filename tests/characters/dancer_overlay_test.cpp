/*
 * Tests the dance overlay in three layers: timing and end reports of the widget, placement
 * geometry from its painter, and the painted pixels. An event gives the character, move, pit and
 * loop count; the painter combines it with a progress from 0 to 1 over the whole dance, from which
 * it takes the current loop, its phase and the matching badge. The widget tests share a fake clock
 * and a report counter, and time passes there through clock.advance. The later tests build
 * painters directly and pick the progress themselves, so they need no clock.
 */
#include "platform/animation.h"
#include "ui/theme/board_layout_helper.h"
#include "ui/widgets/miniature_dancer_overlay/miniature_dancer_overlay.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

using namespace orvanti;

namespace {

// The same size goes by default to the painter and to the image in render, so board coordinates
// can be used as pixel coordinates.
const QSizeF kBoard(1280, 595);

BoardThemeData drawnTheme()
{
    return BoardThemeData::of(ThemeVariant::teakwood, TokenStyle::choli);
}

CelebrationEvent finiteEvent(int loops, AvatarCharacter c = AvatarCharacter::meena,
                             DanceMove m = DanceMove::zorvask, int pit = 4)
{
    return CelebrationEvent(c, m, pit, QStringLiteral("THEATRICAL SQUAT-KICK! 🕺 +4"), loops);
}

CelebrationEvent claimEvent()
{
    // The final true makes the dance loop until it is dismissed, which also swaps the loop counter
    // in the badge for the tap hint.
    return CelebrationEvent(AvatarCharacter::cow, DanceMove::cowMoo, 5,
                            QStringLiteral("PASU CLAIMED! SACRED COW GENTLE MOO! 🐄 +4"), 1, true);
}

// An overlay on fake frames, counting its end reports.
class DancerOverlayTest : public ::testing::Test
{
  protected:
    std::unique_ptr<MiniatureDancerOverlay> make(const CelebrationEvent& event, double speed = 1.0)
    {
        // The overlay keeps a callback into the fixture and a pointer to its clock, so it must not
        // outlive the fixture. The tests hold it in a local pointer, which is destroyed first.
        auto overlay = std::make_unique<MiniatureDancerOverlay>(
            event, kBoard, drawnTheme(), speed, 0.6, [this] { ++reports; }, nullptr, &clock);
        overlay->resize(kBoard.toSize());
        return overlay;
    }

    // mouseClick sends a press followed by a release; the overlay reports on the release.
    void tap(QWidget& w) { QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(200, 300)); }

    FakeFrameClock clock;
    int reports = 0;
};

TEST_F(DancerOverlayTest, DurationFollowsSpeedAndLoops)
{
    struct Case
    {
        double speed;
        int loops;
        int perLoop;
    };
    // One loop takes 12000 ms divided by the speed, rounded to whole milliseconds: 12000 / 0.7 =
    // 17142.86 becomes 17143. At speed 1.0 with three loops the driver runs for 36000 ms.
    const Case cases[] = {
        {0.25, 1, 48000}, {0.5, 1, 24000}, {1.0, 3, 12000}, {2.0, 2, 6000}, {0.7, 1, 17143}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        auto overlay = make(finiteEvent(c.loops), c.speed);
        EXPECT_EQ(overlay->perLoopDurationMs(), c.perLoop);
        EXPECT_EQ(overlay->driverDurationMs(), c.perLoop * c.loops);
        // A dismissable dance runs one loop per driver cycle, whatever the loops field says.
        auto claim = make(claimEvent(), c.speed);
        EXPECT_EQ(claim->driverDurationMs(), c.perLoop);
    }
    // A speed of zero or below falls back to the duration of normal speed instead of giving an
    // infinite or negative one.
    EXPECT_EQ(MiniatureDancerOverlay::perLoopDurationMsFor(0), 12000);
    EXPECT_EQ(MiniatureDancerOverlay::perLoopDurationMsFor(-2), 12000);
}

TEST_F(DancerOverlayTest, FiniteDanceCountsLoopsAndReportsOnceAtTheEnd)
{
    auto overlay = make(finiteEvent(3));
    ASSERT_EQ(overlay->badgeTexts().size(), 3u);
    EXPECT_EQ(overlay->badgeTexts()[0].text, QStringLiteral("THEATRICAL SQUAT-KICK! 🕺 +4  [1/3]"));

    // The driver lasts 36000 ms, so the counter changes at 12000 and 24000. The checkpoints stand
    // 100 ms to either side of these changes and just before the end.
    const struct
    {
        double atMs;
        const char* counter;
    } checkpoints[] = {{100, "[1/3]"},   {11900, "[1/3]"}, {12100, "[2/3]"},
                       {23900, "[2/3]"}, {24100, "[3/3]"}, {35900, "[3/3]"}};
    double now = 0;
    for (const auto& cp : checkpoints) {
        // advance takes a step, not a point in time, so the absolute checkpoint is turned into the
        // distance from the previous one.
        clock.advance(cp.atMs - now);
        now = cp.atMs;
        SCOPED_TRACE(cp.atMs);
        const MiniatureDancerPainter painter = overlay->currentPainter();
        ASSERT_NE(painter.currentBadge(), nullptr);
        EXPECT_TRUE(painter.currentBadge()->text.endsWith(QString::fromLatin1(cp.counter)));
        EXPECT_EQ(reports, 0);
    }
    // This goes from 35900 to 36100 ms, past the end. The much longer advance below then shows
    // that the finished dance does not report again.
    clock.advance(200);
    EXPECT_EQ(reports, 1);
    EXPECT_DOUBLE_EQ(overlay->progress(), 1.0);
    // Resting at 1.0 paints loop phase 0 of the last loop, still with the last counter.
    const MiniatureDancerPainter end = overlay->currentPainter();
    EXPECT_DOUBLE_EQ(end.loopPhase(), 0.0);
    EXPECT_TRUE(end.currentBadge()->text.endsWith(QStringLiteral("[3/3]")));
    clock.advance(50000);
    EXPECT_EQ(reports, 1);
}

TEST_F(DancerOverlayTest, TapDuringFiniteDanceReportsOnceAndFreezes)
{
    auto overlay = make(finiteEvent(2), 2.0);
    overlay->show();
    // Two loops at speed 2.0 last 12000 ms, so 3000 ms is a quarter of the dance.
    clock.advance(3000);
    tap(*overlay);
    EXPECT_EQ(reports, 1);
    const double frozen = overlay->progress();
    EXPECT_NEAR(frozen, 0.25, 0.01);
    clock.advance(20000); // past the driver's end
    EXPECT_EQ(reports, 1);
    EXPECT_DOUBLE_EQ(overlay->progress(), frozen);
    // A second tap on an overlay that has already reported must leave the count at 1, or its owner
    // would handle the end twice.
    tap(*overlay);
    EXPECT_EQ(reports, 1);
}

TEST_F(DancerOverlayTest, PressAloneDoesNotEndTheDanceButIsTaken)
{
    auto overlay = make(finiteEvent(1));
    overlay->show();
    // The click is split in two to show which half ends the dance: the press alone leaves the
    // count at 0.
    QTest::mousePress(overlay.get(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(reports, 0);
    QTest::mouseRelease(overlay.get(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(reports, 1);
}

TEST_F(DancerOverlayTest, LoopUntilDismissedStartsAQuarterInAndNeverEndsByItself)
{
    auto overlay = make(claimEvent());
    overlay->show();
    ASSERT_EQ(overlay->badgeTexts().size(), 1u);
    EXPECT_EQ(overlay->badgeTexts()[0].text,
              QStringLiteral("PASU CLAIMED! SACRED COW GENTLE MOO! 🐄 +4  [Tap Pit to Claim!]"));
    EXPECT_DOUBLE_EQ(overlay->progress(), 0.25);
    // Half of a 12000 ms loop is added to the starting 0.25, which gives 0.75.
    clock.advance(6000);
    EXPECT_NEAR(overlay->progress(), 0.75, 0.01);
    // Ten more loops go by without a report, though the event's own loop count is 1. It takes the
    // tap further down to stop the driver.
    clock.advance(10 * 12000.0, 40);
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(overlay->isRunning());
    EXPECT_TRUE(
        overlay->currentPainter().currentBadge()->text.endsWith(QStringLiteral("[Tap Pit to Claim!]")));
    tap(*overlay);
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(overlay->isRunning());
}

TEST_F(DancerOverlayTest, RemovedOverlayNeverReports)
{
    auto overlay = make(finiteEvent(1), 2.0);
    clock.advance(1000);
    overlay.reset();
    // The dance would have ended at 6000 ms. The clock lives on after the overlay, so its later
    // frames must no longer reach the destroyed widget or the callback.
    clock.advance(10000);
    EXPECT_EQ(reports, 0);
}

TEST_F(DancerOverlayTest, NewEventRestartsWithNewTextsAndSpeed)
{
    auto overlay = make(finiteEvent(2), 1.0);
    clock.advance(5000);
    // Same event, other speed: the running dance is not re-timed.
    overlay->setInputs(overlay->event(), kBoard, drawnTheme(), 2.0, 0.8, [this] { ++reports; });
    EXPECT_EQ(overlay->perLoopDurationMs(), 12000);
    EXPECT_NEAR(overlay->progress(), 5000.0 / 24000, 0.01);

    // The new callback adds 10 instead of 1, so the final count of 10 proves two things at once:
    // the new callback ran once, and the replaced one did not run.
    overlay->setInputs(finiteEvent(3, AvatarCharacter::kitten, DanceMove::catPitJump), kBoard, drawnTheme(),
                       2.0, 0.8, [this] { reports += 10; });
    EXPECT_DOUBLE_EQ(overlay->progress(), 0.0);
    EXPECT_EQ(overlay->perLoopDurationMs(), 6000);
    EXPECT_EQ(overlay->driverDurationMs(), 18000);
    ASSERT_EQ(overlay->badgeTexts().size(), 3u);
    EXPECT_TRUE(overlay->badgeTexts()[2].text.endsWith(QStringLiteral("[3/3]")));
    clock.advance(18100);
    EXPECT_EQ(reports, 10);
}

// ---------------------------------------------------------------------------------------------
// Placement

MiniatureDancerPainter painterAt(const CelebrationEvent& event, double progress, QSizeF board = kBoard,
                                 double scale = 0.6)
{
    auto badges = std::make_shared<const std::vector<DancerBadgeText>>(makeDancerBadgeTexts(event));
    // The progress spans all loops of the event. With two loops, 0.75 means the second loop at
    // phase 0.5.
    return MiniatureDancerPainter(progress, event.totalLoops(), event, board, drawnTheme(), scale, badges);
}

void expectNear(QPointF a, QPointF b)
{
    EXPECT_NEAR(a.x(), b.x(), 1e-6);
    EXPECT_NEAR(a.y(), b.y(), 1e-6);
}

TEST(DancerPlacement, MovesAtChosenPhases)
{
    const QPointF c(500, 300);
    const double r = 40;
    struct Case
    {
        const char* name;
        DanceMove move;
        double t;
        QPointF p;
        double angle;
        bool trail;
    };
    // Expected points are worked out for centre (500, 300) and radius 40. A quarter orbit is at
    // angle pi/2, which is (500, 340) with y pointing down, and the figure is turned a further
    // pi/2 to pi. The kitten waits 34 units right of the centre, so halfway through its leap it is
    // at x = 517.
    const Case cases[] = {
        {"orbit quarter", DanceMove::pitRimInvertedOrbit, 0.25, {500, 340}, std::numbers::pi, true},
        {"breakdance start", DanceMove::robotBreakdance, 0.0, {540, 300}, std::numbers::pi / 2, true},
        {"zorvask hop top", DanceMove::zorvask, 0.25, {500, 292}, 0, false},
        {"zorvask lands", DanceMove::zorvask, 0.5, {500, 300}, 0, false},
        {"hop top", DanceMove::pitHop, 0.125, {500, 286}, 0, false},
        {"trumpet top", DanceMove::elephantTrumpet, 0.5, {500, 300 - 10 - 8.8}, -0.12, false},
        {"moo", DanceMove::cowMoo, 0.25, {506, 292}, 0.08, false},
        {"tail chase", DanceMove::puppyTailChase, 0.25, {500, 334}, std::numbers::pi, false},
        {"kitten waits on rim", DanceMove::catPitJump, 0.1, {534, 300}, 0, false},
        {"kitten leap top", DanceMove::catPitJump, 0.35, {517, 266}, -0.5, false},
        {"kitten in pit", DanceMove::catPitJump, 0.5, {500, 304}, 0, false},
        {"kitten climbs out", DanceMove::catPitJump, 0.925, {517, 280}, 0.35, false},
        {"pop lock", DanceMove::robotPopLock, 0.25, {514, 300}, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The expected values depend on the move, phase, centre and radius alone; the last three
        // arguments stay empty or zero. The cartwheel, which needs the ends of its row, has its
        // own test.
        const DancerPlacement got = MiniatureDancerPainter::placementFor(k.move, k.t, c, r, {}, {}, 0);
        expectNear(got.point, k.p);
        EXPECT_NEAR(got.angle, k.angle, 1e-9);
        EXPECT_EQ(got.rimTrail, k.trail);
    }
}

TEST(DancerPlacement, CartwheelTravelsItsRowAndTurnsBack)
{
    const BoardThemeData theme = drawnTheme();
    auto centre = [&](int pit) { return BoardLayoutHelper::getPitCenterOffset(pit, kBoard, theme); };
    const double r = BoardLayoutHelper::getPitRadius(kBoard, theme);
    struct Case
    {
        const char* name;
        int pit;
        double progress; // of a two-loop dance
        QPointF p;
        double angle;
    };
    // The event's pit picks the row, not the starting place: pits 3, 5 and 0 all use the lower row
    // from pit 0 to pit 6. Progress 0.125 of two loops is phase 0.25 of the first, a quarter along
    // the row and turned by pi. Progress 0.75 is phase 0.5 of the second, back on the row line in
    // the middle and turned by -2 pi, since the return trip spins the other way.
    const Case cases[] = {
        {"lower row starts at pit 0", 3, 0.0, centre(0), 0},
        {"lower row a quarter along is at the top of its arc",
         5,
         0.125,
         {centre(0).x() + (centre(6).x() - centre(0).x()) / 4, centre(0).y() - 0.9 * r},
         std::numbers::pi},
        {"lower row second loop starts at pit 6", 0, 0.5, centre(6), 0},
        {"upper row starts at pit 13", 9, 0.0, centre(13), 0},
        {"upper row second loop runs back",
         7,
         0.75,
         {(centre(7).x() + centre(13).x()) / 2, centre(7).y()},
         -2 * std::numbers::pi},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto event = CelebrationEvent(AvatarCharacter::veera, DanceMove::cartwheel, k.pit, "WIN", 2);
        const DancerPlacement got = painterAt(event, k.progress).placement();
        expectNear(got.point, k.p);
        EXPECT_NEAR(got.angle, k.angle, 1e-9);
    }
}

TEST(DancerPainter, FigureScaleIsClamped)
{
    const double r = BoardLayoutHelper::getPitRadius(kBoard, drawnTheme());
    const auto event = finiteEvent(1);
    // The scale is the pit diameter times the requested factor over 78, held between 0.4 and 2.0.
    // The factors 0.01 and 50 hit the two limits, and 0.6 stays between them.
    EXPECT_DOUBLE_EQ(painterAt(event, 0.1, kBoard, 0.01).figureScale(), 0.4);
    EXPECT_DOUBLE_EQ(painterAt(event, 0.1, kBoard, 50).figureScale(), 2.0);
    EXPECT_NEAR(painterAt(event, 0.1, kBoard, 0.6).figureScale(), 2 * r * 0.6 / 78, 1e-12);
}

TEST(DancerPainter, BadgeStaysInsideTheBoard)
{
    // A flat board where the height rules the pit radius lets the badge reach both edges.
    const QSizeF flat(400, 50);
    // The badge centre keeps 22 from the top and bottom edges, so a height of 50 allows 22 to 28.
    // At a height of 30 the limits would cross, 22 above 8, and a plain clamp would have no valid
    // answer; the centre is then 30 / 2 = 15.
    const auto top = CelebrationEvent(AvatarCharacter::meena, DanceMove::zorvask, 10, "X", 1);
    EXPECT_DOUBLE_EQ(painterAt(top, 0.0, flat).badgeCentre().y(), 22);
    const auto low = CelebrationEvent(AvatarCharacter::meena, DanceMove::pitRimInvertedOrbit, 3, "X", 1);
    EXPECT_DOUBLE_EQ(painterAt(low, 0.25, flat).badgeCentre().y(), 28);
    // Not even room for both insets: centred rather than outside.
    EXPECT_DOUBLE_EQ(painterAt(low, 0.25, QSizeF(400, 30)).badgeCentre().y(), 15);
    // On a normal board the badge floats 1.55 radii above the figure.
    const auto normal = painterAt(low, 0.25);
    EXPECT_NEAR(normal.badgeCentre().y(), normal.placement().point.y() - 1.55 * normal.pitRadius(), 1e-9);
}

TEST(DancerPainter, BadgeEntryIsClampedToTheList)
{
    const auto event = finiteEvent(2);
    auto one = std::make_shared<const std::vector<DancerBadgeText>>(makeDancerBadgeTexts(claimEvent()));
    // Loop number 1 with a single entry falls back to the first entry.
    const MiniatureDancerPainter p(0.75, 2, event, kBoard, drawnTheme(), 0.6, one);
    ASSERT_NE(p.currentBadge(), nullptr);
    // Comparing addresses shows that the badge points into the shared list and is not a copy, so
    // it is valid only as long as the list lives. With no list the result is null, which callers
    // have to check.
    EXPECT_EQ(p.currentBadge(), &one->front());
    const MiniatureDancerPainter none(0.75, 2, event, kBoard, drawnTheme(), 0.6, nullptr);
    EXPECT_EQ(none.currentBadge(), nullptr);
}

TEST(DancerPainter, RepaintWhenProgressEventOrScaleChange)
{
    const auto event = finiteEvent(1);
    const auto base = painterAt(event, 0.3);
    EXPECT_FALSE(painterAt(event, 0.3).shouldRepaint(base));
    EXPECT_TRUE(painterAt(event, 0.31).shouldRepaint(base));
    EXPECT_TRUE(painterAt(event, 0.3, kBoard, 0.7).shouldRepaint(base));
    // This event is built anew with the same fields as the first and still asks for a repaint, so
    // matching contents do not make two events the same.
    EXPECT_TRUE(painterAt(finiteEvent(1), 0.3).shouldRepaint(base));
}

// ---------------------------------------------------------------------------------------------
// Pixels

QImage render(const MiniatureDancerPainter& painter, QSizeF size = kBoard)
{
    // A QImage with a zero side is null and cannot be painted on, so the size is raised to at
    // least one pixel each way.
    QImage img(size.toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    painter.paint(p, size);
    return img;
}

TEST(DancerPainter, RimTrailIsCyanForTheRobotAndGoldOtherwise)
{
    struct Case
    {
        AvatarCharacter character;
        bool cyan;
    };
    for (const Case& k : {Case{AvatarCharacter::roboChitti, true}, Case{AvatarCharacter::meena, false}}) {
        SCOPED_TRACE(static_cast<int>(k.character));
        const auto event = CelebrationEvent(k.character, DanceMove::pitRimInvertedOrbit, 5, "ORBIT", 1);
        // Late in the loop the particles have faded out; a small figure keeps clear of the trail.
        const double t = 0.999;
        // The requested scale of 0.01 is clamped to 0.4, the smallest figure the painter draws.
        const auto painter = painterAt(event, t, kBoard, 0.01);
        const QImage img = render(painter);
        // The trail follows behind the figure, which is at angle 2 pi t, so the probe looks 0.33
        // radians back along the rim.
        const double e = 2 * std::numbers::pi * t - 0.33;
        const QPointF probe = painter.pitCentre() + painter.pitRadius() * QPointF(std::cos(e), std::sin(e));
        const QColor c = img.pixelColor(probe.toPoint());
        EXPECT_GT(c.alpha(), 150);
        if (k.cyan)
            EXPECT_GT(c.blue(), 200) << c.name().toStdString();
        else
            EXPECT_GT(c.red(), 200) << c.name().toStdString();
        // Checks both directions at once: blue must exceed red for the robot and must not for the
        // other character.
        EXPECT_EQ(c.blue() > c.red(), k.cyan);
    }
}

TEST(DancerPainter, NoTrailWithoutAnOrbitAndNothingOnAnEmptyBoard)
{
    const auto event = CelebrationEvent(AvatarCharacter::meena, DanceMove::zorvask, 5, "X", 1);
    const auto painter = painterAt(event, 0.999, kBoard, 0.01);
    const QImage img = render(painter);
    const double e = 2 * std::numbers::pi * 0.999 - 0.3;
    const QPointF probe = painter.pitCentre() + painter.pitRadius() * QPointF(std::cos(e), std::sin(e));
    EXPECT_EQ(img.pixelColor(probe.toPoint()).alpha(), 0);

    // The painter's board has no width while the image and the size passed to paint are 200 × 200,
    // so stray drawing would have somewhere to show. Sampling every seventh pixel keeps the scan
    // short.
    const QImage empty = render(painterAt(event, 0.5, QSizeF(0, 300)), QSizeF(200, 200));
    for (int y = 0; y < empty.height(); y += 7)
        for (int x = 0; x < empty.width(); x += 7)
            ASSERT_EQ(empty.pixelColor(x, y).alpha(), 0);
}

TEST(DancerPainter, ParticlesFollowTheCharacterLook)
{
    // Particle 0 (even) of the puppy is a gold dot, 0.95R·t from P along angle 0.12, sinking 0.35R·t.
    const auto event = CelebrationEvent(AvatarCharacter::puppy, DanceMove::puppyTailChase, 2, "PUP", 1);
    const double t = 0.5;
    const auto painter = painterAt(event, t, kBoard, 0.01);
    const QImage img = render(painter);
    const double r = painter.pitRadius();
    const QPointF p = painter.placement().point;
    const double d = 0.95 * r * t;
    const QPointF particle(p.x() + d * std::cos(0.12), p.y() + d * std::sin(0.12) + 0.35 * r * t);
    const QColor c = img.pixelColor(particle.toPoint());
    // Opacity falls as the loop goes on; at t = 0.5 half of 255 is left, about 128. The tolerance
    // allows for rounding.
    EXPECT_NEAR(c.alpha(), 128, 12);
    // Premultiplied gold at half opacity reads back as gold.
    EXPECT_GT(c.red(), 220);
    EXPECT_GT(c.green(), 180);
    EXPECT_LT(c.blue(), 60);
}

TEST(DancerPainter, BadgePillCarriesTheCharacterColour)
{
    const auto event = CelebrationEvent(AvatarCharacter::roboChitti, DanceMove::robotPopLock, 9,
                                        "ROBO POP & LOCK! 🤖 +9", 1);
    auto badges = std::make_shared<const std::vector<DancerBadgeText>>(makeDancerBadgeTexts(event, 1.0));
    const MiniatureDancerPainter painter(0.1, 1, event, kBoard, drawnTheme(), 0.6, badges);
    const QImage img = render(painter);
    const QPointF centre = painter.badgeCentre();
    const QSizeF text = badges->front().size;
    // The border on the left edge of the pill, at its vertical middle.
    const int left = int(std::round(centre.x() - (text.width() + 22) / 2));
    QColor border(Qt::transparent);
    // The edge can fall between two pixels, and antialiasing then spreads the border over both.
    // Scanning five columns and keeping the bluest finds the border without relying on exact
    // rounding.
    for (int x = left - 2; x <= left + 2; ++x) {
        const QColor c = img.pixelColor(QPoint(x, int(centre.y())));
        if (c.blue() > border.blue())
            border = c;
    }
    EXPECT_GT(border.blue(), 150);
    EXPECT_GT(border.green(), 150);
    EXPECT_LT(border.red(), 80);
    // Inside the pill, left of the text: near-black fill.
    const QColor fill = img.pixelColor(QPoint(int(centre.x() - text.width() / 2 - 6), int(centre.y())));
    EXPECT_GT(fill.alpha(), 200);
    EXPECT_LT(fill.red() + fill.green() + fill.blue(), 60);
}

TEST(DancerPainter, EverythingPaintedLiesInsideThePaintedBounds)
{
    const struct
    {
        AvatarCharacter character;
        DanceMove move;
        double progress;
        double scale;
    } cases[] = {
        {AvatarCharacter::meena, DanceMove::pitRimInvertedOrbit, 0.3, 2.0},
        {AvatarCharacter::elephant, DanceMove::elephantTrumpet, 0.5, 1.5},
        {AvatarCharacter::roboChitti, DanceMove::robotBreakdance, 0.6, 0.6},
        {AvatarCharacter::puppy, DanceMove::puppyTailChase, 0.05, 0.6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toString(c.character).toStdString());
        const auto event = CelebrationEvent(c.character, c.move, 9, "A BANNER 🐘 +9", 1);
        auto badges = std::make_shared<const std::vector<DancerBadgeText>>(makeDancerBadgeTexts(event, 1.0));
        const MiniatureDancerPainter painter(c.progress, 1, event, kBoard, drawnTheme(), c.scale, badges);
        const QImage img = render(painter);
        // toAlignedRect rounds outwards, so a pixel that the bounds cover only in part still
        // counts as inside. The scan accepts no stray pixel, however faint, because it tests for
        // alpha above 0.
        const QRect bounds = painter.paintedBounds().toAlignedRect();
        int inside = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y).alpha() > 0) {
                    ASSERT_TRUE(bounds.contains(x, y)) << x << "," << y;
                    ++inside;
                }
        // Without this check a painter that drew nothing would pass the loop above.
        EXPECT_GT(inside, 0);
    }
}

} // namespace
