#pragma once

#include "ui/models/celebration_event.h"

#include <QColor>
#include <QPointF>

class QPainter;

namespace orvanti {

// The seven celebration figures, drawn in design units about the painter's current origin
// (about 78 units tall; the humans and the robot span y = -42..+40) and animated from the
// loop phase t in [0, 1). The dancers and the robot choose their pose from `move`; the
// animals ignore it. Each leaves the painter's state as it found it.
namespace dancer_figures {

void paintVeeraDancer(QPainter& painter, double t, DanceMove move);
void paintMeenaDancer(QPainter& painter, double t, DanceMove move);
void paintRoboChitti(QPainter& painter, double t, DanceMove move);
void paintDecoratedElephant(QPainter& painter, double t);
void paintSacredCow(QPainter& painter, double t);
void paintPuppy(QPainter& painter, double t);
void paintKitten(QPainter& painter, double t);

// Dispatches to the figure of `character`.
void paintFigure(QPainter& painter, AvatarCharacter character, double t, DanceMove move);

// A two-segment limb from `origin`: a1 is the first angle (0 straight down, +π/2 to +x),
// a2 the bend at the joint. Returns the joint and the end point.
struct LimbPoints
{
    QPointF joint;
    QPointF end;
};
LimbPoints limbPoints(QPointF origin, double a1, double a2, double l1, double l2);

// Round-capped limb (5.5 / 4.5 wide) with a joint dot (2.5) and a hand or foot dot (3.5).
void drawHumanLimb(QPainter& painter, QPointF origin, const QColor& limb, const QColor& joint, double a1,
                   double a2, double l1, double l2);
// Square-capped limb (5 / 4 wide) with an elbow dot (2.5) and a square hand (5.5).
void drawRobotLimb(QPainter& painter, QPointF origin, const QColor& limb, const QColor& joint, double a1,
                   double a2, double l1, double l2);

// Pose values exposed for tests: limb angles as (a1, a2).
struct LimbAngles
{
    double a1 = 0;
    double a2 = 0;
};
struct HumanPose
{
    double hip = 6;      // b
    double headTilt = 0; // h
    LimbAngles leftLeg, rightLeg, leftArm, rightArm;
    double shift = 0; // D
};
// Squat envelope of the squat-kick (0 standing, 1 fully down), two per loop.
double zorvaskSquat(double t);
HumanPose meenaPose(double t, DanceMove move);
HumanPose veeraPose(double t, DanceMove move);

struct RobotPose
{
    LimbAngles leftArm, rightArm;
    double leftLeg = 0.2, rightLeg = -0.2; // a1 of each leg (bend 0)
    double shift = 0;
};
RobotPose roboChittiPose(double t, DanceMove move);

// The kitten is in the pit (only head and paws show) for 0.45 <= t < 0.85.
bool kittenInPit(double t);

} // namespace dancer_figures

} // namespace orvanti
