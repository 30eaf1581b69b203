#include "platform/blur.h"

#include "platform/canvas.h"
#include "platform/pictures.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace orvanti {

namespace blur {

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

} // namespace

double transformScale(const QTransform& t)
{
    const double sx = std::hypot(t.m11(), t.m12());
    const double sy = std::hypot(t.m21(), t.m22());
    return std::sqrt(sx * sy);
}

namespace {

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

} // namespace

void blurredLayer(QPainter& p, const QRectF& bounds, double sigma, const std::function<void(QPainter&)>& draw,
                  const std::function<void(QPainter&)>& after, std::optional<QColor> flatColour)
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

std::optional<QTransform> spriteTransform(const QPainter& p)
{
    if (!pictures::isEnabled() || !p.isActive() || !p.device())
        return std::nullopt;
    const QTransform toDevice = p.deviceTransform();
    if (toDevice.type() > QTransform::TxRotate || !std::isfinite(toDevice.dx()) ||
        !std::isfinite(toDevice.dy()))
        return std::nullopt;
    return toDevice;
}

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

bool drawSprite(QPainter& p, PictureKey key, const QTransform& local, double ix, double iy,
                const QRectF& bounds, double sigma, const std::function<void(QPainter&)>& draw,
                const std::function<void(QPainter&)>& after, std::optional<QColor> flat, bool repeats)
{
    constexpr pictures::Kind kKind = pictures::Kind::canvas;
    const pictures::Picture* sprite = pictures::find(kKind, key);
    if (!sprite) {
        if (!pictures::seenBefore(kKind, key) && !repeats)
            return false;
        const double sigmaDevice = std::max(0.0, sigma) * transformScale(local);
        const double reach = blurReach(sigmaDevice);
        const QRectF area = local.mapRect(bounds).adjusted(-reach, -reach, reach, reach);
        const std::optional<LayerGeometry> g = layerGeometry(area, sigmaDevice);
        if (!g || static_cast<qint64>(g->w) * g->h * 4 > pictures::budget(kKind).pictureBytes)
            return false;
        QImage layer(g->w, g->h, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        renderLayer(layer, local, *g, sigmaDevice, draw, after, flat, buffers());
        // The box: where the layer lands relative to the whole device pixels, scaled up by k.
        sprite = &pictures::insert(
            kKind, key,
            pictures::Picture{std::move(layer), QRectF(g->ox, g->oy, static_cast<double>(g->w) * g->k,
                                                       static_cast<double>(g->h) * g->k)});
    }
    LayerGeometry at;
    at.w = sprite->image.width();
    at.h = sprite->image.height();
    at.k = static_cast<int>(std::lround(sprite->box.width() / at.w));
    at.ox = sprite->box.x() + ix;
    at.oy = sprite->box.y() + iy;
    compositeLayer(p, sprite->image, at);
    return true;
}

} // namespace blur

void drawBlurred(QPainter& painter, const QRectF& bounds, double sigma,
                 const std::function<void(QPainter&)>& draw)
{
    blur::blurredLayer(painter, bounds, sigma, draw, {});
}

std::size_t blurredLayerCount()
{
    return blur::blurredLayers;
}

} // namespace orvanti
