#include "platform/canvas.h"

#include "platform/blur.h"
#include "platform/picture_key.h"
#include "platform/pictures.h"

#include <QConicalGradient>
#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

namespace orvanti {

// ---------------------------------------------------------------------------------------------
// Colours

QColor argb(std::uint32_t value)
{
    return QColor::fromRgba(static_cast<QRgb>(value));
}

QColor withOpacity(const QColor& color, double opacity)
{
    QColor c = color;
    const double o = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 0.0;
    c.setAlpha(static_cast<int>(std::lround(o * 255.0)));
    return c;
}

QColor lerpColor(const QColor& a, const QColor& b, double t)
{
    t = std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 0.0;
    auto mix = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()),
                  mix(a.alpha(), b.alpha()));
}

// ---------------------------------------------------------------------------------------------
// Shaders

namespace {

struct Stop
{
    double pos;
    QColor color;
};

// Colours with their positions: the given stops, or evenly spread when there are none (or their
// count does not match). Positions are clamped and made non-decreasing.
std::vector<Stop> resolveStops(const std::vector<QColor>& colors, const std::vector<double>& stops)
{
    std::vector<Stop> out;
    const std::size_t n = colors.size();
    if (n == 0)
        return {{0, Qt::transparent}, {1, Qt::transparent}};
    if (n == 1)
        return {{0, colors[0]}, {1, colors[0]}};
    const bool given = stops.size() == n;
    double prev = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double p = given ? stops[i] : static_cast<double>(i) / static_cast<double>(n - 1);
        p = std::isfinite(p) ? std::clamp(p, 0.0, 1.0) : prev;
        p = std::max(p, prev);
        out.push_back({p, colors[i]});
        prev = p;
    }
    return out;
}

// QGradient keeps one colour per position; a hard edge (two colours at one position) is kept by
// nudging the second one a hair further.
QGradientStops toQtStops(std::vector<Stop> stops)
{
    QGradientStops out;
    double prev = -1;
    for (auto& s : stops) {
        double p = s.pos;
        if (p <= prev)
            p = prev + 1e-6;
        if (p > 1) {
            // Only reachable for hard edges at 1: replace the colour there.
            if (!out.isEmpty())
                out.last().second = s.color;
            continue;
        }
        out.append({p, s.color});
        prev = p;
    }
    return out;
}

QColor sampleStops(const std::vector<Stop>& stops, double t)
{
    if (t <= stops.front().pos)
        return stops.front().color;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].pos) {
            const double span = stops[i].pos - stops[i - 1].pos;
            return span <= 0 ? stops[i].color
                             : lerpColor(stops[i - 1].color, stops[i].color, (t - stops[i - 1].pos) / span);
        }
    }
    return stops.back().color;
}

} // namespace

QPointF alignPoint(const QRectF& box, QPointF align)
{
    return {box.center().x() + align.x() * box.width() / 2, box.center().y() + align.y() * box.height() / 2};
}

QBrush linearGradient(const QRectF& box, QPointF fromAlign, QPointF toAlign,
                      const std::vector<QColor>& colors, const std::vector<double>& stops)
{
    QLinearGradient g(alignPoint(box, fromAlign), alignPoint(box, toAlign));
    g.setStops(toQtStops(resolveStops(colors, stops)));
    g.setSpread(QGradient::PadSpread);
    return QBrush(g);
}

QBrush radialGradient(const QRectF& box, QPointF centreAlign, double radiusFraction,
                      const std::vector<QColor>& colors, const std::vector<double>& stops)
{
    const double radius = std::max(1e-6, radiusFraction * std::min(box.width(), box.height()));
    QRadialGradient g(alignPoint(box, centreAlign), radius);
    g.setStops(toQtStops(resolveStops(colors, stops)));
    g.setSpread(QGradient::PadSpread);
    return QBrush(g);
}

