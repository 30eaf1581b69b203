#include "ui/widgets/robot_arm_overlay/robot_arm_overlay.h"

#include "platform/canvas.h"
#include "platform/pictures.h"
#include "ui/kit/figure_drawing.h"
#include "ui/kit/palette.h"
#include "ui/theme/board_layout_helper.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace orvanti {

namespace {

using namespace kit::draw;

const QColor kSteel = argb(0xFF37474F);
const QColor kSilver = argb(0xFFECEFF1);
const QColor kGrey = argb(0xFFB0BEC5);
const QColor& kCyan = kit::colors::cyan;
const QColor& kGold = kit::colors::brightGold;

double easeOutCubic(double x)
{
    const double k = 1 - x;
    return 1 - k * k * k;
}

// Overshoots slightly past 1 before settling (the usual back curve, overshoot 1.70158).
double easeOutBack(double x)
{
    constexpr double c1 = 1.70158;
    constexpr double c3 = c1 + 1;
    const double k = x - 1;
    return 1 + c3 * k * k * k + c1 * k * k;
}

double easeInOutCubic(double x)
{
    if (x < 0.5)
        return 4 * x * x * x;
    const double k = -2 * x + 2;
    return 1 - k * k * k / 2;
}

double clamp01(double x)
{
    return std::clamp(x, 0.0, 1.0);
}

// A vertical sheen over a part spanning top..bottom in local coordinates: light
// along the upper edge, shade along the lower one, so flat fills read as turned metal.
QBrush metalSheen(double top, double bottom)
{
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0.0, QColor(255, 255, 255, 70));
    g.setColorAt(0.35, QColor(255, 255, 255, 0));
    g.setColorAt(0.65, QColor(0, 0, 0, 0));
    g.setColorAt(1.0, QColor(0, 0, 0, 80));
    return g;
}

// The tag's line: two colour emoji and two runs of bold, letter-spaced text. Colour emoji are
// bitmap glyphs that Qt decodes (and rescales) whenever one is measured or drawn, and the text's
// glyphs are rasterised the first time each font draws them on a thread: drawn directly, the
// tag's first frame costs more than the rest of the snatch. The whole line is drawn once per
// device scale into a sprite, like a glyph cache, made as the arm sets out.
struct TagLine
{
    QImage image;       // at the device scale, `kPad` around the line on every side
    double width = 0;   // the line's advance
    double ascent = 0;  // above the baseline
    double descent = 0; // below it
    static constexpr double kPad = 2;
};

TagLine makeTagLine(double scale)
{
    struct Piece
    {
        QString text;
        TextStyle style;
        bool emoji = false;
    };
    TextStyle emojiStyle;
    emojiStyle.size = 11;
    emojiStyle.color = Qt::white;
    TextStyle yoink;
    yoink.color = kCyan;
    yoink.size = 11;
    yoink.weight = 900;
    yoink.letterSpacing = 0.8;
    TextStyle snatched;
    snatched.color = argb(0xFFFFD54F);
    snatched.size = 10;
    snatched.weight = 700;
    snatched.letterSpacing = 0.5;
    const std::array<Piece, 4> pieces = {
        Piece{QStringLiteral("🤖 "), emojiStyle, true},
        Piece{QStringLiteral("YOINK! "), yoink},
        Piece{QStringLiteral("🐄 "), emojiStyle, true},
        Piece{QStringLiteral("COW SNATCHED!"), snatched},
    };

    // One line: the pieces share a baseline.
    TagLine line;
    std::array<QFont, 4> fonts;
    std::array<double, 4> widths{};
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        fonts[i] = pieces[i].style.font();
        const QFontMetricsF fm(fonts[i]);
        widths[i] = fm.horizontalAdvance(pieces[i].text);
        line.ascent = std::max(line.ascent, fm.ascent());
        line.descent = std::max(line.descent, fm.descent());
        line.width += widths[i];
    }
    const double pad = TagLine::kPad;
    line.image = QImage(std::max(1, int(std::ceil((line.width + 2 * pad) * scale))),
                        std::max(1, int(std::ceil((line.ascent + line.descent + 2 * pad) * scale))),
                        QImage::Format_ARGB32_Premultiplied);
    line.image.fill(Qt::transparent);
    {
        QPainter ip(&line.image);
        ip.setRenderHint(QPainter::Antialiasing);
        ip.setRenderHint(QPainter::SmoothPixmapTransform);
        ip.scale(scale, scale);
        double x = pad;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            ip.setFont(fonts[i]);
            ip.setPen(pieces[i].style.color);
            ip.drawText(QPointF(x, pad + line.ascent), pieces[i].text);
            x += widths[i];
        }
    }
    line.image.setDevicePixelRatio(scale);
    return line;
}

