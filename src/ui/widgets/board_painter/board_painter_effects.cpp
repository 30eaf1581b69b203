// Pit effects driven by the spin phase t: the drop ripple, the spinning rainbow wheel and the
// pulsing manual-mode target rings. Nothing is kept between paints; t alone sets the frame.
#include "ui/widgets/board_painter/board_painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace orvanti {

namespace {

double fract(double v)
{
    return v - std::floor(v);
}

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

const std::array<std::uint32_t, 12> kRainbow = {0xFFFF1744, 0xFFFF5722, 0xFFFF9100, 0xFFFFEA00,
                                                0xFF76FF03, 0xFF00E676, 0xFF00E5FF, 0xFF2979FF,
                                                0xFF651FFF, 0xFFD500F9, 0xFFF50057, 0xFFFF1744};

std::vector<QColor> rainbowColors()
{
    std::vector<QColor> colors;
    for (const auto c : kRainbow)
        colors.push_back(argb(c));
    return colors;
}

QRectF squareAround(QPointF centre, double halfSide)
{
    return QRectF(centre.x() - halfSide, centre.y() - halfSide, 2 * halfSide, 2 * halfSide);
}

// Four short ticks crossing a circle of radius r at its left, right, top and bottom.
QPainterPath rimTicks(QPointF c, double r, double outside, double inside)
{
    QPainterPath ticks;
    ticks.moveTo(c.x() - r - outside, c.y());
    ticks.lineTo(c.x() - r + inside, c.y());
    ticks.moveTo(c.x() + r - inside, c.y());
    ticks.lineTo(c.x() + r + outside, c.y());
    ticks.moveTo(c.x(), c.y() - r - outside);
    ticks.lineTo(c.x(), c.y() - r + inside);
    ticks.moveTo(c.x(), c.y() + r - inside);
    ticks.lineTo(c.x(), c.y() + r + outside);
    return ticks;
}

// The poses of each turning mark, 96 a cycle (and the cycle's end), one picture each.
constexpr int kPoses = 96;

// Draws one pose of a turning mark, named by `key`, from its picture (made the first time the
// pose shows), or directly when the painter allows no picture. The cycle's `poses` pictures, at
// most `largest` each, may take half their cache: a move's wheel and ripple then fit together
// (in a large window the other player's ripple takes the place of the last one's). A larger
// cycle would never hit, and is drawn directly.
void drawPose(Canvas& canvas, PictureKey key, const QRectF& bounds, const QSizeF& largest, int poses,
              const std::function<void(Canvas&)>& draw)
{
    const double scale = canvas.painter().deviceTransform().m11();
    const double bytes = 4 * std::ceil(largest.width() * scale + 1) * std::ceil(largest.height() * scale + 1);
    const bool fits = poses * bytes <= static_cast<double>(pictures::budgetBytes(pictures::Kind::pose)) / 2;
    if (!fits || !pictures::stamp(canvas.painter(), pictures::Kind::pose, key, bounds, draw))
        draw(canvas);
}

} // namespace

