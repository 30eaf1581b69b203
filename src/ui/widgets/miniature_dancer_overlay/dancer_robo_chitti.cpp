/*
 * Paints the robot from back to front, taking limb angles and the vertical shift from
 * roboChittiPose. The antenna and chest light move with the phase on their own, so the figure
 * stays animated even when its pose is fixed.
 */
#include "ui/widgets/miniature_dancer_overlay/dancer_figures.h"

#include "ui/kit/figure_drawing.h"

// Robo-Chitti, the clockwork brass automaton: antenna, pulsing chest light, copper arms.
namespace orvanti::dancer_figures {

using namespace kit::draw;

void paintRoboChitti(QPainter& p, double t, DanceMove move)
{
    const QColor brass = argb(0xFFC59A3F);
    const QColor copper = argb(0xFF9E5B2E);
    const QColor slate = argb(0xFF263238);
    const QColor cyan = argb(0xFF00E5FF);
    const QColor magenta = argb(0xFFFF007F);
    const QColor white = argb(0xFFFFFFFF);

    const RobotPose pose = roboChittiPose(t, move);
    // The chest light's radius uses the same S(4, t) term, so the antenna and the light move in
    // step.
    const double sway = 2.5 * S(4, t);

    SavedState outer(p);
    p.translate(0, pose.shift);

    // The antenna starts at y = -22, inside the head, which is painted later and hides its base.
    line(p, QPointF(0, -22), QPointF(sway, -34), white, 2.5, Qt::FlatCap);
    fillCircle(p, QPointF(sway, -36), 4.5, cyan);
    fillCircle(p, QPointF(sway - 1.3, -37.3), 1.4, white);

    // The hips at y = 8 lie above the torso's lower edge at y = 10, so the torso must be painted
    // after the legs to cover their tops.
    drawRobotLimb(p, QPointF(-6, 8), slate, copper, pose.leftLeg, 0, 15, 14);
    drawRobotLimb(p, QPointF(6, 8), slate, copper, pose.rightLeg, 0, 15, 14);

    const QRectF torso(-11, -16, 22, 26);
    fillRRect(p, torso, 5, brass);
    // Rivets and a panel seam give the brass body its clockwork look.
    line(p, QPointF(-11, 4), QPointF(11, 4), brass.darker(125), 1, Qt::FlatCap);
    for (double x : {-8.0, 8.0})
        for (double y : {-13.0, 7.0})
            fillCircle(p, QPointF(x, y), 0.9, copper);
    strokeRRect(p, torso, 5, slate, 2);

    fillCircle(p, QPointF(0, -3), 4.5 + 1.8 * S(4, t), cyan);
    fillCircle(p, QPointF(0, -3), 2.2, magenta);

    // The shoulders sit on the torso's side edges, and painting the arms afterwards keeps them in
    // front of the body.
    drawRobotLimb(p, QPointF(-11, -12), copper, cyan, pose.leftArm.a1, pose.leftArm.a2, 13, 12);
    drawRobotLimb(p, QPointF(11, -12), copper, cyan, pose.rightArm.a1, pose.rightArm.a2, 13, 12);

    const QRectF head(-11, -30, 22, 14);
    fillRRect(p, head, 6, brass);
    strokeRRect(p, head, 6, slate, 1.8);
    fillRRect(p, QRectF(-8, -25, 16, 6), 2.5, slate);
    fillRect(p, QRectF(-6, -24, 12, 4), cyan);
    // Bolt "ears" on the sides of the head.
    fillRRect(p, QRectF(-13.5, -26, 3, 6), 1, copper);
    fillRRect(p, QRectF(10.5, -26, 3, 6), 1, copper);

    if (move == DanceMove::robotBreakdance) {
        // With the arms raised, the hands end near (±10, -37), so these discs cover them.
        fillCircle(p, QPointF(-11, -38), 4, cyan);
        fillCircle(p, QPointF(11, -38), 4, cyan);
    }
}

} // namespace orvanti::dancer_figures
