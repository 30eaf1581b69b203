#include "platform/canvas.h"

#include <QConicalGradient>
#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRadialGradient>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <list>
#include <map>
#include <tuple>
#include <type_traits>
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
// Blur

namespace {

// Reused between calls: blurs run every frame in several painters.
struct BlurBuffers
{
    std::vector<std::uint8_t> layer;
    std::vector<std::uint32_t> line;
    std::vector<std::uint8_t> plane;   // a layer's coverage, or a colour blur's scratch
    std::vector<std::uint8_t> scratch; // a coverage blur's scratch
};
BlurBuffers& buffers()
{
    static thread_local BlurBuffers b;
    return b;
}

// One box pass of radius r down the columns of `rows` rows of `width` bytes each, every byte a
// channel of its own, from `src` into `dst`; outside is transparent. It walks along the rows with
// one running sum a byte: going down one column at a time touches a new cache line at every
// pixel, and cost most of a blur.
void boxPassDown(const std::uint8_t* src, std::uint8_t* dst, int width, int rows, std::ptrdiff_t bytesPerLine,
                 int r, std::vector<std::uint32_t>& sums)
{
    sums.assign(static_cast<std::size_t>(width), 0);
    std::uint32_t* s = sums.data();
    const std::uint32_t mul = static_cast<std::uint32_t>((1u << 24) / static_cast<std::uint32_t>(2 * r + 1));
    for (int i = 0; i < std::min(r, rows); ++i) {
        const std::uint8_t* in = src + i * bytesPerLine;
        for (int x = 0; x < width; ++x)
            s[x] += in[x];
    }
    // Rows beyond the edges are transparent: they add and take away nothing.
    const std::vector<std::uint8_t> none(static_cast<std::size_t>(width), 0);
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* in = y + r < rows ? src + (y + r) * bytesPerLine : none.data();
        const std::uint8_t* out = y - r - 1 >= 0 ? src + (y - r - 1) * bytesPerLine : none.data();
        std::uint8_t* px = dst + y * bytesPerLine;
        for (int x = 0; x < width; ++x) {
            s[x] = s[x] + in[x] - out[x];
            px[x] = static_cast<std::uint8_t>((s[x] * mul + (1u << 23)) >> 24);
        }
    }
}

// An exact Gaussian pass down the columns, along the rows as boxPassDown.
void gaussPassDown(const std::uint8_t* src, std::uint8_t* dst, int width, int rows,
                   std::ptrdiff_t bytesPerLine, const std::vector<std::uint32_t>& kernel,
                   std::vector<std::uint32_t>& sums)
{
    const int r = static_cast<int>(kernel.size()) / 2;
    sums.resize(static_cast<std::size_t>(width));
    std::uint32_t* s = sums.data();
    for (int y = 0; y < rows; ++y) {
        if (y - r >= 0 && y + r < rows) {
            // The kernel is symmetric: the rows at the same distance above and below share a
            // weight, half the multiplications.
            const std::uint8_t* mid = src + y * bytesPerLine;
            const std::uint32_t w0 = kernel[static_cast<std::size_t>(r)];
            for (int x = 0; x < width; ++x)
                s[x] = mid[x] * w0;
            for (int j = 1; j <= r; ++j) {
                const std::uint32_t w = kernel[static_cast<std::size_t>(r + j)];
                const std::uint8_t* up = src + (y - j) * bytesPerLine;
                const std::uint8_t* down = src + (y + j) * bytesPerLine;
                for (int x = 0; x < width; ++x)
                    s[x] += (static_cast<std::uint32_t>(up[x]) + down[x]) * w;
            }
        } else {
            std::fill(s, s + width, 0u);
            for (int j = std::max(0, y - r); j <= std::min(rows - 1, y + r); ++j) {
                const std::uint32_t w = kernel[static_cast<std::size_t>(j - y + r)];
                const std::uint8_t* in = src + j * bytesPerLine;
                for (int x = 0; x < width; ++x)
                    s[x] += in[x] * w;
            }
        }
        std::uint8_t* px = dst + y * bytesPerLine;
        for (int x = 0; x < width; ++x)
            px[x] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (s[x] + 32768) >> 16));
    }
}

