// Guardian figurines that stand in the rubbish pits: elephant, cow, puppy and kitten, chosen by
// the pit's index. Each is drawn back to front in flat colours in a 50-unit design frame about the
// pit centre, facing right (+x), feet at about y = 18.
#include "ui/widgets/board_painter/board_painter.h"

#include <QPainterPath>

#include <cmath>

namespace orvanti {

namespace {

// One method paints a soft ground shadow in board coordinates, then moves and scales the canvas to
// the pit and hands it to one of four animal methods. Those work in fixed design coordinates and
// learn nothing of the pit's position or radius, so they draw correctly only between that method's
// save and restore. Small helpers turn centres, edges and corners into the shapes they fill and
// stroke. No state is kept from one call to the next. Within each animal the order of the calls is
// the depth order: a later shape hides what lies under it, and many joints rely on that.
QRectF ovalAt(double cx, double cy, double width, double height)
{
    return QRectF(cx - width / 2, cy - height / 2, width, height);
}

// Takes the four edges rather than a centre and size as ovalAt does, with y growing downwards, so
// top must be the smaller value. bar(-2, 9, 4.5, 18.5, 3) gives a leg 6.5 wide and 9.5 tall.
RRect bar(double left, double top, double right, double bottom, double radius)
{
    return RRect::fromRectAndRadius(QRectF(left, top, right - left, bottom - top), radius);
}

// A round cap reaches half the width past each end of the path, so a stroke of width 6 ends 3
// units beyond its last point. Shapes meant to cover a stroke's tip need a radius larger than that
// half width.
Paint roundStroke(const QColor& color, double width)
{
    return Paint::stroke(color, width).withCap(StrokeCap::round).withJoin(StrokeJoin::round);
}

// The corners may be given in either turning direction, since a lone triangle fills the same both
// ways.
QPainterPath triangle(QPointF a, QPointF b, QPointF c)
{
    QPainterPath p;
    p.moveTo(a);
    p.lineTo(b);
    p.lineTo(c);
    p.closeSubpath();
    return p;
}

} // namespace

// Shadow and figure both follow r, so they stay together at any pit size. Feet at y = 18 land 18 *
// 1.38 / 50, about 0.5 r, below the centre, inside the shadow's span of 0.21 r to 0.55 r.
void BoardPainter::_drawPitGuardianFigurine(Canvas& canvas, QPointF centre, int pitIndex, double r) const
{
    // Drawn before the canvas is scaled, so its position and size are given in terms of centre and
    // r, and the figure then covers its middle.
    canvas.drawOval(ovalAt(centre.x(), centre.y() + 0.38 * r, 1.15 * r, 0.34 * r),
                    Paint::fill(withOpacity(argb(0xFF000000), 0.65)).blur(3.5));
    canvas.save();
    // The shift comes before the scale so that centre itself is not scaled; design point (0, 0)
    // then falls exactly on the pit's centre.
    canvas.translate(centre);
    // 50 design units span 1.38 r. With r = 40 the factor is 1.104, which puts the feet about 19.9
    // below the centre.
    canvas.scale(1.38 * r / 50);
    // In C++ the remainder keeps the sign of the index, so adding 4 and reducing again brings
    // negatives into 0..3: -3 becomes 1, the cow, as 5 does. With a single % each negative
    // remainder would fall to the default branch.
    switch (((pitIndex % 4) + 4) % 4) {
    case 0:
        _drawGuardianElephant(canvas);
        break;
    case 1:
        _drawGuardianCow(canvas);
        break;
    case 2:
        _drawGuardianPuppy(canvas);
        break;
    // Only 3 can arrive here after the reduction above; being the default, the branch leaves no
    // index without a figure.
    default:
        _drawGuardianKitten(canvas);
        break;
    }
    canvas.restore();
}

// The face is laid out about the axis x = 6, so paired features have x values that add up to 12:
// eyes at 2 and 10, whisker tips at -5 and 17. The ear tips, at -4 and 14, are the exception.
// Moving the head means moving all of these together.
void BoardPainter::_drawGuardianKitten(Canvas& canvas) const
{
    const QColor fur = argb(0xFFFB923C), stripe = argb(0xFFEA580C), cream = argb(0xFFFFF7ED);
    const QColor innerEar = argb(0xFFFBCFE8), pink = argb(0xFFF472B6), eye = argb(0xFF10B981);
    const QColor pupil = argb(0xFF0F172A);

    // 1. Tail curling up the left side
    QPainterPath tail;
    // The tail starts inside the body's oval and is drawn first, so the body hides where they
    // join.
    tail.moveTo(-13, 7);
    tail.cubicTo(-18, 3, -15, -3, -9, -5);
    canvas.drawPath(tail, roundStroke(fur, 3.8));
    // Radius 2.2 is just more than the stroke's half width of 1.9, so the pale tip covers the
    // whole round cap.
    canvas.drawCircle({-9, -5}, 2.2, Paint::fill(cream));

    // 2. Body with stripes across its back
    canvas.drawOval(ovalAt(-2, 5, 25, 20), Paint::fill(fur));
    // Each stripe is 2.2 wide at a spacing of 4.2, leaving 2 units of fur between them. The chest,
    // drawn next, overlaps part of the last one.
    for (const double x : {-9.0, -4.8, -0.6})
        canvas.drawRRect(bar(x - 1.1, -1, x + 1.1, 6.5, 1.2), Paint::fill(stripe));

    // 3. Chest and front paws
    canvas.drawOval(ovalAt(4, 7, 11, 13), Paint::fill(cream));
    // Paws 6 wide and 6.5 apart leave a gap of half a unit, enough to show as two feet.
    for (const double x : {0.0, 6.5}) {
        canvas.drawOval(ovalAt(x, 15, 6, 5), Paint::fill(cream));
        canvas.drawCircle({x, 15.6}, 1, Paint::fill(pink));
    }

    // 4. Head, forehead stripes and muzzle
    canvas.drawCircle({6, -6}, 11, Paint::fill(fur));
    // The outer stripes start lower than the middle one because the head's disc curves away; all
    // three stay inside it.
    canvas.drawRRect(bar(3.4, -16, 4.6, -12.6, 0.6), Paint::fill(stripe));
    canvas.drawRRect(bar(5.4, -16.8, 6.6, -11.8, 0.6), Paint::fill(stripe));
    canvas.drawRRect(bar(7.4, -16, 8.6, -12.6, 0.6), Paint::fill(stripe));
    canvas.drawOval(ovalAt(6, -2.5, 10, 6.5), Paint::fill(cream));

    // 5. Pointed ears
    const QPainterPath leftEar = triangle({-4.5, -9}, {-4, -23}, {4, -15.5});
    const QPainterPath rightEar = triangle({8, -15.5}, {14, -23}, {16.5, -9});
    canvas.drawPath(leftEar, Paint::fill(fur));
    canvas.drawPath(rightEar, Paint::fill(fur));
    canvas.drawPath(triangle({-2.8, -12}, {-3.2, -20}, {2.2, -15.2}), Paint::fill(innerEar));
    canvas.drawPath(triangle({9.8, -15.2}, {13.4, -20}, {14.6, -12}), Paint::fill(innerEar));

    // 6. Eyes with slit pupils and glints
    for (const double x : {2.0, 10.0}) {
        canvas.drawOval(ovalAt(x, -8, 4.8, 5.5), Paint::fill(eye));
        canvas.drawOval(ovalAt(x, -8, 1.8, 4.5), Paint::fill(pupil));
        // The glint is shifted to the same side in both eyes rather than mirrored, as if one light
        // shone on them.
        canvas.drawCircle({x - 0.9, -9.4}, 0.75, Paint::fill(cream));
    }

    // 7. Nose, a small smile and whiskers
    canvas.drawPath(triangle({4.6, -4.6}, {7.4, -4.6}, {6, -3}),
                    Paint::fill(pink).withJoin(StrokeJoin::round));
    QPainterPath mouth;
    // Two curves meet in a raised point at (6, -2.4), while their control points at y = -0.9 pull
    // each half down into a small bow.
    mouth.moveTo(4.3, -1.9);
    mouth.quadTo(5.2, -0.9, 6, -2.4);
    mouth.quadTo(6.8, -0.9, 7.7, -1.9);
    canvas.drawPath(mouth, roundStroke(stripe, 0.7));
    QPainterPath whiskers;
    // Each moveTo starts a separate line, so four whiskers share one path and are stroked in a
    // single call without being joined.
    whiskers.moveTo(2.5, -3.2);
    whiskers.lineTo(-5, -4.8);
    whiskers.moveTo(2.5, -2.2);
    whiskers.lineTo(-5, -0.8);
    whiskers.moveTo(9.5, -3.2);
    whiskers.lineTo(17, -4.8);
    whiskers.moveTo(9.5, -2.2);
    whiskers.lineTo(17, -0.8);
    canvas.drawPath(whiskers, roundStroke(withOpacity(argb(0xFFFFFFFF), 0.85), 0.85));
}

// Unlike the kitten, the ears are drawn after the face and hang over it, and the nose and mouth
// sit right of the head's centre, which turns the muzzle to the right.
void BoardPainter::_drawGuardianPuppy(Canvas& canvas) const
{
    const QColor fur = argb(0xFFF59E0B), shade = argb(0xFFD97706), cream = argb(0xFFFFFBEB);
    const QColor ear = argb(0xFFB45309), eye = argb(0xFF1F2937), tongue = argb(0xFFF472B6);
    const QColor collar = argb(0xFFEF4444), tag = argb(0xFFFFD700);

    // 1. Tail raised on the left
    QPainterPath tail;
    // This end lies inside the body's oval, which is painted later and hides the joint.
    tail.moveTo(-12, 6);
    tail.cubicTo(-16, 2, -15, -4, -10, -7);
    canvas.drawPath(tail, roundStroke(fur, 4.2));
    canvas.drawCircle({-10, -7}, 2.4, Paint::fill(cream));

    // 2. Hind paw, body, chest
    canvas.drawOval(ovalAt(-10, 14, 10, 7), Paint::fill(shade));
    canvas.drawOval(ovalAt(-1, 5, 26, 21), Paint::fill(fur));
    canvas.drawOval(ovalAt(4, 7, 12, 13), Paint::fill(cream));

    // 3. Front legs with paws
    canvas.drawRRect(bar(-2, 9, 4.5, 18.5, 3), Paint::fill(fur));
    canvas.drawRRect(bar(5.5, 9, 12, 18.5, 3), Paint::fill(fur));
    // The paws are centred under legs 6.5 wide: (-2 + 4.5) / 2 = 1.25. They reach y = 19.5, one
    // unit below the legs.
    canvas.drawCircle({1.25, 17}, 2.5, Paint::fill(cream));
    canvas.drawCircle({8.75, 17}, 2.5, Paint::fill(cream));

    // 5. Head, then 4. the collar with its tag: the head's disc reaches down over the neck, so
    // the collar goes on top of it to be seen at all. Muzzle and floppy ears follow.
    canvas.drawCircle({7, -6}, 11.5, Paint::fill(fur));
    // The head's disc ends at y = 5.5, below this band's lower edge at 4.7.
    canvas.drawRRect(bar(1, 1.5, 13, 4.7, 1.5), Paint::fill(collar));
    canvas.drawCircle({7, 5.2}, 2.4, Paint::fill(tag));
    canvas.drawCircle({7, 5.2}, 0.8, Paint::fill(argb(0xFF78350F)));
    canvas.drawOval(ovalAt(11, -2, 11, 8), Paint::fill(cream));
    QPainterPath leftEar;
    // Each curve starts where the last one ended, and closing the path draws the short edge along
    // the top of the head. Moving one end point therefore reshapes two curves.
    leftEar.moveTo(0.5, -15.5);
    leftEar.cubicTo(-5.5, -15, -7.5, -6, -4.5, -1.5);
    leftEar.cubicTo(-2.5, 1, 0.5, -1, 0.2, -5);
    leftEar.cubicTo(0, -9, 2, -12, 3.5, -14.5);
    leftEar.closeSubpath();
    canvas.drawPath(leftEar, Paint::fill(ear));
    QPainterPath rightEar;
    rightEar.moveTo(12, -16);
    rightEar.cubicTo(17.5, -17, 20.5, -11, 19.5, -6.5);
    rightEar.cubicTo(19, -4, 16.5, -4.5, 16.2, -7.5);
    rightEar.cubicTo(16, -10.5, 14.5, -13, 11.5, -14);
    rightEar.closeSubpath();
    canvas.drawPath(rightEar, Paint::fill(ear));

    // 6. Nose, eyes, open mouth with tongue
    canvas.drawOval(ovalAt(13, -4, 4, 2.8), Paint::fill(eye));
    canvas.drawOval(ovalAt(12.4, -4.6, 1.3, 0.8), Paint::fill(withOpacity(argb(0xFFFFFFFF), 0.8)));
    for (const double x : {3.8, 10.2}) {
        canvas.drawCircle({x, -7.5}, 3.2, Paint::fill(eye));
        canvas.drawCircle({x - 1, -8.6}, 1.1, Paint::fill(cream));
    }
    canvas.drawArc(ovalAt(11, 0, 6, 3.6), 0, std::numbers::pi, false, Paint::fill(eye));
    // Drawn after the mouth so that it hangs out of it: the tongue reaches y = 4.2, while the
    // mouth's oval ends at 1.8.
    canvas.drawOval(ovalAt(11, 2.5, 3, 3.4), Paint::fill(tongue));
}

void BoardPainter::_drawGuardianCow(Canvas& canvas) const
{
    const QColor white = argb(0xFFFFFBEB), legs = argb(0xFFFEF3C7), muzzle = argb(0xFFFBCFE8);
    const QColor hoof = argb(0xFF451A03), nostril = argb(0xFF78350F), horn = argb(0xFFD97706);
    const QColor gold = argb(0xFFFFD700), red = argb(0xFFDC2626), eye = argb(0xFF1E293B);

    // 1. Legs with dark hooves
    for (const double x : {-14.0, 4.0}) {
        canvas.drawRRect(bar(x, 10, x + 8, 17, 3), Paint::fill(legs));
        // The hoof ends at 14.8 + 2.2 = 17, level with the leg, and its radius of 3 matches the
        // leg's, so the dark colour follows the same rounded foot.
        canvas.drawRRect(RRect::fromRectAndCorners(QRectF(x, 14.8, 8, 2.2), 0.6, 0.6, 3, 3),
                         Paint::fill(hoof));
    }

    // 2. Tail with its tuft
    QPainterPath tail;
    // Coming after the legs and before the body, the tail passes in front of the hind leg while
    // its root stays hidden under the body.
    tail.moveTo(-15, 4);
    tail.cubicTo(-19, 7, -13, 10, -9, 14);
    canvas.drawPath(tail, roundStroke(white, 2.6));
    canvas.drawCircle({-9, 14}, 2, Paint::fill(hoof));

    // 3. Hump and body
    canvas.drawOval(ovalAt(1, -1, 12, 14), Paint::fill(white));
    canvas.drawOval(ovalAt(-2, 5, 29, 20), Paint::fill(white));

    // 4. Saddle cloth
    const RRect cloth = bar(-11, 0, 7, 12, 3);
    // Fill and border use the same shape, so the gold line straddles the cloth's edge, half of it
    // outside. The tassels below start within that outer half and so touch the cloth.
    canvas.drawRRect(cloth, Paint::fill(red));
    canvas.drawRRect(cloth, Paint::stroke(gold, 1.3));
    canvas.drawCircle({-2, 6}, 2.8, Paint::fill(gold));
    canvas.drawCircle({-2, 6}, 1.4, Paint::fill(red));
    for (const double x : {-8.0, -4.0, 0.0, 4.0})
        canvas.drawCircle({x, 13}, 0.9, Paint::fill(gold));

    // 5. Neck, garland and bell
    QPainterPath neck;
    // Drawn after the saddle cloth so that the neck overlaps the cloth's front edge.
    neck.moveTo(5, -3);
    neck.cubicTo(7, -8, 10, -11, 13, -10);
    neck.lineTo(17, 1);
    neck.cubicTo(15, 7, 10, 10, 6, 8);
    neck.closeSubpath();
    canvas.drawPath(neck, Paint::fill(white));
    QPainterPath garland;
    garland.moveTo(7.5, -3.5);
    garland.cubicTo(8.5, 3, 12, 5.5, 16.5, 0.5);
    canvas.drawPath(garland, roundStroke(red, 2));
    // The bell's top, at y = 2.8, overlaps the garland's lowest stretch, so it appears to hang
    // from it.
    canvas.drawCircle({13, 5}, 2.2, Paint::fill(gold));
    canvas.drawLine({12, 6.2}, {14, 6.2}, Paint::stroke(argb(0xFFB45309), 0.6));

    // 6. Head: face and muzzle, then the horns, forehead mark and ears over it, and the eye
    canvas.drawOval(ovalAt(14, -5, 13, 15), Paint::fill(white));
    canvas.drawOval(ovalAt(19, -1.5, 9, 7), Paint::fill(muzzle));
    canvas.drawOval(ovalAt(17.6, -1.2, 1.4, 1.9), Paint::fill(nostril));
    canvas.drawOval(ovalAt(20.6, -1.2, 1.4, 1.9), Paint::fill(nostril));
    QPainterPath horns;
    // Both horns start inside the face oval and mirror each other about x = 14. The gold balls at
    // their tips, of radius 1.2, cover the stroke's caps of 1.1.
    horns.moveTo(11, -11);
    horns.cubicTo(9.5, -14, 8, -16, 9, -19);
    horns.moveTo(17, -11);
    horns.cubicTo(18.5, -14, 20, -16, 19, -19);
    canvas.drawPath(horns, roundStroke(horn, 2.2));
    canvas.drawCircle({9, -19}, 1.2, Paint::fill(gold));
    canvas.drawCircle({19, -19}, 1.2, Paint::fill(gold));
    canvas.drawCircle({14, -11}, 1.9, Paint::fill(red));
    canvas.drawCircle({14, -11}, 0.8, Paint::fill(gold));
    QPainterPath leftEar;
    // The ears are mirrored about x = 14, so a change to one needs 28 - x in the other: 2.5 here
    // answers to 25.5 there.
    leftEar.moveTo(9.5, -9.5);
    leftEar.cubicTo(6, -12, 3, -10.5, 2.5, -8.5);
    leftEar.cubicTo(5, -7.5, 7.5, -7.5, 9.5, -7.5);
    leftEar.closeSubpath();
    QPainterPath rightEar;
    rightEar.moveTo(18.5, -9.5);
    rightEar.cubicTo(22, -12, 25, -10.5, 25.5, -8.5);
    rightEar.cubicTo(23, -7.5, 20.5, -7.5, 18.5, -7.5);
    rightEar.closeSubpath();
    canvas.drawPath(leftEar, Paint::fill(white));
    canvas.drawPath(rightEar, Paint::fill(white));
    canvas.drawOval(ovalAt(5.5, -8.9, 3.2, 1.1), Paint::fill(muzzle));
    canvas.drawOval(ovalAt(22.5, -8.9, 3.2, 1.1), Paint::fill(muzzle));
    canvas.drawCircle({15, -6.5}, 1.5, Paint::fill(eye));
    canvas.drawCircle({14.5, -7}, 0.5, Paint::fill(argb(0xFFFFFFFF)));

    // 7. Sparkle above the horns
    const Paint sparkle = roundStroke(withOpacity(gold, 0.85), 1);
    canvas.drawLine({22.5, -23}, {22.5, -19}, sparkle);
    canvas.drawLine({20.5, -21}, {24.5, -21}, sparkle);
}

void BoardPainter::_drawGuardianElephant(Canvas& canvas) const
{
    const QColor grey = argb(0xFF455A64), farLeg = argb(0xFF37474F), trunkLight = argb(0xFF607D8B);
    const QColor innerEar = argb(0xFFF8BBD0), red = argb(0xFFDC2626), gold = argb(0xFFFFD700);
    const QColor green = argb(0xFF059669), ivory = argb(0xFFFFFBEB), eye = argb(0xFF1E293B);

    // 1. Legs: far pair darker, near pair with anklets and toenails
    canvas.drawRRect(bar(-11, 4, -3, 18, 3.5), Paint::fill(farLeg));
    canvas.drawRRect(bar(6, 4, 14, 18, 3.5), Paint::fill(farLeg));
    for (const double x : {-16.0, 1.0}) {
        canvas.drawRRect(bar(x, 5, x + 8, 18, 3.5), Paint::fill(grey));
        // The anklet sticks out 0.3 on both sides of the leg, so it looks wrapped around it rather
        // than painted on.
        canvas.drawRRect(bar(x - 0.3, 12.5, x + 8.3, 14.3, 0.9), Paint::fill(gold));
        for (const double dx : {1.8, 4.0, 6.2})
            canvas.drawOval(ovalAt(x + dx, 17.1, 1.7, 1.4), Paint::fill(ivory));
    }

    // 2. Body
    canvas.drawOval(ovalAt(-3, 2, 32, 24), Paint::fill(grey));
    // A short tail behind the body
    QPainterPath tail;
    // The root lies just inside the body's edge. Although the tail is drawn after the body, the
    // shared grey hides the joint.
    tail.moveTo(-18.5, 0);
    tail.quadTo(-21, 4, -20, 8);
    canvas.drawPath(tail, roundStroke(grey, 1.6));

    // 3. Caparison
    const RRect cloth = bar(-14, -4, 9, 12, 4);
    canvas.drawRRect(cloth, Paint::fill(red));
    canvas.drawRRect(cloth, Paint::stroke(gold, 1.6));
    canvas.drawCircle({-2.5, 4}, 4.2, Paint::fill(gold));
    canvas.drawCircle({-2.5, 4}, 2.2, Paint::fill(green));
    for (const double x : {-10.0, -5.0, 0.0, 5.0})
        canvas.drawCircle({x, 13.2}, 1.1, Paint::fill(gold));

    // 4. Head with the large ear on its left side
    canvas.drawCircle({13, -3}, 12, Paint::fill(grey));
    QPainterPath ear;
    ear.moveTo(7.5, -12.5);
    ear.cubicTo(-1, -16, -6, -4, 0.5, 4.5);
    ear.cubicTo(3.5, 8, 8, 5, 8.5, -1);
    ear.cubicTo(9, -5, 9.5, -9, 7.5, -12.5);
    ear.closeSubpath();
    // The ear has the head's own grey, so over the head only its pink lining sets it apart; its
    // left part extends past the head and stands out against the red cloth.
    canvas.drawPath(ear, Paint::fill(grey));
    QPainterPath inner;
    inner.moveTo(6.5, -10.5);
    inner.cubicTo(0.5, -13, -3, -4, 1.8, 2.5);
    inner.cubicTo(4, 5, 6.5, 3, 6.8, -1);
    inner.cubicTo(7.2, -4.5, 7.5, -7.5, 6.5, -10.5);
    inner.closeSubpath();
    canvas.drawPath(inner, Paint::fill(innerEar));
    canvas.drawCircle({2, 5.5}, 1.4, Paint::fill(gold));

    // 5. Forehead plate with its jewel
    QPainterPath plate;
    plate.moveTo(9, -14);
    plate.lineTo(18, -14);
    plate.cubicTo(18, -8, 16, -3, 13.5, 1);
    plate.cubicTo(11, -3, 9, -8, 9, -14);
    plate.closeSubpath();
    canvas.drawPath(plate, Paint::fill(gold));
    canvas.drawCircle({14, -7}, 2.6, Paint::fill(red));
    canvas.drawCircle({14, -7}, 1.1, Paint::fill(ivory));

    // 6. Eye and tusk
    canvas.drawOval(ovalAt(16.6, -5.6, 2.4, 2.8), Paint::fill(eye));
    canvas.drawCircle({16.1, -6.2}, 0.6, Paint::fill(argb(0xFFFFFFFF)));
    QPainterPath tusk;
    // The two curves meet in a sharp point at (27, -2), and the closing edge lies within the head.
    // The trunk, drawn later, passes over that point.
    tusk.moveTo(16, 1.5);
    tusk.cubicTo(19.5, 4.5, 24.5, 3, 27, -2);
    tusk.cubicTo(23.5, 0.5, 20, 0.5, 17.5, -1.2);
    tusk.closeSubpath();
    canvas.drawPath(tusk, Paint::fill(ivory));
    canvas.drawLine({19.2, 3.2}, {19.9, 0.2}, Paint::stroke(gold, 1.2));

    // 7. Raised trunk with a flower at its tip
    QPainterPath trunk;
    trunk.moveTo(15, 3);
    // The control points on either side of (27, -6) lie almost in line with it, which keeps the
    // bend smooth. Moving that point alone would put a kink in the trunk.
    trunk.cubicTo(19, 11, 28, 5, 27, -6);
    trunk.cubicTo(26.5, -12, 25, -15, 24, -18);
    canvas.drawPath(trunk, roundStroke(grey, 6));
    // The same path stroked thinner leaves 1.9 units of grey on each side, which gives the flat
    // trunk a rounded look.
    canvas.drawPath(trunk, roundStroke(trunkLight, 2.2));
    // The flower is smaller than the trunk's round end, 2.2 against 3, so a grey rim remains
    // around it, while it hides the end of the light stripe.
    canvas.drawCircle({24, -18}, 2.2, Paint::fill(red));
    canvas.drawCircle({24, -18}, 0.8, Paint::fill(gold));
    const Paint sparkle = roundStroke(withOpacity(gold, 0.9), 1.2);
    canvas.drawLine({27.5, -20.5}, {29.5, -22.5}, sparkle);
    canvas.drawLine({28, -17}, {30.8, -17}, sparkle);
}

} // namespace orvanti
