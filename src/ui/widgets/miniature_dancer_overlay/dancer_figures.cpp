/*
 * Turns a loop phase and a dance move into joint angles, and supplies the limb drawing that the
 * articulated figures share. The pose functions work on numbers alone and touch no painter, so
 * poses can be checked without drawing. veeraPose starts from meenaPose and overrides parts of it,
 * so a change to Meena's angles can also move Veera. paintFigure is the entry point that picks a
 * figure's painter by character.
 */
#include "ui/widgets/miniature_dancer_overlay/dancer_figures.h"

#include "ui/kit/figure_drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvanti::dancer_figures {

using namespace kit::draw;

// Since y grows downward, cosine drives y and sine drives x. The bend a2 is added to a1, so the
// second segment turns with the first. From (0, 0) with a1 = 0, a2 = π/2, l1 = 16 and l2 = 15, the
// joint is (0, 16) and the end is (15, 16).
LimbPoints limbPoints(QPointF origin, double a1, double a2, double l1, double l2)
{
    const QPointF joint = origin + QPointF(l1 * std::sin(a1), l1 * std::cos(a1));
    const QPointF end = joint + QPointF(l2 * std::sin(a1 + a2), l2 * std::cos(a1 + a2));
    return {joint, end};
}

void drawHumanLimb(QPainter& painter, QPointF origin, const QColor& limb, const QColor& joint, double a1,
                   double a2, double l1, double l2)
{
    const LimbPoints pts = limbPoints(origin, a1, a2, l1, l2);
    line(painter, origin, pts.joint, limb, 5.5, Qt::RoundCap);
    line(painter, pts.joint, pts.end, limb, 4.5, Qt::RoundCap);
    // The dots come after both segments so that they cover the seam where the two widths meet.
    fillCircle(painter, pts.joint, 2.5, joint);
    fillCircle(painter, pts.end, 3.5, joint);
}

void drawRobotLimb(QPainter& painter, QPointF origin, const QColor& limb, const QColor& joint, double a1,
                   double a2, double l1, double l2)
{
    const LimbPoints pts = limbPoints(origin, a1, a2, l1, l2);
    line(painter, origin, pts.joint, limb, 5, Qt::SquareCap);
    line(painter, pts.joint, pts.end, limb, 4, Qt::SquareCap);
    fillCircle(painter, pts.joint, 2.5, joint);
    // Half of 5.5 is 2.75, which centres the square on the end point; it stays axis-aligned
    // whatever the limb's angle.
    fillRect(painter, QRectF(pts.end.x() - 2.75, pts.end.y() - 2.75, 5.5, 5.5), joint);
}

double zorvaskSquat(double t)
{
    // Keeps the fractional part of 2t, so each half of the loop runs one full squat; t = 0.25
    // gives m = 0.5, fully down.
    const double m = 2 * t - std::floor(2 * t);
    if (m <= 0)
        return 0;
    // Cosine easing over the first 15% goes from 0 to 1 with no jolt at either end; m = 0.075
    // gives 0.5. The last 15% mirrors it.
    if (m < 0.15)
        return 0.5 - 0.5 * std::cos(std::numbers::pi * m / 0.15);
    if (m < 0.85)
        return 1;
    return 0.5 + 0.5 * std::cos(std::numbers::pi * (m - 0.85) / 0.15);
}

HumanPose meenaPose(double t, DanceMove move)
{
    const double e = 2 * std::numbers::pi * t;
    const double se = std::sin(e);
    HumanPose pose;
    switch (move) {
    case DanceMove::pitRimInvertedOrbit:
        // The legs mirror each other: the left swings between -1.2 and -0.3 while the right swings
        // between 1.2 and 0.3.
        pose.leftLeg = {0.45 * se - 0.75, -0.15};
        pose.rightLeg = {0.75 - 0.45 * se, 0.15};
        // An angle of 3.1 is just short of π, so the arms point almost straight up.
        pose.leftArm = {3.1, 0};
        pose.rightArm = {-3.1, 0};
        pose.shift = 42;
        break;
    case DanceMove::zorvask: {
        const double b = zorvaskSquat(t);
        pose.hip = 6 + 18 * b;
        // The kicking side changes at t = 0.5, where the squat envelope is 0, so the leg angles
        // jump by only 0.05. At full squat in the first half, the left leg reaches -1.67, about
        // horizontal, while the right folds under the body.
        if (t < 0.5) {
            pose.headTilt = 0.15 * b;
            pose.leftLeg = {-1.57 * b - 0.1, 0};
            pose.rightLeg = {1.35 * b + 0.15, -2.35 * b};
        } else {
            pose.headTilt = -0.15 * b;
            pose.leftLeg = {-1.35 * b - 0.15, 2.35 * b};
            pose.rightLeg = {1.57 * b + 0.1, 0};
        }
        pose.leftArm = {1.25, -1.85};
        pose.rightArm = {-1.25, 1.85};
        break;
    }
    default:
        pose.leftLeg = {0.35 + 0.25 * se, 0.1};
        pose.rightLeg = {-0.35 - 0.25 * se, 0.1};
        pose.leftArm = {0.2 * se - 1.2, -0.7};
        pose.rightArm = {1.2 - 0.2 * se, 0.7};
        break;
    }
    return pose;
}

