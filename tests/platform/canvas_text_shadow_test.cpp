// Blurred text shadows, and emoji, come from the blur sprites: one sprite per look of a text and
// fraction of a device pixel, wherever the text lands, and never one look's sprite for another.
#include "platform/canvas.h"
#include "platform/pictures.h"

#include <QDir>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace orvanti {
namespace {

constexpr int kSize = 120; // logical pixels

// One paint of `text` with its top-left corner at `topLeft` on a transparent image.
QImage paintText(const QString& text, QPointF topLeft, const TextStyle& style, double ratio,
                 double rotationDeg = 0)
{
    QImage image(static_cast<int>(std::ceil(kSize * ratio)), static_cast<int>(std::ceil(kSize * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    Canvas canvas(p);
    if (rotationDeg != 0) {
        canvas.translate(kSize / 2.0, kSize / 2.0);
        canvas.rotate(rotationDeg * std::numbers::pi / 180);
        canvas.translate(-kSize / 2.0, -kSize / 2.0);
    }
    canvas.drawText(text, topLeft, style);
    return image;
}

// The same paint with every blur computed on the spot.
QImage paintDirect(const QString& text, QPointF topLeft, const TextStyle& style, double ratio,
                   double rotationDeg = 0)
{
    pictures::setEnabled(false);
    QImage image = paintText(text, topLeft, style, ratio, rotationDeg);
    pictures::setEnabled(true);
    return image;
}

// The largest difference of any channel (premultiplied) over the whole image.
int maxDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 256;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            worst =
                std::max({worst, std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                          std::abs(qBlue(pa[x]) - qBlue(pb[x])), std::abs(qAlpha(pa[x]) - qAlpha(pb[x]))});
    }
    return worst;
}

void save(const QImage& image, const QString& name)
{
    const QString dir = QDir::temp().filePath("platform_canvas");
    QDir().mkpath(dir);
    image.save(dir + "/" + name + ".png");
}

// Blending rounds by a level or two when a layer is composed first.
constexpr int kInvisible = 3;

const QString kLabel = QStringLiteral("↓ +1");

// The pit counts' look on the photo board: the smallest shadow blur drawn, the one a misplaced
// sprite shows most. The text itself is left transparent so that the whole shadow is compared.
TextStyle smallestShadow()
{
    TextStyle style;
    style.size = 12;
    style.weight = 700;
    style.color = Qt::transparent;
    style.shadows = {Shadow{withOpacity(Qt::black, 0.9), QPointF(0.5, 0.8), 3}};
    return style;
}

// Where the text lies for a fraction (fx, fy) of a device pixel at `ratio`.
QPointF devicePosition(double fx, double fy, double ratio)
{
    return {(30 * ratio + fx) / ratio, (40 * ratio + fy) / ratio};
}

// A shadow seen again at any fraction of a device pixel comes from a sprite that looks as the
// direct drawing does, and the text moved by whole device pixels (a label bobbing) keeps it.
TEST(TextShadowSprites, ReusedForWholePixelMovesAndAsDrawnDirectlyAtEveryFraction)
{
    const TextStyle style = smallestShadow();
    const std::vector<double> fractions = {0.0, 0.25, 0.5, 0.75};
    const std::vector<QPointF> wholePixelMoves = {{0, 0}, {0, -3}, {0, 5}, {-2, 1}};
    for (const double ratio : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(testing::Message() << "ratio " << ratio);
        pictures::clear(pictures::Kind::canvas);
        std::size_t sprites = 0;
        for (const double fx : fractions)
            for (const double fy : fractions) {
                SCOPED_TRACE(testing::Message() << "at +" << fx << ", +" << fy << " device px");
                const QPointF at = devicePosition(fx, fy, ratio);
                // Seen once, a shadow is drawn directly; seen again it earns its sprite.
                paintText(kLabel, at, style, ratio);
                EXPECT_EQ(pictures::size(pictures::Kind::canvas), sprites);
                for (const QPointF move : wholePixelMoves) {
                    const QPointF moved = at + move / ratio;
                    const QImage cached = paintText(kLabel, moved, style, ratio);
                    EXPECT_LE(maxDifference(cached, paintDirect(kLabel, moved, style, ratio)), kInvisible)
                        << "moved by " << move.x() << ", " << move.y() << " device px";
                    if (fx == 0.5 && fy == 0.75 && move == wholePixelMoves.back())
                        save(cached, QString("text_shadow_sprite_%1x").arg(ratio));
                }
                EXPECT_EQ(pictures::size(pictures::Kind::canvas), ++sprites)
                    << "one sprite for every whole-pixel move";
            }
    }
}

struct OtherLook
{
    std::string name;
    QString text;
    TextStyle style;
    double ratio = 2;
    double rotationDeg = 0;
    QStringList families = {}; // empty: the application's font
};

// After one look has its sprite, a paint that differs in one thing the picture depends on draws
// its own shadow rather than the first one's.
TEST(TextShadowSprites, AnotherLookNeverReusesTheFirstLooksSprite)
{
    TextStyle first = smallestShadow();
    first.shadows = {Shadow{Qt::black, QPointF(0, 1), 4}};
    auto changed = [&first](auto change) {
        TextStyle s = first;
        change(s);
        return s;
    };
    const std::vector<OtherLook> cases = {
        {"another text", "↓ +2", first},
        {"another colour", kLabel, changed([](TextStyle& s) { s.shadows[0].color = Qt::red; })},
        {"another opacity", kLabel,
         changed([](TextStyle& s) { s.shadows[0].color = withOpacity(Qt::black, 0.4); })},
        {"another size", kLabel, changed([](TextStyle& s) { s.size = 16; })},
        {"another weight", kLabel, changed([](TextStyle& s) { s.weight = 400; })},
        {"letter spacing", kLabel, changed([](TextStyle& s) { s.letterSpacing = 2; })},
        {"another blur", kLabel, changed([](TextStyle& s) { s.shadows[0].blurRadius = 8; })},
        {"sharp", kLabel, changed([](TextStyle& s) { s.shadows[0].blurRadius = 0; })},
        {"another ratio", kLabel, first, 1.5},
        {"turned", kLabel, first, 2, 30},
        {"another font family", kLabel, first, 2, 0, {"DejaVu Serif"}},
    };
    const QPointF at(30.3, 40.6);
    for (const OtherLook& other : cases) {
        SCOPED_TRACE(other.name);
        pictures::clear(pictures::Kind::canvas);
        paintText(kLabel, at, first, 2);
        paintText(kLabel, at, first, 2);
        ASSERT_EQ(pictures::size(pictures::Kind::canvas), 1u);
        if (!other.families.isEmpty())
            setTextFontFamilies(other.families);
        const QImage direct = paintDirect(other.text, at, other.style, other.ratio, other.rotationDeg);
        for (int paint = 0; paint < 2; ++paint)
            EXPECT_LE(
                maxDifference(paintText(other.text, at, other.style, other.ratio, other.rotationDeg), direct),
                kInvisible)
                << "paint " << paint;
        EXPECT_EQ(pictures::size(pictures::Kind::canvas), 2u);
        if (!other.families.isEmpty())
            setTextFontFamilies({});
        EXPECT_GT(maxDifference(direct, paintDirect(kLabel, at, first, 2)), 20) << "the case changes nothing";
    }
}

TEST(TextShadowSprites, AnOversizedShadowIsBlurredOnEveryPaint)
{
    // Its sprite would crowd out many small ones.
    TextStyle huge = smallestShadow();
    huge.size = 400;
    pictures::clear(pictures::Kind::canvas);
    const QPointF at = devicePosition(0.5, 0.5, 2);
    const QImage direct = paintDirect(kLabel, at, huge, 2);
    for (int paint = 0; paint < 3; ++paint)
        EXPECT_EQ(maxDifference(paintText(kLabel, at, huge, 2), direct), 0) << "paint " << paint;
    EXPECT_EQ(pictures::size(pictures::Kind::canvas), 0u);
}

// Emoji (a colour font's bitmaps, scaled on every draw) come from a sprite made the first time
// they show, one sprite a run of them; the text around them is drawn as it is. Nothing moves:
// the runs land where the whole text, laid out at once, puts them.
TEST(TextSprites, EmojiComeFromASpriteAndLandWhereTheWholeTextPutsThem)
{
    TextStyle style;
    style.size = 13;
    style.weight = 700;
    style.color = QColor(0xFD, 0xE6, 0x8A);
    struct Case
    {
        const char* name;
        QString text;
        std::size_t sprites;
    };
    const std::vector<Case> cases = {
        {"badge", QStringLiteral("+3 🐚"), 1},
        {"status", QStringLiteral("👉 Tap Pit 2"), 1},
        {"two runs", QStringLiteral("🐄 and 🤖"), 2},
        {"joined", QStringLiteral("👩‍🌾!"), 1},
        {"a chip's mark", QStringLiteral("⏩ Auto"), 1},
        {"no emoji", QStringLiteral("Tap Pit 2"), 0},
    };
    for (const double ratio : {1.0, 2.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << " at ratio " << ratio);
            const QPointF at = devicePosition(0.3, 0.6, ratio);
            QImage whole(paintDirect(QString(), at, style, ratio));
            {
                QPainter p(&whole);
                p.setRenderHint(QPainter::Antialiasing);
                p.setFont(style.font());
                p.setPen(style.color);
                p.drawText(at + QPointF(0, QFontMetricsF(style.font()).ascent()), c.text);
            }
            pictures::clear(pictures::Kind::canvas);
            const QImage direct = paintDirect(c.text, at, style, ratio);
            EXPECT_LE(maxDifference(direct, whole), kInvisible);
            for (int paint = 0; paint < 3; ++paint) {
                EXPECT_LE(maxDifference(paintText(c.text, at, style, ratio), direct), kInvisible)
                    << "paint " << paint;
                EXPECT_EQ(pictures::size(pictures::Kind::canvas), c.sprites) << "paint " << paint;
            }
            // A whole device pixel further on, the same sprite serves.
            paintText(c.text, at + QPointF(1 / ratio, 2 / ratio), style, ratio);
            EXPECT_EQ(pictures::size(pictures::Kind::canvas), c.sprites);
        }
    }
}

// A degenerate transform or a position that is not a number draws nothing and breaks nothing,
// however often it is seen.
TEST(TextShadowSprites, DegenerateTransformsAndPositionsDrawNothing)
{
    const TextStyle style = smallestShadow();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    pictures::clear(pictures::Kind::canvas);
    for (int paint = 0; paint < 2; ++paint) {
        QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            Canvas canvas(p);
            canvas.drawText(kLabel, {nan, 10}, style);
            canvas.scale(0);
            EXPECT_EQ(canvas.snapToDevicePixel({3.3, 4.4}), QPointF(3.3, 4.4));
            canvas.drawText(kLabel, {10, 10}, style);
        }
        EXPECT_EQ(image, [] {
            QImage empty(60, 60, QImage::Format_ARGB32_Premultiplied);
            empty.fill(Qt::transparent);
            return empty;
        }());
    }
}

} // namespace
} // namespace orvanti