// Copies a w×h block of pixels (Pixel: one per channel set) into its transpose.
template <typename Pixel>
void transpose(const std::uint8_t* src, std::ptrdiff_t srcBytesPerLine, std::uint8_t* dst,
               std::ptrdiff_t dstBytesPerLine, int w, int h)
{
    constexpr int kTile = 16;
    for (int y0 = 0; y0 < h; y0 += kTile)
        for (int x0 = 0; x0 < w; x0 += kTile)
            for (int y = y0; y < std::min(h, y0 + kTile); ++y) {
                const auto* in = reinterpret_cast<const Pixel*>(src + y * srcBytesPerLine);
                for (int x = x0; x < std::min(w, x0 + kTile); ++x)
                    reinterpret_cast<Pixel*>(dst + x * dstBytesPerLine)[y] = in[x];
            }
}

// Blurs a w×h plane of pixels of C 8-bit channels each (C is 1 or 4; bytesPerLine bytes a row)
// in place with a Gaussian of `sigma` pixels; `other` is scratch.
// Every pass runs down the columns (along rows, one running sum a byte, which vectorises): the
// passes across the rows run down the columns of the plane's transpose.
template <int C>
void blurPlane(std::uint8_t* data, int w, int h, std::ptrdiff_t bytesPerLine, double sigma,
               std::vector<std::uint8_t>& other, std::vector<std::uint32_t>& tmp)
{
    static_assert(C == 1 || C == 4);
    using Pixel = std::conditional_t<C == 1, std::uint8_t, std::uint32_t>;
    if (sigma < 0.3 || w <= 0 || h <= 0)
        return;
    const std::ptrdiff_t transposedBytesPerLine = static_cast<std::ptrdiff_t>(h) * C;
    const std::size_t planeBytes =
        static_cast<std::size_t>(std::max<std::ptrdiff_t>(bytesPerLine * h, transposedBytesPerLine * w));
    other.resize(2 * planeBytes);
    std::uint8_t* const spareA = other.data();
    std::uint8_t* const spareB = other.data() + planeBytes;

    // Small sigmas take one exact Gaussian pass each way, where three boxes are too coarse;
    // larger ones three box passes (box sizes chosen to match the Gaussian's variance).
    std::vector<std::uint32_t> kernel;
    std::vector<int> boxRadii;
    if (sigma < 2.0) {
        const int r = static_cast<int>(std::ceil(3 * sigma));
        std::vector<double> k(static_cast<std::size_t>(2 * r + 1));
        double sum = 0;
        for (int i = -r; i <= r; ++i)
            sum += k[static_cast<std::size_t>(i + r)] = std::exp(-(i * i) / (2 * sigma * sigma));
        for (const double weight : k)
            kernel.push_back(static_cast<std::uint32_t>(std::lround(weight / sum * 65536.0)));
    } else {
        const int n = 3;
        const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
        int wl = static_cast<int>(std::floor(ideal));
        if (wl % 2 == 0)
            --wl;
        const int wu = wl + 2;
        const int m = static_cast<int>(
            std::lround((12 * sigma * sigma - n * wl * wl - 4 * n * wl - 3 * n) / (-4.0 * wl - 4)));
        for (int pass = 0; pass < n; ++pass)
            if (const int r = ((pass < m ? wl : wu) - 1) / 2; r > 0)
                boxRadii.push_back(r);
    }
    // Every pass down the columns of `rows` rows of `width` bytes, from `from`, ping-ponging
    // with `spare`; returns where the result lies.
    auto down = [&](std::uint8_t* from, std::uint8_t* spare, int width, int rows, std::ptrdiff_t bpl) {
        if (!kernel.empty()) {
            gaussPassDown(from, spare, width, rows, bpl, kernel, tmp);
            return spare;
        }
        for (const int r : boxRadii) {
            boxPassDown(from, spare, width, rows, bpl, r, tmp);
            std::swap(from, spare);
        }
        return from;
    };
    // Across the rows: down the transpose's columns, then back.
    transpose<Pixel>(data, bytesPerLine, spareA, transposedBytesPerLine, w, h);
    const std::uint8_t* across = down(spareA, spareB, h * C, w, transposedBytesPerLine);
    transpose<Pixel>(across, transposedBytesPerLine, data, bytesPerLine, h, w);
    // Down the columns.
    const std::uint8_t* result = down(data, spareA, w * C, h, bytesPerLine);
    if (result != data)
        for (int y = 0; y < h; ++y)
            std::copy_n(result + y * bytesPerLine, static_cast<std::ptrdiff_t>(w) * C,
                        data + y * bytesPerLine);
}

