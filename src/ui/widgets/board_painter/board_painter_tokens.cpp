// Seed tokens: the ring of cowrie shells, tamarind seeds or river pebbles in a pit or store.
#include "ui/widgets/board_painter/board_painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvanti {

// The size follows the board's unit but has a floor for each case, so seeds stop shrinking once
// the board gets small. A cowrie in a pit at unit 30 would be 6.6, so 8.5 is used; at unit 50 the
// proportional 11 wins.
double BoardPainter::_tokenSize(bool isStore, double unit) const
{
    // Cowries get a larger size because their body is only s wide, while a pebble's is 1.8 s wide
    // for the same s.
    if (_in.themeData.tokenStyle() == TokenStyle::choli)
        return isStore ? std::max(0.16 * unit, 6.5) : std::max(0.22 * unit, 8.5);
    return isStore ? std::max(0.15 * unit, 5.5) : std::max(0.19 * unit, 7.2);
}

void BoardPainter::_drawTokenCluster(Canvas& canvas, QPointF centre, bool isStore, int count,
                                     double unit) const
{
    if (count <= 0)
        return;
    // A pit shows at most 8 seeds and a store 16. Above that the drawn number stays put and a
    // change in the count shows only as a turn of the ring.
    const int n = std::min(count, isStore ? 16 : 8);
    const TokenStyle style = _in.themeData.tokenStyle();
    const double size = _tokenSize(isStore, unit);
    // A lone seed sits at the centre; with a ring radius of 0 the angle still turns it but no
    // longer moves it.
    const double ring = n == 1 ? 0 : 0.52 * unit;

    // The angle depends on the full count, so every seed sown or taken turns the ring visibly.
    for (int i = 0; i < n; ++i) {
        // With 3 seeds, seed 1 lies at 2.09 + 0.66 = 2.75 radians. Going from 8 to 9 in a pit
        // keeps 8 seeds but moves the offset from 1.76 to 1.98, about a quarter of the gap between
        // neighbours.
        const double theta = i * 2 * std::numbers::pi / n + 0.22 * count;
        const QPointF position = centre + QPointF(ring * std::cos(theta), ring * std::sin(theta));
        switch (style) {
        case TokenStyle::pebbles:
            _drawRiverPebble(canvas, position, theta, size);
            break;
        case TokenStyle::tamarind:
            _drawTamarindSeed(canvas, position, theta, size);
            break;
        case TokenStyle::choli:
            // Faces alternate by index, so a single cowrie is face up. The extra 0.4 per index
            // keeps the shells from all pointing straight out of the ring.
            _drawCowrieShell(canvas, position, i % 2 == 0, theta + 0.4 * i, size);
            break;
        case TokenStyle::Count:
            break;
        }
    }
}

void BoardPainter::_drawRiverPebble(Canvas& canvas, QPointF position, double angle, double s) const
{
    const BoardThemeData& theme = _in.themeData;
    // The shapes below are laid out around the origin, so the canvas is moved and turned first.
    // The restore at the end is what lets the next seed start from the board's own coordinates.
    canvas.save();
    canvas.translate(position);
    canvas.rotate(angle);
    const QRectF body(-0.9 * s, -0.75 * s, 1.8 * s, 1.5 * s);
    canvas.drawOval(body.translated(1.2, 1.5), Paint::fill(withOpacity(argb(0xFF000000), 0.40)).blur(2));
    canvas.drawOval(body, Paint::fillShader(radialGradient(
                              body, {-0.2, -0.3}, 0.85,
                              {theme.tokenBaseColor(), theme.tokenShadeColor(), argb(0xFF334155)})));
    // The highlight is written as centre minus half its size: at s = 10 it is centred on (-3.5,
    // -2.5) and measures 5 by 3.5.
    canvas.drawOval(QRectF(-0.35 * s - 0.25 * s, -0.25 * s - 0.175 * s, 0.5 * s, 0.35 * s),
                    Paint::fill(withOpacity(theme.tokenHighlightColor(), 0.55)));
    canvas.restore();
}

