// A repaint painted through a layer on a pool thread leaves the pixels a direct paint leaves:
// at every device ratio, with the painter shifted as a child widget's is, inside the invalidated
// region only, and with the region handed on as the system clip the painters cull by.
#include "platform/canvas.h"
#include "platform/layer_paint.h"

#include <QImage>
#include <QPaintEngine>
#include <QRegion>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace orvanti {
namespace {

int worstDifference(const QImage& a, const QImage& b, const QRegion& only = {})
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (!only.isEmpty() && !only.contains(QPoint(x, y)))
                continue;
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return worst;
}

// A frame's kinds of shapes: a gradient, a stroked ring with a glow, translucent fills and text.
void drawScene(QPainter& p)
{
    Canvas c(p);
    c.drawRect(QRectF(4, 4, 150, 90),
               Paint::fillShader(linearGradient(QRectF(4, 4, 150, 90), {-1, -1}, {1, 1},
                                                {argb(0xFF381909), argb(0xFFC89A3E)})));
    c.drawCircle({60, 50}, 28, Paint::stroke(withOpacity(argb(0xFFF59E0B), 0.85), 3.5).glow(4));
    c.drawCircle({120, 60}, 18, Paint::fill(withOpacity(argb(0xFF00E5FF), 0.5)));
    TextStyle text;
    text.size = 13;
    text.weight = 700;
    text.shadows = {Shadow{argb(0xFF000000), {}, 4}};
    c.drawTextCentered(QStringLiteral("In Hand: 7"), {90, 20}, text);
}

struct Case
{
    double ratio;
    QPointF offset; // where the widget lies in its window, in logical pixels
};

class LayerPaintTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(LayerPaintTest, LeavesTheDirectPaintsPixelsInsideTheRegionOnly)
{
    const Case k = GetParam();
    const QRegion region = QRegion(10, 8, 70, 40) + QRegion(50, 30, 90, 60);
    QImage background(QSize(180, 120) * k.ratio, QImage::Format_ARGB32_Premultiplied);
    background.setDevicePixelRatio(k.ratio);
    background.fill(argb(0xFF204060));

    // The system clip of a widget's paint: its region on the device.
    const QTransform toDevice = QTransform::fromScale(k.ratio, k.ratio) *
                                QTransform::fromTranslate(k.offset.x() * k.ratio, k.offset.y() * k.ratio);
    QRegion deviceRegion;
    for (const QRect& r : region)
        deviceRegion += toDevice.mapRect(QRectF(r)).toAlignedRect();

    auto paintInto = [&](QImage& target, bool throughLayer) {
        target.paintEngine()->setSystemClip(deviceRegion);
        QPainter p(&target);
        p.translate(k.offset);
        p.setRenderHint(QPainter::Antialiasing);
        if (!throughLayer) {
            drawScene(p);
            return;
        }
        paintThroughLayer(p, region, [&](QPainter& q) {
            // The painter handed on maps like the widget's, and clips to the region on its device.
            EXPECT_EQ(q.paintEngine()->systemClip().boundingRect(),
                      q.deviceTransform().mapRect(QRectF(region.boundingRect())).toAlignedRect());
            drawScene(q);
        });
    };
    QImage direct = background.copy();
    QImage layered = background.copy();
    paintInto(direct, false);
    paintInto(layered, true);

    EXPECT_LE(worstDifference(direct, layered), 2) << "compositing the layer rounds at most twice";
    EXPECT_EQ(worstDifference(layered, background, QRegion(layered.rect()) - deviceRegion), 0)
        << "nothing outside the region changes";
    EXPECT_GT(worstDifference(layered, background, deviceRegion), 100) << "the scene was painted";
}

// Parts of a region far apart get layers of their own; a part too large to keep its layer's
// memory between repaints (a whole board) may lie between small ones.
TEST(LayerPaint, PartsApartLargeAndSmallEachPaintOnce)
{
    QImage target(QSize(1600, 900), QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::black);
    const QRegion region = QRegion(0, 0, 40, 40) + QRegion(50, 60, 1480, 760) + QRegion(1540, 840, 40, 40);
    for (int repaint = 0; repaint < 2; ++repaint) {
        int painted = 0;
        {
            QPainter p(&target);
            paintThroughLayer(p, region, [&](QPainter& q) {
                ++painted;
                q.fillRect(QRect(0, 0, 1600, 900), QColor(255, 255, 255));
            });
        }
        EXPECT_EQ(painted, 3) << "one paint per part";
        for (const QPoint at : {QPoint(20, 20), QPoint(800, 450), QPoint(1560, 860)})
            EXPECT_EQ(target.pixel(at), qRgb(255, 255, 255));
        EXPECT_EQ(target.pixel(45, 45), qRgb(0, 0, 0)) << "nothing between the parts";
    }
}

INSTANTIATE_TEST_SUITE_P(Ratios, LayerPaintTest,
                         ::testing::Values(Case{1, {0, 0}}, Case{1.5, {0, 0}}, Case{1.5, {13, 7}},
                                           Case{2, {13, 7}}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return "ratio" + std::to_string(static_cast<int>(info.param.ratio * 10)) +
                                    (info.param.offset.isNull() ? "" : "_shifted");
                         });

} // namespace
} // namespace orvanti
