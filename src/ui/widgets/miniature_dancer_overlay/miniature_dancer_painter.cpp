/*
 * Computes and draws a single frame of the dance from a progress value. Progress times the loop
 * count splits into a loop number and a phase t; the move turns these into a placement, and the
 * trail, particles, figure and badge are all positioned from it. Badge texts are measured and
 * rendered beforehand by makeDancerBadgeTexts and shared between painters, so a frame only picks
 * one and draws it. paintedBounds repeats the same geometry to tell the widget what to invalidate,
 * so a change to the size or reach of anything drawn has to be made there as well.
 */
#include "ui/widgets/miniature_dancer_overlay/miniature_dancer_overlay.h"

#include "platform/canvas.h"
#include "ui/theme/board_layout_helper.h"
#include "ui/widgets/miniature_dancer_overlay/dancer_figures.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace orvanti {

namespace {

// Design height of every figure; the figure is scaled so that this equals
// the pit diameter times the scale factor.
constexpr double kFigureDesignHeight = 78.0;
// Least distance of the badge's centre, not of its edge, from the top and bottom of the board.
constexpr double kBadgeEdgeInset = 22.0;

// Measuring, pre-rendering and direct drawing all take this style; if one of them differed, the
// text would no longer fit the pill computed from its measured size.
TextStyle badgeTextStyle(const QColor& color)
{
    TextStyle style;
    style.color = color;
    style.size = 13;
    style.weight = 900;
    style.letterSpacing = 0.8;
    style.shadows = {Shadow{withOpacity(Qt::black, 0.9), QPointF(0, 2), 8}};
    return style;
}

// Subtracting the floor keeps the result non-negative: 2.25 gives 0.25 and -0.25 gives 0.75. A
// tiny negative input can round to exactly 1.0, which loopPhase clamps away.
double fractionalPart(double v)
{
    return v - std::floor(v);
}

} // namespace

QColor dancerCharacterColor(AvatarCharacter character)
{
    switch (character) {
    case AvatarCharacter::veera:
    case AvatarCharacter::meena:
        return argb(0xFFFFD700);
    case AvatarCharacter::roboChitti:
        return argb(0xFF00E5FF);
    case AvatarCharacter::elephant:
        return argb(0xFFFFB300);
    case AvatarCharacter::cow:
        return argb(0xFFFFD54F);
    case AvatarCharacter::puppy:
        return argb(0xFFFFB74D);
    case AvatarCharacter::kitten:
        return argb(0xFFFF8A65);
    case AvatarCharacter::Count:
        break;
    }
    return argb(0xFFFFD700);
}

std::vector<DancerBadgeText> makeDancerBadgeTexts(const CelebrationEvent& event, double devicePixelRatio)
{
    const QColor color = dancerCharacterColor(event.character());
    const TextStyle style = badgeTextStyle(color);
    const int loops = std::max(1, event.totalLoops());
    // A dance that runs until dismissed has no last loop to count towards, so one text serves all
    // its loops; otherwise 3 loops give the suffixes [1/3], [2/3] and [3/3].
    const int count = event.loopUntilDismissed() ? 1 : loops;

    std::vector<DancerBadgeText> texts;
    texts.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        DancerBadgeText badge;
        // The numbers are filled into the suffix before it is joined to the banner, so a percent
        // sign in the banner text is never taken for a placeholder.
        badge.text = event.loopUntilDismissed()
                         ? event.bannerText() + QStringLiteral("  [Tap Pit to Claim!]")
                         : event.bannerText() + QStringLiteral("  [%1/%2]").arg(i + 1).arg(loops);
        badge.color = color;
        badge.size = measureText(badge.text, style);
        if (devicePixelRatio > 0) {
            // Room for the shadow's blur (about three sigma of a radius-8 blur) and its offset.
            const double pad = 18;
            // Padding goes on both sides, then the pixel size is rounded up so nothing is cut off:
            // a 100 × 16 text becomes 136 × 52 logical units, or 272 × 104 pixels at ratio 2.
            const QSizeF logical(badge.size.width() + 2 * pad, badge.size.height() + 2 * pad);
            QImage image(std::max(1, int(std::ceil(logical.width() * devicePixelRatio))),
                         std::max(1, int(std::ceil(logical.height() * devicePixelRatio))),
                         QImage::Format_ARGB32_Premultiplied);
            // Set before the painter is opened, so that drawing below is in logical units and the
            // text comes out sharp at the device's resolution.
            image.setDevicePixelRatio(devicePixelRatio);
            image.fill(Qt::transparent);
            {
                // The enclosing block ends this painter before the image is moved into the badge.
                QPainter p(&image);
                Canvas canvas(p);
                canvas.drawText(badge.text, QPointF(pad, pad), style);
            }
            badge.image = std::move(image);
            // Shifts the image back by the padding, so the text inside it lands exactly where
            // directly drawn text would.
            badge.imageOffset = QPointF(-pad, -pad);
        }
        texts.push_back(std::move(badge));
    }
    return texts;
}