// The line for the device scale (to a quarter), from the picture store: made once per scale. A
// copy (the image is shared, not duplicated): a later scale may drop the stored one.
TagLine tagLine(double deviceScale)
{
    const int scaleKey = std::clamp(int(std::ceil(deviceScale * 4)), 1, 64);
    const PictureKey key = pictureKey("tagLine", scaleKey);
    const pictures::Picture* picture = pictures::find(pictures::Kind::tag, key);
    if (!picture) {
        TagLine made = makeTagLine(scaleKey / 4.0);
        // The box holds the line's metrics: its advance and its extent about the baseline.
        picture =
            &pictures::insert(pictures::Kind::tag, key,
                              pictures::Picture{std::move(made.image), QRectF(0, -made.ascent, made.width,
                                                                              made.ascent + made.descent)});
    }
    TagLine line;
    line.image = picture->image;
    line.width = picture->box.width();
    line.ascent = -picture->box.top();
    line.descent = picture->box.bottom();
    return line;
}

} // namespace

RobotArmPainter::RobotArmPainter(double progress, RobotArmEvent event, BoardThemeData themeData,
                                 std::vector<QRectF> keepOut)
    : _progress(progress), _event(event), _themeData(std::move(themeData)), _keepOut(std::move(keepOut))
{
}

QRectF RobotArmPainter::turretRect(QPointF mount)
{
    return QRectF(mount.x() - 23, mount.y() - 9, 46, 18);
}

QRectF RobotArmPainter::tagRect(QPointF centre)
{
    return QRectF(centre.x() - 89, centre.y() - 14, 178, 28);
}

double RobotArmPainter::reachAt(double t)
{
    t = clamp01(t);
    if (t < 0.36)
        return easeOutCubic(t / 0.36);
    if (t < 0.68)
        return 1.0;
    return 1.0 - easeInOutCubic((t - 0.68) / 0.32);
}

double RobotArmPainter::clawOpennessAt(double t)
{
    t = clamp01(t);
    if (t < 0.36)
        return clamp01(easeOutBack(t / 0.36));
    if (t < 0.44)
        return 1.0 - 0.95 * (t - 0.36) / 0.08;
    return 0.05;
}

double RobotArmPainter::tagOpacityAt(double t)
{
    if (!(t >= 0.36)) // also NaN
        return 0.0;
    if (t < 0.44)
        return (t - 0.36) / 0.08;
    if (t < 0.92)
        return 1.0;
    return clamp01((1.0 - t) / 0.08);
}

