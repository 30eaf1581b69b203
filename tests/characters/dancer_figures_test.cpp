/*
 * Checks the dancer figures first as numbers, comparing limb points, angles and shifts with worked
 * values, then as pixels, painting a figure and probing the image. The pixel tests go through
 * renderFigure, which puts the design origin at pixel (150, 150) with three pixels per design
 * unit. px applies the same mapping to a probe point, so the two must change together. The image
 * starts out transparent, so alpha tells painted pixels from untouched ones.
 */
#include "ui/widgets/miniature_dancer_overlay/dancer_figures.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace orvanti;
using namespace orvanti::dancer_figures;

namespace {

TEST(DancerLimbs, AnglesFollowTheLimbConvention)
{
    // The second angle is relative to the first, so the outer segment points along a1 + a2. In the
    // third row a1 = -pi/2 puts the joint at (-10, 0), and the sum of 0 sends the last 5 units
    // down to (-10, 5).
    const struct
    {
        double a1, a2;
        QPointF joint, end;
    } cases[] = {
        {0, 0, {0, 10}, {0, 15}},                                          // straight down
        {std::numbers::pi / 2, 0, {10, 0}, {15, 0}},                       // to +x
        {-std::numbers::pi / 2, std::numbers::pi / 2, {-10, 0}, {-10, 5}}, // left, forearm bent down
        {std::numbers::pi, 0, {0, -10}, {0, -15}},                         // straight up
    };
    for (const auto& c : cases) {
        const LimbPoints pts = limbPoints({0, 0}, c.a1, c.a2, 10, 5);
        EXPECT_NEAR(pts.joint.x(), c.joint.x(), 1e-9);
        EXPECT_NEAR(pts.joint.y(), c.joint.y(), 1e-9);
        EXPECT_NEAR(pts.end.x(), c.end.x(), 1e-9);
        EXPECT_NEAR(pts.end.y(), c.end.y(), 1e-9);
    }
}

TEST(DancerPoses, SquatEnvelopeSinksHoldsAndRises)
{
    // The envelope runs once per half loop. The rows at 0.0375 and 0.4625 fix the middle of the
    // two ramps, and the row at 0.75 shows the second half repeating what 0.25 gives.
    const struct
    {
        double t, b;
    } cases[] = {{0, 0}, {0.0375, 0.5}, {0.075, 1}, {0.25, 1}, {0.4625, 0.5}, {0.5, 0}, {0.75, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(zorvaskSquat(c.t), c.b, 1e-9);
    }
}

TEST(DancerPoses, SquatKickKicksLeftThenRight)
{
    for (auto pose : {meenaPose, veeraPose}) {
        const HumanPose rest = pose(0, DanceMove::zorvask);
        EXPECT_NEAR(rest.leftLeg.a1, -0.1, 1e-9);
        EXPECT_NEAR(rest.headTilt, 0, 1e-9);

        const HumanPose left = pose(0.25, DanceMove::zorvask);
        // 1.67 is a little more than pi/2, so the leg lies just above level: cos(-1.67) is about
        // -0.1, and negative y is up.
        EXPECT_NEAR(left.leftLeg.a1, -1.67, 1e-9); // straight out to the left
        EXPECT_NEAR(left.leftLeg.a2, 0, 1e-9);
        EXPECT_NEAR(left.rightLeg.a2, -2.35, 1e-9); // folded under
        EXPECT_GT(left.headTilt, 0);
        const HumanPose right = pose(0.75, DanceMove::zorvask);
        EXPECT_NEAR(right.rightLeg.a1, 1.67, 1e-9);
        EXPECT_NEAR(right.leftLeg.a2, 2.35, 1e-9);
        EXPECT_LT(right.headTilt, 0);
        // Squatting lowers the hips by 18 units.
        EXPECT_NEAR(left.hip - rest.hip, 18, 1e-9);
    }
    // The two dancers rest at different hip heights, which is why the loop above compares
    // differences: the squat reaches 6 + 18 = 24 for one and 8 + 18 = 26 for the other.
    EXPECT_NEAR(meenaPose(0, DanceMove::zorvask).hip, 6, 1e-9);
    EXPECT_NEAR(veeraPose(0, DanceMove::zorvask).hip, 8, 1e-9);
}

TEST(DancerPoses, OrbitHangsFromTheRimOnlyForTheDancers)
{
    const HumanPose meena = meenaPose(0.3, DanceMove::pitRimInvertedOrbit);
    EXPECT_DOUBLE_EQ(meena.shift, 42);
    // Arms straight up, so the hands reach the rim at the placement point.
    const LimbPoints hand =
        limbPoints({7.5, meena.hip - 22 + meena.shift}, meena.rightArm.a1, meena.rightArm.a2, 13, 12);
    // The shoulder is at hip - 22 + 42 and the arm segments add up to 25, so a straight raised arm
    // ends at about hip - 5. A change to the shift, the hip or an arm length moves the hand off
    // the rim.
    EXPECT_NEAR(hand.end.y(), 0, 1.5); // within the grip dot on the rim
    EXPECT_DOUBLE_EQ(veeraPose(0.3, DanceMove::pitRimInvertedOrbit).shift, 42);

    // The robot keeps a zero shift in the orbit and takes its own shift of 38 in the breakdance,
    // where 3.1 is just short of pi, an arm pointing straight up.
    const RobotPose robot = roboChittiPose(0.3, DanceMove::pitRimInvertedOrbit);
    EXPECT_DOUBLE_EQ(robot.shift, 0);
    EXPECT_DOUBLE_EQ(robot.leftArm.a1, -0.4);
    const RobotPose handstand = roboChittiPose(0.3, DanceMove::robotBreakdance);
    EXPECT_DOUBLE_EQ(handstand.shift, 38);
    EXPECT_DOUBLE_EQ(handstand.leftArm.a1, 3.1);
}

TEST(DancerPoses, PopLockSnapsExactlyOnTheBeats)
{
    // Rows sit in pairs around the quarter beats, such as 0.2499 and 0.25. Exact comparison leaves
    // no room for easing between the four poses.
    const struct
    {
        double t;
        double leftA1, rightA1;
    } cases[] = {
        {0.0, -1.2, 0.3}, {0.2499, -1.2, 0.3}, {0.25, -0.3, 1.2}, {0.4999, -0.3, 1.2},
        {0.5, -1.4, 1.4}, {0.7499, -1.4, 1.4}, {0.75, -0.6, 0.6}, {0.9999, -0.6, 0.6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        const RobotPose pose = roboChittiPose(c.t, DanceMove::robotPopLock);
        EXPECT_DOUBLE_EQ(pose.leftArm.a1, c.leftA1);
        EXPECT_DOUBLE_EQ(pose.rightArm.a1, c.rightA1);
    }
}

TEST(DancerPoses, KittenIsInThePitFromMidLeapToClimbOut)
{
    // The interval is half open: 0.45 is already in the pit and 0.85 is already out.
    EXPECT_FALSE(kittenInPit(0.0));
    EXPECT_FALSE(kittenInPit(0.44));
    EXPECT_TRUE(kittenInPit(0.45));
    EXPECT_TRUE(kittenInPit(0.5));
    EXPECT_FALSE(kittenInPit(0.85));
    EXPECT_FALSE(kittenInPit(0.9));
}

// Renders one figure at design scale 3 around the middle of a 300 × 300 image.
QImage renderFigure(AvatarCharacter character, double t, DanceMove move)
{
    QImage img(300, 300, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(150, 150);
    p.scale(3, 3);
    // Saved after the translate and scale, so the comparison below catches a paintFigure that
    // leaves its own transform behind.
    const QTransform before = p.transform();
    paintFigure(p, character, t, move);
    EXPECT_EQ(p.transform(), before) << "figure left the painter transformed";
    return img;
}

bool anyPainted(const QImage& img, QRect area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (img.pixelColor(x, y).alpha() > 0)
                return true;
    return false;
}

// Design point → pixel of renderFigure.
QPoint px(double x, double y)
{
    return QPoint(int(std::lround(150 + 3 * x)), int(std::lround(150 + 3 * y)));
}

TEST(DancerFigures, KittenShowsOnlyHeadAndPawsInThePit)
{
    // The body's legs stand at y 12..24 design units; the in-pit kitten has none.
    const QRect legs(px(-14, 14), px(-9, 22));
    // The three phases fall before, inside and after the in-pit interval. The probed rectangle
    // covers pixels x 108 to 123 and y 192 to 216.
    EXPECT_TRUE(anyPainted(renderFigure(AvatarCharacter::kitten, 0.0, DanceMove::catPitJump), legs));
    EXPECT_FALSE(anyPainted(renderFigure(AvatarCharacter::kitten, 0.5, DanceMove::catPitJump), legs));
    EXPECT_TRUE(anyPainted(renderFigure(AvatarCharacter::kitten, 0.9, DanceMove::catPitJump), legs));
    // Both paws show over the rim at mid-loop.
    const QImage inPit = renderFigure(AvatarCharacter::kitten, 0.5, DanceMove::catPitJump);
    EXPECT_EQ(inPit.pixelColor(px(-13, -4)).rgb(), QColor::fromRgba(0xFFFFF7ED).rgb());
    EXPECT_EQ(inPit.pixelColor(px(13, -4)).rgb(), QColor::fromRgba(0xFFFFF7ED).rgb());
}

TEST(DancerFigures, ElephantTrumpetsOnlyWhileTheTrunkIsRaised)
{
    // At rest the trunk tip is near (46.5, -9.8); at mid-loop it is raised 32 units, with rays.
    const QImage rest = renderFigure(AvatarCharacter::elephant, 0.0, DanceMove::elephantTrumpet);
    const QImage raised = renderFigure(AvatarCharacter::elephant, 0.5, DanceMove::elephantTrumpet);
    const QRect aboveHead(px(20, -48), px(40, -38));
    EXPECT_FALSE(anyPainted(rest, aboveHead));
    EXPECT_TRUE(anyPainted(raised, aboveHead));
    EXPECT_EQ(rest.pixelColor(px(46.5, -9.8)).rgb(), QColor::fromRgba(0xFFB71C1C).rgb());
}

TEST(DancerFigures, CowMoosInTheFirstHalfOnly)
{
    // The outer moo ring passes 22 units right of the muzzle centre (25, -4).
    const QPoint ring = px(47, -4 + 2);
    // The probe sits two units below the ring's rightmost point. A circle of radius 22 has curved
    // in by only about 0.09 units there, so the pixel is still on the ring.
    const QImage mooing = renderFigure(AvatarCharacter::cow, 0.25, DanceMove::cowMoo);
    const QImage quiet = renderFigure(AvatarCharacter::cow, 0.75, DanceMove::cowMoo);
    EXPECT_GT(mooing.pixelColor(ring).alpha(), 100);
    EXPECT_EQ(quiet.pixelColor(ring).alpha(), 0);
    EXPECT_EQ(renderFigure(AvatarCharacter::cow, 0.0, DanceMove::cowMoo).pixelColor(ring).alpha(), 0);
}

TEST(DancerFigures, EveryFigureDrawsAndRestoresThePainter)
{
    for (AvatarCharacter c : kAvatarCharacters)
        for (DanceMove m : kDanceMoves)
            for (double t : {0.0, 0.3, 0.999}) {
                SCOPED_TRACE(toString(c).toStdString() + " " + toString(m).toStdString());
                const QImage img = renderFigure(c, t, m);
                EXPECT_TRUE(anyPainted(img, QRect(140, 100, 20, 100)));
            }
}

} // namespace

namespace {

int distance(const QColor& a, const QColor& b)
{
    return std::max(
        {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

int pixelsOfColour(const QImage& img, QRgb colour)
{
    int n = 0;
    // Requiring full alpha and a close colour drops the blended edge pixels, so the count stays
    // below the geometric area of a shape.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y).alpha() == 255 &&
                distance(img.pixelColor(x, y), QColor::fromRgba(colour)) <= 8)
                ++n;
    return n;
}

// Small details that a later, larger shape must not hide.
TEST(DancerFigures, PuppyCollarAndTagShowUnderTheChin)
{
    for (double t : {0.0, 0.3, 0.8}) {
        SCOPED_TRACE("t = " + std::to_string(t));
        const QImage img = renderFigure(AvatarCharacter::puppy, t, DanceMove::puppyTailChase);
        EXPECT_LE(distance(img.pixelColor(px(8, -4)), QColor::fromRgba(0xFFEF4444)), 8) << "collar";
        EXPECT_LE(distance(img.pixelColor(px(14, 0.5)), QColor::fromRgba(0xFFFFD700)), 8) << "tag";
    }
}

TEST(DancerFigures, MeenaShowsAllFiveJasmineFlowers)
{
    // One flower of radius 2.2 design units is a disc of 6.6 pixels at scale 3; its fully
    // covered (not anti-aliased) part counts about pi * 6^2 pixels.
    const double flower = std::numbers::pi * 6 * 6;
    for (DanceMove move : {DanceMove::meenaFolkDance, DanceMove::zorvask, DanceMove::pitRimInvertedOrbit})
        for (double t : {0.0, 0.3}) {
            SCOPED_TRACE(toString(move).toStdString() + " t = " + std::to_string(t));
            const int n = pixelsOfColour(renderFigure(AvatarCharacter::meena, t, move), 0xFFFFFDE7);
            // One flower counts about 113 pixels, so the limit is about 509. Five flowers give
            // about 565 and pass, while four give about 452 and fail.
            EXPECT_GE(n, 4.5 * flower);
        }
}

} // namespace
