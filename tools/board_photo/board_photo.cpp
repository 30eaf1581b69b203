// board_photo: renders the photograph of the antique carved teak board that the photo skin shows
// under the board painter. The picture is computed, not drawn: a height field of the carved board
// (rounded edge, carved frame, fourteen pit bowls, two long store basins, carved rosettes, raised
// brass fittings) is lit by a low lamp from the upper left with soft cast shadows and cavity
// occlusion, over a procedural teak albedo whose growth rings follow the carving.
//
// The pits and basins sit exactly where the game's photo-board geometry puts them, so the painter's
// tokens, badges and marks land in the bowls.
//
// Usage: board_photo <output.jpg> [width]

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

constexpr double kAspect = 3.96855;

// ---- Geometry of the photo board, as fractions of the board's width w and height h. ----
double pitRadius(double w)
{
    return 0.0427 * w;
}
double pitX(int column, double w)
{
    return 0.2203 * w + 0.09377 * w * column;
}
double lowerRowY(double h)
{
    return 0.7201 * h;
}
double upperRowY(double h)
{
    return 0.2956 * h;
}
struct Box
{
    double l, t, r, b;
};
Box leftBasin(double w, double h)
{
    return {0.0304 * w, 0.06 * h, 0.1285 * w, 0.94 * h};
}
Box rightBasin(double w, double h)
{
    return {0.8699 * w, 0.06 * h, 0.9681 * w, 0.94 * h};
}

// ---- Small maths ----
double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}
double smoothstep(double a, double b, double x)
{
    const double t = clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}
double mix(double a, double b, double t)
{
    return a + (b - a) * t;
}

// Signed distance to a rounded rectangle (negative inside).
double roundedBoxSdf(double x, double y, const Box& bx, double radius)
{
    const double cx = (bx.l + bx.r) / 2, cy = (bx.t + bx.b) / 2;
    const double hx = (bx.r - bx.l) / 2 - radius, hy = (bx.b - bx.t) / 2 - radius;
    const double qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - radius;
}

// Hash-based value noise with smooth interpolation; deterministic, so the photograph is
// reproducible byte for byte.
double hash2(int x, int y)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / double(0xFFFFFF);
}
double valueNoise(double x, double y)
{
    const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    const double fx = x - xi, fy = y - yi;
    const double ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
    const double a = hash2(xi, yi), b = hash2(xi + 1, yi);
    const double c = hash2(xi, yi + 1), d = hash2(xi + 1, yi + 1);
    return mix(mix(a, b, ux), mix(c, d, ux), uy);
}
double fbm(double x, double y, int octaves)
{
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * valueNoise(x, y);
        norm += amp;
        x = x * 2.03 + 17.1;
        y = y * 2.03 + 3.7;
        amp *= 0.5;
    }
    return sum / norm;
}

// A float image with clamped reads.
struct Field
{
    int w = 0, h = 0;
    std::vector<float> v;
    Field(int width, int height) : w(width), h(height), v(size_t(width) * height, 0.f) {}
    float& at(int x, int y) { return v[size_t(y) * w + x]; }
    float get(int x, int y) const
    {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return v[size_t(y) * w + x];
    }
    float bilinear(double x, double y) const
    {
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const double fx = x - x0, fy = y - y0;
        return float(
            mix(mix(get(x0, y0), get(x0 + 1, y0), fx), mix(get(x0, y0 + 1), get(x0 + 1, y0 + 1), fx), fy));
    }
};