RobotArmPainter::Pose RobotArmPainter::pose(QSizeF size) const
{
    Pose pose;
    const double w = size.width();
    const double t = std::isfinite(_progress) ? clamp01(_progress) : 0.0;
    pose.target = BoardLayoutHelper::getPitCenterOffset(_event.pit(), size, _themeData);
    pose.pitRadius = BoardLayoutHelper::getPitRadius(size, _themeData);
    pose.mount = QPointF(0.125 * w + 0.75 * pose.target.x(), -14.0);
    // Where the turret would cover a panel or the badge, it is mounted lower, on the board's
    // edge below them.
    constexpr double kClear = 2;
    for (std::size_t pass = 0; pass <= _keepOut.size(); ++pass) {
        const QRectF turret = turretRect(pose.mount);
        double below = pose.mount.y();
        for (const QRectF& k : _keepOut) {
            if (turret.intersects(k))
                below = std::max(below, k.bottom() + kClear + 9);
        }
        if (below == pose.mount.y())
            break;
        pose.mount.setY(below);
    }
    pose.reach = reachAt(t);
    pose.openness = clawOpennessAt(t);
    pose.tagOpacity = tagOpacityAt(t);

    const QPointF v = (pose.target - pose.mount) * pose.reach;
    pose.hand = pose.mount + v;
    const double len = std::hypot(v.x(), v.y());
    const QPointF n = len > 0 ? QPointF(-v.y() / len, v.x() / len) : QPointF(0, 0);
    const double side = pose.target.x() >= w / 2 ? 1.0 : -1.0;
    const double bow = std::sin(std::numbers::pi * pose.reach) * std::clamp(0.22 * len, 14.0, 38.0) * side;
    pose.elbow = pose.mount + 0.48 * v + n * bow;
    const QPointF fore = pose.hand - pose.elbow;
    pose.clawAngle = std::atan2(fore.y(), fore.x());

    // The tag rides 38 above the hand, but no higher than the lane the whole snatch keeps free:
    // across every column the tag passes through on its way between the pit and the mount, it
    // stays below whatever it would run into on the way up. Fixed for the snatch, so it glides.
    const double holdY = pose.target.y() - 38;
    const double left = std::min(pose.target.x(), pose.mount.x());
    const double right = std::max(pose.target.x(), pose.mount.x());
    double laneTop = -std::numeric_limits<double>::infinity();
    for (std::size_t pass = 0; pass <= _keepOut.size(); ++pass) {
        const QRectF sweep = tagRect(QPointF(left, std::max(holdY, laneTop + 14)))
                                 .united(tagRect(QPointF(right, std::max(holdY, laneTop + 14))));
        double lane = laneTop;
        for (const QRectF& k : _keepOut) {
            const bool across = k.right() > sweep.left() && k.left() < sweep.right();
            if (across && k.top() < sweep.bottom())
                lane = std::max(lane, k.bottom() + kClear);
        }
        if (lane == laneTop)
            break;
        laneTop = lane;
    }
    pose.tagCentre = QPointF(pose.hand.x(), std::max(pose.hand.y() - 38, laneTop + 14));
    return pose;
}

bool RobotArmPainter::shouldRepaint(const RobotArmPainter& previous) const
{
    return _progress != previous._progress || !(_event == previous._event) ||
           !(_themeData == previous._themeData) || _keepOut != previous._keepOut;
}

void RobotArmPainter::paint(QPainter& painter, QSizeF size) const
{
    if (!(size.width() > 0) || !(size.height() > 0))
        return;
    const double t = std::isfinite(_progress) ? clamp01(_progress) : 0.0;
    const Pose ps = pose(size);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);

    if (t >= kSnatchAt && t <= kFlashEnd)
        _paintSnatchFlash(painter, ps.target, ps.pitRadius);

    // A faint shadow cast onto the board gives the arm some height above it.
    {
        QPainterPath shadow;
        shadow.moveTo(ps.mount);
        shadow.lineTo(ps.elbow);
        shadow.lineTo(ps.hand);
        painter.save();
        painter.translate(7, 10);
        painter.setPen(pen(QColor(0, 0, 0, 46), 15, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shadow);
        painter.restore();
    }

    _paintMountTurret(painter, ps.mount);
    _paintArmSegment(painter, ps.mount, ps.elbow, 18);
    _paintServoJoint(painter, ps.elbow, 12);
    _paintArmSegment(painter, ps.elbow, ps.hand, 14);
    _paintServoJoint(painter, ps.hand, 9.5);
    _paintClawHand(painter, ps.hand, ps.clawAngle, ps.openness);

    if (t >= kSnatchAt)
        _paintHeldCholis(painter, ps.hand + 14.0 * QPointF(std::cos(ps.clawAngle), std::sin(ps.clawAngle)));
    if (t >= 0.36 && ps.tagOpacity > 0)
        _paintHolographicTag(painter, ps.tagCentre, ps.tagOpacity);

    painter.restore();
}

