// Pre-rendered layers of the board: what cannot change between the frames of a move's playback
// (the surface, the basins' hollows, the pit bowls with their rubbish covers, token shadows) is
// rendered once and stamped, so a frame costs the moving parts only.
#include "ui/widgets/board_painter/board_painter.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <list>
#include <utility>

namespace orvanti::board_layers {

namespace {

// A least-recently-used store of images, bounded by entry count and by bytes. Each entry also
// carries the board size it was last drawn for, so a resize can drop the pictures of sizes no
// longer shown. Painting to the screen happens one paint at a time (on the GUI thread, or on a
// pool thread while the GUI thread waits for it), and so does every use of these caches: no
// locking.
class LayerCache
{
  public:
    LayerCache(std::size_t maxEntries, qint64 maxBytes) : _maxEntries(maxEntries), _maxBytes(maxBytes) {}

    const QImage* find(const QByteArray& key, QSize boardSize)
    {
        const auto it = _index.constFind(key);
        if (it == _index.constEnd())
            return nullptr;
        _entries.splice(_entries.begin(), _entries, *it);
        (*it)->boardSize = boardSize;
        return &(*it)->image;
    }

    const QImage& insert(const QByteArray& key, QImage image, QSize boardSize)
    {
        if (const auto it = _index.constFind(key); it != _index.constEnd())
            erase(*it);
        _bytes += image.sizeInBytes();
        _entries.push_front(Entry{key, std::move(image), boardSize});
        _index.insert(key, _entries.begin());
        // The newest entry stays even when it alone exceeds the budget: it is drawn right now.
        while (_entries.size() > 1 && (_entries.size() > _maxEntries || _bytes > _maxBytes))
            erase(std::prev(_entries.end()));
        return _entries.front().image;
    }

    // Drops every picture last drawn for a board size other than these two.
    void keepOnly(QSize a, QSize b)
    {
        for (auto it = _entries.begin(); it != _entries.end();) {
            const auto next = std::next(it);
            if (it->boardSize != a && it->boardSize != b)
                erase(it);
            it = next;
        }
    }

    void clear()
    {
        _entries.clear();
        _index.clear();
        _bytes = 0;
    }

    std::size_t size() const { return _entries.size(); }
    qint64 bytes() const { return _bytes; }

  private:
    struct Entry
    {
        QByteArray key;
        QImage image;
        QSize boardSize;
    };
    using Entries = std::list<Entry>;

    void erase(Entries::iterator it)
    {
        _bytes -= it->image.sizeInBytes();
        _index.remove(it->key);
        _entries.erase(it);
    }