QBrush sweepGradient(const QRectF& box, QPointF centreAlign, const std::vector<QColor>& colors,
                     const std::vector<double>& stops, double startAngle, double endAngle, double rotation)
{
    constexpr double kTurn = 2 * std::numbers::pi;
    const auto resolved = resolveStops(colors, stops);
    if (!std::isfinite(startAngle) || !std::isfinite(endAngle) || endAngle <= startAngle) {
        startAngle = 0;
        endAngle = kTurn;
    }
    // Colour at a clockwise angle θ (0..2π) from the (rotated) +x axis; angles outside
    // start..end keep the end colours.
    auto colourAt = [&](double theta) {
        return sampleStops(resolved, (theta - startAngle) / (endAngle - startAngle));
    };
    // (clockwise angle, colour) points over the full turn, in angle order; equal angles keep
    // their given order, which preserves hard edges.
    std::vector<Stop> points{{0.0, colourAt(0.0)}};
    for (const auto& st : resolved) {
        const double theta = startAngle + st.pos * (endAngle - startAngle);
        if (theta >= 0 && theta <= kTurn)
            points.push_back({theta, st.color});
    }
    points.push_back({kTurn, colourAt(kTurn)});
    std::stable_sort(points.begin(), points.end(),
                     [](const Stop& x, const Stop& y) { return x.pos < y.pos; });

    // QConicalGradient runs anticlockwise on screen from its angle: position q lies at the
    // clockwise angle (1 − q)·2π, so the points are laid in reverse.
    std::vector<Stop> mirrored;
    for (auto it = points.rbegin(); it != points.rend(); ++it)
        mirrored.push_back({1.0 - it->pos / kTurn, it->color});

    const double rotationDeg = -rotation * 180.0 / std::numbers::pi;
    QConicalGradient g(alignPoint(box, centreAlign), rotationDeg);
    g.setStops(toQtStops(mirrored));
    return QBrush(g);
}

// ---------------------------------------------------------------------------------------------
// Paint

namespace {

// A copy of `base` with one field changed: the one shape every Paint builder shares.
template <class Field, class Value> Paint with(Paint base, Field Paint::*field, Value value)
{
    base.*field = std::move(value);
    return base;
}

} // namespace

Paint Paint::fill(const QColor& color)
{
    return with(Paint{}, &Paint::color, color);
}

Paint Paint::stroke(const QColor& color, double width)
{
    return with(with(fill(color), &Paint::style, PaintStyle::stroke), &Paint::strokeWidth, width);
}

Paint Paint::fillShader(const QBrush& shader)
{
    return with(Paint{}, &Paint::shader, shader);
}

Paint Paint::withColor(const QColor& c) const
{
    return with(*this, &Paint::color, c);
}

Paint Paint::withCap(StrokeCap c) const
{
    return with(*this, &Paint::cap, c);
}

Paint Paint::withJoin(StrokeJoin j) const
{
    return with(*this, &Paint::join, j);
}

Paint Paint::withShader(const QBrush& s) const
{
    return with(*this, &Paint::shader, s);
}

Paint Paint::withStrokeWidth(double w) const
{
    return with(*this, &Paint::strokeWidth, w);
}

Paint Paint::blur(double sigma) const
{
    return with(*this, &Paint::maskBlur, MaskBlur{BlurStyle::normal, sigma});
}

Paint Paint::glow(double sigma) const
{
    Paint p = *this;
    p.maskBlur = MaskBlur{BlurStyle::solid, sigma};
    return p;
}

Paint Paint::repeating() const
{
    Paint p = *this;
    if (p.maskBlur)
        p.maskBlur->repeats = true;
    return p;
}

// ---------------------------------------------------------------------------------------------
// RRect

RRect RRect::deflate(double delta) const
{
    const QRectF r = rect.adjusted(delta, delta, -delta, -delta);
    auto shrink = [delta](double radius) { return std::max(0.0, radius - delta); };
    return {r, shrink(tl), shrink(tr), shrink(br), shrink(bl)};
}