QRectF RobotArmPainter::bounds(QSizeF size) const
{
    if (!(size.width() > 0) || !(size.height() > 0))
        return {};
    const double t = std::isfinite(_progress) ? clamp01(_progress) : 0.0;
    const Pose ps = pose(size);
    auto around = [](QPointF c, double dx, double dy) {
        return QRectF(c.x() - dx, c.y() - dy, 2 * dx, 2 * dy);
    };
    // The arm and its cast shadow (offset 7, 10; pens up to 18 wide, joints of radius 12).
    QRectF r;
    for (const QPointF& q : {ps.mount, ps.elbow, ps.hand})
        r |= around(q, 16, 16) | around(q + QPointF(7, 10), 10, 10);
    r |= turretRect(ps.mount).adjusted(-3, -3, 3, 3);
    // The claw's fingers reach 29 from the hand; the held cholis' glow 46.
    r |= around(ps.hand, 50, 50);
    if (t >= 0.36 && ps.tagOpacity > 0)
        r |= tagRect(ps.tagCentre).adjusted(-3, -3, 3, 3);
    if (t >= kSnatchAt && t <= kFlashEnd)
        r |= around(ps.target, 2.0 * ps.pitRadius + 4, 2.0 * ps.pitRadius + 4);
    // Anti-aliasing reaches a pixel beyond each shape.
    return r.adjusted(-2, -2, 2, 2);
}

void RobotArmPainter::_paintSnatchFlash(QPainter& p, QPointF target, double r) const
{
    const double g = (_progress - kSnatchAt) / (kFlashEnd - kSnatchAt);
    const double fade = 1.0 - g;
    const double radius = r * (0.85 + 1.15 * g);
    strokeCircle(p, target, radius, pen(withOpacity(kCyan, fade * 0.8), 3 * (1 - 0.5 * g), Qt::FlatCap));
    strokeCircle(p, target, 0.65 * radius, pen(withOpacity(kGold, fade * 0.6), 2, Qt::FlatCap));
    p.setPen(pen(withOpacity(argb(0xFF80D8FF), fade), 2, Qt::RoundCap));
    for (int i = 0; i < 6; ++i) {
        const double a = i * std::numbers::pi / 3 + 0.8 * g;
        const QPointF d(std::cos(a), std::sin(a));
        p.drawLine(target + d * (0.5 * radius), target + d * (0.95 * radius));
    }
}

void RobotArmPainter::_paintMountTurret(QPainter& p, QPointF m) const
{
    const QRectF box(m.x() - 22, m.y() - 8, 44, 16);
    p.setPen(pen(withOpacity(kCyan, 0.8), 1.4, Qt::FlatCap));
    p.setBrush(kSteel);
    p.drawRoundedRect(box, 5, 5);
    fillRRect(p, box.adjusted(1, 1, -1, -1), 4, metalSheen(box.top() + 1, box.bottom() - 1));
    for (double dx : {-14.0, 14.0}) {
        fillCircle(p, m + QPointF(dx, 0), 2.2, kCyan);
        fillCircle(p, m + QPointF(dx - 0.6, -0.6), 0.8, QColor(255, 255, 255, 200));
    }
}

