#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <numbers>
#include <optional>
#include <vector>

namespace orvanti {

// ---------------------------------------------------------------------------------------------
// Colours

// A colour written 0xAARRGGBB.
QColor argb(std::uint32_t value);
// `color` with its alpha replaced by round(opacity · 255) (opacity clamped to 0..1).
QColor withOpacity(const QColor& color, double opacity);
// Linear interpolation of two colours (all four channels), t clamped to 0..1.
QColor lerpColor(const QColor& a, const QColor& b, double t);

// ---------------------------------------------------------------------------------------------
// Shaders (gradients) in the box convention: alignments run −1..+1 across `box`, (0, 0) is its
// centre. Colours without stops are spread evenly. Outside its range a gradient keeps its end
// colours. The returned brush is in the canvas's local coordinates (it follows translate/rotate).

QBrush linearGradient(const QRectF& box, QPointF fromAlign, QPointF toAlign,
                      const std::vector<QColor>& colors, const std::vector<double>& stops = {});
// `radiusFraction` is a fraction of the box's shorter side.
QBrush radialGradient(const QRectF& box, QPointF centreAlign, double radiusFraction,
                      const std::vector<QColor>& colors, const std::vector<double>& stops = {});
// Clockwise on screen (y down) from the +x axis, from startAngle to endAngle (radians), the
// whole gradient turned clockwise by `rotation`. Angles outside start..end take the end colours.
QBrush sweepGradient(const QRectF& box, QPointF centreAlign, const std::vector<QColor>& colors,
                     const std::vector<double>& stops = {}, double startAngle = 0,
                     double endAngle = 2 * std::numbers::pi, double rotation = 0);
// The point of `box` at an alignment (−1..+1 on each axis).
QPointF alignPoint(const QRectF& box, QPointF align);

// ---------------------------------------------------------------------------------------------
// Paint: how a shape is filled or stroked.

enum class PaintStyle { fill, stroke };
enum class StrokeCap { butt, round, square };
enum class StrokeJoin { miter, round, bevel };
// normal: the whole shape is blurred (soft). solid: the shape stays opaque and a blurred halo
// surrounds it (glow).
enum class BlurStyle { normal, solid };

struct MaskBlur
{
    BlurStyle style = BlurStyle::normal;
    double sigma = 0; // in local units; scales with the canvas transform
    // Drawn again and again the same (a pose of an animation's cycle): its sprite is made the
    // first time it is seen rather than the second.
    bool repeats = false;
};

// A paint value. With a shader the shader gives the colours and `color`'s alpha is the overall
// opacity (so the default opaque black leaves a shader untouched).
struct Paint
{
    QColor color = Qt::black;
    PaintStyle style = PaintStyle::fill;
    double strokeWidth = 0; // 0 = hairline (one device pixel)
    StrokeCap cap = StrokeCap::butt;
    StrokeJoin join = StrokeJoin::miter;
    std::optional<QBrush> shader;
    std::optional<MaskBlur> maskBlur;

    static Paint fill(const QColor& color);
    static Paint stroke(const QColor& color, double width);
    // A fill (or, for stroke(), stroke) painted with a shader instead of a flat colour.
    static Paint fillShader(const QBrush& shader);

    Paint withColor(const QColor& c) const;
    Paint withCap(StrokeCap c) const;
    Paint withJoin(StrokeJoin j) const;
    Paint withShader(const QBrush& s) const;
    Paint withStrokeWidth(double w) const;
    // Soft shape: mask blur, normal style.
    Paint blur(double sigma) const;
    // Glow shape: mask blur, solid style (opaque shape + blurred halo).
    Paint glow(double sigma) const;
    // The blur (if any) is one that comes back unchanged: see MaskBlur::repeats.
    Paint repeating() const;
};

// ---------------------------------------------------------------------------------------------
// Rounded rectangles (circular corners; each corner may differ).

struct RRect
{
    QRectF rect;
    double tl = 0, tr = 0, br = 0, bl = 0; // corner radii

