#include "platform/layer_paint.h"

#include <QImage>
#include <QPaintEngine>
#include <QSemaphore>
#include <QThreadPool>
#include <QTransform>

namespace orvanti {

void paintThroughLayer(QPainter& painter, const QRegion& region, const std::function<void(QPainter&)>& paint)
{
    const QTransform toDevice = painter.deviceTransform();
    // Only a plain scale and shift put the layer's pixels on the device's; anything else, and
    // an empty or absurd region, paints directly.
    const QRect device = toDevice.mapRect(QRectF(region.boundingRect())).toAlignedRect();
    if (!painter.isActive() || toDevice.type() > QTransform::TxScale || device.isEmpty() ||
        static_cast<qint64>(device.width()) * device.height() > 64LL * 1024 * 1024) {
        paint(painter);
        return;
    }
    QImage layer(device.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) {
        paint(painter);
        return;
    }
    layer.fill(Qt::transparent);
    QRegion clip;
    for (const QRect& r : region)
        clip += toDevice.mapRect(QRectF(r)).toAlignedRect();
    clip.translate(-device.topLeft());
    const QPainter::RenderHints hints = painter.renderHints();

    auto render = [&] {
        // The engine reads the system clip as the painter begins, as a widget's paint does.
        layer.paintEngine()->setSystemClip(clip);
        QPainter q(&layer);
        q.setRenderHints(hints);
        q.setTransform(toDevice * QTransform::fromTranslate(-device.x(), -device.y()));
        paint(q);
    };
    QSemaphore done;
    if (QThreadPool::globalInstance()->tryStart([&] {
            render();
            done.release();
        }))
        done.acquire();
    else
        render();

    painter.save();
    painter.setWorldTransform(QTransform());
    // Pixel for pixel: no resampling.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QTransform base = painter.deviceTransform().inverted();
    painter.drawImage(base.mapRect(QRectF(device)), layer);
    painter.restore();
}

} // namespace orvanti