void RobotArmPainter::_paintArmSegment(QPainter& p, QPointF a, QPointF b, double thickness) const
{
    const QPointF d = b - a;
    const double len = std::hypot(d.x(), d.y());
    if (len <= 0)
        return;
    const double th = thickness;
    p.save();
    p.translate(a);
    p.rotate(std::atan2(d.y(), d.x()) * 180.0 / std::numbers::pi);

    const QRectF bar(0, -0.5 * th, len, th);
    fillRRect(p, bar, 0.3 * th, kSteel);
    fillRRect(p, bar, 0.3 * th, metalSheen(-0.5 * th, 0.5 * th));

    if (len > 8) {
        QLinearGradient plate(0, -0.48 * th, 0, -0.16 * th);
        plate.setColorAt(0, kSilver);
        plate.setColorAt(1, argb(0xFFCFD8DC));
        fillRRect(p, QRectF(QPointF(4, -0.48 * th), QPointF(len - 4, -0.16 * th)), 3, plate);
        QLinearGradient lower(0, 0.16 * th, 0, 0.48 * th);
        lower.setColorAt(0, kSilver);
        lower.setColorAt(1, kGrey);
        fillRRect(p, QRectF(QPointF(4, 0.16 * th), QPointF(len - 4, 0.48 * th)), 3, lower);
    }
    if (len > 12) {
        p.setPen(pen(kCyan, 2.2, Qt::RoundCap));
        p.drawLine(QPointF(6, 0), QPointF(len - 6, 0));
        p.setPen(pen(withOpacity(kCyan, 0.4), 5, Qt::RoundCap));
        p.drawLine(QPointF(6, 0), QPointF(len - 6, 0));
    }
    p.restore();
}

void RobotArmPainter::_paintServoJoint(QPainter& p, QPointF c, double r) const
{
    fillCircle(p, c, r, kSteel);
    QRadialGradient sheen(c + QPointF(-0.35 * r, -0.35 * r), 1.3 * r);
    sheen.setColorAt(0, QColor(255, 255, 255, 60));
    sheen.setColorAt(0.6, QColor(255, 255, 255, 0));
    sheen.setColorAt(1, QColor(0, 0, 0, 60));
    fillCircle(p, c, r, sheen);
    strokeCircle(p, c, r, pen(kGrey, 2, Qt::FlatCap));
    QRadialGradient hub(c + QPointF(-0.2 * r, -0.2 * r), 0.65 * r);
    hub.setColorAt(0, Qt::white);
    hub.setColorAt(1, kSilver);
    fillCircle(p, c, 0.65 * r, kSilver);
    fillCircle(p, c, 0.65 * r, hub);
    fillCircle(p, c, 0.35 * r, kCyan);
    strokeCircle(p, c, 0.35 * r, pen(withOpacity(kCyan, 0.45), 3, Qt::FlatCap));
}

void RobotArmPainter::_paintClawHand(QPainter& p, QPointF hd, double phi, double openness) const
{
    p.save();
    p.translate(hd);
    p.rotate(phi * 180.0 / std::numbers::pi);
    const QRectF palm(-1, -8, 10, 16);
    fillRRect(p, palm, 3, kSteel);
    fillRRect(p, palm, 3, metalSheen(-8, 8));
    const double a = 0.55 * openness + 0.1;
    _paintClawFinger(p, -a);
    _paintClawFinger(p, a);
    QLinearGradient prong(0, -1.8, 0, 1.8);
    prong.setColorAt(0, Qt::white);
    prong.setColorAt(1, kSilver);
    fillRRect(p, QRectF(QPointF(8, -1.8), QPointF(16, 1.8)), 1.5, prong);
    fillCircle(p, QPointF(16, 0), 2.2, kCyan);
    p.restore();
}

void RobotArmPainter::_paintClawFinger(QPainter& p, double a) const
{
    p.save();
    p.rotate(a * 180.0 / std::numbers::pi);
    QLinearGradient finger(0, -3.5, 0, 3.5);
    finger.setColorAt(0, Qt::white);
    finger.setColorAt(0.5, kSilver);
    finger.setColorAt(1, kGrey);
    fillPolygon(p, {{6, -2.5}, {16, -3.5}, {16, 3.5}, {6, 2.5}}, finger);
    fillCircle(p, QPointF(16, 0), 2.6, kSteel);
    fillCircle(p, QPointF(15.3, -0.7), 0.9, QColor(255, 255, 255, 90));
    p.translate(16, 0);
    p.rotate((a > 0 ? -0.45 : 0.45) * 180.0 / std::numbers::pi);
    fillPolygon(p, {{0, -2.2}, {12, -0.6}, {13, 0.6}, {0, 2.2}}, kGrey);
    fillCircle(p, QPointF(11, 0), 1.6, kCyan);
    p.restore();
}