double transformScale(const QTransform& t)
{
    const double sx = std::hypot(t.m11(), t.m12());
    const double sy = std::hypot(t.m21(), t.m22());
    return std::sqrt(sx * sy);
}

// Where a blurred layer lies on the device: its top-left device pixel, its size in layer pixels
// and the factor k by which it is scaled up when composited.
struct LayerGeometry
{
    double ox = 0, oy = 0;
    int w = 0, h = 0, k = 1;
};

// The layer covering `area` (device pixels, the blur's reach included) for a blur of
// `sigmaDevice` device pixels; nullopt for absurd sizes (huge transforms), which are skipped
// rather than exhausting memory.
// A layer cut down to a visible part of `area` keeps the pixel grid of the whole (`whole`, in
// device pixels): scaled up, its pixels then land where the whole layer's (a sprite's, an earlier
// full paint's) do, and a partial repaint blends what a full one does.
std::optional<LayerGeometry> layerGeometry(const QRectF& area, double sigmaDevice,
                                           std::optional<QRectF> whole = std::nullopt)
{
    // Large blurs are computed on a smaller layer (blurred by at least 2 of its pixels, then
    // smoothly scaled up): the result is smooth anyway and far cheaper.
    LayerGeometry g;
    g.k = std::clamp(static_cast<int>(std::floor(sigmaDevice / 2.0)), 1, 32);
    g.ox = std::floor(area.left());
    g.oy = std::floor(area.top());
    if (whole && g.k > 1) {
        const double gx = std::floor(whole->left()), gy = std::floor(whole->top());
        g.ox = gx + g.k * std::floor((g.ox - gx) / g.k);
        g.oy = gy + g.k * std::floor((g.oy - gy) / g.k);
    }
    g.w = std::max(1, static_cast<int>(std::ceil((area.right() - g.ox) / g.k)));
    g.h = std::max(1, static_cast<int>(std::ceil((area.bottom() - g.oy) / g.k)));
    if (static_cast<qint64>(g.w) * g.h > 16LL * 1024 * 1024)
        return std::nullopt;
    return g;
}

// Layers blurred since the process started, for benchmarks to tell a frame's fresh blurs.
std::size_t blurredLayers = 0;

// Renders `draw` into `layer` (cleared, g.w × g.h, ARGB32 premultiplied) through `toDevice`,
// blurs it by `sigmaDevice` and lets `after` paint into the blurred layer (same coordinates).
// With `flatColour` only the coverage (alpha) is blurred, a quarter of the work, and the result
// is painted in that colour's RGB.
void renderLayer(QImage& layer, const QTransform& toDevice, const LayerGeometry& g, double sigmaDevice,
                 const std::function<void(QPainter&)>& draw, const std::function<void(QPainter&)>& after,
                 std::optional<QColor> flatColour, BlurBuffers& buf)
{
    ++blurredLayers;
    const QTransform layerTransform =
        toDevice * QTransform::fromTranslate(-g.ox, -g.oy) * QTransform::fromScale(1.0 / g.k, 1.0 / g.k);
    auto paintLayer = [&](const std::function<void(QPainter&)>& f) {
        QPainter q(&layer);
        q.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                         QPainter::TextAntialiasing);
        q.setTransform(layerTransform);
        f(q);
    };
    paintLayer(draw);
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the alpha byte of ARGB32 is taken as the fourth");
    std::uint8_t* bits = layer.bits();
    const std::ptrdiff_t bytesPerLine = layer.bytesPerLine();
    if (flatColour) {
        // Only the coverage is blurred, as a plane of its own, and then painted in the flat
        // colour (premultiplied).
        buf.plane.resize(static_cast<std::size_t>(g.w) * static_cast<std::size_t>(g.h));
        std::uint8_t* alpha = buf.plane.data();
        for (int y = 0; y < g.h; ++y) {
            const auto* px = reinterpret_cast<const std::uint32_t*>(bits + y * bytesPerLine);
            for (int x = 0; x < g.w; ++x)
                alpha[static_cast<std::ptrdiff_t>(y) * g.w + x] = static_cast<std::uint8_t>(px[x] >> 24);
        }
        blurPlane<1>(alpha, g.w, g.h, g.w, sigmaDevice / g.k, buf.scratch, buf.line);
        const QRgb rgb = flatColour->rgb();
        const std::uint32_t r = qRed(rgb), gr = qGreen(rgb), b = qBlue(rgb);
        for (int y = 0; y < g.h; ++y) {
            auto* px = reinterpret_cast<std::uint32_t*>(bits + y * bytesPerLine);
            const std::uint8_t* row = alpha + static_cast<std::ptrdiff_t>(y) * g.w;
            for (int x = 0; x < g.w; ++x) {
                const std::uint32_t a = row[x];
                px[x] = (a << 24) | (((r * a + 127) / 255) << 16) | (((gr * a + 127) / 255) << 8) |
                        ((b * a + 127) / 255);
            }
        }
    } else {
        blurPlane<4>(bits, g.w, g.h, bytesPerLine, sigmaDevice / g.k, buf.plane, buf.line);
    }
    if (after)
        paintLayer(after);
}

