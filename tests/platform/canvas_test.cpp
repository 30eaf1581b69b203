/*
 * Small scenes are painted through Canvas into an in-memory image, and single pixels are then
 * checked for colour or alpha. The gradients, blurs, shapes and text are tested this way, while
 * measuring and font selection are checked without drawing. Sample points are chosen by hand from
 * the geometry, so changing a shape's size, position or blur means working out its points again.
 * Colours are compared loosely by dominant channel, and alphas mostly with a tolerance, to allow
 * for antialiasing and rounding.
 */
#include "platform/canvas.h"

#include <QDir>
#include <QFontDatabase>
#include <QPaintEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace orvanti {
namespace {

// A transparent square image with a canvas over it; saves a PNG for review on request.
struct Surface
{
    // The size is in logical units and the image holds size * dpr pixels a side. Drawing uses
    // logical coordinates but at and alpha read raw pixels: with a ratio of 2, logical (50, 75) is
    // read at (100, 150).
    explicit Surface(int size = 200, double dpr = 1.0)
        : image(int(size * dpr), int(size * dpr), QImage::Format_ARGB32_Premultiplied)
    {
        image.setDevicePixelRatio(dpr);
        // A new QImage has undefined contents; without this fill, the checks for alpha 0 would
        // read leftovers.
        image.fill(Qt::transparent);
    }
    // The canvas is destroyed before the painter, and both are gone on return, so the image is
    // finished when a test reads it.
    template <typename F> void paint(F&& f)
    {
        QPainter p(&image);
        Canvas canvas(p);
        f(canvas);
    }
    QColor at(int x, int y) const { return QColor::fromRgba(image.pixel(x, y)); }
    int alpha(int x, int y) const { return qAlpha(image.pixel(x, y)); }
    void save(const QString& name) const
    {
        // The results of creating the folder and writing the file are ignored, so a failed write
        // cannot fail a test.
        const QString dir = QDir::temp().filePath("platform_canvas");
        QDir().mkpath(dir);
        image.save(dir + "/" + name + ".png");
    }
    QImage image;
};

// Five colours spread evenly over a full turn land a quarter apart, and repeating the first at the
// end closes the circle without a visible seam.
const std::vector<QColor> kQuarterColours{Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::red};

// The colour channel that dominates a pixel.
char dominant(const QColor& c)
{
    // A channel must lead both others by more than 60. Yellow leaning to orange also passes that
    // test for red, so a high green value decides: (255, 180, 0) gives 'y', not 'r'.
    if (c.red() > c.green() + 60 && c.red() > c.blue() + 60)
        return c.green() > 150 ? 'y' : 'r';
    if (c.green() > c.red() + 60 && c.green() > c.blue() + 60)
        return 'g';
    if (c.blue() > c.red() + 60 && c.blue() > c.green() + 60)
        return 'b';
    // Pure yellow gets here because red and green are level and neither branch above accepts it.
    if (c.red() > 150 && c.green() > 150 && c.blue() < 100)
        return 'y';
    // White, greys and even mixtures have no leading channel.
    return '?';
}

TEST(Colours, OpacityAndArgb)
{
    // The expected alphas are the opacity times 255, rounded to nearest: 0.55 gives 140.25 and so
    // 140, 0.85 gives 216.75 and so 217. Values outside 0 to 1 are clamped.
    const struct
    {
        double opacity;
        int alpha;
    } cases[] = {{0.55, 140}, {0.85, 217}, {0.25, 64}, {0.5, 128},
                 {0.0, 0},    {1.0, 255},  {1.7, 255}, {-0.2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opacity);
        const QColor col = withOpacity(argb(0xFF00E5FF), c.opacity);
        EXPECT_EQ(col.alpha(), c.alpha);
        // rgb() carries the alpha in its top byte, so it is masked off to show that the colour
        // itself is unchanged.
        EXPECT_EQ(col.rgb() & 0xFFFFFF, 0x00E5FFu);
    }
    const QColor a = argb(0x8CF59E0B);
    EXPECT_EQ(a.alpha(), 0x8C);
    EXPECT_EQ(a.red(), 0xF5);
    EXPECT_EQ(a.green(), 0x9E);
    EXPECT_EQ(a.blue(), 0x0B);
}

TEST(Gradients, SweepRunsClockwiseFromPositiveX)
{
    // The y axis points down, so growing angles run clockwise on screen. The points near the first
    // colour lie a few pixels past the start line in that direction; after a quarter turn the
    // start line points down and "past it" means slightly to the left, hence x = 96.
    const struct
    {
        const char* name;
        double rotation;
        int x, y;
        char expected;
    } cases[] = {
        {"just below +x: first colour", 0, 190, 104, 'r'},
        {"below the centre: second quarter", 0, 100, 190, 'g'},
        {"left: third", 0, 10, 100, 'b'},
        {"above: fourth", 0, 100, 10, 'y'},
        {"rotated a quarter: first colour below", std::numbers::pi / 2, 96, 190, 'r'},
        {"rotated a quarter: second quarter on the left", std::numbers::pi / 2, 10, 96, 'g'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s;
        s.paint([&](Canvas& canvas) {
            const QRectF box(0, 0, 200, 200);
            // The centre {0, 0} is the middle of the box, not its corner: positions are given
            // relative to the box, with -1 and 1 at its edges, as the linear gradient below shows.
            canvas.drawRect(box, Paint::fill(Qt::black).withShader(sweepGradient(
                                     box, {0, 0}, kQuarterColours, {}, 0, 2 * std::numbers::pi, c.rotation)));
        });
        if (c.rotation == 0)
            s.save("sweep");
        EXPECT_EQ(dominant(s.at(c.x, c.y)), c.expected) << s.at(c.x, c.y).name().toStdString();
    }
}

TEST(Gradients, SweepOutsideItsAnglesKeepsTheEndColours)
{
    Surface s;
    s.paint([](Canvas& canvas) {
        const QRectF box(0, 0, 200, 200);
        // Just the first quarter turn is blended. The remaining three quarters hold blue, right up
        // to the start line where red begins again.
        canvas.drawRect(box, Paint::fillShader(sweepGradient(box, {0, 0}, {Qt::red, Qt::blue}, {}, 0,
                                                             std::numbers::pi / 2)));
    });
    EXPECT_EQ(dominant(s.at(30, 100)), 'b');  // left, past the end angle
    EXPECT_EQ(dominant(s.at(100, 20)), 'b');  // above
    EXPECT_EQ(dominant(s.at(190, 102)), 'r'); // just after the start
}

TEST(Gradients, RadialRadiusIsAFractionOfTheShorterSide)
{
    Surface s;
    s.paint([](Canvas& canvas) {
        const QRectF box(0, 50, 200, 100); // shorter side 100 → radius 0.5 is 50
        canvas.drawRect(box, Paint::fillShader(radialGradient(box, {0, 0}, 0.5, {Qt::red, Qt::blue})));
    });
    s.save("radial");
    EXPECT_EQ(dominant(s.at(100, 100)), 'r');
    EXPECT_EQ(dominant(s.at(160, 100)), 'b'); // beyond 50: the last colour
    // This point is 25 from the centre, half of the radius of 50, so red and blue should be mixed
    // about equally.
    const QColor half = s.at(125, 100);
    EXPECT_NEAR(half.red(), 128, 20);
    EXPECT_NEAR(half.blue(), 128, 20);
}

TEST(Gradients, LinearRunsAcrossTheBoxAndHonoursStops)
{
    Surface s;
    s.paint([](Canvas& canvas) {
        const QRectF box(0, 0, 200, 200);
        canvas.drawRect(box, Paint::fillShader(linearGradient(box, {-1, 0}, {1, 0},
                                                              {Qt::red, Qt::green, Qt::blue}, {0, 0.25, 1})));
    });
    EXPECT_EQ(dominant(s.at(2, 100)), 'r');
    EXPECT_EQ(dominant(s.at(50, 100)), 'g'); // the stop at 0.25, not the middle
    EXPECT_EQ(dominant(s.at(197, 100)), 'b');
}

TEST(Paints, ShaderOpacityComesFromTheColourAlpha)
{
    Surface s;
    s.paint([](Canvas& canvas) {
        const QRectF box(0, 0, 200, 200);
        // The gradient supplies the colour and the black paint only its alpha, so an opaque red at
        // opacity 0.5 ends up near 128.
        canvas.drawRect(box, Paint::fill(withOpacity(Qt::black, 0.5))
                                 .withShader(linearGradient(box, {-1, 0}, {1, 0}, {Qt::red})));
    });
    EXPECT_NEAR(s.alpha(100, 100), 128, 2);
}

TEST(Blurs, GlowKeepsTheShapeOpaqueWithAHaloOutside)
{
    Surface s;
    // The stroke covers radii 28 to 32. The halo samples therefore lie 6 beyond the outer edge and
    // 4 within the inner one, both inside the reach of a blur of 5.
    s.paint([](Canvas& canvas) { canvas.drawCircle({100, 100}, 30, Paint::stroke(Qt::white, 4).glow(5)); });
    s.save("glow_ring");
    EXPECT_EQ(s.alpha(130, 100), 255); // on the ring
    EXPECT_EQ(s.alpha(100, 70), 255);
    const int halo = s.alpha(138, 100); // 8 beyond the ring's centre line
    EXPECT_GT(halo, 10);
    EXPECT_LT(halo, 200);
    EXPECT_LT(s.alpha(160, 100), 5);  // far beyond 3σ
    EXPECT_GT(s.alpha(124, 100), 10); // inside the ring too
}

TEST(Blurs, GlowOfATranslucentColourKeepsItsOwnAlphaInside)
{
    Surface s;
    s.paint([](Canvas& canvas) {
        canvas.drawCircle({100, 100}, 30, Paint::fill(withOpacity(Qt::white, 0.5)).glow(4));
    });
    // The halo must not show through the translucent fill: two layers of 0.5 on top of each other
    // would give about 191 instead of 128.
    EXPECT_NEAR(s.alpha(100, 100), 128, 2);
    EXPECT_GT(s.alpha(134, 100), 5);
}

TEST(Blurs, SoftShapeHasNoOpaqueEdge)
{
    Surface s;
    s.paint(
        [](Canvas& canvas) { canvas.drawRect(QRectF(50, 50, 100, 100), Paint::fill(Qt::white).blur(4)); });
    s.save("soft_rect");
    EXPECT_EQ(s.alpha(100, 100), 255);      // deep inside
    EXPECT_NEAR(s.alpha(50, 100), 128, 30); // the edge: half covered
    EXPECT_GT(s.alpha(46, 100), 20);        // spills outside
    EXPECT_LT(s.alpha(36, 100), 5);
    // The scan crosses the left edge at x = 50 by 6 pixels each way. A sharp copy drawn over the
    // blur would jump to 255 right there.
    for (int x = 44; x <= 56; ++x)
        EXPECT_LT(s.alpha(x, 100), 255) << x;
}

TEST(Blurs, LargeSigmaIsSmoothAndSymmetric)
{
    Surface s(300);
    s.paint([](Canvas& canvas) {
        canvas.drawRRect(RRect::fromRectAndRadius(QRectF(60, 60, 180, 180), 28),
                         Paint::fill(withOpacity(Qt::black, 0.55)).blur(16));
    });
    s.save("shadow_large_sigma");
    // Opacity 0.55 is an alpha of 140, reached in the middle where the blur no longer matters, and
    // a straight edge keeps half of that, 70. The outer samples lie 40 outside on opposite sides
    // and should match.
    EXPECT_NEAR(s.alpha(150, 150), 140, 4);
    EXPECT_NEAR(s.alpha(60, 150), 70, 15);
    EXPECT_NEAR(s.alpha(20, 150), s.alpha(280, 150), 3);
    EXPECT_NEAR(s.alpha(150, 20), s.alpha(150, 280), 3);
    // Monotonic falloff (no blocky steps from the reduced layer).
    for (int x = 10; x < 80; ++x)
        EXPECT_LE(s.alpha(x, 150), s.alpha(x + 1, 150) + 1) << x;
}

TEST(Blurs, FollowTheTransformAndDevicePixelRatio)
{
    // Rotated a quarter turn clockwise: +x points down on screen.
    Surface s(100, 2.0);
    // Translating before rotating turns the bar about (50, 50). Its x range of 10 to 40 becomes y
    // 60 to 90 on screen, and its thickness lies across x 46 to 54.
    s.paint([](Canvas& canvas) {
        canvas.translate(50, 50);
        canvas.rotate(std::numbers::pi / 2);
        canvas.drawRect(QRectF(10, -4, 30, 8), Paint::fill(Qt::white).glow(2));
    });
    s.save("rotated_glow_dpr2");
    EXPECT_EQ(s.alpha(100, 150), 255); // (50, 75) logical, below the centre
    EXPECT_EQ(s.alpha(150, 100), 0);   // (75, 50) logical: nothing to the right
    // The bar covers device columns 92..107; the halo falls off alike on both sides.
    EXPECT_GT(s.alpha(110, 150), 10);
    // Columns 110 and 89 are each the third one outside the bar, so they mirror each other
    // exactly.
    EXPECT_NEAR(s.alpha(110, 150), s.alpha(89, 150), 2);
}

// A small child widget painting a glow, away from its window's top-left corner.
class GlowingDot : public QWidget
{
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The dot has radius 6 in a 40-pixel widget, which leaves 14 around it, more than three
        // times the blur of 3, so the widget's edge does not cut the halo.
        Canvas(p).drawCircle(QPointF(width() / 2.0, height() / 2.0), 6, Paint::fill(Qt::white).glow(3));
    }
};

TEST(Blurs, GlowOfAChildWidgetShowsInTheComposedWindow)
{
    // The child paints into the window's buffer at its offset; its halo must land there too,
    // wherever the child sits.
    for (const QPoint at : {QPoint(0, 0), QPoint(250, 200), QPoint(10, 230)}) {
        SCOPED_TRACE(QStringLiteral("child at %1,%2").arg(at.x()).arg(at.y()).toStdString());
        QWidget window;
        window.resize(320, 270);
        // With an opaque black window behind it, the grey level of a pixel directly measures how
        // strong the halo is.
        window.setAutoFillBackground(true);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, Qt::black);
        window.setPalette(pal);
        auto* dot = new GlowingDot(&window);
        dot->setGeometry(QRect(at, QSize(40, 40)));
        // Grabbing renders the window with its children into one pixmap without showing it on
        // screen.
        const QImage image = window.grab().toImage();
        const QPoint centre = at + QPoint(20, 20);
        EXPECT_EQ(QColor(image.pixel(centre)), QColor(Qt::white));  // the dot itself
        const int halo = qGray(image.pixel(centre + QPoint(9, 0))); // 3 outside the dot
        EXPECT_GT(halo, 12);
        EXPECT_LT(halo, 230);
        // The dot's centre falls on the border between two pixels, so offsets +9 and -10 both have
        // their pixel centres 9.5 away from it.
        EXPECT_NEAR(qGray(image.pixel(centre + QPoint(-10, 0))), halo, 1) << "the halo is even";
    }
}

