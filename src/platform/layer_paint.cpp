#include "platform/layer_paint.h"

#include "platform/pictures.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QMutex>
#include <QPaintEngine>
#include <QScopeGuard>
#include <QThreadPool>
#include <QTransform>
#include <QWaitCondition>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace orvanti {

namespace {

// The region's parts that lie apart (an in-hand badge and a pit far below it): each gets a layer
// of its own rather than one spanning the gap between them.
std::vector<QRegion> clusters(const QRegion& region)
{
    std::vector<QRegion> groups;
    for (const QRect& r : region) {
        QRegion joined(r);
        // Rects of a region are disjoint; touching ones (one pixel apart) belong together.
        const QRect reach = r.adjusted(-1, -1, 1, 1);
        for (auto it = groups.begin(); it != groups.end();) {
            if (it->intersects(reach)) {
                joined += *it;
                it = groups.erase(it);
            } else {
                ++it;
            }
        }
        groups.push_back(joined);
    }
    return groups;
}

struct Layer
{
    QRect device; // where it lies on the painter's device
    QRegion clip; // its part of the region, in the layer's pixels
    QImage image;
};

// The layers' memory, kept from one repaint to the next: a frame at 2x would otherwise fault in
// megabytes of fresh pages. At most four layers of up to 4 MiB each are kept (16 MiB), and one
// larger layer (a whole row and a basin repainted as a move ends) in memory reserved for it, as
// large as the widget asked for (up to 16 MiB); larger ones still (a whole board repainted after
// a resize) are allocated for their repaint alone. Repaints run one at a time on the GUI thread;
// a nested one (none today) would take memory of its own. reserveLayerMemory() allocates and
// writes all of it at once, outside any frame.
struct Buffers
{
    static constexpr std::size_t kMaxKept = 4;
    static constexpr qint64 kMaxKeptPixels = 1024 * 1024;
    static constexpr qint64 kMaxLargePixels = 4 * 1024 * 1024;

    // Each allocated once at the largest kept size and never initialised: a layer clears its
    // own pixels, and growing a vector to each repaint's size would zero (and copy) megabytes.
    std::vector<std::unique_ptr<std::uint32_t[]>> memory;
    std::unique_ptr<std::uint32_t[]> large;
    qint64 largePixels = 0;
    bool written = false; // every kept slot allocated and written once
    bool inUse = false;
};
Buffers& buffers()
{
    static Buffers b;
    return b;
}

// A kept slot's memory, allocated at the largest kept size.
std::unique_ptr<std::uint32_t[]> keptSlot()
{
    return std::unique_ptr<std::uint32_t[]>(
        new std::uint32_t[static_cast<std::size_t>(Buffers::kMaxKeptPixels)]);
}

// A layer of `size` over kept memory.
QImage layerOver(std::uint32_t* memory, QSize size)
{
    return QImage(reinterpret_cast<uchar*>(memory), size.width(), size.height(), size.width() * 4,
                  QImage::Format_ARGB32_Premultiplied);
}

// What the GUI thread and the pool task know of each other; shared, since a task called off may
// still run after the repaint has returned.
struct HandOver
{
    static constexpr int kStartWithinMs = 100;
    QMutex mutex;
    QWaitCondition changed;
    bool started = false;
    bool finished = false;
    bool calledOff = false;
};

} // namespace