// Composites a layer rendered for `g` onto `p` (its opacity, blend mode and clip apply).
void compositeLayer(QPainter& p, const QImage& layer, const LayerGeometry& g)
{
    p.save();
    // Device pixels: a full-size layer lands pixel for pixel, which the raster engine blends
    // straight over instead of resampling it through the high-DPI scale.
    p.setWorldTransform(p.deviceTransform().inverted(), true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, g.k > 1);
    p.drawImage(QRectF(g.ox, g.oy, static_cast<double>(g.w) * g.k, static_cast<double>(g.h) * g.k), layer);
    p.restore();
}

double blurReach(double sigmaDevice)
{
    return std::ceil(3 * sigmaDevice) + 2;
}

// Renders `draw` into an offscreen layer in device pixels, blurs it, lets `after` paint into
// the blurred layer (same coordinates), and composites the layer onto `p`.
void blurredLayer(QPainter& p, const QRectF& bounds, double sigma, const std::function<void(QPainter&)>& draw,
                  const std::function<void(QPainter&)>& after,
                  std::optional<QColor> flatColour = std::nullopt)
{
    if (!p.isActive() || !p.device())
        return;
    const QTransform toDevice = p.deviceTransform();
    const double sigmaDevice = std::max(0.0, sigma) * transformScale(toDevice);
    const double reach = blurReach(sigmaDevice);
    QRectF area = toDevice.mapRect(bounds).adjusted(-reach, -reach, reach, reach);
    const QRectF whole = area;

    // Nothing beyond the visible device area (plus the blur's reach) can show. A child widget
    // paints into its window's buffer at its own offset, so the paint window is mapped to the
    // device like everything else rather than assumed to start at the device's origin.
    bool invertible = false;
    const QTransform worldInverse = p.worldTransform().inverted(&invertible);
    if (!invertible)
        return; // a degenerate transform draws nothing
    QRectF visible = (worldInverse * toDevice).mapRect(QRectF(p.window()));
    if (p.hasClipping())
        visible &= toDevice.mapRect(p.clipBoundingRect());
    // A widget's partial repaint: only its changed regions (device coordinates) can show.
    if (const QPaintEngine* engine = p.paintEngine(); engine && !engine->systemClip().isEmpty())
        visible &= QRectF(engine->systemClip().boundingRect());
    area &= visible.adjusted(-reach, -reach, reach, reach);
    if (area.isEmpty())
        return;
    const std::optional<LayerGeometry> g = layerGeometry(area, sigmaDevice, whole);
    if (!g)
        return;

    auto& buf = buffers();
    const int bytesPerLine = g->w * 4;
    buf.layer.assign(static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(g->h), 0);
    QImage layer(buf.layer.data(), g->w, g->h, bytesPerLine, QImage::Format_ARGB32_Premultiplied);
    renderLayer(layer, toDevice, *g, sigmaDevice, draw, after, flatColour, buf);
    compositeLayer(p, layer, *g);
}