    static RRect fromRectAndRadius(const QRectF& rect, double radius)
    {
        return {rect, radius, radius, radius, radius};
    }
    static RRect fromRectAndCorners(const QRectF& rect, double topLeft, double topRight, double bottomRight,
                                    double bottomLeft)
    {
        return {rect, topLeft, topRight, bottomRight, bottomLeft};
    }
    // Shrinks the rectangle by `delta` on every side and the radii by `delta` (not below 0).
    RRect deflate(double delta) const;
    RRect inflate(double delta) const { return deflate(-delta); }
    RRect shift(QPointF offset) const { return {rect.translated(offset), tl, tr, br, bl}; }
    QPointF center() const { return rect.center(); }
    // The outline; radii too large for the rectangle are scaled down together.
    QPainterPath path() const;
};

// ---------------------------------------------------------------------------------------------
// Text

// The font families canvas text is set in, in fallback order; empty (the start) means the
// application's font. Set once at start-up, before the first text is drawn.
void setTextFontFamilies(const QStringList& families);

struct Shadow
{
    QColor color = Qt::black;
    QPointF offset;
    // Blur radius as the drawing descriptions give it ("blur 3"); converted to a Gaussian
    // sigma of 0.57735 · radius + 0.5 like the usual shadow convention (0 = sharp).
    double blurRadius = 0;
};

struct TextStyle
{
    QColor color = Qt::white;
    double size = 14;           // pixel size
    int weight = QFont::Normal; // 100..900
    double letterSpacing = 0;   // extra pixels after each character
    std::vector<Shadow> shadows;
    bool italic = false;

    QFont font() const;
};

// Size of `text` laid out on one line: width = advance (letter spacing included), height = the
// font's line height.
QSizeF measureText(const QString& text, const TextStyle& style);

// ---------------------------------------------------------------------------------------------
// Canvas: Flutter-like drawing over a QPainter. Angles are radians, positive clockwise on
// screen. Anti-aliasing is on. The canvas does not own the painter; the painter's state is
// restored to what it was when the canvas is destroyed (unbalanced saves are undone).

class Canvas
{
  public:
    explicit Canvas(QPainter& painter);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    QPainter& painter() { return _p; }

    void save();
    void restore();

    void translate(double dx, double dy);
    void translate(QPointF d) { translate(d.x(), d.y()); }
    void rotate(double radians);
    void scale(double sx, double sy);
    void scale(double s) { scale(s, s); }

    // `point` (local coordinates) moved to the nearest whole device pixel; unchanged when the
    // transform cannot be undone. Something that moves by whole device pixels keeps its text
    // shadows' and glows' sprites, which are kept per fraction of a pixel.
    QPointF snapToDevicePixel(QPointF point) const;
    // Device pixels per local unit (the device transform's scale); 1 when it is degenerate.
    double devicePixelsPerUnit() const;

    void clipRect(const QRectF& rect);
    void clipRRect(const RRect& rrect);
    void clipPath(const QPainterPath& path);

    void drawCircle(QPointF centre, double radius, const Paint& paint);
    void drawOval(const QRectF& rect, const Paint& paint);
    void drawRect(const QRectF& rect, const Paint& paint);
    void drawRRect(const RRect& rrect, const Paint& paint);
    void drawLine(QPointF from, QPointF to, const Paint& paint);
    // The arc of the oval in `rect` from `startAngle` through `sweepAngle` (radians, clockwise);
    // with useCenter the wedge closed through the centre, else (filled) the chord segment.
    void drawArc(const QRectF& rect, double startAngle, double sweepAngle, bool useCenter,
                 const Paint& paint);
    void drawPath(const QPainterPath& path, const Paint& paint);
    // Fills everything inside the current clip.
    void drawPaint(const Paint& paint);
    void drawImage(const QImage& image, const QRectF& destination, double opacity = 1.0);
    void drawImage(const QImage& image, const QRectF& source, const QRectF& destination, double opacity);

    // One line of text with its top-left corner at `topLeft`, shadows first.
    void drawText(const QString& text, QPointF topLeft, const TextStyle& style);
    // The same, centred on `centre`; returns the measured size.
    QSizeF drawTextCentered(const QString& text, QPointF centre, const TextStyle& style);

  private:
    void drawShape(const QPainterPath& path, const Paint& paint);
    QPainter& _p;
    int _saveDepth = 0;
};

// Draws whatever `draw` paints (in the painter's current coordinates) blurred with a Gaussian of
// `sigma` local units. `bounds` (local coordinates) must contain everything `draw` paints.
// Used by the canvas for mask blurs and text shadows; available to painters with special needs.
void drawBlurred(QPainter& painter, const QRectF& bounds, double sigma,
                 const std::function<void(QPainter&)>& draw);

// Layers blurred (directly or into a sprite) since the process started. A glow or soft shadow
// drawn a second time with the same shape, paint, blur and device transform (up to a whole-pixel
// shift), or a text shadow or emoji run with the same text, font, colour and blur at the same
// scale and fraction of a device pixel, is composited from its sprite in the picture store
// (pictures.h, Kind::canvas) instead.
std::size_t blurredLayerCount();

} // namespace orvanti