void BoardPainter::_drawCholiDropRipple(Canvas& canvas, QPointF centre, bool isPlayer2, double t,
                                        double r) const
{
    const QColor main = isPlayer2 ? argb(0xFF00E5FF) : argb(0xFFF59E0B);
    const QColor light = isPlayer2 ? argb(0xFFE0F7FA) : argb(0xFFFDE68A);

    // The rings turn through 96 poses a cycle, as the wheel does, about the pit's centre on a
    // whole device pixel, and repeat every half cycle: each of the 48 poses is one picture, the
    // same at every pit, stamped from then on.
    const int pose = static_cast<int>(std::round(fract(t) * kPoses)) % (kPoses / 2);
    const QPointF at = canvas.snapToDevicePixel(centre);
    const auto drawRings = [&, t = static_cast<double>(pose) / kPoses](Canvas& c) {
        const double a = fract(2 * t);
        c.drawCircle(at, (0.2 + 0.9 * a) * r,
                     Paint::stroke(withOpacity(main, (1 - a) * 0.8), std::clamp(3.5 * (1 - a), 1.0, 3.5)));
        const double b = fract(2 * t + 0.4);
        c.drawCircle(at, (0.15 + 0.75 * b) * r,
                     Paint::stroke(withOpacity(light, (1 - b) * 0.6), std::clamp(2.5 * (1 - b), 0.8, 2.5)));

        const double rho = 0.28 * r * (0.8 + 0.25 * std::sin(4 * std::numbers::pi * t));
        c.drawCircle(at, rho,
                     Paint::fillShader(
                         radialGradient(squareAround(at, rho), {0, 0}, 0.5,
                                        {argb(0xFFFFFFFF), light, withOpacity(main, 0.7), argb(0x00000000)},
                                        {0, 0.35, 0.7, 1})));

        c.drawCircle(at, r + 1.5, Paint::stroke(withOpacity(main, 0.9), 2.8));
        c.drawPath(rimTicks(at, r, 5, 1), Paint::stroke(light, 2));
    };
    // The first ring spreads to 1.1 r; the rim's ticks reach 5 beyond it.
    const QRectF rings = squareAround(at, std::max(1.1 * r + 2, r + 6) + 2);
    drawPose(canvas, pictureKey("ripple", main, light, pose, r), rings, rings.size(), kPoses / 2, drawRings);

    TextStyle label;
    label.size = 11;
    label.weight = 900;
    label.color = light;
    label.shadows = {Shadow{withOpacity(argb(0xFF000000), 0.9), {}, 4}, Shadow{main, {}, 6}};
    // The label bobs by whole device pixels, as its glyphs land anyway: its shadows then keep one
    // fraction of a pixel and come from their sprites instead of two blurs on every frame.
    const QPointF rest(centre.x(), centre.y() - r - 12);
    const QPointF lifted = rest - QPointF(0, 5 * std::abs(std::sin(2 * std::numbers::pi * t)));
    canvas.drawTextCentered(QStringLiteral("↓ +1"),
                            rest + canvas.snapToDevicePixel(lifted) - canvas.snapToDevicePixel(rest), label);
}