TEST(Shapes, ArcsRunClockwiseFromPositiveX)
{
    Surface s;
    s.paint([](Canvas& canvas) {
        // Drawing through the centre makes a pie slice. A quarter turn from +x covers the lower
        // right, because y grows downwards.
        canvas.drawArc(QRectF(50, 50, 100, 100), 0, std::numbers::pi / 2, true, Paint::fill(Qt::white));
    });
    EXPECT_EQ(s.alpha(120, 120), 255); // lower right
    EXPECT_EQ(s.alpha(120, 80), 0);
    EXPECT_EQ(s.alpha(80, 120), 0);
}

TEST(Shapes, StrokeIsCentredOnTheOutline)
{
    Surface s;
    s.paint([](Canvas& canvas) { canvas.drawCircle({100, 100}, 40, Paint::stroke(Qt::white, 6)); });
    // Radius 40, width 6: covered from 37 to 43 on the row through the centre.
    EXPECT_EQ(s.alpha(141, 100), 255);
    EXPECT_EQ(s.alpha(138, 100), 255);
    // One pixel outside each edge of the stroke must be empty, so a stroke lying wholly inside or
    // outside the outline fails.
    EXPECT_EQ(s.alpha(144, 100), 0);
    EXPECT_EQ(s.alpha(135, 100), 0);
}

