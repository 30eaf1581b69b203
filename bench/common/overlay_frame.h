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