void BoardPainter::_drawSpinningRainbowWheel(Canvas& canvas, QPointF centre, double t, double r) const
{
    // The wheel turns through a fixed set of poses, 96 a spin cycle (1.2 s: a pose every 12.5 ms,
    // finer than a 60 Hz frame), centred on a whole device pixel. Each pose's blurred glows and
    // shadows, most of a frame's cost at high density, then repeat exactly: each is made into a
    // glow sprite the first time it shows and comes from it from the second turn on, at
    // whichever pit the wheel spins.
    const int pose = static_cast<int>(std::round(fract(t) * kPoses));
    t = static_cast<double>(pose) / kPoses;
    centre = canvas.snapToDevicePixel(centre);
    const double omega = 2 * std::numbers::pi * t;
    const double sigma = 3.5 * omega;
    // The tilt, cos 2ω, comes round twice a turn and mirrors within each half: up to four poses
    // share one. Worked out from the first of them, their ground shadows are the same shapes to
    // the last bit, and share their sprites.
    const int tiltPhase = std::min(pose % 48, 48 - pose % 48);
    const double k = std::clamp(0.62 + 0.35 * std::cos(std::numbers::pi * tiltPhase / 24), 0.26, 0.98);
    const double beta = std::sin(2 * omega);
    const double R = 0.94 * r;
    const double h = 0.2 * R;
    const double e = 0.88 * R;
    const std::vector<QColor> rainbow = rainbowColors();
    const QColor black = argb(0xFF000000);
    const QColor white = argb(0xFFFFFFFF);
    // Drawn about the pit's centre, a whole device pixel from any other pit's: every shape,
    // ground shadows included, has the same coordinates at every pit, so one sprite serves all.
    canvas.save();
    canvas.translate(centre);

    // 1–3: glow, cast shadow and spoke shadows on the ground below the wheel.
    const QPointF G(0, 0.28 * r);
    canvas.drawCircle(
        G, 0.82 * r,
        Paint::fillShader(radialGradient(
            squareAround(G, 0.85 * r), {0, 0}, 0.5,
            {withOpacity(argb(0xFFFDE68A), 0.55), withOpacity(argb(0xFFF59E0B), 0.25), argb(0x00000000)},
            {0, 0.5, 1})));
    const double s = (1.65 + 0.4 * (1 - k)) * R;
    canvas.drawOval(
        QRectF(G.x() - s / 2, G.y() - s * k / 2, s, s * k),
        Paint::fill(withOpacity(black, std::clamp(0.32 + 0.28 * (1 - k), 0.2, 0.65))).blur(4.5).repeating());
    // The twelve shadow spokes share one paint: one path, one blur. Twelve spokes look the same
    // turned by 30°: their angles are taken as the least turn that gives the same set (sigma is
    // 7/16 of 30° a pose), so poses half a turn apart, of one tilt, share the shadows' sprite.
    QPainterPath shadowSpokes;
    const double spokesTurn = std::numbers::pi / 6 * ((7 * pose) % 16) / 16.0;
    for (int i = 0; i < 12; ++i) {
        const double th = i * std::numbers::pi / 6 + spokesTurn;
        shadowSpokes.moveTo(G + QPointF(h * std::cos(th), h * k * std::sin(th)));
        shadowSpokes.lineTo(G + QPointF(e * std::cos(th), e * k * std::sin(th)));
    }
    canvas.drawPath(shadowSpokes,
                    Paint::stroke(withOpacity(black, 0.28 * (1 - 0.35 * k)), 1.6).blur(1.2).repeating());

    // 4. The wheel floats higher the more it tilts.
    const QPointF Wc(0, -0.24 * r * (1 - k) + 1.5 * beta);

    // 5. Edge band: the wheel's thickness, seen when it tilts away.
    const double edge = std::clamp((0.95 - k) / 0.7, 0.0, 1.0);
    const double d = 0.16 * r * edge;
    if (d > 1.2) {
        QPainterPath band, lowerEdge;
        for (int i = 0; i <= 32; ++i) {
            const double a = std::numbers::pi * i / 32;
            const QPointF p(Wc.x() + R * std::cos(a), Wc.y() + R * k * std::sin(a));
            i == 0 ? band.moveTo(p) : band.lineTo(p);
        }
        for (int i = 32; i >= 0; --i) {
            const double a = std::numbers::pi * i / 32;
            band.lineTo(Wc.x() + R * std::cos(a), Wc.y() + R * k * std::sin(a) + d);
        }
        band.closeSubpath();
        for (int i = 0; i <= 32; ++i) {
            const double a = std::numbers::pi * i / 32;
            const QPointF p(Wc.x() + R * std::cos(a), Wc.y() + R * k * std::sin(a) + d);
            i == 0 ? lowerEdge.moveTo(p) : lowerEdge.lineTo(p);
        }
        const QRectF bandBox(Wc.x() - R, Wc.y(), 2 * R, R * k + d);
        canvas.drawPath(
            band, Paint::fillShader(linearGradient(bandBox, {0, -1}, {0, 1},
                                                   {argb(0xFF261C14), argb(0xFF3E2723), argb(0xFF140A04)})));
        canvas.drawPath(lowerEdge, Paint::stroke(withOpacity(argb(0xFFC89A3E), 0.65 * edge), 1.3));
    }

    // 6. The face, squashed vertically by the tilt.
    canvas.save();
    canvas.translate(Wc);
    canvas.scale(1, k);
    const QRectF faceBox(-R, -R, 2 * R, 2 * R);
    const QBrush rim = sweepGradient(faceBox, {0, 0}, rainbow, {}, 0, 2 * std::numbers::pi, sigma);
    canvas.drawCircle({0, 0}, R, Paint::stroke(black, 5).withShader(rim).glow(3.5).repeating());
    canvas.drawCircle({0, 0}, R, Paint::stroke(black, 3).withShader(rim));
    canvas.drawCircle({0, 0}, e, Paint::stroke(argb(0xFFFFD700), 1.4));

    std::array<QPointF, 12> from, to;
    for (int i = 0; i < 12; ++i) {
        const double th = i * std::numbers::pi / 6 + sigma;
        from[i] = QPointF(h * std::cos(th), h * std::sin(th));
        to[i] = QPointF(e * std::cos(th), e * std::sin(th));
    }
    // The twelve glowing spokes go to the canvas as one path with one glow, coloured by a sweep
    // shader that gives each spoke's 30° sector that spoke's colour: the same picture as twelve
    // separate glows (the spokes meet only under the hub), at a twelfth of the offscreen work.
    QPainterPath spokes;
    std::vector<QColor> sectorColors;
    std::vector<double> sectorStops;
    for (int i = 0; i < 12; ++i) {
        spokes.moveTo(from[i]);
        spokes.lineTo(to[i]);
        sectorColors.insert(sectorColors.end(), 2, withAlpha(rainbow[i], 140));
        sectorStops.push_back(i / 12.0);
        sectorStops.push_back((i + 1) / 12.0);
    }
    const QBrush sectors = sweepGradient(faceBox, {0, 0}, sectorColors, sectorStops, 0, 2 * std::numbers::pi,
                                         sigma - std::numbers::pi / 12);
    canvas.drawPath(
        spokes,
        Paint::stroke(black, 4.2).withCap(StrokeCap::round).withShader(sectors).glow(1.8).repeating());
    canvas.restore();

    // 7, 8. The spokes and hub over their glow, and the sparks, in screen space, rising and
    // falling once per cycle. Some eighty shapes, every one over all the blurs: each pose's are
    // one picture, the same at every pit, stamped from the second turn on (unless a cycle's
    // pictures would not fit their cache).
    const auto drawTop = [&](Canvas& c) {
        c.save();
        c.translate(Wc);
        c.scale(1, k);
        for (int i = 0; i < 12; ++i) {
            c.drawLine(from[i], to[i], Paint::stroke(rainbow[i], 2.6).withCap(StrokeCap::round));
            c.drawLine(from[i], to[i], Paint::stroke(withAlpha(white, 217), 1).withCap(StrokeCap::round));
            c.drawCircle(to[i], 2.8, Paint::fill(rainbow[i]));
            c.drawCircle(to[i] + QPointF(-0.6, -0.6), 1, Paint::fill(white));
        }
        c.drawCircle({0, 0}, h,
                     Paint::fillShader(radialGradient(
                         QRectF(-h, -h, 2 * h, 2 * h), {0, 0}, 0.5,
                         {white, argb(0xFFFFF8DC), argb(0xFFFBBF24), argb(0xFFB45309)}, {0, 0.35, 0.75, 1})));
        c.drawCircle({0, 0}, h, Paint::stroke(argb(0xFFD97706), 1.2));
        c.drawCircle({0, 0}, 0.45 * h, Paint::fill(argb(0xFFDC2626)));
        c.drawCircle({0, 0}, 0.22 * h, Paint::fill(argb(0xFFFFD700)));
        c.restore();
        for (int j = 0; j < 3; ++j) {
            const double phi = 2.1 * j + sigma;
            const double q = (0.45 + 0.18 * j) * R;
            const QPointF p(Wc.x() + q * std::cos(phi),
                            Wc.y() + q * k * std::sin(phi) - (8 + 4 * j) * std::sin(std::numbers::pi * t));
            const double sr = 3.2 - 0.4 * j;
            c.drawCircle(p, sr, Paint::fill(argb(0xFFFFFBEB)));
            c.drawCircle(p, sr, Paint::stroke(argb(0xFFFBBF24), 0.8));
        }
    };
    // The spokes' ends and the sparks lie within the face's squashed disc; the sparks rise up to
    // 16 above it, and the round caps and strokes reach a few pixels beyond.
    const QRectF top(-R - 5, Wc.y() - R * k - 22, 2 * R + 10, 2 * R * k + 28);
    const QSizeF largest(top.width(), 2 * R * 0.98 + 28);
    drawPose(canvas, pictureKey("wheel", pose, r), top, largest, kPoses + 1, drawTop);
    canvas.restore();
}