MiniatureDancerPainter::MiniatureDancerPainter(
    double progress, int totalLoops, CelebrationEvent event, QSizeF boardSize, BoardThemeData themeData,
    double figurineScaleFactor, std::shared_ptr<const std::vector<DancerBadgeText>> badgePainters)
    : _progress(progress), _totalLoops(std::max(1, totalLoops)), _event(std::move(event)),
      _boardSize(boardSize), _themeData(std::move(themeData)), _figurineScaleFactor(figurineScaleFactor),
      _badgePainters(std::move(badgePainters))
{
}

double MiniatureDancerPainter::loopPhase() const
{
    // Progress 0.5 over 3 loops is 1.5, so the phase is 0.5 in loop 1. The clamp to the largest
    // double below 1 keeps the phase in [0, 1).
    const double t = fractionalPart(_progress * _totalLoops);
    return std::clamp(t, 0.0, std::nextafter(1.0, 0.0));
}

int MiniatureDancerPainter::loopNumber() const
{
    // Zero-based. At progress 1 it equals the loop count, one past the last loop, which _badgeFor
    // clamps back.
    return static_cast<int>(std::floor(_progress * _totalLoops));
}

double MiniatureDancerPainter::pitRadius() const
{
    return BoardLayoutHelper::getPitRadius(_boardSize, _themeData);
}

QPointF MiniatureDancerPainter::pitCentre() const
{
    return BoardLayoutHelper::getPitCenterOffset(_event.pit(), _boardSize, _themeData);
}

// Depends on its arguments alone. Screen y grows downwards, so subtracting from y lifts the figure
// and a positive angle turns it clockwise. All offsets are fractions of r, which makes the motion
// scale with the pit.
DancerPlacement MiniatureDancerPainter::placementFor(DanceMove move, double t, QPointF c, double r,
                                                     QPointF cartwheelStart, QPointF cartwheelEnd,
                                                     int loopNumber)
{
    const double e = 2 * std::numbers::pi * t;
    const double cx = c.x();
    const double cy = c.y();
    switch (move) {
    case DanceMove::pitRimInvertedOrbit:
    case DanceMove::robotBreakdance:
        // The angle turns the figure's own up direction outwards along the radius: at t = 0 it
        // stands on the right rim, turned a quarter clockwise.
        return {QPointF(cx + r * std::cos(e), cy + r * std::sin(e)), std::numbers::pi / 2 + e, true};
    case DanceMove::zorvask:
        // Two bounces per loop, each 0.2r high, peaking at t = 0.25 and 0.75.
        return {QPointF(cx, cy - 0.2 * r * std::abs(std::sin(std::numbers::pi * fractionalPart(2 * t)))), 0,
                false};
    case DanceMove::meenaFolkDance:
        // One lap of a flattened ellipse with four hops on top, since the absolute sine of 4πt has
        // four humps.
        return {
            QPointF(cx + 0.9 * r * std::cos(e),
                    cy + 0.75 * r * std::sin(e) - 0.25 * r * std::abs(std::sin(4 * std::numbers::pi * t))),
            0, false};
    case DanceMove::pitHop:
    case DanceMove::robotShimmy:
        // Four hops on the spot, the first peaking at 0.35r when t = 0.125.
        return {QPointF(cx, cy - 0.35 * r * std::abs(std::sin(4 * std::numbers::pi * t))), 0, false};
    case DanceMove::elephantTrumpet: {
        // One slow rise and fall: u is 1 at t = 0.5, where the lift is 0.25r + 0.22r = 0.47r and
        // the lean is greatest.
        const double u = std::clamp(std::sin(std::numbers::pi * t), 0.0, 1.0);
        return {QPointF(cx, cy - 0.25 * r - 0.22 * r * u), -0.12 * u, false};
    }
    case DanceMove::cowMoo:
        return {QPointF(cx + 0.15 * r * std::sin(e), cy - 0.2 * r), 0.08 * std::sin(e), false};
    // One lap around the pit while the body spins twice about itself.
    case DanceMove::puppyTailChase:
        return {QPointF(cx + 0.85 * r * std::cos(e), cy + 0.85 * r * std::sin(e)), 4 * std::numbers::pi * t,
                false};
    // Four stages: wait on the right rim, leap in, sit slightly below the centre, leap back out.
    // The leaps rescale their slice of t to u in 0..1.
    case DanceMove::catPitJump: {
        const QPointF a(cx + 0.85 * r, cy);
        if (t < 0.25)
            return {a, 0, false};
        if (t < 0.45) {
            // At t = 0.35, u is 0.5 and the sine is 1: the figure is halfway to the centre, 0.85r
            // up and tilted by -0.5 radians.
            const double u = (t - 0.25) / 0.2;
            const double s = std::sin(std::numbers::pi * u);
            return {QPointF(a.x() + (cx - a.x()) * u, cy - 0.85 * r * s), -0.5 * s, false};
        }
        if (t < 0.85)
            return {QPointF(cx, cy + 0.1 * r), 0, false};
        const double u = (t - 0.85) / 0.15;
        const double s = std::sin(std::numbers::pi * u);
        return {QPointF(cx + (a.x() - cx) * u, cy - 0.5 * r * s), 0.35 * s, false};
    }
    case DanceMove::robotPopLock:
        return {QPointF(cx + 0.35 * r * std::sin(e), cy), 0, false};
    case DanceMove::cartwheel: {
        const QPointF s = cartwheelStart;
        const QPointF en = cartwheelEnd;
        // Even and odd loops spin in opposite directions, matching the reversed traverse that
        // placement() passes in.
        const bool even = loopNumber % 2 == 0;
        return {QPointF(s.x() + (en.x() - s.x()) * t,
                        s.y() - 0.9 * r * std::abs(std::sin(2 * std::numbers::pi * t))),
                even ? 4 * std::numbers::pi * t : -4 * std::numbers::pi * t, false};
    }
    case DanceMove::Count:
        break;
    }
    return {c, 0, false};
}