// ---------------------------------------------------------------------------------------------
// Blur sprites: a glow or soft shadow drawn again exactly as before (the same shape, paint,
// blur and device transform up to a whole-pixel shift) is composited from the layer rendered
// the first time, so a pit's glow costs its blur once rather than on every frame.

// A least-recently-used store of rendered layers, bounded by entry count and bytes.
class SpriteCache
{
  public:
    struct Sprite
    {
        QImage layer;
        LayerGeometry geometry; // relative to the whole-pixel part of the device translation
    };

    // Room for the spinning wheel's four blurs in each of its 96 poses (about 35 MiB at device
    // ratio 2 on a 1280-wide window) besides the steady glows: a cycle through more than the
    // cache holds would never hit.
    static constexpr std::size_t kMaxEntries = 1024;
    static constexpr qint64 kMaxBytes = 64LL * 1024 * 1024;
    // Larger layers are blurred on every paint, as before: they are rare, and a few would
    // crowd out the many small glows.
    static constexpr qint64 kMaxSpriteBytes = 2LL * 1024 * 1024;

    const Sprite* find(const QByteArray& key)
    {
        const auto it = _index.constFind(key);
        if (it == _index.constEnd())
            return nullptr;
        _entries.splice(_entries.begin(), _entries, *it);
        return &(*it)->second;
    }

    const Sprite& insert(const QByteArray& key, Sprite sprite)
    {
        if (const auto it = _index.constFind(key); it != _index.constEnd())
            erase(*it);
        _bytes += sprite.layer.sizeInBytes();
        _entries.emplace_front(key, std::move(sprite));
        _index.insert(key, _entries.begin());
        while (_entries.size() > 1 && (_entries.size() > kMaxEntries || _bytes > kMaxBytes))
            erase(std::prev(_entries.end()));
        return _entries.front().second;
    }

    // A shape seen once is drawn directly: one drawn on every frame with a new size (a ripple
    // growing) never earns a sprite, so it costs no copy and evicts none of the steady glows.
    bool seenBefore(const QByteArray& key)
    {
        const std::size_t h = qHash(key);
        if (_seen.contains(h))
            return true;
        if (_seen.size() > 8192)
            _seen.clear();
        _seen.insert(h);
        return false;
    }

    void clear()
    {
        _entries.clear();
        _index.clear();
        _seen.clear();
        _bytes = 0;
    }

    std::size_t size() const { return _entries.size(); }
    qint64 bytes() const { return _bytes; }
    bool enabled = true;

  private:
    using Entries = std::list<std::pair<QByteArray, Sprite>>;

    void erase(Entries::iterator it)
    {
        _bytes -= it->second.layer.sizeInBytes();
        _index.remove(it->first);
        _entries.erase(it);
    }

    Entries _entries;
    QHash<QByteArray, Entries::iterator> _index;
    QSet<std::size_t> _seen;
    qint64 _bytes = 0;
};

SpriteCache& sprites()
{
    // One painter at a time: the GUI thread, or a pool thread painting a layer for it while it
    // waits (paintThroughLayer), so no locking.
    static SpriteCache cache;
    return cache;
}

template <typename T> void appendRaw(QByteArray& key, const T& value)
{
    key.append(reinterpret_cast<const char*>(&value), static_cast<qsizetype>(sizeof value));
}

void appendColour(QByteArray& key, const QColor& c)
{
    appendRaw(key, c.rgba64());
}

// Appends what a shader paints; false for brushes it cannot describe (textures, patterns).
bool appendShader(QByteArray& key, const QBrush& brush)
{
    const QGradient* g = brush.gradient();
    if (!g)
        return false;
    appendRaw(key, static_cast<int>(g->type()));
    appendRaw(key, static_cast<int>(g->spread()));
    appendRaw(key, static_cast<int>(g->coordinateMode()));
    appendRaw(key, static_cast<int>(g->interpolationMode()));
    for (const QGradientStop& stop : g->stops()) {
        appendRaw(key, stop.first);
        appendColour(key, stop.second);
    }
    switch (g->type()) {
    case QGradient::LinearGradient: {
        const auto* l = static_cast<const QLinearGradient*>(g);
        appendRaw(key, l->start());
        appendRaw(key, l->finalStop());
        break;
    }
    case QGradient::RadialGradient: {
        const auto* r = static_cast<const QRadialGradient*>(g);
        appendRaw(key, r->center());
        appendRaw(key, r->focalPoint());
        appendRaw(key, r->centerRadius());
        appendRaw(key, r->focalRadius());
        break;
    }
    case QGradient::ConicalGradient: {
        const auto* c = static_cast<const QConicalGradient*>(g);
        appendRaw(key, c->center());
        appendRaw(key, c->angle());
        break;
    }
    default:
        return false;
    }
    const QTransform t = brush.transform();
    for (const double v : {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()})
        appendRaw(key, v);
    return true;
}

} // namespace

