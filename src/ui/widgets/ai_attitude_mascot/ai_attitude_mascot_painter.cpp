/*
 * Draws the robot from simple shapes in a fixed coordinate box, one scene per attitude. paint()
 * moves the origin to the middle, scales by height and picks the scene, and each scene then
 * chooses between a resting and an active pose through isActivePose. All motion is computed from
 * the stored progress value alone, so the same inputs give the same picture. Shapes are laid down
 * from back to front, so the order of the calls decides what covers what.
 */
#include "ui/widgets/ai_attitude_mascot/ai_attitude_mascot.h"

#include "platform/canvas.h"
#include "ui/kit/figure_drawing.h"
#include "ui/kit/palette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace orvanti {

namespace {

using namespace kit::draw;

const QColor& kCyan = kit::colors::cyan;
const QColor& kGold = kit::colors::brightGold;
const QColor kVisor = argb(0xFF1E293B);

// A smooth curve from `a` to `c` that passes through `mid` halfway.
void curveThrough(QPainter& p, QPointF a, QPointF mid, QPointF c, const QPen& pen)
{
    // A quadratic curve passes through (a + 2 · control + c) / 4 at its middle, and solving that
    // for the control point gives this line. For the grin from (-4, -6) over (0, -3.5) to (4, -6)
    // the control point is (0, -1), and (-6 - 2 - 6) / 4 = -3.5 confirms the middle.
    const QPointF control = 2 * mid - (a + c) / 2;
    QPainterPath path(a);
    path.quadTo(control, c);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// Shell fill with a soft light from the upper left, so the white plastic reads as rounded.
QBrush shellShade(const QColor& shell, const QRectF& box)
{
    // The light sits at 35 % of the width and 30 % of the height. For a head of radius 10 that is
    // 3 left of and 4 above its centre, with a gradient radius of 17. The far edge of the head is
    // 15 away from the light, so it stops just short of the darkest shade.
    QRadialGradient g(box.left() + box.width() * 0.35, box.top() + box.height() * 0.3,
                      std::max(box.width(), box.height()) * 0.85);
    g.setColorAt(0, shell.lighter(106));
    g.setColorAt(0.6, shell);
    g.setColorAt(1, shell.darker(118));
    return g;
}

void shellCircle(QPainter& p, QPointF c, double r, const QColor& shell)
{
    // The shade is built from the circle's own bounding square, so the light sits in the same
    // relative place on small and large circles.
    fillCircle(p, c, r, shellShade(shell, centred(c, 2 * r, 2 * r)));
}

void shellRRect(QPainter& p, const QRectF& r, double radius, const QColor& shell)
{
    fillRRect(p, r, radius, shellShade(shell, r));
}

// A light with a bright core and a small glint.
void lamp(QPainter& p, QPointF c, double r, const QColor& color)
{
    fillCircle(p, c, r, color);
    // The glint scales with the lamp: at a radius of 3.5 it has a radius of 1.05 and lies 1.225 to
    // the left and above.
    fillCircle(p, c + QPointF(-0.35 * r, -0.35 * r), 0.3 * r, QColor(255, 255, 255, 170));
}

} // namespace

AiMascotPainter::AiMascotPainter(AiAttitudeState attitude, AiAttitudePhase phase, bool isThinking,
                                 double progress)
    : _attitude(attitude), _phase(phase), _isThinking(isThinking), _progress(progress)
{
}

bool AiMascotPainter::isActivePose() const
{
    // executingMove is not part of this test, so once thinking ends the resting pose returns even
    // while the move is still being carried out.
    return _isThinking || _phase == AiAttitudePhase::transitioningToMove;
}

bool AiMascotPainter::shouldRepaint(const AiMascotPainter& previous) const
{
    // Progress is compared exactly, so even the smallest step of the motion counts as a change.
    return _progress != previous._progress || _attitude != previous._attitude || _phase != previous._phase ||
           _isThinking != previous._isThinking;
}

void AiMascotPainter::paint(QPainter& painter, QSizeF size) const
{
    // Written as a negated comparison so that NaN is turned away together with zero and negative
    // sizes. This happens before save(), so the early return leaves the painter's state stack
    // balanced.
    if (!(size.width() > 0) || !(size.height() > 0))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(size.width() / 2, size.height() / 2);
    // Height alone sets the scale, so shapes keep their proportions. A box of 84 x 52 gives a
    // scale of 1 and shows 42 units to each side. A box of 44 x 24 gives about 0.46 and shows
    // nearly 48, so the compact picture is slightly wider in these units.
    const double s = size.height() / 52.0;
    painter.scale(s, s);
    switch (_attitude) {
    case AiAttitudeState::casualBalanced:
        _paintCasualBalanced(painter);
        break;
    case AiAttitudeState::nervousFocus:
        _paintNervousFocus(painter);
        break;
    case AiAttitudeState::beachRelaxed:
        _paintBeachRelaxed(painter);
        break;
    case AiAttitudeState::Count:
        break;
    }
    painter.restore();
}

void AiMascotPainter::_paintCasualBalanced(QPainter& p) const
{
    const QColor shell = argb(0xFFECEFF1);
    const QColor slate = argb(0xFF455A64);
    const double v = _progress;

    // The legs come before the body, whose lower edge at 17 covers their tops at 16 and hides the
    // joint.
    fillRRect(p, QRectF(QPointF(-8, 16), QPointF(-2, 25)), 2.5, slate);
    fillRRect(p, QRectF(QPointF(2, 16), QPointF(8, 25)), 2.5, slate);
    shellRRect(p, QRectF(QPointF(-8, -1), QPointF(8, 17)), 4, shell);
    lamp(p, QPointF(0, 8), 3.5, kCyan);
    shellCircle(p, QPointF(0, -11), 10, shell);
    line(p, QPointF(0, -11), QPointF(0, -19), pen(slate, 1.6, Qt::FlatCap));
    lamp(p, QPointF(0, -19), 2.2, kCyan);

    if (!isActivePose()) {
        // The thinker: a scanning eye behind a visor, chin on hand.
        fillRRect(p, centred(QPointF(0, -10.5), 14, 6.5), 2.5, kVisor);
        // Makes one and a half swings per cycle and is at the centre at both ends, so the repeat
        // shows no jump. At 0.25 the eye is about 3.2 to the right. Its furthest edge, 4.5 + 2.2 =
        // 6.7, stays within the visor's half width of 7.
        const double eyeX = 4.5 * std::sin(3 * std::numbers::pi * v);
        line(p, QPointF(eyeX, -13.5), QPointF(eyeX, -7.5), pen(withOpacity(kCyan, 0.5), 1, Qt::FlatCap));
        fillCircle(p, QPointF(eyeX, -10.5), 2.2, kCyan);
        line(p, QPointF(-3, -5), QPointF(3, -5), pen(slate, 1.6));
        polyline(p, {QPointF(-8, 3), QPointF(-11, 7), QPointF(-5, -5)}, pen(slate, 3.6));
        // Drawn after the arm so that the hand covers the arm's end at the chin.
        fillCircle(p, QPointF(-5, -5), 2.4, kCyan);
        polyline(p, {QPointF(8, 3), QPointF(12, 8), QPointF(7, 10)}, pen(slate, 3.6));
        // The poses share the body and head above but not the limbs and face, so the resting pose
        // must leave here.
        return;
    }

    // Eureka: a wink, a grin and a raised finger.
    curveThrough(p, QPointF(-5, -11), QPointF(-3, -14), QPointF(-1, -11), pen(kCyan, 2));
    fillCircle(p, QPointF(3.5, -11.5), 2.4, kCyan);
    fillCircle(p, QPointF(4, -12.2), 0.8, Qt::white);
    curveThrough(p, QPointF(-4, -6), QPointF(0, -3.5), QPointF(4, -6), pen(slate, 1.8));
    line(p, QPointF(8, 3), QPointF(15, -4), pen(slate, 3.8));
    fillCircle(p, QPointF(15, -4), 3.2, slate);
    // The finger ends at (15, -11), which is also where the two gold strokes below cross, so the
    // sparkle sits on its tip. Moving one means moving the other.
    line(p, QPointF(15, -4), QPointF(15, -11), pen(kCyan, 3));
    line(p, QPointF(15, -14), QPointF(15, -8), pen(kGold, 1.4));
    line(p, QPointF(12, -11), QPointF(18, -11), pen(kGold, 1.4));
    line(p, QPointF(-8, 3), QPointF(-12, 10), pen(slate, 3.8));
}

void AiMascotPainter::_paintNervousFocus(QPainter& p) const
{
    const QColor shell = argb(0xFFCFD8DC);
    const QColor slate = argb(0xFF37474F);
    const QColor red = argb(0xFFFF1744);
    const double v = _progress;

    if (!isActivePose()) {
        // Fretting: trembling, blinking alarm, darting eyes, sweat and steam.
        p.save();
        // Nine full shakes of up to 1.1 units per cycle, starting and ending at zero. The shift
        // applies to everything up to the restore() below, so sweat and steam tremble along with
        // the robot.
        p.translate(1.1 * std::sin(18 * std::numbers::pi * v), 0);
        // Splits the cycle into eight equal steps and alternates the colour. The value 0.25 gives
        // step 2, which is even and therefore red.
        const int blink = static_cast<int>(std::floor(8 * v));
        const QColor alarm = (blink % 2 != 0) ? argb(0xFFFF9100) : red;

        fillRRect(p, QRectF(QPointF(-14, 9), QPointF(-6, 22)), 2.5, slate);
        fillRRect(p, QRectF(QPointF(6, 9), QPointF(14, 22)), 2.5, slate);
        shellRRect(p, QRectF(QPointF(-9, 1), QPointF(9, 18)), 4, shell);
        lamp(p, QPointF(0, 9), 3.5, alarm);
        shellCircle(p, QPointF(0, -9), 10, shell);
        line(p, QPointF(0, -9), QPointF(0, -17), pen(slate, 1.8, Qt::FlatCap));
        lamp(p, QPointF(0, -17), 2.8, alarm);
        line(p, QPointF(-6, -14.5), QPointF(-1, -16.5), pen(slate, 1.8));
        line(p, QPointF(6, -14.5), QPointF(1, -16.5), pen(slate, 1.8));
        // Four sweeps per cycle, applied to both pupils alike so that the eyes look the same way,
        // while the whites stay in place.
        const double look = 1.8 * std::sin(8 * std::numbers::pi * v);
        for (double ex : {-4.0, 4.0}) {
            fillOval(p, QPointF(ex, -10), 6.5, 7.5, Qt::white);
            fillCircle(p, QPointF(ex + look, -10), 1.8, red);
        }
        polyline(p,
                 {QPointF(-5, -4), QPointF(-3, -2.5), QPointF(-1, -4.5), QPointF(1, -2.5), QPointF(3, -4.5),
                  QPointF(5, -3)},
                 pen(slate, 1.6));

        // Sweat drop sliding down beside the head.
        const double d = std::fmod(16 * v, 12.0) - 12;
        const QColor blue = argb(0xFF00B0FF);
        // The offset d runs from -12 up to 0 in the first three quarters of the cycle, then starts
        // again at -12. At 0.25 it is -8, so the drop spans from -12 at its tip to -3.5 at its
        // base. The four curves end at the starting point, which closes the shape.
        QPainterPath drop(QPointF(10, d - 4));
        drop.cubicTo(QPointF(11.2, d - 1), QPointF(13, d + 0.8), QPointF(13, d + 1.8));
        drop.cubicTo(QPointF(13, d + 3.4), QPointF(11.7, d + 4.5), QPointF(10, d + 4.5));
        drop.cubicTo(QPointF(8.3, d + 4.5), QPointF(7, d + 3.4), QPointF(7, d + 1.8));
        drop.cubicTo(QPointF(7, d + 0.8), QPointF(8.8, d - 1), QPointF(10, d - 4));
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawPath(drop);
        fillCircle(p, QPointF(9, d + 2), 0.9, QColor(255, 255, 255, 160));
        fillCircle(p, QPointF(11.5, d + 7.5), 1, withOpacity(blue, 0.7));

        fillCircle(p, QPointF(-4, 0), 3, slate);
        fillCircle(p, QPointF(4, 0), 3, slate);
        // The puffs rise by 10 units while fading from 0.7 to nothing, so their jump back to the
        // start at the end of the cycle is not seen. At 0.25 they are at -12.5 with an opacity of
        // 0.525.
        const QColor steam = withOpacity(Qt::white, 0.7 * (1 - v));
        fillCircle(p, QPointF(-16, -10 - 10 * v), 2.8, steam);
        fillCircle(p, QPointF(16, -10 - 10 * v), 2.8, steam);
        // Must stay paired with the save() before the tremble. Otherwise the restore() in paint()
        // would undo only this inner state and leave the caller's painter moved and scaled.
        p.restore();
        return;
    }

    // Overclocking: alarm raised, cross-hair visor, gritted teeth and a pulsing core.
    fillRRect(p, QRectF(QPointF(-10, 16), QPointF(-3, 26)), 2.5, slate);
    fillRRect(p, QRectF(QPointF(3, 16), QPointF(10, 26)), 2.5, slate);
    shellRRect(p, QRectF(QPointF(-9, -1), QPointF(9, 18)), 4, shell);
    fillOval(p, QPointF(0, 5), 13, 8, slate);
    lamp(p, QPointF(0, 8), 3.8, red);
    shellCircle(p, QPointF(0, -11), 10, shell);
    const QColor bang = argb(0xFFFF5252);
    // The alarm mark stands beside the head: above it, the frame would cut it to its dot.
    fillRRect(p, QRectF(QPointF(14.5, -22), QPointF(17.5, -14.5)), 1.5, bang);
    fillCircle(p, QPointF(16, -12.5), 1.6, bang);
    line(p, QPointF(-6, -16.5), QPointF(-1, -14.5), pen(red, 2.2));
    line(p, QPointF(6, -16.5), QPointF(1, -14.5), pen(red, 2.2));
    // The visor goes on after the head, and the cross-hair, its red centre and the teeth follow,
    // because each would vanish under a later shell shape.
    fillRRect(p, centred(QPointF(0, -10.5), 14, 6.5), 2.5, kVisor);
    line(p, QPointF(-5, -10.5), QPointF(5, -10.5), pen(kCyan, 1.4, Qt::FlatCap));
    line(p, QPointF(0, -13.5), QPointF(0, -7.5), pen(kCyan, 1.4, Qt::FlatCap));
    fillCircle(p, QPointF(0, -10.5), 2, red);
    fillRRect(p, centred(QPointF(0, -5), 8.5, 3.5), 1.5, Qt::white);
    line(p, QPointF(-2.2, -6.5), QPointF(-2.2, -3.5), pen(slate, 1, Qt::FlatCap));
    line(p, QPointF(2.2, -6.5), QPointF(2.2, -3.5), pen(slate, 1, Qt::FlatCap));

    // The absolute value turns two sine waves into four pulses per cycle. At 0.25 it is zero, so a
    // picture at that value shows neither ring nor sparks.
    const double s = std::abs(std::sin(4 * std::numbers::pi * v));
    if (s > 0.3) {
        // The ring widens as it fades: at 0.3 its radius is about 8 with an opacity near 0.67, and
        // at 1 it is 12.5 and invisible. The sparks below keep their full colour for as long as
        // the pulse is above 0.3.
        p.setPen(pen(withOpacity(kCyan, 0.95 * (1 - s)), 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(0, 5), 6 + 6.5 * s, 6 + 6.5 * s);
        const QColor spark = argb(0xFFFFEA00);
        line(p, QPointF(-7, 2), QPointF(-12, -2), pen(spark, 1.6));
        line(p, QPointF(7, 2), QPointF(12, -2), pen(spark, 1.6));
    }
}

void AiMascotPainter::_paintBeachRelaxed(QPainter& p) const
{
    const QColor shell = argb(0xFFECEFF1);
    const QColor slate = argb(0xFF37474F);
    const QColor shades = argb(0xFF111827);
    const double v = _progress;

    // Scenery: deck chair and a coconut drink.
    polyline(p, {QPointF(-34, 18), QPointF(-12, 18), QPointF(14, 2), QPointF(28, -14)},
             pen(argb(0xFF5D4037), 3.6));
    line(p, QPointF(-26, 18), QPointF(-32, 25), pen(argb(0xFF8D6E63), 2.6));
    line(p, QPointF(6, 6), QPointF(12, 25), pen(argb(0xFF8D6E63), 2.6));
    // The three coloured strips lie along the chair's frame and use flat caps, so that
    // neighbouring strips meet without round ends running into each other.
    line(p, QPointF(-30, 17), QPointF(-12, 17), pen(kCyan, 4.5, Qt::FlatCap));
    line(p, QPointF(-12, 17), QPointF(8, 5), pen(kGold, 4.5, Qt::FlatCap));
    line(p, QPointF(8, 5), QPointF(24, -10), pen(kCyan, 4.5, Qt::FlatCap));
    fillCircle(p, QPointF(-34, 9), 6, argb(0xFF689F38));
    fillCircle(p, QPointF(-35.5, 11), 2.2, QColor(255, 255, 255, 40));
    fillCircle(p, QPointF(-34, 7), 3.8, argb(0xFFDCEDC8));
    polyline(p, {QPointF(-34, 6), QPointF(-32, -1), QPointF(-28, -2)}, pen(argb(0xFFEF4444), 1.8));
    {
        // Uses the same control point rule as curveThrough, here (-35.5, -5), but needs its own
        // path because the shape is closed and filled. The block keeps its short names away from
        // the rest of the method.
        const QPointF a(-39, 4), mid(-35, -1), c(-30, 2);
        QPainterPath slice(a);
        slice.quadTo(2 * mid - (a + c) / 2, c);
        slice.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(argb(0xFFFF9100));
        p.drawPath(slice);
    }

    if (!isActivePose()) {
        // Lounging: slow breathing, a tapping foot and a floating note.
        p.save();
        // One slow rise and fall of 1.4 units per cycle. The scenery was drawn before this shift
        // and stays still.
        p.translate(0, 1.4 * std::sin(2 * std::numbers::pi * v));
        p.save();
        p.translate(2, 6);
        // The painter turns in degrees, so 0.38 radians becomes about 21.8, and the minus sign
        // leans the body anticlockwise. Moving the origin first makes the body turn about its own
        // centre at (2, 6), and the inner restore() ends the tilt before the leg is drawn.
        p.rotate(-0.38 * 180.0 / std::numbers::pi);
        shellRRect(p, centred(QPointF(0, 0), 16, 18), 5, shell);
        lamp(p, QPointF(0, 0), 3.5, kCyan);
        p.restore();
        shellRRect(p, QRectF(QPointF(-20, 10), QPointF(-2, 16)), 3, shell);
        // The foot taps twice per breath, and its movement adds to the breathing shift already in
        // force.
        fillCircle(p, QPointF(-20, 13 + 2.2 * std::sin(4 * std::numbers::pi * v)), 3.5, slate);
        shellCircle(p, QPointF(17, -7), 10, shell);
        line(p, QPointF(17, -7), QPointF(22, -15), pen(slate, 1.6, Qt::FlatCap));
        lamp(p, QPointF(22, -15), 2.2, kCyan);
        fillRRect(p, centred(QPointF(16, -8), 14, 7), 2.5, shades);
        line(p, QPointF(11, -9), QPointF(14, -9), pen(Qt::white, 1.4));
        line(p, QPointF(16, -9), QPointF(21, -9), pen(Qt::white, 1.4));
        curveThrough(p, QPointF(13, -2.5), QPointF(18, 0.5), QPointF(22, -3.5), pen(slate, 1.8));
        fillCircle(p, QPointF(12, -3.5), 1.8, withOpacity(argb(0xFFFF8A80), 0.8));
        shellRRect(p, QRectF(QPointF(-11, 6), QPointF(3, 11)), 2.5, shell);
        // The note floats between -17 and -11 and is at -14 at both ends of the cycle. The head of
        // the note and both strokes hang on this one value, so they move as one piece.
        const double y = 3 * std::sin(3 * std::numbers::pi * v) - 14;
        fillOval(p, QPointF(-8, y), 3.8, 3.2, kGold);
        line(p, QPointF(-6.2, y), QPointF(-6.2, y - 6), pen(kGold, 1.4));
        line(p, QPointF(-6.2, y - 6), QPointF(-3.8, y - 4.6), pen(kGold, 1.4));
        p.restore();
        return;
    }

    // Waking up: sunglasses up, a yawn and a big stretch.
    const double u = std::clamp(std::sin(2 * std::numbers::pi * v), 0.0, 1.0);
    p.save();
    // The stretch u follows the positive half of the sine and stays at 0 for the second half of
    // the cycle. It peaks at progress 0.25, so a mascot frozen at its starting value is shown
    // fully stretched, 3 units higher.
    p.translate(0, -3 * u);
    fillRRect(p, QRectF(QPointF(-7, 16), QPointF(-1, 25)), 2.5, slate);
    fillRRect(p, QRectF(QPointF(1, 16), QPointF(7, 25)), 2.5, slate);
    shellRRect(p, QRectF(QPointF(-8, -1), QPointF(8, 18)), 4.5, shell);
    lamp(p, QPointF(0, 8), 3.8, kCyan);
    // Multiplying x by the side mirrors one arm into the other. At full stretch the hand is at
    // (13, -33) for the right side. The arms come before the head so that the head lies over them.
    for (double side : {-1.0, 1.0}) {
        const QPointF from(7 * side, 3);
        const QPointF bend(15 * side, -5.6 * u - 6);
        const QPointF hand(13 * side, -14 * u - 19);
        curveThrough(p, from, bend, hand, pen(shell, 4.6));
    }
    shellCircle(p, QPointF(0, -11), 10, shell);
    // The hand position repeats the formula used for the arm's end above, so the two must be
    // changed together or the hands come loose.
    for (double side : {-1.0, 1.0})
        fillCircle(p, QPointF(13 * side, -14 * u - 19), 3, slate);
    fillRRect(p, centred(QPointF(0, -18), 14, 5), 2, shades);
    curveThrough(p, QPointF(-6, -11.5), QPointF(-3.5, -15), QPointF(-1, -11.5), pen(kCyan, 2.2));
    curveThrough(p, QPointF(1, -11.5), QPointF(3.5, -15), QPointF(6, -11.5), pen(kCyan, 2.2));
    fillOval(p, QPointF(0, -6.5), 7.5, 6, slate);
    {
        // The tongue: the lower half of a small oval.
        const QRectF box = centred(QPointF(0, -5), 5.5, 3.5);
        QPainterPath tongue;
        tongue.moveTo(box.left(), box.center().y());
        // Qt counts angles anticlockwise from the right, so starting at 180 and sweeping 180 runs
        // from the left end through the bottom to the right end. The path starts at that same left
        // end, so no extra line is added.
        tongue.arcTo(box, 180, 180);
        tongue.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(argb(0xFFFF5252));
        p.drawPath(tongue);
    }
    if (u > 0.3) {
        // The hands reach out of the frame at the top, so the side marks rise beside the arms,
        // and the middle one, which has no room above the head, stays at the frame's top edge.
        const double drop = 19;
        const QPen mark = pen(withOpacity(kGold, 0.9), 1.6);
        // At full stretch this runs from -16 to -21, and the lift of 3 puts it at -19 to -24,
        // still inside the top edge at -26.
        line(p, QPointF(-19, -14 * u - 21 + drop), QPointF(-25, -14 * u - 26 + drop), mark);
        line(p, QPointF(19, -14 * u - 21 + drop), QPointF(25, -14 * u - 26 + drop), mark);
        // The added 3 · u cancels the lift of the whole figure, so this mark stays between -19 and
        // -24 however far the robot stretches.
        line(p, QPointF(0, 3 * u - 19), QPointF(0, 3 * u - 24), mark);
    }
    p.restore();
}

} // namespace orvanti