DancerPlacement MiniatureDancerPainter::placement() const
{
    const double t = loopPhase();
    const int n = loopNumber();
    QPointF start, end;
    if (_event.move() == DanceMove::cartwheel) {
        // The pit only selects the row; the traverse alternates direction every loop.
        const bool lowerRow = rowOf(_event.pit()) == 0;
        const bool even = n % 2 == 0;
        const auto atColumn = [lowerRow](int c) { return lowerRow ? c : opposite(c); };
        // Odd loops swap the two ends, so each loop starts at the pit where the previous one
        // finished and the figure does not jump across the board.
        const int first = atColumn(even ? 0 : kPitsPerRow - 1);
        const int last = atColumn(even ? kPitsPerRow - 1 : 0);
        start = BoardLayoutHelper::getPitCenterOffset(first, _boardSize, _themeData);
        end = BoardLayoutHelper::getPitCenterOffset(last, _boardSize, _themeData);
    }
    return placementFor(_event.move(), t, pitCentre(), pitRadius(), start, end, n);
}

double MiniatureDancerPainter::figureScale() const
{
    // A radius of 30 with factor 1 gives 60 / 78, about 0.77. NaN needs the separate test below
    // because std::clamp would pass it through.
    const double s = 2 * pitRadius() * _figurineScaleFactor / kFigureDesignHeight;
    if (!std::isfinite(s))
        return 0.4;
    return std::clamp(s, 0.4, 2.0);
}

QPointF MiniatureDancerPainter::badgeCentre() const
{
    return _badgeCentreFor(placement().point, pitRadius());
}

QPointF MiniatureDancerPainter::_badgeCentreFor(QPointF p, double r) const
{
    const double h = _boardSize.height();
    const double y = p.y() - 1.55 * r;
    // A board lower than two insets has no room inside both edges: centre the badge.
    if (h - kBadgeEdgeInset < kBadgeEdgeInset)
        return QPointF(p.x(), h / 2);
    // With a board height of 200, r = 30 and the figure at y = 50, the badge would sit at 3.5 and
    // is held at 22. std::clamp needs its lower bound not above the upper, which the branch above
    // ensures.
    return QPointF(p.x(), std::clamp(y, kBadgeEdgeInset, h - kBadgeEdgeInset));
}

const DancerBadgeText* MiniatureDancerPainter::currentBadge() const
{
    return _badgeFor(loopNumber());
}