QPainterPath RRect::path() const
{
    QPainterPath path;
    const QRectF r = rect.normalized();
    if (r.isEmpty())
        return path;
    double a = std::max(0.0, tl), b = std::max(0.0, tr), c = std::max(0.0, br), d = std::max(0.0, bl);
    // Radii that do not fit are scaled down together, keeping the corners' proportions.
    double scale = 1.0;
    auto fit = [&scale](double sum, double length) {
        if (sum > length && sum > 0)
            scale = std::min(scale, length / sum);
    };
    fit(a + b, r.width());
    fit(d + c, r.width());
    fit(a + d, r.height());
    fit(b + c, r.height());
    a *= scale;
    b *= scale;
    c *= scale;
    d *= scale;
    if (a == 0 && b == 0 && c == 0 && d == 0) {
        path.addRect(r);
        return path;
    }
    path.moveTo(r.left() + a, r.top());
    path.lineTo(r.right() - b, r.top());
    if (b > 0)
        path.arcTo(QRectF(r.right() - 2 * b, r.top(), 2 * b, 2 * b), 90, -90);
    path.lineTo(r.right(), r.bottom() - c);
    if (c > 0)
        path.arcTo(QRectF(r.right() - 2 * c, r.bottom() - 2 * c, 2 * c, 2 * c), 0, -90);
    path.lineTo(r.left() + d, r.bottom());
    if (d > 0)
        path.arcTo(QRectF(r.left(), r.bottom() - 2 * d, 2 * d, 2 * d), 270, -90);
    path.lineTo(r.left(), r.top() + a);
    if (a > 0)
        path.arcTo(QRectF(r.left(), r.top(), 2 * a, 2 * a), 180, -90);
    path.closeSubpath();
    return path;
}

// ---------------------------------------------------------------------------------------------
// Text

namespace {

QStringList& textFontFamilies()
{
    static QStringList families;
    return families;
}

// A font with its metrics, made once per look: building a QFont over three families and
// resolving its metrics costs far more than laying out a short text with them.
struct CachedFont
{
    QFont font;
    QFontMetricsF metrics;
    // The widths of the texts measured lately: the same few labels are measured on every frame,
    // and laying one out again (an emoji above all) costs far more than looking it up.
    mutable QHash<QString, double> widths;

    double width(const QString& text) const
    {
        if (const auto it = widths.constFind(text); it != widths.constEnd())
            return *it;
        if (widths.size() >= 256)
            widths.clear();
        return *widths.insert(text, metrics.horizontalAdvance(text));
    }
};

// Keyed by what TextStyle::font() reads: the whole pixel size, weight, italic and spacing.
// Used on the paint turn only (pictures.h); bounded by clearing when full, since the few looks in
// use are rebuilt at once.
struct FontKey
{
    int pixelSize;
    int weight;
    bool italic;
    double letterSpacing;
    bool operator<(const FontKey& o) const
    {
        return std::tie(pixelSize, weight, italic, letterSpacing) <
               std::tie(o.pixelSize, o.weight, o.italic, o.letterSpacing);
    }
};

std::map<FontKey, CachedFont>& fontCache()
{
    Q_ASSERT_X(PaintTurn::isMine(), "canvas", "fonts are looked up off the paint turn");
    static std::map<FontKey, CachedFont> cache;
    return cache;
}

const CachedFont& cachedFont(const TextStyle& style)
{
    auto& cache = fontCache();
    const double size = std::isfinite(style.size) ? style.size : 1.0;
    const FontKey key{std::max(1, static_cast<int>(std::lround(std::clamp(size, 1.0, 1e6)))),
                      std::clamp(style.weight, 1, 1000), style.italic,
                      std::isfinite(style.letterSpacing) ? style.letterSpacing : 0.0};
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    if (cache.size() >= 64)
        cache.clear();
    QFont f;
    if (!textFontFamilies().isEmpty())
        f.setFamilies(textFontFamilies());
    f.setPixelSize(key.pixelSize);
    f.setWeight(static_cast<QFont::Weight>(key.weight));
    if (key.letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, key.letterSpacing);
    f.setItalic(key.italic);
    return cache.emplace(key, CachedFont{f, QFontMetricsF(f), {}}).first->second;
}

} // namespace