    std::size_t _maxEntries;
    qint64 _maxBytes;
    qint64 _bytes = 0;
    Entries _entries;
    QHash<QByteArray, Entries::iterator> _index;
};

// Whole-board layers: one per board size and look in use (the current and the previous size,
// a theme switched back and forth), a few megabytes each.
LayerCache& surfaces()
{
    static LayerCache cache(4, 32LL * 1024 * 1024);
    return cache;
}

// Pit-sized pictures: the fourteen bowls of a board, and the seeds with their badge for each
// count seen lately in each pit and basin (a sowing touches one pit a step).
LayerCache& sprites()
{
    static LayerCache cache(320, 24LL * 1024 * 1024);
    return cache;
}

// The poses of the turning marks: the rainbow wheel's 96 and each player's drop ripple's 48,
// about 12 MiB each for the photo board at device ratio 2 in a 1280 x 720 window.
LayerCache& motion()
{
    static LayerCache cache(256, kMotionBytes);
    return cache;
}

LayerCache& cacheOf(Kind kind)
{
    switch (kind) {
    case Kind::surface:
        return surfaces();
    case Kind::motion:
        return motion();
    case Kind::sprite:
        break;
    }
    return sprites();
}

// The board's size on the device now and before the last resize: only their pictures are kept,
// so a window dragged through many sizes holds at most two sizes' worth.
QSize currentBoardSize;
QSize previousBoardSize;

bool enabled = true;
std::array<std::size_t, 3> renderedPictures{};

} // namespace

void setEnabled(bool on)
{
    enabled = on;
}

bool isEnabled()
{
    return enabled;
}

void beginBoard(QSize deviceSize)
{
    if (deviceSize == currentBoardSize)
        return;
    if (deviceSize != previousBoardSize) {
        for (const Kind kind : {Kind::surface, Kind::sprite, Kind::motion})
            cacheOf(kind).keepOnly(currentBoardSize, deviceSize);
    }
    previousBoardSize = std::exchange(currentBoardSize, deviceSize);
}

void KeyBuilder::addBytes(const void* data, std::size_t size)
{
    _key.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
}

KeyBuilder& KeyBuilder::add(double v)
{
    addBytes(&v, sizeof v);
    return *this;
}

KeyBuilder& KeyBuilder::add(int v)
{
    addBytes(&v, sizeof v);
    return *this;
}

KeyBuilder& KeyBuilder::add(const QColor& c)
{
    return add(static_cast<int>(c.rgba()));
}

namespace {

// The picture for `key` at the painter's device scale and sub-pixel position, rendered now when
// the cache has none, and where its top left lands on the device; nullptr when the painter's
// state does not allow a faithful one.
const QImage* picture(QPainter& painter, Kind kind, const QByteArray& key, const QRectF& bounds,
                      const std::function<void(Canvas&)>& draw, QPointF& at)
{
    // Only a plain scale and shift maps a cached picture pixel for pixel onto the device; and a
    // layer stamped at partial opacity or in another blend mode would differ from its shapes
    // drawn one by one. Such paints draw directly.
    const QTransform toDevice = painter.deviceTransform();
    if (!enabled || !painter.isActive() || toDevice.type() > QTransform::TxScale || toDevice.m11() <= 0 ||
        toDevice.m11() != toDevice.m22() || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    const QRectF device = toDevice.mapRect(bounds);
    if (!device.isValid() || !std::isfinite(device.left()) || !std::isfinite(device.right()) ||
        !std::isfinite(device.top()) || !std::isfinite(device.bottom()))
        return nullptr;
    const double ox = std::floor(device.left());
    const double oy = std::floor(device.top());
    const double wd = std::ceil(device.right()) - ox;
    const double hd = std::ceil(device.bottom()) - oy;
    if (wd < 1 || hd < 1 || wd * hd > 16.0 * 1024 * 1024)
        return nullptr;
    const int w = static_cast<int>(wd), h = static_cast<int>(hd);

    // The picture depends on the scale and on where the shapes fall within a device pixel; a
    // sixty-fourth of a pixel is far below what anti-aliasing shows.
    KeyBuilder full;
    full.addBytes(key.constData(), static_cast<std::size_t>(key.size()));
    full.add(toDevice.m11())
        .add(bounds.width())
        .add(bounds.height())
        .add(static_cast<int>(std::lround((device.left() - ox) * 64)))
        .add(static_cast<int>(std::lround((device.top() - oy) * 64)));
    LayerCache& cache = cacheOf(kind);
    const QImage* image = cache.find(full.key(), currentBoardSize);
    if (!image) {
        QImage layer(w, h, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            QPainter q(&layer);
            q.setTransform(toDevice * QTransform::fromTranslate(-ox, -oy));
            Canvas canvas(q);
            draw(canvas);
        }
        image = &cache.insert(full.key(), std::move(layer), currentBoardSize);
        ++renderedPictures[static_cast<std::size_t>(kind)];
    }
    at = QPointF(ox, oy);
    return image;
}

} // namespace

bool stamp(QPainter& painter, Kind kind, const QByteArray& key, const QRectF& bounds,
           const std::function<void(Canvas&)>& draw)
{
    QPointF at;
    const QImage* image = picture(painter, kind, key, bounds, draw, at);
    if (!image)
        return false;
    painter.save();
    // Device pixels, pixel for pixel: the raster engine then blends the picture straight over
    // rather than resampling it through the high-DPI scale.
    painter.setWorldTransform(painter.deviceTransform().inverted(), true);
    painter.drawImage(at, *image);
    painter.restore();
    return true;
}

bool prepare(QPainter& painter, Kind kind, const QByteArray& key, const QRectF& bounds,
             const std::function<void(Canvas&)>& draw)
{
    QPointF at;
    return picture(painter, kind, key, bounds, draw, at) != nullptr;
}

void clear()
{
    for (const Kind kind : {Kind::surface, Kind::sprite, Kind::motion})
        cacheOf(kind).clear();
    currentBoardSize = previousBoardSize = QSize();
}

void clear(Kind kind)
{
    cacheOf(kind).clear();
}

std::size_t size(Kind kind)
{
    return cacheOf(kind).size();
}

std::size_t rendered(Kind kind)
{
    return renderedPictures[static_cast<std::size_t>(kind)];
}

qint64 bytes(Kind kind)
{
    return cacheOf(kind).bytes();
}

} // namespace orvanti::board_layers