TEST(Shapes, RRectDeflateShrinksRadiiAndClipRRectClips)
{
    const RRect r = RRect::fromRectAndRadius(QRectF(0, 0, 100, 50), 20).deflate(5);
    EXPECT_EQ(r.rect, QRectF(5, 5, 90, 40));
    EXPECT_DOUBLE_EQ(r.tl, 15);
    // Deflating by more than the radius stops at 0 instead of going to -1.
    EXPECT_DOUBLE_EQ(RRect::fromRectAndRadius(QRectF(0, 0, 10, 10), 3).deflate(4).br, 0);

    Surface s;
    s.paint([](Canvas& canvas) {
        // The clip belongs to the saved state, so restoring removes it. The red square lies wholly
        // outside the clip and shows only if that worked.
        canvas.save();
        canvas.clipRRect(RRect::fromRectAndRadius(QRectF(20, 20, 160, 160), 40));
        canvas.drawPaint(Paint::fill(Qt::white));
        canvas.restore();
        canvas.drawRect(QRectF(0, 0, 5, 5), Paint::fill(Qt::red)); // the clip is gone again
    });
    EXPECT_EQ(s.alpha(100, 100), 255);
    // The corner is rounded about (60, 60) with radius 40, and this pixel is about 50 away from
    // there, so it is clipped although it lies inside the rectangle.
    EXPECT_EQ(s.alpha(24, 24), 0); // cut corner
    EXPECT_EQ(s.alpha(10, 100), 0);
    EXPECT_EQ(s.alpha(2, 2), 255);
}