void RobotArmPainter::_paintHeldCholis(QPainter& p, QPointF q) const
{
    // The soft glow: a disc of radius 12 blurred with sigma 8, drawn as its radial profile
    // (the disc convolved with the Gaussian), which is exact and far cheaper than an
    // offscreen blur on every frame.
    static const std::array<double, 9> profile = [] {
        std::array<double, 9> out{};
        constexpr double radius = 12, sigma = 8;
        constexpr int n = 48;
        for (int k = 0; k < 9; ++k) {
            const double dist = k * 4.0; // 0 .. 32
            double sum = 0;
            // Integrate the Gaussian over the disc on a grid.
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    const double x = -radius + (i + 0.5) * 2 * radius / n;
                    const double y = -radius + (j + 0.5) * 2 * radius / n;
                    if (x * x + y * y > radius * radius)
                        continue;
                    const double dx = x - dist;
                    sum += std::exp(-(dx * dx + y * y) / (2 * sigma * sigma));
                }
            }
            const double cell = (2 * radius / n) * (2 * radius / n);
            out[k] = sum * cell / (2 * std::numbers::pi * sigma * sigma);
        }
        return out;
    }();
    QRadialGradient glow(q, 32);
    const QColor base = argb(0xFFFFD54F);
    for (int k = 0; k < 9; ++k) {
        QColor c = base;
        c.setAlphaF(float(0.55 * profile[k]));
        glow.setColorAt(k / 8.0, c);
    }
    fillCircle(p, q, 32, glow);

    const QColor shell = argb(0xFFFFE082);
    const QColor slit = argb(0xFF8D6E63);
    const std::array<QPointF, 4> offsets = {QPointF(-4, -4), QPointF(4, -4), QPointF(-3, 4), QPointF(4, 4)};
    for (const QPointF& o : offsets) {
        const QPointF c = q + o;
        p.setPen(Qt::NoPen);
        p.setBrush(shell);
        p.drawEllipse(c, 3.75, 2.75);
        fillCircle(p, c + QPointF(-1.2, -1.0), 0.9, QColor(255, 255, 255, 150));
        p.setPen(pen(slit, 1, Qt::FlatCap));
        p.drawLine(QPointF(c.x() - 2.5, c.y()), QPointF(c.x() + 2.5, c.y()));
    }
}

void RobotArmPainter::_paintHolographicTag(QPainter& p, QPointF centre, double alpha) const
{
    alpha = clamp01(alpha);
    const QRectF pill(centre.x() - 88, centre.y() - 13, 176, 26);
    p.setPen(pen(withOpacity(kCyan, alpha), 1.5, Qt::FlatCap));
    p.setBrush(withOpacity(Qt::black, 0.88 * alpha));
    p.drawRoundedRect(pill, 13, 13);

    // The line is centred on the pill's centre.
    const TagLine line = tagLine(std::sqrt(std::abs(p.deviceTransform().determinant())));
    const double baseline = centre.y() + (line.ascent - line.descent) / 2;
    const QPointF topLeft(centre.x() - line.width / 2 - TagLine::kPad,
                          baseline - line.ascent - TagLine::kPad);
    p.save();
    p.setOpacity(p.opacity() * alpha);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(topLeft, line.image.deviceIndependentSize()), line.image);
    p.restore();
}

void RobotArmPainter::prepare(double deviceScale)
{
    tagLine(deviceScale);
}

} // namespace orvanti