// Three box passes approximate a Gaussian; used for bevels of painted masks and for occlusion.
void boxBlur(Field& f, int radius)
{
    if (radius < 1)
        return;
    std::vector<float> line(std::max(f.w, f.h));
    const float inv = 1.f / float(2 * radius + 1);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < f.h; ++y) {
            double acc = 0;
            for (int i = -radius; i <= radius; ++i)
                acc += f.get(i, y);
            for (int x = 0; x < f.w; ++x) {
                line[x] = float(acc * inv);
                acc += f.get(x + radius + 1, y) - f.get(x - radius, y);
            }
            std::copy(line.begin(), line.begin() + f.w, f.v.begin() + size_t(y) * f.w);
        }
        for (int x = 0; x < f.w; ++x) {
            double acc = 0;
            for (int i = -radius; i <= radius; ++i)
                acc += f.get(x, i);
            for (int y = 0; y < f.h; ++y) {
                line[y] = float(acc * inv);
                acc += f.get(x, y + radius + 1) - f.get(x, y - radius);
            }
            for (int y = 0; y < f.h; ++y)
                f.at(x, y) = line[y];
        }
    }
}

Field fieldFromMask(const QImage& mask)
{
    Field f(mask.width(), mask.height());
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* row = mask.constScanLine(y);
        for (int x = 0; x < mask.width(); ++x)
            f.at(x, y) = row[x] / 255.f;
    }
    return f;
}

QImage blankMask(int w, int h)
{
    QImage m(w, h, QImage::Format_Grayscale8);
    m.fill(0);
    return m;
}

// The brass fittings: corner brackets with rivets and small rosette studs between the pits.
QImage paintBrassMask(int w, int h)
{
    QImage m = blankMask(w, h);
    QPainter p(&m);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const double s = 0.2 * h;   // bracket arm length
    const double t = 0.035 * h; // bracket width
    const double inset = 0.012 * h;
    for (int corner = 0; corner < 4; ++corner) {
        p.save();
        const double cx = (corner == 1 || corner == 2) ? w : 0;
        const double cy = (corner >= 2) ? h : 0;
        p.translate(cx, cy);
        p.rotate(corner * 90.0);
        QPainterPath bracket;
        bracket.moveTo(inset, inset);
        bracket.lineTo(inset + s, inset);
        bracket.quadTo(inset + s + t * 0.9, inset + t * 0.5, inset + s, inset + t);
        bracket.lineTo(inset + t * 1.6, inset + t);
        bracket.quadTo(inset + t, inset + t, inset + t, inset + t * 1.6);
        bracket.lineTo(inset + t, inset + s);
        bracket.quadTo(inset + t * 0.5, inset + s + t * 0.9, inset, inset + s);
        bracket.closeSubpath();
        p.drawPath(bracket);
        p.drawEllipse(QPointF(inset + t * 1.1, inset + t * 1.1), t * 0.9, t * 0.9);
        p.restore();
    }
    // Rosette studs in the band between the rows, between neighbouring columns.
    const double midY = (upperRowY(h) + lowerRowY(h)) / 2;
    const double studR = 0.016 * h;
    for (int c = 0; c < 6; ++c) {
        const double x = (pitX(c, w) + pitX(c + 1, w)) / 2;
        for (int k = 0; k < 8; ++k) {
            const double a = k * std::numbers::pi / 4;
            p.drawEllipse(QPointF(x + std::cos(a) * studR * 0.9, midY + std::sin(a) * studR * 0.9),
                          studR * 0.45, studR * 0.45);
        }
        p.drawEllipse(QPointF(x, midY), studR * 0.8, studR * 0.8);
    }
    return m;
}

// Rivet heads sit on top of the brass: a second, smaller bump.
QImage paintRivetMask(int w, int h)
{
    QImage m = blankMask(w, h);
    QPainter p(&m);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const double s = 0.2 * h, t = 0.035 * h, inset = 0.012 * h;
    for (int corner = 0; corner < 4; ++corner) {
        p.save();
        p.translate((corner == 1 || corner == 2) ? w : 0, (corner >= 2) ? h : 0);
        p.rotate(corner * 90.0);
        const double rr = t * 0.22;
        p.drawEllipse(QPointF(inset + t * 1.1, inset + t * 1.1), rr * 1.3, rr * 1.3);
        p.drawEllipse(QPointF(inset + s * 0.62, inset + t * 0.5), rr, rr);
        p.drawEllipse(QPointF(inset + t * 0.5, inset + s * 0.62), rr, rr);
        p.restore();
    }
    const double midY = (upperRowY(h) + lowerRowY(h)) / 2;
    for (int c = 0; c < 6; ++c) {
        const double x = (pitX(c, w) + pitX(c + 1, w)) / 2;
        p.drawEllipse(QPointF(x, midY), 0.006 * h, 0.006 * h);
    }
    return m;
}

