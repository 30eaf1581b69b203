#pragma once

#include "platform/picture_key.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include <functional>

namespace orvanti {

// Paints a widget's invalidated `region` (the painter's logical coordinates) through `paint` into
// a layer at the device's resolution on one thread of Qt's global pool, then composites the layer
// onto `painter` pixel for pixel. `paint` sees a painter whose device transform and system clip
// are the widget's, shifted to the layer: it draws exactly what it would draw directly.
//
// Why a pool thread: the raster engine splits every fill of more than about a hundred spans over
// Qt's global pool and waits for the pieces, unless the painting thread is one of that pool's.
// At device ratio 2 nearly every ring, glow and gradient of a frame is that large, and waking
// the helpers costs several times the fills themselves; a frame painted on a pool thread pays
// one hand-over instead. The calling thread waits, lending its paint turn (pictures.h), so
// `paint` may use the picture store and everything else the GUI thread owns for painting, as long
// as it only paints into the given painter and touches no widget or pixmap. When no pool thread is free at
// once (the computer's search holds it), or the pool has not begun the task within 100 ms, the layers are
// painted on the calling thread.
void paintThroughLayer(QPainter& painter, const QRegion& region, const std::function<void(QPainter&)>& paint);

// Runs `render` (painting into images only) on a thread of Qt's global pool while the caller
// waits, for the reason above; on the calling thread when no pool thread begins it within 100 ms.
void paintOnPoolThread(const std::function<void()>& render);

// Allocates the memory the layers are kept in (16 MiB, and room for one layer of
// `largestPixels`, up to 16 MiB more) and writes it once, so that no repaint has to fault its
// pages in: for a moment when nothing is painted and time is to spare.
void reserveLayerMemory(qint64 largestPixels = 0);

// Draws `image` (device pixels, its top left at `origin` on the painter's device) onto the
// painter's device within `deviceRegion`, pixel for pixel. Each rectangle goes over in bands of a
// few dozen rows: the raster engine copies such a band straight over on the calling thread,
// where a taller one would be split over the pool and waited for.
void drawDevicePixels(QPainter& painter, const QRegion& deviceRegion, const QImage& image, QPoint origin);

// An image of `device` (the painter's device pixels) painted through `paint` on a pool thread
// (paintOnPoolThread), with the painter's render hints and `toDevice` shifted to the image; a null
// image when there is no memory for it.
QImage paintDeviceLayer(const QPainter& painter, const QTransform& toDevice, const QRect& device,
                        const std::function<void(QPainter&)>& paint);

// A picture of `area` (a widget's logical coordinates) at the device's resolution, painted once
// through `paint` (as paintThroughLayer paints it) and kept while its key, the area and the
// painter's device transform stay: a repaint of part of it copies those pixels over. For what
// is repainted often while it looks the same (an overlay whose neighbour changes under it).
class KeptPicture
{
  public:
    // Draws `region` of the picture, painting it anew first when it is not kept for `key`.
    void draw(QPainter& painter, const QRegion& region, const QRect& area, PictureKey key,
              const std::function<void(QPainter&)>& paint);
    void clear() { _image = QImage(); }
    bool isEmpty() const { return _image.isNull(); }
    qint64 bytes() const { return _image.sizeInBytes(); }

  private:
    QImage _image;
    PictureKey _key;
    QRect _device;
    QTransform _toDevice;
};

} // namespace orvanti