void setTextFontFamilies(const QStringList& families)
{
    textFontFamilies() = families;
    fontCache().clear();
}

QFont TextStyle::font() const
{
    return cachedFont(*this).font;
}

QSizeF measureText(const QString& text, const TextStyle& style)
{
    const CachedFont& font = cachedFont(style);
    return {font.width(text), font.metrics.height()};
}

// ---------------------------------------------------------------------------------------------
// Canvas

namespace {

Qt::PenCapStyle toQt(StrokeCap c)
{
    switch (c) {
    case StrokeCap::round:
        return Qt::RoundCap;
    case StrokeCap::square:
        return Qt::SquareCap;
    case StrokeCap::butt:
        break;
    }
    return Qt::FlatCap;
}

Qt::PenJoinStyle toQt(StrokeJoin j)
{
    switch (j) {
    case StrokeJoin::round:
        return Qt::RoundJoin;
    case StrokeJoin::bevel:
        return Qt::BevelJoin;
    case StrokeJoin::miter:
        break;
    }
    return Qt::MiterJoin;
}

// Draws the path with the paint's colour/shader, fill or stroke, and no blur.
void drawPlain(QPainter& p, const QPainterPath& path, const Paint& paint)
{
    const QBrush brush = paint.shader ? *paint.shader : QBrush(paint.color);
    p.save();
    if (paint.shader)
        p.setOpacity(p.opacity() * paint.color.alphaF());
    if (paint.style == PaintStyle::fill) {
        p.setPen(Qt::NoPen);
        p.setBrush(brush);
    } else {
        QPen pen(brush, std::max(0.0, paint.strokeWidth), Qt::SolidLine, toQt(paint.cap), toQt(paint.join));
        pen.setMiterLimit(4);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
    }
    p.drawPath(path);
    p.restore();
}

QRectF paintBounds(const QPainterPath& path, const Paint& paint)
{
    QRectF r = path.boundingRect();
    if (paint.style == PaintStyle::stroke) {
        const double w = std::max(1.0, paint.strokeWidth);
        const double grow = paint.join == StrokeJoin::miter ? 2 * w : w;
        r.adjust(-grow, -grow, grow, grow);
    }
    return r.adjusted(-1, -1, 1, 1);
}

// What tells the two kinds of sprite apart in the store's keys.
enum class SpriteKind { shape, text };

// Draws the blurred layer of a mask-blurred shape from a sprite when it can; false when the
// caller must draw it directly (first sight, a sprite too large). The picture is the same for
// every whole-pixel shift of the device transform: the key holds the rest of it.
bool drawBlurSprite(QPainter& p, const QPainterPath& path, const Paint& paint, const QRectF& bounds,
                    const std::function<void(QPainter&)>& draw, const std::function<void(QPainter&)>& after,
                    std::optional<QColor> flat)
{
    const std::optional<QTransform> toDevice = blur::spriteTransform(p);
    if (!toDevice)
        return false;
    const auto [ix, restX] = blur::wholeAndRest(toDevice->dx());
    const auto [iy, restY] = blur::wholeAndRest(toDevice->dy());
    const QTransform local(toDevice->m11(), toDevice->m12(), toDevice->m21(), toDevice->m22(), restX, restY);
    return blur::drawSprite(p, pictureKey(SpriteKind::shape, local, paint, path), local, ix, iy, bounds,
                            paint.maskBlur->sigma, draw, after, flat, paint.maskBlur->repeats);
}

} // namespace

Canvas::Canvas(QPainter& painter) : _p(painter)
{
    _p.save();
    _p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
}