void BoardPainter::_drawTamarindSeed(Canvas& canvas, QPointF position, double angle, double s) const
{
    const BoardThemeData& theme = _in.themeData;
    canvas.save();
    canvas.translate(position);
    canvas.rotate(angle);
    // At s = 10 this is a 17 by 17 square with corners of radius 5, which gives the seed its
    // blocky outline.
    const RRect body = RRect::fromRectAndRadius(QRectF(-0.85 * s, -0.85 * s, 1.7 * s, 1.7 * s), 0.5 * s);
    canvas.drawRRect(body.shift({1.2, 1.5}), Paint::fill(withOpacity(argb(0xFF000000), 0.40)).blur(2));
    canvas.drawRRect(body, Paint::fillShader(radialGradient(
                               body.rect, {-0.25, -0.25}, 0.85,
                               {theme.tokenBaseColor(), theme.tokenShadeColor(), argb(0xFF1E0A03)})));
    canvas.drawCircle({-0.35 * s, -0.35 * s}, 0.35 * s,
                      Paint::fill(withOpacity(theme.tokenHighlightColor(), 0.65)));
    canvas.restore();
}

void BoardPainter::_drawCowrieShell(Canvas& canvas, QPointF position, bool isFaceUp, double angle,
                                    double s) const
{
    canvas.save();
    canvas.translate(position);
    canvas.rotate(angle);
    const QRectF body(-0.5 * s, -0.75 * s, s, 1.5 * s);
    // The blurred shadow goes down first, so the body covers all of it but the offset edge.
    canvas.drawOval(body.translated(1.0, 1.6), Paint::fill(withOpacity(argb(0xFF000000), 0.45)).blur(2));
    const QColor white = argb(0xFFFFFFFF);
    if (isFaceUp) {
        canvas.drawOval(body, Paint::fillShader(radialGradient(
                                  body, {-0.25, -0.3}, 0.85,
                                  {argb(0xFFFFFDF8), argb(0xFFF7EED8), argb(0xFFE4D1AA), argb(0xFFB89868)},
                                  {0, 0.4, 0.78, 1})));
        canvas.drawLine({0, -0.54 * s}, {0, 0.54 * s},
                        Paint::stroke(argb(0xFF381C0B), 1.35).withCap(StrokeCap::round));
        // The teeth are fixed lengths either side of the opening, whatever the shell's size.
        QPainterPath teeth;
        // The rows are symmetric about the middle: at s = 10 they fall at -4.35, -2.175, 0, 2.175
        // and 4.35, inside the opening's ends at ±5.4.
        for (int k = 0; k < 5; ++k) {
            const double y = -0.435 * s + k * 0.2175 * s;
            teeth.moveTo(-1.8, y);
            teeth.lineTo(-0.4, y);
            teeth.moveTo(0.4, y);
            teeth.lineTo(1.8, y);
        }
        canvas.drawPath(teeth, Paint::stroke(withOpacity(argb(0xFF53321B), 0.90), 0.85));
        canvas.drawOval(QRectF(-0.22 * s - 0.14 * s, -0.36 * s - 0.27 * s, 0.28 * s, 0.54 * s),
                        Paint::fill(withOpacity(white, 0.70)));
    } else {
        canvas.drawOval(
            body, Paint::fillShader(radialGradient(
                      body, {-0.2, -0.25}, 0.9, {white, argb(0xFFF9F3E5), argb(0xFFE2C99A), argb(0xFF9E7745)},
                      {0, 0.35, 0.75, 1})));
        // The gradient is measured against the whole shell's rectangle, not this smaller oval's,
        // so a change to the body's size also changes how the tint fades here.
        canvas.drawOval(
            QRectF(-0.31 * s, -0.495 * s, 0.62 * s, 0.99 * s),
            Paint::fillShader(radialGradient(
                body, {0, 0}, 0.7,
                {withOpacity(argb(0xFFB57D32), 0.65), withOpacity(argb(0xFFD9A658), 0.40), argb(0x00000000)},
                {0, 0.6, 1})));
        canvas.drawOval(QRectF(-0.18 * s - 0.175 * s, -0.3 * s - 0.3375 * s, 0.35 * s, 0.675 * s),
                        Paint::fill(withOpacity(white, 0.85)));
    }
    canvas.restore();
}

} // namespace orvanti