TEST(Canvas, UnbalancedSavesAreUndoneAndExtraRestoresIgnored)
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.translate(3, 3);
    {
        Canvas canvas(p);
        canvas.restore(); // nothing to restore: must not pop the owner's state
        canvas.save();
        canvas.translate(100, 100);
        canvas.save();
        // Two saves are still open when the canvas goes out of scope; its destructor has to undo
        // both.
        canvas.scale(4);
    }
    // Only the owner's own translation may remain, with nothing left of the 100 offset or the
    // scale.
    EXPECT_EQ(p.transform(), QTransform::fromTranslate(3, 3));
}

TEST(Text, MeasuredSizeGrowsWithLengthAndSpacing)
{
    TextStyle style;
    style.size = 14;
    const QSizeF one = measureText("8", style);
    const QSizeF two = measureText("88", style);
    const QSizeF long_ = measureText("ORVANTI", style);
    EXPECT_GT(one.width(), 0);
    EXPECT_GT(one.height(), 10);
    EXPECT_GT(two.width(), one.width() * 1.5);
    EXPECT_GT(long_.width(), two.width());
    TextStyle spaced = style;
    spaced.letterSpacing = 3;
    // Seven letters with 3 extra each make 21. The tolerance of 3.5 also accepts 18, where no
    // space is added after the last letter.
    EXPECT_NEAR(measureText("ORVANTI", spaced).width() - long_.width(), 7 * 3, 3.5);
    TextStyle big = style;
    big.size = 28;
    EXPECT_GT(measureText("8", big).height(), one.height() * 1.6);
}

