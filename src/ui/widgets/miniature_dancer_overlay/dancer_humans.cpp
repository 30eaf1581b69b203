#include "ui/widgets/miniature_dancer_overlay/dancer_figures.h"

#include "ui/kit/figure_drawing.h"

#include <cmath>
#include <numbers>

// The two human dancers: Meena in a silk saree with a jasmine braid, Veera the folk dancer
// with turban, moustache and a flowing sash. Both share one pose table (see meenaPose).
namespace orvanti::dancer_figures {

using namespace kit::draw;

namespace {

bool isOrbit(DanceMove move)
{
    return move == DanceMove::pitRimInvertedOrbit;
}

// Both arms from shoulders at (±shoulderX, shoulderY), upper arm `upper` long, forearm 12; on the
// orbit move a gold bead rides above each shoulder.
void drawArms(QPainter& p, const HumanPose& pose, DanceMove move, double shoulderX, double shoulderY,
              double upper, const QColor& skin, const QColor& gold)
{
    drawHumanLimb(p, QPointF(-shoulderX, shoulderY), skin, gold, pose.leftArm.a1, pose.leftArm.a2, upper, 12);
    drawHumanLimb(p, QPointF(shoulderX, shoulderY), skin, gold, pose.rightArm.a1, pose.rightArm.a2, upper,
                  12);
    if (isOrbit(move)) {
        fillCircle(p, QPointF(-shoulderX, -42), 3.5, gold);
        fillCircle(p, QPointF(shoulderX, -42), 3.5, gold);
    }
}

} // namespace

void paintMeenaDancer(QPainter& p, double t, DanceMove move)
{
    const QColor bodice = argb(0xFF00695C);
    const QColor gold = argb(0xFFFFD700);
    const QColor skin = argb(0xFFCD853F);
    const QColor hair = argb(0xFF1A1A1A);
    const QColor jasmine = argb(0xFFFFFDE7);
    const QColor saree = argb(0xFFC2185B);
    const QColor sareeShade = saree.darker(125);

    const HumanPose pose = meenaPose(t, move);
    const double b = pose.hip;

    SavedState outer(p);
    p.translate(0, pose.shift);

    // Saree skirt: a flared trapezoid with softly curved sides, pleats and a gold hem.
    QPainterPath skirt;
    skirt.moveTo(-6, b);
    skirt.quadTo(-11, b + 8, -15, b + 18);
    skirt.quadTo(0, b + 20, 15, b + 18);
    skirt.quadTo(11, b + 8, 6, b);
    skirt.closeSubpath();
    fillPath(p, skirt, saree);
    for (double x : {-7.0, 0.0, 7.0})
        line(p, QPointF(x * 0.3, b + 2), QPointF(x, b + 18), sareeShade, 1.2, Qt::RoundCap);
    line(p, QPointF(-15, b + 18), QPointF(15, b + 18), gold, 2.8, Qt::FlatCap);

    drawHumanLimb(p, QPointF(-5, b), skin, gold, pose.leftLeg.a1, pose.leftLeg.a2, 16, 15);
    drawHumanLimb(p, QPointF(5, b), skin, gold, pose.rightLeg.a1, pose.rightLeg.a2, 16, 15);

    fillRRect(p, QRectF(-7.5, b - 24, 15, 22), 5, bodice);
    fillRect(p, QRectF(-7.5, b - 4, 15, 4.5), gold);
    fillPath(p, polygon({{-7.5, b - 14}, {7.5, b - 6}, {7.5, b - 2}, {-7.5, b - 10}}), saree);
    // A thin gold border along the drape's upper edge.
    line(p, QPointF(-7.5, b - 14), QPointF(7.5, b - 6), gold, 0.9, Qt::FlatCap);

    drawArms(p, pose, move, 7.5, b - 22, 13, skin, gold);

    SavedState head(p);
    p.translate(0, b - 37);
    p.rotate(pose.headTilt * 180 / std::numbers::pi);

    // The braid hangs from the back of the head down the left side, behind the face.
    QPainterPath braid;
    braid.moveTo(-4, -4);
    braid.cubicTo(-13, 2, -8, 16, -10, 30);
    strokePath(p, braid, hair, 5);
    for (int i = 0; i < 5; ++i) // plaits
        fillOval(p, braid.pointAtPercent(0.35 + 0.13 * i), 4.4, 3.2, hair.lighter(180));
    fillCircle(p, QPointF(-10, 31.5), 2.2, gold); // tassel
    // Five jasmine flowers between the plaits, on the part of the braid that hangs below the
    // face: the face is seen from the front and would hide any flower nearer the head.
    for (int i = 0; i < 5; ++i)
        fillCircle(p, braid.pointAtPercent(0.415 + 0.13 * i), 2.2, jasmine);

    fillCircle(p, QPointF(0, 0), 9, skin);
    // Hair cap with a centre parting.
    QPainterPath cap;
    cap.moveTo(-9.2, 1);
    cap.cubicTo(-10.5, -9, -4, -10.5, 0, -10);
    cap.cubicTo(4, -10.5, 10.5, -9, 9.2, 1);
    cap.cubicTo(8.5, -4, 4, -6.5, 0, -5.8);
    cap.cubicTo(-4, -6.5, -8.5, -4, -9.2, 1);
    fillPath(p, cap, hair);

    fillCircle(p, QPointF(0, -2), 1.8, saree);
    line(p, QPointF(0, -9), QPointF(0, -4), gold, 1.2, Qt::FlatCap);
    fillCircle(p, QPointF(0, -3.6), 0.9, gold);
    fillCircle(p, QPointF(-3.5, -1), 1.3, hair);
    fillCircle(p, QPointF(3.5, -1), 1.3, hair);
    // A small smile.
    QPainterPath smile;
    smile.moveTo(-2.2, 4);
    smile.quadTo(0, 5.6, 2.2, 4);
    strokePath(p, smile, saree.darker(130), 0.9);
    fillCircle(p, QPointF(-8.5, 1), 2, gold);
    fillCircle(p, QPointF(8.5, 1), 2, gold);
}

void paintVeeraDancer(QPainter& p, double t, DanceMove move)
{
    const QColor vest = argb(0xFF4A2508);
    const QColor legs = argb(0xFF8B4513);
    const QColor skin = argb(0xFFCD853F);
    const QColor sash = argb(0xFFB71C1C);
    const QColor gold = argb(0xFFFFD700);
    const QColor moustache = argb(0xFF261203);

    const HumanPose pose = veeraPose(t, move);
    const double b = pose.hip;

    SavedState outer(p);
    p.translate(0, pose.shift);

    // Waist sash: a ribbon from the waist to a tip that swings twice per loop.
    const double s = 12 * S(4, t);
    const QPointF tip(s - 24, b + 26);
    QPainterPath ribbon;
    ribbon.moveTo(-4, b - 14);
    ribbon.cubicTo(-14, b - 4, s * 0.5 - 20, b + 10, tip.x(), tip.y());
    ribbon.cubicTo(s * 0.3 - 8, b + 16, 0, b + 4, 4, b - 10);
    ribbon.closeSubpath();
    fillPath(p, ribbon, sash);
    strokePath(p, ribbon, gold, 2);

    drawHumanLimb(p, QPointF(-6, b), legs, gold, pose.leftLeg.a1, pose.leftLeg.a2, 16, 15);
    drawHumanLimb(p, QPointF(6, b), legs, gold, pose.rightLeg.a1, pose.rightLeg.a2, 16, 15);

    fillRRect(p, QRectF(-8, b - 26, 16, 24), 5, vest);
    // Open vest showing the shirt front.
    fillPath(p, polygon({{-2.5, b - 26}, {2.5, b - 26}, {0, b - 17}}), skin);
    fillRect(p, QRectF(-8, b - 16, 16, 5), gold);
    fillRect(p, QRectF(-8, b - 3, 16, 4), sash);

    drawArms(p, pose, move, 8, b - 24, 14, skin, gold);

    SavedState head(p);
    p.translate(0, b - 40);
    p.rotate(pose.headTilt * 180 / std::numbers::pi);
    fillCircle(p, QPointF(0, 0), 10, skin);
    // Turban: the oval with a few wrapped folds and a tail at the back.
    QPainterPath tail;
    tail.moveTo(-9, -6);
    tail.quadTo(-15, -2, -14, 6);
    strokePath(p, tail, sash, 3.2);
    fillOval(p, QPointF(0, -6), 22, 12, sash);
    QPainterPath folds;
    folds.moveTo(-9, -4);
    folds.quadTo(0, -10, 9, -6);
    folds.moveTo(-8, -1.5);
    folds.quadTo(1, -6, 10, -3);
    strokePath(p, folds, sash.darker(140), 1);
    fillCircle(p, QPointF(0, -8), 3.5, gold);
    fillCircle(p, QPointF(0, -8), 1.5, sash);
    fillCircle(p, QPointF(-4, -1), 1.6, vest);
    fillCircle(p, QPointF(4, -1), 1.6, vest);
    QPainterPath mo;
    mo.moveTo(-5.5, 3.5);
    mo.quadTo(-3, 0.8, 0, 1.8);
    mo.quadTo(3, 0.8, 5.5, 3.5);
    strokePath(p, mo, moustache, 2.2, Qt::FlatCap);
    QPainterPath smile;
    smile.moveTo(-2, 5.5);
    smile.quadTo(0, 6.8, 2, 5.5);
    strokePath(p, smile, moustache, 0.9);
}

} // namespace orvanti::dancer_figures
