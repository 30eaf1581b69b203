// An overlay's frame painted as its widget paints it: the board below has repainted the
// invalidated region first (here the region is cleared), then the overlay draws through a layer
// on a thread of Qt's pool.
#pragma once

#include "platform/layer_paint.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <functional>

namespace orvanti::bench {

// The process as it is when an overlay first shows in the game: the board has reserved the
// layers' memory and painted through the pool's threads (its first frame did, long before).
inline void asWhenAnOverlayShows()
{
    static const bool ready = [] {
        reserveLayerMemory();
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        paintThroughLayer(p, QRegion(0, 0, 8, 8), [](QPainter& q) { q.fillRect(0, 0, 8, 8, Qt::black); });
        return true;
    }();
    Q_UNUSED(ready);
}

inline void paintOverlayFrame(QImage& image, const QRegion& region,
                              const std::function<void(QPainter&)>& paint)
{
    QPainter p(&image);
    p.setClipRegion(region);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(region.boundingRect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setClipping(false);
    p.setRenderHint(QPainter::Antialiasing);
    paintThroughLayer(p, region, paint);
}

} // namespace orvanti::bench