void paintOnPoolThread(const std::function<void()>& render)
{
    // Qt keeps its fonts and their glyphs per thread: a pool thread that retires after its idle
    // half-minute takes them along, and the next one loads every font again in its first frames.
    // The pool's threads stay, asleep while nothing is painted.
    static const bool threadsStay = [] {
        QThreadPool::globalInstance()->setExpiryTimeout(-1);
        return true;
    }();
    Q_UNUSED(threadsStay);
    // The hand-over: a task the pool has not begun within kStartWithinMs (a thread being
    // restarted, the machine loaded) is called off and `render` runs here, so a repaint is never
    // held up by the pool for longer than that.
    const auto handOver = std::make_shared<HandOver>();
    bool paintHere = true;
    const PaintTurn::Lend lend;
    if (QThreadPool::globalInstance()->tryStart([handOver, &render] {
            {
                QMutexLocker lock(&handOver->mutex);
                if (handOver->calledOff)
                    return; // the caller painted, and may be gone
                handOver->started = true;
                handOver->changed.wakeAll();
            }
            {
                const PaintTurn turn;
                render();
            }
            QMutexLocker lock(&handOver->mutex);
            handOver->finished = true;
            handOver->changed.wakeAll();
        })) {
        QMutexLocker lock(&handOver->mutex);
        const QDeadlineTimer startBy(HandOver::kStartWithinMs);
        // A wake-up without the start (a spurious one) waits on; only the deadline calls it off.
        while (!handOver->started) {
            if (!handOver->changed.wait(&handOver->mutex, startBy) && !handOver->started) {
                handOver->calledOff = true;
                break;
            }
        }
        while (handOver->started && !handOver->finished)
            handOver->changed.wait(&handOver->mutex);
        paintHere = handOver->calledOff;
    }
    if (paintHere) {
        const PaintTurn turn;
        render();
    }
}

void reserveLayerMemory(qint64 largestPixels)
{
    Buffers& kept = buffers();
    if (kept.inUse)
        return;
    const qint64 large = std::min(largestPixels, Buffers::kMaxLargePixels);
    if (large > kept.largePixels && large > Buffers::kMaxKeptPixels) {
        kept.large.reset(new std::uint32_t[static_cast<std::size_t>(large)]);
        std::fill_n(kept.large.get(), large, 0U);
        kept.largePixels = large;
    }
    if (kept.written)
        return;
    kept.memory.resize(Buffers::kMaxKept);
    for (std::unique_ptr<std::uint32_t[]>& memory : kept.memory) {
        if (!memory)
            memory = keptSlot();
        // Faulted in now (a slot a repaint took was written only as far as it used it): a page
        // first written in a frame costs that frame several microseconds.
        std::fill_n(memory.get(), Buffers::kMaxKeptPixels, 0U);
    }
    kept.written = true;
}

void paintThroughLayer(QPainter& painter, const QRegion& region, const std::function<void(QPainter&)>& paint)
{
    const PaintTurn turn;
    const QTransform toDevice = painter.deviceTransform();
    // Only a plain scale and shift put a layer's pixels on the device's; anything else, and an
    // empty or absurd region, paints directly.
    const QRect bounds = toDevice.mapRect(QRectF(region.boundingRect())).toAlignedRect();
    if (!painter.isActive() || toDevice.type() > QTransform::TxScale || bounds.isEmpty() ||
        static_cast<qint64>(bounds.width()) * bounds.height() > 64LL * 1024 * 1024) {
        paint(painter);
        return;
    }
    Buffers& kept = buffers();
    const bool reuse = !std::exchange(kept.inUse, true);
    const auto release = qScopeGuard([&] {
        if (reuse)
            kept.inUse = false;
    });
    std::vector<Layer> layers;
    bool largeTaken = false;
    for (const QRegion& part : clusters(region)) {
        Layer layer;
        layer.device = toDevice.mapRect(QRectF(part.boundingRect())).toAlignedRect();
        for (const QRect& r : part)
            layer.clip += toDevice.mapRect(QRectF(r)).toAlignedRect();
        layer.clip.translate(-layer.device.topLeft());
        const QSize size = layer.device.size();
        if (reuse && layers.size() < Buffers::kMaxKept &&
            static_cast<qint64>(size.width()) * size.height() <= Buffers::kMaxKeptPixels) {
            // A layer not kept (too large) before this one leaves its slot unused.
            if (kept.memory.size() <= layers.size())
                kept.memory.resize(layers.size() + 1);
            std::unique_ptr<std::uint32_t[]>& memory = kept.memory[layers.size()];
            if (!memory)
                memory = keptSlot();
            layer.image = layerOver(memory.get(), size);
        } else if (reuse && !largeTaken &&
                   static_cast<qint64>(size.width()) * size.height() <= kept.largePixels) {
            largeTaken = true;
            layer.image = layerOver(kept.large.get(), size);
        } else {
            layer.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        }
        if (layer.image.isNull()) {
            paint(painter);
            return;
        }
        layers.push_back(std::move(layer));
    }
    const QPainter::RenderHints hints = painter.renderHints();

    auto render = [&] {
        for (Layer& layer : layers) {
            layer.image.fill(Qt::transparent);
            // The engine reads the system clip as the painter begins, as a widget's paint does.
            layer.image.paintEngine()->setSystemClip(layer.clip);
            QPainter q(&layer.image);
            q.setRenderHints(hints);
            q.setTransform(toDevice * QTransform::fromTranslate(-layer.device.x(), -layer.device.y()));
            paint(q);
        }
    };
    paintOnPoolThread(render);

    for (const Layer& layer : layers)
        drawDevicePixels(painter, layer.clip.translated(layer.device.topLeft()), layer.image,
                         layer.device.topLeft());
}