void BoardPainter::_drawManualTargetIndicator(Canvas& canvas, ManualStepAction action, QPointF centre,
                                              double t, double r) const
{
    const double p = std::abs(std::sin(2 * std::numbers::pi * t));
    const double c = 0.85 + 0.15 * p;
    switch (action) {
    case ManualStepAction::drop: {
        canvas.drawCircle(centre, r + 3 + 2.5 * p,
                          Paint::stroke(withOpacity(argb(0xFFF59E0B), c), 3.5 + 2 * p).glow(5));
        canvas.drawCircle(centre, 0.75 * r, Paint::stroke(withOpacity(argb(0xFFFFFFFF), 0.9), 1.8));
        const double y0 = centre.y() - 0.45 * r + 3.5 * std::sin(4 * std::numbers::pi * t);
        QPainterPath arrow;
        arrow.moveTo(centre.x() - 6, y0);
        arrow.lineTo(centre.x() + 6, y0);
        arrow.lineTo(centre.x(), y0 + 7);
        arrow.closeSubpath();
        // A dark rim and a soft shadow keep the pale arrow apart from the ivory cowries under it.
        canvas.drawPath(arrow.translated(0, 1.5),
                        Paint::stroke(withOpacity(Qt::black, 0.5), 3).withJoin(StrokeJoin::round));
        canvas.drawPath(arrow, Paint::stroke(argb(0xFF3B1D06), 2.4).withJoin(StrokeJoin::round));
        canvas.drawPath(arrow, Paint::fill(argb(0xFFFFF176)));
        break;
    }
    case ManualStepAction::chainScoop:
        _drawSpinningRainbowWheel(canvas, centre, t, r);
        break;
    case ManualStepAction::pasuClaim:
        canvas.drawCircle(centre, r + 3.5 + 3 * p,
                          Paint::stroke(withOpacity(argb(0xFF00E676), c), 4 + 2.5 * p).glow(6));
        canvas.drawCircle(centre, r + 1, Paint::stroke(argb(0xFFFFD54F), 2));
        canvas.drawCircle(centre, 0.5 * r + 0.45 * r * p,
                          Paint::stroke(withOpacity(argb(0xFFFFF59D), 0.8 * (1 - p)), 2));
        break;
    case ManualStepAction::capture:
        canvas.drawCircle(centre, r + 3 + 3 * p,
                          Paint::stroke(withOpacity(argb(0xFFFFD700), 0.9), 4 + 2 * p).glow(6));
        canvas.drawCircle(centre, 0.85 * r, Paint::stroke(argb(0xFFFF8F00), 2));
        break;
    case ManualStepAction::Count:
        break;
    }
}

void BoardPainter::_drawHintRing(Canvas& canvas, QPointF centre, double pulse, double r) const
{
    // The choice ring's colours, made bold: a swelling glow ring and a fading ripple outside it.
    const QColor colour = _isPlayer2Moving() ? argb(0xFF00E5FF) : _in.themeData.accentColor();
    const double t = std::clamp(pulse, 0.0, 1.0);
    const double s = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * t);
    canvas.drawCircle(centre, r + 2.5 + 2 * s,
                      Paint::stroke(withOpacity(colour, 0.6 + 0.35 * s), 3 + 1.5 * s).glow(4 + 2 * s));
    canvas.drawCircle(centre, r + 3 + 9 * t, Paint::stroke(withOpacity(colour, 0.7 * (1 - t)), 1.5));
    canvas.drawCircle(centre, r + 0.5, Paint::stroke(withOpacity(argb(0xFFFFFFFF), 0.55 + 0.3 * s), 1.2));
}

} // namespace orvanti