namespace blur_sprites {

void setEnabled(bool on)
{
    sprites().enabled = on;
}

bool isEnabled()
{
    return sprites().enabled;
}

void clear()
{
    sprites().clear();
}

std::size_t size()
{
    return sprites().size();
}

qint64 bytes()
{
    return sprites().bytes();
}

std::size_t blurred()
{
    return blurredLayers;
}

} // namespace blur_sprites

namespace {

// Composites the sprite stored under `key`, rendering it first when the key was seen before;
// false when the caller must draw directly (first sight, a sprite too large). `local` maps the
// sprite's coordinates (those `draw` paints in, `bounds` holding all it paints) to device
// pixels; the sprite lands shifted by the whole device pixels (ix, iy).
bool drawSprite(QPainter& p, const QByteArray& key, const QTransform& local, double ix, double iy,
                const QRectF& bounds, double sigma, const std::function<void(QPainter&)>& draw,
                const std::function<void(QPainter&)>& after, std::optional<QColor> flat, bool repeats = false)
{
    SpriteCache& cache = sprites();
    const SpriteCache::Sprite* sprite = cache.find(key);
    if (!sprite) {
        if (!cache.seenBefore(key) && !repeats)
            return false;
        const double sigmaDevice = std::max(0.0, sigma) * transformScale(local);
        const double reach = blurReach(sigmaDevice);
        const QRectF area = local.mapRect(bounds).adjusted(-reach, -reach, reach, reach);
        const std::optional<LayerGeometry> g = layerGeometry(area, sigmaDevice);
        if (!g || static_cast<qint64>(g->w) * g->h * 4 > SpriteCache::kMaxSpriteBytes)
            return false;
        QImage layer(g->w, g->h, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        renderLayer(layer, local, *g, sigmaDevice, draw, after, flat, buffers());
        sprite = &cache.insert(key, SpriteCache::Sprite{std::move(layer), *g});
    }
    LayerGeometry at = sprite->geometry;
    at.ox += ix;
    at.oy += iy;
    compositeLayer(p, sprite->layer, at);
    return true;
}

// The device transform when sprites may serve it: the cache is on and the transform keeps
// pixels square (no shear, no perspective) and finite.
std::optional<QTransform> spriteTransform(const QPainter& p)
{
    if (!sprites().enabled || !p.isActive() || !p.device())
        return std::nullopt;
    const QTransform toDevice = p.deviceTransform();
    if (toDevice.type() > QTransform::TxRotate || !std::isfinite(toDevice.dx()) ||
        !std::isfinite(toDevice.dy()))
        return std::nullopt;
    return toDevice;
}

// A device offset split into whole pixels and the rest, the rest to a millionth of a pixel: an
// offset a whole number of pixels from another, but for the last bits of its arithmetic (a
// shape drawn about a centre snapped to a device pixel), then gets the other's rest, and so the
// same sprite, even where the noise falls on either side of a whole pixel.
std::pair<double, double> wholeAndRest(double v)
{
    double whole = std::floor(v);
    double rest = std::round((v - whole) * (1 << 20)) / (1 << 20);
    if (rest >= 1) {
        whole += 1;
        rest = 0;
    }
    return {whole, rest};
}

// What tells the two kinds of sprite apart in the cache's keys.
enum class SpriteKind : char { shape = 's', text = 't' };

// Draws the blurred layer of a mask-blurred shape from a sprite when it can; false when the
// caller must draw it directly (first sight, an undescribable shader, a sprite too large).
bool drawBlurSprite(QPainter& p, const QPainterPath& path, const Paint& paint, const QRectF& bounds,
                    const std::function<void(QPainter&)>& draw, const std::function<void(QPainter&)>& after,
                    std::optional<QColor> flat)
{
    const std::optional<QTransform> toDevice = spriteTransform(p);
    if (!toDevice)
        return false;
    // The picture is the same for every whole-pixel shift of the device transform: the key holds
    // the rest of it.
    const auto [ix, restX] = wholeAndRest(toDevice->dx());
    const auto [iy, restY] = wholeAndRest(toDevice->dy());
    const QTransform local(toDevice->m11(), toDevice->m12(), toDevice->m21(), toDevice->m22(), restX, restY);

    QByteArray key;
    key.reserve(256 + path.elementCount() * 20);
    appendRaw(key, SpriteKind::shape);
    for (const double v : {local.m11(), local.m12(), local.m21(), local.m22(), local.dx(), local.dy(),
                           paint.maskBlur->sigma, paint.strokeWidth})
        appendRaw(key, v);
    appendRaw(key, static_cast<int>(paint.maskBlur->style));
    appendRaw(key, static_cast<int>(paint.style));
    appendRaw(key, static_cast<int>(paint.cap));
    appendRaw(key, static_cast<int>(paint.join));
    appendColour(key, paint.color);
    appendRaw(key, static_cast<int>(paint.shader.has_value()));
    if (paint.shader && !appendShader(key, *paint.shader))
        return false;
    appendRaw(key, static_cast<int>(path.fillRule()));
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        appendRaw(key, static_cast<int>(e.type));
        appendRaw(key, e.x);
        appendRaw(key, e.y);
    }
    return drawSprite(p, key, local, ix, iy, bounds, paint.maskBlur->sigma, draw, after, flat,
                      paint.maskBlur->repeats);
}

} // namespace