const DancerBadgeText* MiniatureDancerPainter::_badgeFor(int n) const
{
    if (!_badgePainters || _badgePainters->empty())
        return nullptr;
    const int index = std::clamp(n, 0, _totalLoops - 1);
    // Reached when the list holds fewer texts than there are loops, as with the single text of a
    // dance that runs until dismissed.
    if (index >= static_cast<int>(_badgePainters->size()))
        return &_badgePainters->front();
    return &(*_badgePainters)[static_cast<size_t>(index)];
}

QColor MiniatureDancerPainter::rimTrailColor() const
{
    const bool cyan =
        _event.character() == AvatarCharacter::roboChitti || _event.move() == DanceMove::robotBreakdance;
    return withOpacity(argb(cyan ? 0xFF00E5FF : 0xFFFFD700), 0.9);
}

QRectF MiniatureDancerPainter::paintedBounds() const
{
    const double r = pitRadius();
    const DancerPlacement place = placement();
    // Figures reach at most about 95 design units from their origin (the hanging orbit pose,
    // the raised trunk's rays); particles at most 0.68R + 0.95R sideways and 0.35R lower.
    const double reach = std::max(95 * figureScale(), 2.0 * r + 4);
    QRectF bounds(place.point - QPointF(reach, reach), place.point + QPointF(reach, reach));
    if (place.rimTrail) {
        const QPointF c = pitCentre();
        // The trail's stroke is 3 wide and reaches 1.5 beyond the radius; the rest is margin for
        // smoothed edges.
        bounds |= QRectF(c - QPointF(r + 3, r + 3), c + QPointF(r + 3, r + 3));
    }
    if (const DancerBadgeText* badge = currentBadge()) {
        const QPointF centre = badgeCentre();
        // Pill plus the text shadow's blur around it.
        const double hw = badge->size.width() / 2 + 11 + 20;
        // The 11 and 5 are half the pill padding of 22 and 10 in _paintBannerBadge and must change
        // together with it.
        const double hh = badge->size.height() / 2 + 5 + 22;
        bounds |= QRectF(centre - QPointF(hw, hh), centre + QPointF(hw, hh));
    }
    return bounds;
}

bool MiniatureDancerPainter::shouldRepaint(const MiniatureDancerPainter& previous) const
{
    return _progress != previous._progress || _event.timestamp() != previous._event.timestamp() ||
           _figurineScaleFactor != previous._figurineScaleFactor;
}

void MiniatureDancerPainter::paint(QPainter& painter, QSizeF size) const
{
    // The negated comparisons also reject NaN. The given size is only tested here; the geometry
    // comes from _boardSize.
    if (!(size.width() > 0) || !(size.height() > 0) || !(_boardSize.width() > 0) ||
        !(_boardSize.height() > 0))
        return;

    Canvas canvas(painter);
    const double t = loopPhase();
    const int n = loopNumber();
    const double r = pitRadius();
    const QPointF c = pitCentre();
    const DancerPlacement place = placement();

    // Drawing order is stacking order: trail at the back, then particles, figure and badge, so the
    // text stays readable over everything.
    if (place.rimTrail)
        _paintRimTrail(canvas, c, r, 2 * std::numbers::pi * t);

    _paintParticles(canvas, place.point, _event.character(), t, r);

    canvas.save();
    // Moving first, then rotating and scaling, makes the figure turn and grow about its own
    // origin, which lies on the placement point.
    canvas.translate(place.point);
    canvas.rotate(place.angle);
    canvas.scale(figureScale());
    dancer_figures::paintFigure(painter, _event.character(), t, _event.move());
    canvas.restore();

    _paintBannerBadge(canvas, place.point, n, r);
}

void MiniatureDancerPainter::_paintRimTrail(Canvas& canvas, QPointF c, double r, double e) const
{
    const QRectF circle(c.x() - r, c.y() - r, 2 * r, 2 * r);
    // The arc spans 0.7 radians centred on the orbit angle e, so it reaches equally far ahead of
    // and behind the figure.
    canvas.drawArc(circle, e - 0.35, 0.7, false, Paint::stroke(rimTrailColor(), 3).withCap(StrokeCap::round));
}