// Sets the families canvas text uses for one test and restores the application's font after.
struct TextFamilies
{
    // The setting is global, so it is tied to this object's lifetime; passing an empty list in the
    // destructor brings back the application's families even when a test returns early.
    explicit TextFamilies(const QStringList& families) { setTextFontFamilies(families); }
    ~TextFamilies() { setTextFontFamilies({}); }
};

TEST(Text, TheFamiliesSetReachEveryLookAlreadyUsed)
{
    TextStyle bold;
    bold.size = 13;
    bold.weight = 900;
    // Asking for the font before the families change is part of the test: a font remembered for
    // this style must not survive the change.
    const QStringList appFamilies = bold.font().families();
    {
        const TextFamilies set({"Noto Sans Tamil", "Noto Color Emoji"});
        EXPECT_EQ(bold.font().families(), (QStringList{"Noto Sans Tamil", "Noto Color Emoji"}));
        EXPECT_EQ(bold.font().pixelSize(), 13);
        EXPECT_EQ(bold.font().weight(), 900);
    }
    EXPECT_EQ(bold.font().families(), appFamilies);
}

bool hasColouredPixels(const QImage& img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = img.pixel(x, y);
            // Nearly opaque pixels count only if two channels differ by more than 40. White and
            // grey text has equal channels and is never taken for colour.
            if (qAlpha(px) > 200 &&
                (std::abs(qRed(px) - qGreen(px)) > 40 || std::abs(qGreen(px) - qBlue(px)) > 40))
                return true;
        }
    return false;
}