void drawBlurred(QPainter& painter, const QRectF& bounds, double sigma,
                 const std::function<void(QPainter&)>& draw)
{
    blurredLayer(painter, bounds, sigma, draw, {});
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
// Used by one painter at a time, like all painting to the screen (see paintThroughLayer); bounded by clearing
// when full, since the few looks in use are rebuilt at once.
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
    const double scale = transformScale(_p.deviceTransform());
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
        blurredLayer(_p, bounds, paint.maskBlur->sigma, draw, knockOut, flat);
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
    const std::optional<QTransform> toDevice = spriteTransform(p);
    if (!toDevice)
        return false;
    const QPointF anchor = toDevice->map(at);
    if (!std::isfinite(anchor.x()) || !std::isfinite(anchor.y()))
        return false;
    const auto [ix, restX] = wholeAndRest(anchor.x());
    const auto [iy, restY] = wholeAndRest(anchor.y());
    const QTransform local(toDevice->m11(), toDevice->m12(), toDevice->m21(), toDevice->m22(), restX, restY);

    QByteArray key;
    key.reserve(128 + text.size() * 2);
    appendRaw(key, SpriteKind::text);
    appendRaw(key, shadow);
    for (const double v : {local.m11(), local.m12(), local.m21(), local.m22(), sigma, box.left(), box.top(),
                           box.width(), box.height()})
        appendRaw(key, v);
    for (const double v : {local.dx(), local.dy()})
        appendRaw(key, v);
    appendColour(key, colour);
    const QFont& f = font.font;
    for (const int v : {f.pixelSize(), static_cast<int>(f.weight()), static_cast<int>(f.style())})
        appendRaw(key, v);
    appendRaw(key, f.letterSpacing());
    // Lengths first, so that no two lists of families and texts run together into one key.
    const QStringList families = f.families();
    appendRaw(key, families.size());
    for (const QString& family : families) {
        appendRaw(key, family.size());
        key.append(reinterpret_cast<const char*>(family.utf16()), family.size() * 2);
    }
    appendRaw(key, text.size());
    key.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);

    const double ascent = font.metrics.ascent();
    const auto draw = [&](QPainter& q) { drawTextPlain(q, text, QPointF(0, 0), f, ascent, colour); };
    return drawSprite(p, key, local, ix, iy, box, sigma, draw, {},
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
            blurredLayer(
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