Canvas::~Canvas()
{
    while (_saveDepth > 0)
        restore();
    _p.restore();
}

void Canvas::save()
{
    _p.save();
    ++_saveDepth;
}

void Canvas::restore()
{
    // An unmatched restore must not pop the state of whoever owns the painter.
    if (_saveDepth <= 0)
        return;
    _p.restore();
    --_saveDepth;
}

void Canvas::translate(double dx, double dy)
{
    _p.translate(dx, dy);
}

void Canvas::rotate(double radians)
{
    // QPainter's degrees already turn clockwise on a y-down screen.
    _p.rotate(radians * 180.0 / std::numbers::pi);
}

void Canvas::scale(double sx, double sy)
{
    _p.scale(sx, sy);
}

QPointF Canvas::snapToDevicePixel(QPointF point) const
{
    const QTransform toDevice = _p.deviceTransform();
    bool invertible = false;
    const QTransform back = toDevice.inverted(&invertible);
    const QPointF d = toDevice.map(point);
    if (!invertible || !std::isfinite(d.x()) || !std::isfinite(d.y()))
        return point;
    return back.map(QPointF(std::floor(d.x() + 0.5), std::floor(d.y() + 0.5)));
}

double Canvas::devicePixelsPerUnit() const
{
    const double scale = blur::transformScale(_p.deviceTransform());
    return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

void Canvas::clipRect(const QRectF& rect)
{
    _p.setClipRect(rect, Qt::IntersectClip);
}

void Canvas::clipRRect(const RRect& rrect)
{
    _p.setClipPath(rrect.path(), Qt::IntersectClip);
}

void Canvas::clipPath(const QPainterPath& path)
{
    _p.setClipPath(path, Qt::IntersectClip);
}

void Canvas::drawShape(const QPainterPath& path, const Paint& paint)
{
    const bool blurred = paint.maskBlur && paint.maskBlur->sigma > 0 && std::isfinite(paint.maskBlur->sigma);
    if (!blurred) {
        drawPlain(_p, path, paint);
        return;
    }
    const bool solid = paint.maskBlur->style == BlurStyle::solid;
    std::function<void(QPainter&)> knockOut;
    if (solid) {
        // The halo only lies outside: the shape itself is drawn once, unblurred, so its own
        // pixels keep exactly the paint's colour.
        knockOut = [&](QPainter& q) {
            q.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            Paint opaque = paint;
            opaque.shader.reset();
            opaque.color = Qt::black;
            drawPlain(q, path, opaque);
        };
    }
    std::optional<QColor> flat;
    if (!paint.shader)
        flat = paint.color;
    const QRectF bounds = paintBounds(path, paint);
    const auto draw = [&](QPainter& q) { drawPlain(q, path, paint); };
    if (!drawBlurSprite(_p, path, paint, bounds, draw, knockOut, flat))
        blur::blurredLayer(_p, bounds, paint.maskBlur->sigma, draw, knockOut, flat);
    if (solid)
        drawPlain(_p, path, paint);
}

void Canvas::drawCircle(QPointF centre, double radius, const Paint& paint)
{
    QPainterPath path;
    radius = std::max(0.0, radius);
    path.addEllipse(centre, radius, radius);
    drawShape(path, paint);
}

void Canvas::drawOval(const QRectF& rect, const Paint& paint)
{
    QPainterPath path;
    path.addEllipse(rect);
    drawShape(path, paint);
}

void Canvas::drawRect(const QRectF& rect, const Paint& paint)
{
    QPainterPath path;
    path.addRect(rect);
    drawShape(path, paint);
}

void Canvas::drawRRect(const RRect& rrect, const Paint& paint)
{
    drawShape(rrect.path(), paint);
}

void Canvas::drawLine(QPointF from, QPointF to, const Paint& paint)
{
    // A line is always stroked, whatever the paint's style.
    Paint p = paint;
    p.style = PaintStyle::stroke;
    QPainterPath path(from);
    path.lineTo(to);
    drawShape(path, p);
}

void Canvas::drawArc(const QRectF& rect, double startAngle, double sweepAngle, bool useCenter,
                     const Paint& paint)
{
    // Qt's arc angles are degrees anticlockwise; ours are radians clockwise.
    const double startDeg = -startAngle * 180.0 / std::numbers::pi;
    const double sweepDeg = -sweepAngle * 180.0 / std::numbers::pi;
    QPainterPath path;
    if (useCenter) {
        path.moveTo(rect.center());
        path.arcTo(rect, startDeg, sweepDeg);
        path.closeSubpath();
    } else {
        path.arcMoveTo(rect, startDeg);
        path.arcTo(rect, startDeg, sweepDeg);
        if (paint.style == PaintStyle::fill)
            path.closeSubpath();
    }
    drawShape(path, paint);
}

void Canvas::drawPath(const QPainterPath& path, const Paint& paint)
{
    drawShape(path, paint);
}

void Canvas::drawPaint(const Paint& paint)
{
    const QTransform inverse = _p.combinedTransform().inverted();
    QPainterPath path;
    path.addRect(inverse.mapRect(QRectF(_p.window())).adjusted(-2, -2, 2, 2));
    Paint p = paint;
    p.style = PaintStyle::fill;
    p.maskBlur.reset();
    drawPlain(_p, path, p);
}

void Canvas::drawImage(const QImage& image, const QRectF& destination, double opacity)
{
    drawImage(image, QRectF(image.rect()), destination, opacity);
}

void Canvas::drawImage(const QImage& image, const QRectF& source, const QRectF& destination, double opacity)
{
    if (image.isNull())
        return;
    _p.save();
    _p.setOpacity(_p.opacity() * std::clamp(opacity, 0.0, 1.0));
    _p.drawImage(destination, image, source);
    _p.restore();
}

namespace {

void drawTextPlain(QPainter& p, const QString& text, QPointF topLeft, const QFont& font, double ascent,
                   const QColor& color)
{
    p.setFont(font);
    p.setPen(color);
    p.drawText(QPointF(topLeft.x(), topLeft.y() + ascent), text);
}

// Draws a text from a sprite when it can; false when the caller must draw it directly. As a
// `shadow`, the sprite is the text's coverage blurred by `sigma`, in `colour` (colour glyphs cast
// a shadow of that colour too); otherwise the text itself as drawn. The picture is the same for every
// whole-pixel shift of the text on the device, so a label drawn in one place on every frame, or
// moved by whole device pixels, reuses one sprite.
// The fraction of a pixel stays in the key: the glyphs are placed on Qt's sub-pixel grid, so a
// sprite snapped by a fraction would move by up to a pixel where the direct drawing does not.
// `box` holds the glyphs' reach around `at`, relative to it.
bool drawTextSprite(QPainter& p, const QString& text, const CachedFont& font, QPointF at, const QRectF& box,
                    const QColor& colour, double sigma, bool shadow, bool repeats = false)
{
    const std::optional<QTransform> toDevice = blur::spriteTransform(p);
    if (!toDevice)
        return false;
    const QPointF anchor = toDevice->map(at);
    if (!std::isfinite(anchor.x()) || !std::isfinite(anchor.y()))
        return false;
    const auto [ix, restX] = blur::wholeAndRest(anchor.x());
    const auto [iy, restY] = blur::wholeAndRest(anchor.y());
    const QTransform local(toDevice->m11(), toDevice->m12(), toDevice->m21(), toDevice->m22(), restX, restY);
    const QFont& f = font.font;
    const PictureKey key = pictureKey(SpriteKind::text, shadow, local, sigma, box, colour, f, text);

    const double ascent = font.metrics.ascent();
    const auto draw = [&](QPainter& q) { drawTextPlain(q, text, QPointF(0, 0), f, ascent, colour); };
    return blur::drawSprite(p, key, local, ix, iy, box, sigma, draw, {},
                            shadow ? std::optional<QColor>(colour) : std::nullopt, repeats);
}

// Emoji and the marks that join and style them: drawn from a colour font's bitmaps, scaled on
// every draw (about half a millisecond a glyph at device ratio 2).
bool isEmoji(char32_t c)
{
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2300 && c <= 0x23FF) ||
           (c >= 0x2B00 && c <= 0x2BFF) || c == 0x200D || c == 0xFE0F || c == 0x20E3;
}

// The text cut into runs of emoji and runs of the rest, in order; none when it has no emoji.
std::vector<std::pair<QString, bool>> emojiRuns(const QString& text)
{
    std::vector<std::pair<qsizetype, bool>> starts;
    for (qsizetype i = 0; i < text.size();) {
        const char32_t c =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
                ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                : text.at(i).unicode();
        const bool emoji = isEmoji(c);
        if (starts.empty() || starts.back().second != emoji)
            starts.emplace_back(i, emoji);
        i += c > 0xFFFF ? 2 : 1;
    }
    std::vector<std::pair<QString, bool>> runs;
    if (starts.size() == 1 && !starts.front().second)
        return runs;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const qsizetype end = k + 1 < starts.size() ? starts[k + 1].first : text.size();
        runs.emplace_back(text.mid(starts[k].first, end - starts[k].first), starts[k].second);
    }
    return runs;
}

} // namespace