void MiniatureDancerPainter::_paintParticles(Canvas& canvas, QPointF p, AvatarCharacter character, double t,
                                             double r) const
{
    // Fixed offsets in radians break up the even spacing while giving a particle the same
    // direction in every frame; random ones would make it flicker. One entry is needed for each of
    // the 18 particles.
    static constexpr std::array<double, 18> kJitter = {0.12, 0.35, 0.08, 0.28, 0.19, 0.39, 0.05, 0.22, 0.31,
                                                       0.14, 0.27, 0.03, 0.37, 0.18, 0.25, 0.09, 0.33, 0.21};
    // Particles fade over the loop: t = 0.25 gives 191. Near the end the value rounds to 0 and
    // nothing is drawn.
    const int alpha = static_cast<int>(std::lround(255 * std::clamp(1 - t, 0.0, 1.0)));
    if (alpha <= 0)
        return;

    // Each look: colour, then an ellipse (w, h) or a circle (w = h = 2·radius).
    struct Look
    {
        std::uint32_t color;
        double w, h;
    };
    Look even{}, odd{};
    switch (character) {
    case AvatarCharacter::meena:
        even = {0xFFFFFDE7, 6, 4};
        odd = {0xFFF48FB1, 6, 4};
        break;
    case AvatarCharacter::veera:
        even = {0xFFFFD700, 6, 6};
        odd = {0xFFFFF9C4, 6, 3.5};
        break;
    case AvatarCharacter::elephant:
        even = {0xFFFF80AB, 5.5, 4};
        odd = {0xFF80D8FF, 5, 5};
        break;
    case AvatarCharacter::cow:
        even = {0xFFFFFDE7, 5.5, 4};
        odd = {0xFFFFD54F, 5, 5};
        break;
    case AvatarCharacter::puppy:
        even = {0xFFFFD700, 5.6, 5.6};
        odd = {0xFFFF4081, 4.4, 4.4};
        break;
    case AvatarCharacter::kitten:
        even = {0xFFFFE082, 4.8, 4.8};
        odd = {0xFFFF8A80, 4.8, 4.8};
        break;
    case AvatarCharacter::roboChitti:
        even = {0xFF00E5FF, 5, 5};
        odd = {0xFFFFD700, 5, 5};
        break;
    case AvatarCharacter::Count:
        break;
    }

    QPainter& painter = canvas.painter();
    // Saved so that the pen and brush set here do not leak into the figure and badge drawn next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 18; ++i) {
        const double a = 2 * std::numbers::pi * i / 18.0 + kJitter[static_cast<size_t>(i)];
        // Higher indices start farther out, and all move outwards with t: for r = 30, i = 9 and t
        // = 0.5, 10.8 + 14.25 = 25.05. The last term of y below adds a steady drift downwards.
        const double d = 0.04 * r * i + 0.95 * r * t;
        const QPointF centre(p.x() + d * std::cos(a), p.y() + d * std::sin(a) + 0.35 * r * t);
        const Look& look = i % 2 == 0 ? even : odd;
        QColor color = argb(look.color);
        color.setAlpha(alpha);
        painter.setBrush(color);
        painter.drawEllipse(centre, look.w / 2, look.h / 2);
    }
    painter.restore();
}

void MiniatureDancerPainter::_paintBannerBadge(Canvas& canvas, QPointF p, int n, double r) const
{
    const DancerBadgeText* badge = _badgeFor(n);
    if (!badge)
        return;
    const QPointF centre = _badgeCentreFor(p, r);
    const QColor color = dancerCharacterColor(_event.character());
    // Sized from the measured text, not from the image, whose padding for the shadow may spill
    // over the pill.
    const QSizeF pill(badge->size.width() + 22, badge->size.height() + 10);
    const RRect rrect = RRect::fromRectAndRadius(
        QRectF(centre.x() - pill.width() / 2, centre.y() - pill.height() / 2, pill.width(), pill.height()),
        14);
    canvas.drawRRect(rrect, Paint::fill(withOpacity(Qt::black, 0.85)));
    canvas.drawRRect(rrect, Paint::stroke(withOpacity(color, 0.85), 1.3));

    const QPointF textTopLeft = centre - QPointF(badge->size.width() / 2, badge->size.height() / 2);
    if (!badge->image.isNull()) {
        const double dpr = badge->image.devicePixelRatio();
        // Pixels divided by the ratio give back logical units, so the image is drawn at the size
        // it was laid out for.
        const QSizeF logical(badge->image.width() / dpr, badge->image.height() / dpr);
        canvas.drawImage(badge->image, QRectF(textTopLeft + badge->imageOffset, logical));
    } else {
        canvas.drawText(badge->text, textTopLeft, badgeTextStyle(badge->color));
    }
}

} // namespace orvanti