HumanPose veeraPose(double t, DanceMove move)
{
    // Whatever the switch below leaves alone stays as Meena has it, including the whole squat-kick
    // apart from the hip offset.
    HumanPose pose = meenaPose(t, move);
    const double se = std::sin(2 * std::numbers::pi * t);
    pose.hip += 2; // Veera stands on a base hip level of 8
    switch (move) {
    case DanceMove::pitRimInvertedOrbit:
        pose.leftLeg = {0.45 * se - 0.8, -0.15};
        pose.rightLeg = {0.8 - 0.45 * se, 0.15};
        break;
    case DanceMove::zorvask:
        break;
    default:
        pose.leftArm = {0.35 * se - 1.3, -0.8};
        pose.rightArm = {1.3 - 0.35 * se, 0.8};
        break;
    }
    return pose;
}

RobotPose roboChittiPose(double t, DanceMove move)
{
    RobotPose pose;
    switch (move) {
    case DanceMove::robotPopLock: {
        // Four locked poses per loop, switched without easing.
        const int k = static_cast<int>(std::floor(4 * t)) % 4;
        // The remainder of a negative k is negative in C++, so adding 4 before the second modulo
        // keeps the index in 0..3; t = -0.1 gives k = -1 and then pose 3.
        switch ((k + 4) % 4) {
        case 0:
            pose.leftArm = {-1.2, 1.57};
            pose.rightArm = {0.3, -0.8};
            break;
        case 1:
            pose.leftArm = {-0.3, 0.8};
            pose.rightArm = {1.2, -1.57};
            break;
        case 2:
            pose.leftArm = {-1.4, 0};
            pose.rightArm = {1.4, 0};
            break;
        default:
            pose.leftArm = {-0.6, 0.8};
            pose.rightArm = {0.6, -0.8};
            break;
        }
        break;
    }
    case DanceMove::robotBreakdance: {
        const double se = std::sin(2 * std::numbers::pi * t);
        pose.leftArm = {3.1, 0};
        pose.rightArm = {-3.1, 0};
        pose.leftLeg = 0.4 * se - 1;
        pose.rightLeg = 1 - 0.4 * se;
        pose.shift = 38;
        break;
    }
    default:
        // Only the arms are set, so the legs keep the slight spread from RobotPose's defaults, and
        // this pose does not change with t.
        pose.leftArm = {-0.4, 0.8};
        pose.rightArm = {0.4, -0.8};
        break;
    }
    return pose;
}

bool kittenInPit(double t)
{
    return t >= 0.45 && t < 0.85;
}

void paintFigure(QPainter& painter, AvatarCharacter character, double t, DanceMove move)
{
    switch (character) {
    case AvatarCharacter::veera:
        paintVeeraDancer(painter, t, move);
        break;
    case AvatarCharacter::meena:
        paintMeenaDancer(painter, t, move);
        break;
    case AvatarCharacter::roboChitti:
        paintRoboChitti(painter, t, move);
        break;
    case AvatarCharacter::elephant:
        paintDecoratedElephant(painter, t);
        break;
    case AvatarCharacter::cow:
        paintSacredCow(painter, t);
        break;
    case AvatarCharacter::puppy:
        paintPuppy(painter, t);
        break;
    case AvatarCharacter::kitten:
        paintKitten(painter, t);
        break;
    // Count is not a figure and draws nothing. Leaving out a default lets compilers that check
    // enum switches point out a newly added character.
    case AvatarCharacter::Count:
        break;
    }
}

} // namespace orvanti::dancer_figures