void Canvas::drawText(const QString& text, QPointF topLeft, const TextStyle& style)
{
    if (text.isEmpty())
        return;
    const CachedFont& cached = cachedFont(style);
    const QFont font = cached.font;
    const double ascent = cached.metrics.ascent();
    _p.save();
    if (!style.shadows.empty()) {
        const QSizeF size = measureText(text, style);
        // Glyphs may reach beyond their advance box (italics, emoji, accents).
        const double slack = style.size * 0.5 + 2;
        for (const Shadow& s : style.shadows) {
            const QPointF at = topLeft + s.offset;
            const QRectF reach = QRectF(QPointF(0, 0), size).adjusted(-slack, -slack, slack, slack);
            const double sigma = s.blurRadius > 0 ? 0.57735 * s.blurRadius + 0.5 : 0.0;
            // Drawn as coverage and painted in the shadow's colour, so that colour glyphs (emoji)
            // cast a shadow of that colour too.
            if (drawTextSprite(_p, text, cached, at, reach, s.color, sigma, /*shadow=*/true))
                continue;
            blur::blurredLayer(
                _p, reach.translated(at), sigma,
                [&](QPainter& q) { drawTextPlain(q, text, at, font, ascent, s.color); }, {}, s.color);
        }
    }
    // Emoji come from sprites, made the first time they show (a label's emoji shows again, and
    // drawing one costs more than its sprite); the text between them is drawn as it is.
    const std::vector<std::pair<QString, bool>> runs = emojiRuns(text);
    if (runs.empty()) {
        drawTextPlain(_p, text, topLeft, font, ascent, style.color);
    } else {
        const double slack = style.size * 0.5 + 2;
        QPointF at = topLeft;
        for (const auto& [run, emoji] : runs) {
            const double width = cached.width(run);
            const QRectF reach =
                QRectF(0, 0, width, cached.metrics.height()).adjusted(-slack, -slack, slack, slack);
            if (!emoji || !drawTextSprite(_p, run, cached, at, reach, style.color, 0, /*shadow=*/false,
                                          /*repeats=*/true))
                drawTextPlain(_p, run, at, font, ascent, style.color);
            at.rx() += width;
        }
    }
    _p.restore();
}

QSizeF Canvas::drawTextCentered(const QString& text, QPointF centre, const TextStyle& style)
{
    const QSizeF size = measureText(text, style);
    drawText(text, QPointF(centre.x() - size.width() / 2, centre.y() - size.height() / 2), style);
    return size;
}

} // namespace orvanti