void drawDevicePixels(QPainter& painter, const QRegion& deviceRegion, const QImage& image, QPoint origin)
{
    // The engine splits a blend of more than 95 spans (rows here) over the pool.
    constexpr int kBandRows = 64;
    painter.save();
    // Device pixels from here on, so the image is copied over pixel for pixel, not resampled.
    painter.setWorldTransform(painter.deviceTransform().inverted(), true);
    // One rectangle at a time: with a plain rectangle as its clip the engine copies the pixels
    // straight over; through the region as a whole it would blend span by span.
    for (const QRect& part : deviceRegion) {
        for (int top = part.top(); top <= part.bottom(); top += kBandRows) {
            const QRect target(part.left(), top, part.width(), std::min(kBandRows, part.bottom() + 1 - top));
            painter.setClipRect(target);
            // Target and source of one size: the image's own pixel ratio plays no part.
            painter.drawImage(target, image, target.translated(-origin));
        }
    }
    painter.restore();
}

QImage paintDeviceLayer(const QPainter& painter, const QTransform& toDevice, const QRect& device,
                        const std::function<void(QPainter&)>& paint)
{
    QImage image(device.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    const QPainter::RenderHints hints = painter.renderHints();
    paintOnPoolThread([&] {
        image.fill(Qt::transparent);
        image.paintEngine()->setSystemClip(QRegion(image.rect()));
        QPainter q(&image);
        q.setRenderHints(hints);
        q.setTransform(toDevice * QTransform::fromTranslate(-device.x(), -device.y()));
        paint(q);
    });
    return image;
}

void KeptPicture::draw(QPainter& painter, const QRegion& region, const QRect& area, PictureKey key,
                       const std::function<void(QPainter&)>& paint)
{
    const QTransform toDevice = painter.deviceTransform();
    if (!painter.isActive() || toDevice.type() > QTransform::TxScale || area.isEmpty()) {
        paintThroughLayer(painter, region, paint);
        return;
    }
    const QRect device = toDevice.mapRect(QRectF(area)).toAlignedRect();
    if (_image.isNull() || key != _key || device != _device || toDevice != _toDevice) {
        _image = paintDeviceLayer(painter, toDevice, device, paint);
        if (_image.isNull()) {
            paintThroughLayer(painter, region, paint);
            return;
        }
        _key = key;
        _device = device;
        _toDevice = toDevice;
    }
    QRegion deviceRegion;
    for (const QRect& r : region)
        deviceRegion += toDevice.mapRect(QRectF(r)).toAlignedRect();
    drawDevicePixels(painter, deviceRegion & device, _image, device.topLeft());
}

} // namespace orvanti
