/*
 * Paints four animals with QPainter, one function each, around a local origin with y growing
 * downward; where they land and how large they are is left to the transform the painter arrives
 * with. Nothing is stored between calls: a function first turns the time t into a few motion
 * values, then draws its shapes from them. Shapes go down from back to front, so the order of the
 * calls decides what hides what, and moving a line can change the picture. A SavedState at the
 * start of each function, and nested ones around parts that move on their own, keep transforms and
 * pens from leaking out.
 */
#include "ui/widgets/miniature_dancer_overlay/dancer_figures.h"

#include "ui/kit/figure_drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// The four animal dancers. They face right (+x) and animate the same way whatever the move.
namespace orvanti::dancer_figures {

using namespace kit::draw;

namespace {

// A leaf-shaped ear from its root to its tip, `width` across the middle.
QPainterPath leaf(QPointF root, QPointF tip, double width)
{
    const QPointF d = tip - root;
    const double len = std::hypot(d.x(), d.y());
    // When root and tip coincide there is no direction to divide by, so an empty path is returned
    // and nothing gets filled.
    if (len <= 0)
        return {};
    // A vector at right angles to the ear's axis, as long as the full width. A quadratic curve
    // reaches only half way to its control point, so each side bulges by half: a width of 3.4
    // gives 1.7 on either side.
    const QPointF n(-d.y() / len * width, d.x() / len * width);
    // Slightly nearer the root than the tip, which puts the fullest part of the ear there.
    const QPointF mid = root + d * 0.45;
    QPainterPath path;
    path.moveTo(root);
    path.quadTo(mid + n, tip);
    path.quadTo(mid - n, root);
    path.closeSubpath();
    return path;
}

} // namespace

// There are two poses. Outside the pit the whole animal is drawn; inside it the body, legs and
// tail are left out and two front paws are added, as if the rest were hidden by the rim.
void paintKitten(QPainter& p, double t)
{
    const QColor fur = argb(0xFFFB923C);
    const QColor stripes = argb(0xFFEA580C);
    const QColor cream = argb(0xFFFFF7ED);
    const QColor innerEar = argb(0xFFFBCFE8);
    const QColor eyes = argb(0xFF10B981);
    const QColor pink = argb(0xFFF472B6);
    const QColor dark = argb(0xFF1E293B);
    const QColor whisker = faded(argb(0xFFFFFFFF), 0.9);

    const bool inPit = kittenInPit(t);
    // The wiggle happens only in the first quarter of the loop. The body moves by 0.4 of it and
    // the root of the tail by all of it, while legs and head stay still.
    const double w = t < 0.25 ? 4 * S(32, t) : 0;
    // Used with opposite signs for the two paws, so one rises as the other drops: a value of 2
    // puts their centres at -2 and -6.
    const double paw = inPit ? 3.5 * S(12, t) : 0;
    // The centre of the head. Everything on the face is placed relative to it, so this one value
    // raises the whole head by 4 in the pit.
    const double y0 = inPit ? -14 : -10;

    SavedState saved(p);
    if (!inPit) {
        {
            // The inner scope ends the shift before the legs are drawn; otherwise the feet would
            // slide along with the body.
            SavedState body(p);
            p.translate(0.4 * w, 0);
            fillOval(p, QPointF(-4, 6), 30, 20, fur);
            fillOval(p, QPointF(4, 7), 12, 14, cream);
            for (double x : {-12.0, -7.0, -2.0})
                fillRRect(p, QRectF(x - 1.25, -2, 2.5, 9), 1.5, stripes);
        }
        const double legX[] = {-14, -6, 3, 11};
        for (double x : legX)
            fillRRect(p, QRectF(x, 12, 6, 12), 3, fur);
        for (double x : legX)
            fillCircle(p, QPointF(x + 3, 23), 3, cream);

        // Only the height of the tip changes. The last control point of the tail is tied to that
        // height, so the curl keeps its shape as the tip bobs.
        const QPointF tip(-14, 3 * S(8, t) - 22);
        QPainterPath tail;
        tail.moveTo(w - 16, 4);
        tail.cubicTo(-28, 2, -26, tip.y() + 6, tip.x(), tip.y());
        strokePath(p, tail, fur, 4.5);
        fillCircle(p, tip, 3, cream);
    }

    // Head over the body; in the pit only the paws come in front of it.
    fillCircle(p, QPointF(8, y0), 14, fur);
    fillOval(p, QPointF(8, y0 + 4), 12, 8, cream);
    fillRect(p, QRectF(QPointF(6.8, y0 - 12), QPointF(9.2, y0 - 6)), stripes);
    fillRect(p, QRectF(QPointF(3, y0 - 10), QPointF(5, y0 - 5)), stripes);
    fillRect(p, QRectF(QPointF(11, y0 - 10), QPointF(13, y0 - 5)), stripes);

    // The face is mirrored about x = 8, so a corner at -4 pairs with one at 20. A change to an
    // ear, eye or whisker on one side needs its counterpart on the other.
    fillPath(p, polygon({{-4, y0 - 20}, {-3, y0 - 6}, {6, y0 - 12.5}}), fur);
    fillPath(p, polygon({{-2.6, y0 - 16.5}, {-1.8, y0 - 8}, {3.8, y0 - 12}}), innerEar);
    fillPath(p, polygon({{20, y0 - 20}, {19, y0 - 6}, {10, y0 - 12.5}}), fur);
    fillPath(p, polygon({{18.6, y0 - 16.5}, {17.8, y0 - 8}, {12.2, y0 - 12}}), innerEar);

    for (double x : {3.5, 12.5}) {
        fillOval(p, QPointF(x, y0 - 2), 6.5, 7.5, eyes);
        fillOval(p, QPointF(x, y0 - 2), 3, 6.5, dark);
        fillCircle(p, QPointF(x + 1, y0 - 3.5), 1.3, cream);
    }

    fillPath(p, polygon({{5.5, y0 + 2.5}, {10.5, y0 + 2.5}, {8, y0 + 5}}), pink);
    QPainterPath mouth;
    mouth.moveTo(4, y0 + 7.5);
    mouth.quadTo(6, y0 + 8.8, 8, y0 + 7);
    mouth.quadTo(10, y0 + 8.8, 12, y0 + 7.5);
    strokePath(p, mouth, dark, 1.2, Qt::FlatCap);

    line(p, QPointF(3, y0 + 3), QPointF(-10, y0 + 1), whisker, 1);
    line(p, QPointF(3, y0 + 4.5), QPointF(-9, y0 + 5.5), whisker, 1);
    line(p, QPointF(13, y0 + 3), QPointF(26, y0 + 1), whisker, 1);
    line(p, QPointF(13, y0 + 4.5), QPointF(25, y0 + 5.5), whisker, 1);

    if (inPit) {
        // Front paws over the rim, in front of the chin so both show while they bat.
        fillOval(p, QPointF(-10, paw - 4), 9, 8, cream);
        fillOval(p, QPointF(10, -4 - paw), 9, 8, cream);
        fillCircle(p, QPointF(-10, paw - 3), 1.5, pink);
        fillCircle(p, QPointF(10, -3 - paw), 1.5, pink);
    }
}

void paintPuppy(QPainter& p, double t)
{
    const QColor fur = argb(0xFFF59E0B);
    const QColor farLegs = argb(0xFFD97706);
    const QColor cream = argb(0xFFFFFBEB);
    const QColor ears = argb(0xFFB45309);
    const QColor dark = argb(0xFF1F2937);
    const QColor tongue = argb(0xFFF472B6);
    const QColor collar = argb(0xFFEF4444);
    const QColor tag = argb(0xFFFFD700);

    // One value drives all four legs, which keeps the gait in step; the legs below differ only in
    // its sign.
    const double g = S(12, t);
    const double flap = C(8, t);
    const double wag = 0.65 * S(16, t);

    SavedState saved(p);

    // Tail behind the body, wagging eight times per loop.
    const QPointF tip(6 * std::sin(wag) - 26, 5 * std::cos(wag) - 12);
    QPainterPath tail;
    tail.moveTo(-15, 0);
    tail.quadTo(-22, -6, tip.x(), tip.y());
    strokePath(p, tail, fur, 6);
    fillCircle(p, tip, 4.5, cream);

    // Diagonal pairs alternate: the outer legs rise while the inner ones push down.
    struct Leg
    {
        double x;
        double top;
        // Points at a colour local to this function, which outlives the arrays below.
        const QColor* color;
    };
    // When g is 1 the legs at -14 and 11 start at 8 and those at -8 and 4 at 16. Each leg keeps
    // its length of 14, so its paw moves with it.
    const Leg far[] = {{-14, 12 - 4 * g, &farLegs}, {-8, 12 + 4 * g, &farLegs}};
    const Leg near[] = {{4, 12 + 4 * g, &fur}, {11, 12 - 4 * g, &fur}};
    // The far legs stand behind the body.
    for (const Leg& leg : far) {
        fillRRect(p, QRectF(leg.x, leg.top, 7, 14), 4, *leg.color);
        fillCircle(p, QPointF(leg.x + 3.5, leg.top + 14), 3.5, cream);
    }
    fillOval(p, QPointF(0, 4), 34, 22, fur);
    fillOval(p, QPointF(8, 6), 14, 16, cream);
    for (const Leg& leg : near) {
        fillRRect(p, QRectF(leg.x, leg.top, 7, 14), 4, *leg.color);
        fillCircle(p, QPointF(leg.x + 3.5, leg.top + 14), 3.5, cream);
    }

    // The head's disc reaches down over the neck, so the collar and its tag go on top of it.
    fillCircle(p, QPointF(14, -12), 15, fur);
    // The collar and tag come before the muzzle, which is painted over their edge.
    fillOval(p, QPointF(12, -4), 14, 6, collar);
    fillCircle(p, QPointF(14, -1), 3.2, tag);
    fillOval(p, QPointF(20, -8), 12, 10, cream);

    auto ear = [&](QPointF root, double angle) {
        SavedState s(p);
        // Moving the origin to the root makes the ear swing from where it joins the head, with the
        // oval hanging below that point.
        p.translate(root);
        // QPainter turns in degrees, while the angles here are in radians.
        p.rotate(angle * 180 / std::numbers::pi);
        fillOval(p, QPointF(0, 7), 8, 16, ears);
    };
    // The opposite signs make both ears swing outward together: with flap at 1 the angles are 0.65
    // and -0.75, with flap at 0 they are 0.3 and -0.4.
    ear(QPointF(6, -22), 0.3 + 0.35 * flap);
    ear(QPointF(18, -23), -0.4 - 0.35 * flap);

    fillOval(p, QPointF(23, -10), 5.5, 4, dark);
    fillCircle(p, QPointF(22, -10.8), 1, cream);
    for (double x : {13.0, 20.0}) {
        fillCircle(p, QPointF(x, -16), 3.8, dark);
        fillCircle(p, QPointF(x + 0.8, -17.2), 1.6, cream);
    }
    // Open mouth: the lower half of an oval, with the tongue hanging out.
    p.setPen(Qt::NoPen);
    p.setBrush(dark);
    // Qt counts in sixteenths of a degree from three o'clock, and a negative span runs clockwise,
    // so this is the half below y = -6 with its flat edge on top.
    p.drawChord(QRectF(17.5, -9, 7, 6), 0, -180 * 16);
    fillOval(p, QPointF(21, -3), 5, 6, tongue);
    line(p, QPointF(21, -4.5), QPointF(21, -1.5), tongue.darker(125), 0.7);
}

void paintSacredCow(QPainter& p, double t)
{
    const QColor coat = argb(0xFFFFFBEB);
    const QColor farLegs = argb(0xFFFEF3C7);
    const QColor pink = argb(0xFFFBCFE8);
    const QColor brown = argb(0xFF78350F);
    const QColor eye = argb(0xFF1E293B);
    const QColor horns = argb(0xFFD97706);
    const QColor gold = argb(0xFFFFD700);
    const QColor red = argb(0xFFDC2626);
    const QColor hoof = argb(0xFF451A03);
    const QColor outline = argb(0xFFE7D9B0);

    const double nod = 2 * S(4, t);
    const double swish = 0.45 * S(8, t);
    // Positive only in the first half of the loop, peaking at t = 0.25; the clamp holds it at 0
    // for the second half, when the cow is silent.
    const double moo = std::clamp(std::sin(2 * std::numbers::pi * t), 0.0, 1.0);

    SavedState saved(p);

    // All four legs are painted before the body, whose oval then covers their tops. The far pair
    // is darker and ends half a unit higher, which sets it back.
    fillRRect(p, QRectF(QPointF(-16, 7), QPointF(-9.5, 20)), 3, farLegs);
    fillRRect(p, QRectF(QPointF(4, 7), QPointF(10.5, 20)), 3, farLegs);
    fillRRect(p, QRectF(QPointF(-16, 17), QPointF(-9.5, 20.5)), 1.2, hoof);
    fillRRect(p, QRectF(QPointF(4, 17), QPointF(10.5, 20.5)), 1.2, hoof);

    fillRRect(p, QRectF(QPointF(-10, 8), QPointF(-3, 21)), 3, coat);
    fillRRect(p, QRectF(QPointF(11, 8), QPointF(18, 21)), 3, coat);
    fillRRect(p, QRectF(QPointF(-10, 17.5), QPointF(-3, 21)), 1.2, hoof);
    fillRRect(p, QRectF(QPointF(11, 17.5), QPointF(18, 21)), 1.2, hoof);

    const QPointF tailEnd(5 * std::sin(swish) - 27, 3 * std::cos(swish) + 16);
    QPainterPath tail;
    tail.moveTo(-18, 4);
    tail.quadTo(-24, 8, tailEnd.x(), tailEnd.y());
    strokePath(p, tail, coat.darker(108), 3.5);
    fillOval(p, tailEnd + QPointF(0, 3), 5.5, 7, hoof);

    fillOval(p, QPointF(3, -2), 14, 16, coat);
    fillOval(p, QPointF(-1, 5), 34, 23, coat);
    // A faint outline so the cream body reads on light boards too.
    p.setPen(pen(outline, 0.8));
    p.setBrush(Qt::NoBrush);
    // drawEllipse takes radii, so 17 by 11.5 traces the 34 by 23 body oval. The two must be
    // changed together.
    p.drawEllipse(QPointF(-1, 5), 17, 11.5);

    const QRectF blanket(QPointF(-12, -1), QPointF(8, 13));
    fillRRect(p, blanket, 3.5, red);
    strokeRRect(p, blanket, 3.5, gold, 1.4);
    fillCircle(p, QPointF(-2, 6), 3.2, gold);
    fillCircle(p, QPointF(-2, 6), 1.6, red);
    for (double x : {-9.5, -4.5, 0.5, 5.5})
        fillCircle(p, QPointF(x, 13), 1.2, gold);

    {
        SavedState head(p);
        // Everything in this scope nods as one, from the neck to the sound rings, while the body
        // stays still.
        p.translate(0, nod);
        fillPath(p, polygon({{8, 2}, {14, -8}, {20, -5}, {16, 7}}), coat);

        QPainterPath garland;
        garland.moveTo(12, 1);
        garland.quadTo(17, 8.5, 21, 0);
        strokePath(p, garland, red, 2.4);
        // The bell swings sideways on its own, on top of the nod it shares with the head.
        const QPointF bell(16.5 + 3 * std::sin(0.35 * S(4, t)), 5.5);
        fillCircle(p, bell, 2.8, gold);
        fillCircle(p, bell + QPointF(0, 2.6), 1.2, brown);

        // Horns behind the head: tapered curves with gold tips.
        auto horn = [&](QPointF base, QPointF tipPt, double bend) {
            QPainterPath h;
            h.moveTo(base + QPointF(-1.6, 0));
            // The two edges start 3.2 apart, bow through control points 4 apart and meet at the
            // tip, which tapers the horn. For the first horn, a bend of -5 puts those points at x
            // = 9 and 13, both at y = -21.
            h.quadTo(base.x() + bend - 2, (base.y() + tipPt.y()) / 2, tipPt.x(), tipPt.y());
            h.quadTo(base.x() + bend + 2, (base.y() + tipPt.y()) / 2, base.x() + 1.6, base.y());
            h.closeSubpath();
            fillPath(p, h, horns);
            fillCircle(p, tipPt, 1.5, gold);
        };
        horn(QPointF(16, -14), QPointF(17, -28), -5);
        horn(QPointF(21, -15), QPointF(27, -28), 1);

        // The far ear goes down before the face, which hides its root; the near ear is painted
        // after the face and so lies on top of it.
        fillPath(p, leaf(QPointF(14, -12), QPointF(6, -4), 3.4), coat.darker(104));
        fillPath(p, leaf(QPointF(13.2, -11), QPointF(7.8, -5.4), 1.7), pink);

        fillOval(p, QPointF(19, -8), 15, 17, coat);
        p.setPen(pen(outline, 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(19, -8), 7.5, 8.5);

        fillOval(p, QPointF(25, -4), 11, 9, pink);
        fillCircle(p, QPointF(23.5, -3.5), 1.2, brown);
        fillCircle(p, QPointF(27.5, -3.5), 1.2, brown);

        fillCircle(p, QPointF(19, -16), 2.2, red);
        fillCircle(p, QPointF(19, -16), 0.8, gold);

        fillPath(p, leaf(QPointF(23, -11), QPointF(29, -3), 3), coat.darker(104));
        fillPath(p, leaf(QPointF(23.8, -9.8), QPointF(28, -4.4), 1.5), pink);

        fillOval(p, QPointF(20, -10), 4.8, 4.2, eye);
        fillCircle(p, QPointF(20.9, -10.8), 0.9, coat);
        fillCircle(p, QPointF(19.2, -9.3), 0.45, coat);

        if (moo > 0.35) {
            // Rescales the part above the threshold to 0 to 1, so the rings fade in from nothing
            // instead of popping up. They show from about t = 0.06 to 0.44; a moo of 0.675 gives k
            // = 0.5.
            const double k = std::clamp((moo - 0.35) / 0.65, 0.0, 1.0);
            const QColor ring = faded(argb(0xFFFFD54F), 0.85 * k);
            p.setPen(pen(ring, 1.8));
            p.setBrush(Qt::NoBrush);
            for (double r : {12.0, 17.0, 22.0}) {
                // All three boxes are centred on the muzzle at (25, -4). Each arc runs from about
                // 34 degrees above straight ahead to 34 below, so the sound spreads forward.
                const QRectF box(25 - r, -4 - r, 2 * r, 2 * r);
                // Qt angles run counter-clockwise in 1/16 degrees; ours run clockwise.
                p.drawArc(box, static_cast<int>(std::lround(0.6 * 180 / std::numbers::pi * 16)),
                          static_cast<int>(std::lround(-1.2 * 180 / std::numbers::pi * 16)));
            }
        }
    }
}

void paintDecoratedElephant(QPainter& p, double t)
{
    const QColor skin = argb(0xFF455A64);
    const QColor farSkin = argb(0xFF37474F);
    const QColor innerEar = argb(0xFFFFCDD2);
    const QColor gold = argb(0xFFFFD700);
    const QColor red = argb(0xFFB71C1C);
    const QColor ivory = argb(0xFFFFFDE7);
    const QColor teal = argb(0xFF00897B);
    const QColor tuft = argb(0xFF263238);
    const QColor eye = argb(0xFF212121);
    const QColor crease = argb(0xFF546E7A);

    // Rises from 0 to 1 at mid-loop and falls back, driving trunk, foreleg and rays together. The
    // max keeps it from going negative if t leaves the range 0 to 1.
    const double u = std::max(0.0, std::sin(std::numbers::pi * t));
    const double earFlap = 0.18 * S(6, t);
    const double tailSway = 4 * S(4, t);

    SavedState saved(p);

    for (double x : {-28.0, 12.0}) {
        fillRRect(p, QRectF(QPointF(x, 22), QPointF(x + 13, 48)), 5, farSkin);
        fillRect(p, QRectF(QPointF(x, 40), QPointF(x + 13, 44)), gold.darker(115));
    }

    QPainterPath tail;
    tail.moveTo(-34, 10);
    // Only the control point sways. Both ends are fixed, which is why the tuft below can be drawn
    // at a constant place.
    tail.quadTo(tailSway - 42, 18, -40, 28);
    strokePath(p, tail, farSkin, 3);
    fillOval(p, QPointF(-40, 30), 6, 8, tuft);

    fillOval(p, QPointF(-5, 12), 62, 42, skin);

    // The near foreleg lifts by up to 6 as a whole: at u = 1 it spans 14 to 42 instead of 20 to
    // 48.
    const double foreTop = 20 - 6 * u;
    const QRectF hind(QPointF(-20, 20), QPointF(-7, 48));
    const QRectF fore(QPointF(4, foreTop), QPointF(17, foreTop + 28));
    fillRRect(p, hind, 5, skin);
    fillRRect(p, fore, 5, skin);
    for (const QRectF& leg : {hind, fore}) {
        // The band and toenails are measured from the leg's own bottom edge, so they rise with the
        // lifted foreleg.
        const double foot = leg.bottom();
        fillRect(p, QRectF(QPointF(leg.left(), foot - 8), QPointF(leg.right(), foot - 4)), gold);
        for (int i = 0; i < 3; ++i)
            fillCircle(p, QPointF(leg.left() + 3 + 4 * i, foot - 1), 1.8, ivory);
    }

    const QRectF caparison(QPointF(-24, 0), QPointF(14, 24));
    fillRRect(p, caparison, 6, red);
    strokeRRect(p, caparison, 6, gold, 2.2);
    fillCircle(p, QPointF(-5, 10), 6, gold);
    fillCircle(p, QPointF(-5, 10), 3, teal);
    // The six beads run from x = -21 to 11.5, inside the cloth's edges at -24 and 14; a wider
    // cloth needs a new step or count.
    for (int i = 0; i < 6; ++i)
        fillCircle(p, QPointF(-21 + 6.5 * i, 25.5), 1.8, gold);

    // Painted over the front of the cloth, so the head appears to stand before it.
    fillCircle(p, QPointF(20, 2), 18, skin);

    {
        SavedState ear(p);
        // Puts the origin on the ear's front edge, so it flaps like a door on that hinge. The gold
        // ring is drawn in the same scope and swings along.
        p.translate(10, 4);
        p.rotate(earFlap * 180 / std::numbers::pi);
        QPainterPath flap;
        flap.moveTo(0, -10);
        flap.cubicTo(-14, -14, -26, 2, -20, 16);
        flap.cubicTo(-16, 24, -4, 22, 0, 14);
        flap.closeSubpath();
        fillPath(p, flap, skin);
        strokePath(p, flap, farSkin, 1);
        QPainterPath inner;
        inner.moveTo(-2, -6);
        inner.cubicTo(-12, -9, -20, 3, -16, 13);
        inner.cubicTo(-13, 18, -5, 17, -2, 11);
        inner.closeSubpath();
        fillPath(p, inner, innerEar);
        fillCircle(p, QPointF(-10, 22), 2.5, gold);
    }

    QPainterPath plate;
    plate.moveTo(14, -14);
    plate.lineTo(28, -14);
    plate.quadTo(28, 2, 26, 12);
    plate.lineTo(16, 12);
    plate.quadTo(14, 2, 14, -14);
    plate.closeSubpath();
    fillPath(p, plate, gold);
    strokePath(p, plate, gold.darker(130), 0.8);
    fillCircle(p, QPointF(21, -3), 4, red);
    fillCircle(p, QPointF(21, -3), 2, ivory);
    fillRect(p, QRectF(QPointF(20, 4), QPointF(23, 16)), red);

    fillCircle(p, QPointF(25, -4), 2.8, eye);
    fillCircle(p, QPointF(26, -5), 1, ivory);

    QPainterPath tusk;
    tusk.moveTo(27, 8);
    tusk.quadTo(34, 12, 40, 4);
    tusk.quadTo(34, 9, 27, 12.5);
    tusk.closeSubpath();
    fillPath(p, tusk, ivory);
    fillRect(p, QRectF(QPointF(28, 9), QPointF(31, 13)), gold);

    // Negative is upward. As u goes from 0 to 1 the trunk rises by 32 while the angle of its end
    // turns from -0.5 to -2.3 radians, so the tip travels from about (46.5, -9.8) to (28, -45) and
    // curls back over the head.
    const double lift = -32 * u;
    const double phi = -0.5 - 1.8 * u;
    const QPointF tip(36 + 12 * std::cos(phi), lift - 4 + 12 * std::sin(phi));
    QPainterPath trunk;
    trunk.moveTo(24, 12);
    // The root stays at (24, 12); the first control point takes only 0.3 of the lift and the bend
    // after it the whole, so the trunk unrolls upward instead of sliding.
    trunk.quadTo(32, 0.3 * lift + 18, 38, lift + 14);
    trunk.quadTo(44, lift + 4, tip.x(), tip.y());
    strokePath(p, trunk, skin, 9);
    // The same path again with a thinner pen leaves 2.75 of skin showing on each side of the
    // crease.
    strokePath(p, trunk, crease, 3.5);
    fillCircle(p, tip, 3, red);

    if (u > 0.3) {
        // Starts from 0 at the threshold, so the rays fade in and out smoothly; they are visible
        // from about t = 0.1 to 0.9.
        const double k = std::clamp((u - 0.3) / 0.7, 0.0, 1.0);
        const QColor ray = faded(gold, 0.85 * k);
        for (int i = 0; i < 4; ++i) {
            // The four rays fan out at -1.2, -0.75, -0.3 and 0.15 radians with lengths 14, 19, 24
            // and 29. They start at the tip, so they follow the trunk as it rises.
            const double a = -1.2 + 0.45 * i;
            const double len = 14 + 5 * i;
            line(p, tip, tip + QPointF(len * std::cos(a), len * std::sin(a)), ray, 2, Qt::FlatCap);
        }
    }
}

} // namespace orvanti::dancer_figures