int inkedPixels(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qAlpha(img.pixel(x, y)) > 100;
    return n;
}

TEST(Text, EmojiRenderInColourAndTamilRenders)
{
    // The outcome depends on the fonts installed on the machine; the families stay set for both
    // drawings and the measurement at the end.
    const TextFamilies set({"Noto Sans", "Noto Sans Tamil", "Noto Color Emoji"});
    Surface emoji(120);
    emoji.paint([](Canvas& canvas) {
        TextStyle st;
        st.size = 40;
        st.color = Qt::white; // a monochrome fallback would come out white
        canvas.drawText(QString::fromUtf8("🎉🐘"), {5, 20}, st);
    });
    emoji.save("emoji");
    EXPECT_TRUE(hasColouredPixels(emoji.image));

    Surface tamil(200);
    tamil.paint([](Canvas& canvas) {
        TextStyle st;
        st.size = 28;
        canvas.drawText(QString::fromUtf8("பசு கசவு குழி"), {5, 60}, st);
    });
    tamil.save("tamil");
    // Ink is counted by alpha, so the style's default text colour does not matter here.
    EXPECT_GT(inkedPixels(tamil.image), 150);
    EXPECT_GT(measureText(QString::fromUtf8("பசு"), TextStyle{}).width(), 10);
}

TEST(Text, ShadowsUseTheirColourOffsetAndBlur)
{
    Surface s;
    s.paint([](Canvas& canvas) {
        TextStyle st;
        st.size = 40;
        st.weight = 900;
        st.color = Qt::white;
        // Each shadow is a colour, an offset and a blur: a sharp red copy 30 below the text and a
        // soft blue one 80 below.
        st.shadows = {{Qt::red, {0, 30}, 0}, {withOpacity(Qt::blue, 0.9), {0, 80}, 8}};
        canvas.drawText(QString::fromUtf8("Hi 🎉"), {10, 10}, st);
    });
    s.save("text_shadows");
    // The sharp shadow lies 30 below the text, red even under the emoji.
    int red = 0, blue = 0, other = 0;
    for (int y = 70; y < 200; ++y) // below the text itself
        for (int x = 0; x < 200; ++x) {
            const QColor c = s.at(x, y);
            // Faint pixels at the blurred rim are skipped, since their colour is too weak to
            // classify.
            if (c.alpha() < 60)
                continue;
            const char d = dominant(c);
            red += d == 'r';
            blue += d == 'b';
            // Green or yellow here would mean the emoji's own colours leaked into its shadow.
            // Unclear pixels are left out, because red and blue may mix where the shadows overlap.
            other += d != 'r' && d != 'b' && d != '?';
        }
    EXPECT_GT(red, 100);
    EXPECT_GT(blue, 100);
    EXPECT_EQ(other, 0);
}

} // namespace
} // namespace orvanti