// Carved grooves: a frame line all round, a groove between the rows, and a lotus rosette with
// leaf sprigs in the space between each basin and the pits.
QImage paintGrooveMask(int w, int h)
{
    QImage m = blankMask(w, h);
    QPainter p(&m);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    const double line = std::max(2.0, 0.0045 * h);
    p.setPen(QPen(Qt::white, line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double frame = 0.028 * h;
    p.drawRoundedRect(QRectF(frame, frame, w - 2 * frame, h - 2 * frame), 0.05 * h, 0.05 * h);
    const double midY = (upperRowY(h) + lowerRowY(h)) / 2;
    const double r = pitRadius(w);
    // The central groove runs in short segments between the studs.
    for (int c = 0; c <= 6; ++c) {
        const double x0 = pitX(c, w) - (c == 0 ? r : 0.5 * (pitX(1, w) - pitX(0, w)) - 0.03 * h);
        const double x1 = pitX(c, w) + (c == 6 ? r : 0.5 * (pitX(1, w) - pitX(0, w)) - 0.03 * h);
        p.drawLine(QPointF(x0, midY), QPointF(x1, midY));
    }
    for (int side = 0; side < 2; ++side) {
        const Box basin = side == 0 ? leftBasin(w, h) : rightBasin(w, h);
        const double cx = side == 0 ? (basin.r + pitX(0, w) - r) / 2 : (pitX(6, w) + r + basin.l) / 2;
        const double cy = h / 2.0;
        const double rr = 0.06 * h;
        // Eight pointed petals around a ring and an eye.
        for (int k = 0; k < 8; ++k) {
            p.save();
            p.translate(cx, cy);
            p.rotate(k * 45.0 + 22.5);
            QPainterPath petal;
            petal.moveTo(0, -rr * 0.35);
            petal.cubicTo(rr * 0.38, -rr * 0.55, rr * 0.3, -rr * 0.95, 0, -rr * 1.25);
            petal.cubicTo(-rr * 0.3, -rr * 0.95, -rr * 0.38, -rr * 0.55, 0, -rr * 0.35);
            p.drawPath(petal);
            p.restore();
        }
        p.drawEllipse(QPointF(cx, cy), rr * 0.3, rr * 0.3);
        // A leafy stem above and below the rosette.
        for (int dir = -1; dir <= 1; dir += 2) {
            const double y0 = cy + dir * rr * 1.4, y1 = cy + dir * 0.33 * h;
            QPainterPath stem;
            stem.moveTo(cx, y0);
            stem.cubicTo(cx + 0.02 * h, mix(y0, y1, 0.35), cx - 0.02 * h, mix(y0, y1, 0.7), cx, y1);
            p.drawPath(stem);
            for (int leaf = 0; leaf < 3; ++leaf) {
                const double ly = mix(y0, y1, 0.25 + 0.28 * leaf);
                const int lr = (leaf % 2) ? 1 : -1;
                QPainterPath lp;
                lp.moveTo(cx, ly);
                lp.quadTo(cx + lr * 0.045 * h, ly + dir * -0.01 * h, cx + lr * 0.06 * h,
                          ly + dir * 0.035 * h);
                lp.quadTo(cx + lr * 0.015 * h, ly + dir * 0.03 * h, cx, ly);
                p.drawPath(lp);
            }
        }
    }
    return m;
}

// Fine scratches and nicks of a century of play: short thin strokes, mostly along the grain,
// denser in the middle of the board where hands reach most.
QImage paintScratchMask(int w, int h)
{
    QImage m = blankMask(w, h);
    QPainter p(&m);
    p.setRenderHint(QPainter::Antialiasing);
    const int count = w / 2;
    for (int i = 0; i < count; ++i) {
        const double x = hash2(i, 11) * w, y = hash2(i, 23) * h;
        const double centreBias = 1 - std::abs(x / w - 0.5) * 1.2;
        if (hash2(i, 31) > centreBias)
            continue;
        const double len = 6 + hash2(i, 37) * 0.05 * h;
        const double angle = (hash2(i, 41) - 0.5) * (hash2(i, 43) < 0.8 ? 0.35 : 2.8);
        const int alpha = 40 + int(hash2(i, 47) * 110);
        p.setPen(QPen(QColor(255, 255, 255, alpha), 0.6 + hash2(i, 53) * 0.9, Qt::SolidLine, Qt::RoundCap));
        QPainterPath path;
        path.moveTo(x, y);
        path.quadTo(x + std::cos(angle) * len * 0.5,
                    y + std::sin(angle) * len * 0.5 + (hash2(i, 59) - 0.5) * 3, x + std::cos(angle) * len,
                    y + std::sin(angle) * len);
        p.drawPath(path);
    }
    return m;
}

struct Rgb
{
    double r, g, b;
};
Rgb mixRgb(const Rgb& a, const Rgb& b, double t)
{
    return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t)};
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output.jpg> [width]\n", argv[0]);
        return 2;
    }
    const int W = argc > 2 ? std::max(400, std::atoi(argv[2])) : 2800;
    const int H = static_cast<int>(std::lround(W / kAspect));
    const double w = W, h = H;
    const double r = pitRadius(w);

    // ---- Height field (pixels; 0 is the board's top surface, carving goes negative). ----
    Field height(W, H);
    Field bowlMask(W, H); // 1 inside pits and basins, for albedo and wear
    const double pitDepth = 0.42 * r;
    const double edgeRadius = 0.03 * h;
    const Box boardBox{0, 0, w, h};
    const Box basins[2] = {leftBasin(w, h), rightBasin(w, h)};
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            double z = 0;
            // Rounded outer edge of the slab.
            const double e = -roundedBoxSdf(px, py, boardBox, 0.04 * h);
            if (e < edgeRadius) {
                const double u = 1 - std::max(e, 0.0) / edgeRadius;
                z -= 0.5 * edgeRadius * (1 - std::sqrt(std::max(0.0, 1 - u * u)));
            }
            double inBowl = 0;
            for (int c = 0; c < 7; ++c) {
                for (int row = 0; row < 2; ++row) {
                    const double dx = px - pitX(c, w), dy = py - (row == 0 ? lowerRowY(h) : upperRowY(h));
                    const double rho = std::sqrt(dx * dx + dy * dy) / r;
                    if (rho < 1.0) {
                        z -= pitDepth * std::pow(1 - rho * rho, 0.85);
                        inBowl = std::max(inBowl, smoothstep(1.0, 0.9, rho));
                    } else if (rho < 1.12) {
                        // A slightly raised, worn lip around each bowl.
                        z += 1.2 * std::sin((rho - 1.0) / 0.12 * std::numbers::pi);
                    }
                }
            }
            for (const Box& b : basins) {
                const double bw = b.r - b.l;
                const double d = -roundedBoxSdf(px, py, b, 0.45 * bw);
                if (d > 0) {
                    const double u = clamp01(d / (0.42 * bw));
                    z -= 0.5 * bw * 0.42 * (1 - (1 - u) * (1 - u));
                    inBowl = std::max(inBowl, smoothstep(0.0, 0.06 * bw, d));
                } else if (d > -0.06 * bw) {
                    z += 1.2 * std::sin(-d / (0.06 * bw) * std::numbers::pi);
                }
            }
            height.at(x, y) = float(z);
            bowlMask.at(x, y) = float(inBowl);
        }
    }
    // Carvings and brass, from painted masks with soft bevels.
    Field groove = fieldFromMask(paintGrooveMask(W, H));
    boxBlur(groove, 1);
    Field brass = fieldFromMask(paintBrassMask(W, H));
    Field brassBevel = brass;
    boxBlur(brassBevel, 2);
    const Field scratches = fieldFromMask(paintScratchMask(W, H));
    Field rivets = fieldFromMask(paintRivetMask(W, H));
    boxBlur(rivets, 2);
    for (size_t i = 0; i < height.v.size(); ++i) {
        height.v[i] += -3.0f * groove.v[i] + 4.0f * brassBevel.v[i] + 3.0f * rivets.v[i];
    }
    boxBlur(height, 1);

    // Cavity occlusion: how far a point lies below its neighbourhood.
    Field neighbourhood = height;
    boxBlur(neighbourhood, std::max(4, int(0.12 * r)));

    // ---- Lighting ----
    const double lx0 = -0.55, ly0 = -0.7, lz0 = 0.62;
    const double ln = std::sqrt(lx0 * lx0 + ly0 * ly0 + lz0 * lz0);
    const double lx = lx0 / ln, ly = ly0 / ln, lz = lz0 / ln;
    const double lxy = std::sqrt(lx * lx + ly * ly);
    const double riseRate = lz / lxy;           // height gained per pixel walked toward the light
    const double hx = lx, hy = ly, hz = lz + 1; // half vector with the viewer straight above
    const double hn = std::sqrt(hx * hx + hy * hy + hz * hz);

    const Rgb teakLight{196, 124, 62}, teakMid{150, 84, 38}, teakDark{88, 44, 18};
    const Rgb brassLight{222, 182, 96}, brassDark{120, 86, 34};

    QImage out(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < W; ++x) {
            const double z = height.get(x, y);
            const double dzdx = (height.get(x + 1, y) - height.get(x - 1, y)) / 2;
            const double dzdy = (height.get(x, y + 1) - height.get(x, y - 1)) / 2;
            double nx = -dzdx, ny = -dzdy, nz = 1;
            const double nn = std::sqrt(nx * nx + ny * ny + nz * nz);
            nx /= nn;
            ny /= nn;
            nz /= nn;

            // Soft cast shadow: walk toward the lamp and see how close the surface comes to the ray.
            double lit = 1;
            if (z < -0.5 || brass.get(x, y) < 0.5) {
                for (double t = 2; t < 0.9 * r; t += 2) {
                    const double sx = x + lx / lxy * t, sy = y + ly / lxy * t;
                    if (sx < 0 || sy < 0 || sx >= W || sy >= H)
                        break;
                    const double ray = z + riseRate * t;
                    const double gap = ray - height.bilinear(sx, sy);
                    lit = std::min(lit, clamp01(0.5 + 6.0 * gap / t));
                    if (ray > 8)
                        break;
                }
            }
            const double cavity = std::max(0.0, double(neighbourhood.get(x, y)) - z);
            const double ao = 1 - 0.55 * clamp01(cavity / (0.35 * pitDepth)) - 0.25 * clamp01(-z / pitDepth);

            const double diffuse = std::max(0.0, nx * lx + ny * ly + nz * lz);
            const double nh = std::max(0.0, (nx * hx + ny * hy + nz * hz) / hn);

            // Teak: irregular growth rings that bend with the carving (flat-sawn arches), broad
            // heartwood streaks along the plank, slow colour drift, fine pores.
            const double warp = 60 * fbm(x * 0.0008, y * 0.004, 4) + 14 * fbm(x * 0.004, y * 0.015, 3);
            const double ringPos =
                (y + warp - 0.55 * z) / (0.05 * h) + 2.2 * fbm(x * 0.0012 + 9, y * 0.01, 3);
            const double ring = ringPos - std::floor(ringPos);
            const double ringStrength = 0.35 + 0.65 * fbm(std::floor(ringPos) * 3.1, x * 0.002, 2);
            const double late =
                ringStrength * smoothstep(0.6, 0.82, ring) * (1 - smoothstep(0.84, 1.0, ring));
            const double streak = fbm(x * 0.0006 + 2, y * 0.035, 4);
            const double drift = fbm(x * 0.0009 + 5, y * 0.004, 4);
            const double pores = fbm(x * 0.06, y * 1.1, 2);
            Rgb wood = mixRgb(teakMid, teakLight, smoothstep(0.25, 0.75, drift));
            wood = mixRgb(wood, teakDark, 0.45 * smoothstep(0.45, 0.75, streak));
            wood = mixRgb(wood, teakDark, 0.45 * late + 0.22 * (pores - 0.5) + 0.05);
            // Patina gathers toward the edges and corners of an old board.
            const double edgeDist = -roundedBoxSdf(x + 0.5, y + 0.5, boardBox, 0.04 * h);
            wood = mixRgb(wood, Rgb{70, 36, 16}, 0.35 * (1 - smoothstep(0.0, 0.12 * h, edgeDist)));
            // Hands have darkened and polished the bowls; grime settles at their bottoms.
            const double bowl = bowlMask.get(x, y);
            const double wear = fbm(x * 0.003 + 40, y * 0.012, 3);
            wood = mixRgb(wood, Rgb{110, 56, 24}, 0.28 * bowl);
            wood = mixRgb(wood, Rgb{60, 28, 12}, 0.35 * bowl * clamp01(-z / pitDepth));

            // Scratches cut through the darkened polish to paler wood.
            const double scratch = scratches.get(x, y) * (1 - 0.5 * bowl);
            wood = mixRgb(wood, Rgb{206, 150, 96}, 0.45 * scratch);

            const double metal = brass.get(x, y);
            const double tarnish = fbm(x * 0.02, y * 0.02, 3);
            Rgb albedo = wood;
            if (metal > 0) {
                const Rgb brassColour = mixRgb(brassLight, brassDark, clamp01(0.2 + 0.9 * (tarnish - 0.35)));
                albedo = mixRgb(wood, brassColour, metal);
            }

            // Worn polish: broad, soft highlights on wood; crisp ones on brass.
            const double woodSpec = (0.18 + 0.22 * wear) * std::pow(nh, 18) * (1 - 0.4 * bowl);
            const double brassSpec = 0.9 * std::pow(nh, 40);
            const double specular = mix(woodSpec, brassSpec, metal);
            const Rgb specColour = mixRgb(Rgb{255, 226, 180}, Rgb{255, 238, 170}, metal);

            const double light = (0.34 * ao + 0.95 * diffuse * lit * (0.6 + 0.4 * ao));
            // A soft vignette and a little grain keep it looking like a photograph.
            const double vx = (x / w - 0.5) * 2, vy = (y / h - 0.5) * 2;
            const double vignette = 1 - 0.12 * (vx * vx * 0.6 + vy * vy);
            const double grain = (hash2(x * 7 + 3, y * 13 + 1) - 0.5) * 5;
            const double shadowSpec = lit * ao;
            auto channel = [&](double a, double s) {
                const double v = (a * light + 255 * specular * shadowSpec * s / 255) * vignette + grain;
                return static_cast<int>(std::clamp(v, 0.0, 255.0));
            };
            row[x] = qRgb(channel(albedo.r, specColour.r), channel(albedo.g, specColour.g),
                          channel(albedo.b, specColour.b));
        }
    }
    if (!out.save(QString::fromLocal8Bit(argv[1]), "JPG", 90)) {
        std::fprintf(stderr, "board_photo: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("wrote %s (%d x %d)\n", argv[1], W, H);
    return 0;
}
