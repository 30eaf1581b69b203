#include "platform/pictures.h"

#include "platform/layer_paint.h"

#include <QCoreApplication>
#include <QGradient>
#include <QHash>
#include <QSet>
#include <QThread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <list>
#include <utility>

namespace orvanti {

// ---------------------------------------------------------------------------------------------
// The paint turn

namespace {

// The thread that took the turn last (nullptr: the GUI thread's, untaken), and whether its holder
// lent it to a thread it waits for.
std::atomic<void*> turnHolder{nullptr};
std::atomic<bool> turnLent{false};

void* thisThread()
{
    return QThread::currentThread();
}

bool isGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

} // namespace

PaintTurn::PaintTurn() : _previous(turnHolder.load())
{
    // Free (the GUI thread's) to the GUI thread, held by this thread already, or lent to it.
    Q_ASSERT_X((_previous == nullptr && isGuiThread()) || _previous == thisThread() || turnLent.load(),
               "PaintTurn", "painting starts on a thread that neither holds the turn nor was lent it");
    turnHolder.store(thisThread());
}

PaintTurn::~PaintTurn()
{
    turnHolder.store(_previous);
}

bool PaintTurn::isMine()
{
    const void* holder = turnHolder.load();
    return holder == thisThread() || (holder == nullptr && isGuiThread());
}

PaintTurn::Lend::Lend() : _wasLent(turnLent.exchange(true))
{
    Q_ASSERT_X(isMine(), "PaintTurn::Lend", "a thread lends a turn it does not hold");
}

PaintTurn::Lend::~Lend()
{
    turnLent.store(_wasLent);
}

// ---------------------------------------------------------------------------------------------
// Keys of Qt values that carry more than plain numbers

void digest(KeyDigest& d, const QFont& font)
{
    digestAll(d, font.families(), font.pixelSize(), font.pointSizeF(), static_cast<int>(font.weight()),
              static_cast<int>(font.style()), font.letterSpacing(),
              static_cast<int>(font.letterSpacingType()), font.wordSpacing(),
              static_cast<int>(font.capitalization()), font.stretch());
}

void digest(KeyDigest& d, const QBrush& brush)
{
    digestAll(d, static_cast<int>(brush.style()), brush.color(), brush.transform());
    if (brush.style() == Qt::TexturePattern)
        d.addWord(static_cast<std::uint64_t>(brush.textureImage().cacheKey()));
    const QGradient* g = brush.gradient();
    if (!g)
        return;
    digestAll(d, static_cast<int>(g->type()), static_cast<int>(g->spread()),
              static_cast<int>(g->coordinateMode()), static_cast<int>(g->interpolationMode()));
    for (const QGradientStop& stop : g->stops())
        digestAll(d, stop.first, stop.second);
    switch (g->type()) {
    case QGradient::LinearGradient: {
        const auto* l = static_cast<const QLinearGradient*>(g);
        digestAll(d, l->start(), l->finalStop());
        break;
    }
    case QGradient::RadialGradient: {
        const auto* r = static_cast<const QRadialGradient*>(g);
        digestAll(d, r->center(), r->focalPoint(), r->centerRadius(), r->focalRadius());
        break;
    }
    case QGradient::ConicalGradient: {
        const auto* c = static_cast<const QConicalGradient*>(g);
        digestAll(d, c->center(), c->angle());
        break;
    }
    case QGradient::NoGradient:
        break;
    }
}

void digest(KeyDigest& d, const QPainterPath& path)
{
    digestAll(d, static_cast<int>(path.fillRule()), path.elementCount());
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        digestAll(d, static_cast<int>(e.type), e.x, e.y);
    }
}

// ---------------------------------------------------------------------------------------------
// The store

namespace pictures {

namespace {

// One kind's pictures, least recently used last, within the kind's budget. Each entry carries
// the board size that was current when it was last used, for keepOnly.
class Partition
{
  public:
    explicit Partition(const Budget& budget) : _budget(budget) {}

    const Picture* find(PictureKey key, QSize boardSize)
    {
        const auto it = _index.constFind(key.value);
        if (it == _index.constEnd())
            return nullptr;
        _entries.splice(_entries.begin(), _entries, *it);
        (*it)->boardSize = boardSize;
        return &(*it)->picture;
    }

    const Picture& insert(PictureKey key, Picture picture, QSize boardSize)
    {
        if (const auto it = _index.constFind(key.value); it != _index.constEnd())
            erase(*it);
        _bytes += picture.image.sizeInBytes();
        _entries.push_front(Entry{key.value, std::move(picture), boardSize});
        _index.insert(key.value, _entries.begin());
        ++_made;
        fit();
        return _entries.front().picture;
    }

    // Drops the least recently used pictures until the rest fit the budget scaled by `scale`.
    void setScale(double scale)
    {
        _scale = scale;
        fit();
    }
    qint64 budgetBytes() const { return static_cast<qint64>(static_cast<double>(_budget.bytes) * _scale); }

    bool seenBefore(PictureKey key)
    {
        if (_seen.contains(key.value))
            return true;
        if (_seen.size() > 8192)
            _seen.clear();
        _seen.insert(key.value);
        return false;
    }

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
        _seen.clear();
        _bytes = 0;
    }

    std::size_t size() const { return _entries.size(); }
    qint64 bytes() const { return _bytes; }
    std::size_t made() const { return _made; }

  private:
    struct Entry
    {
        std::uint64_t key;
        Picture picture;
        QSize boardSize;
    };
    using Entries = std::list<Entry>;

    void fit()
    {
        while (_entries.size() > 1 && (_entries.size() > _budget.entries || _bytes > budgetBytes()))
            erase(std::prev(_entries.end()));
    }

    void erase(Entries::iterator it)
    {
        _bytes -= it->picture.image.sizeInBytes();
        _index.remove(it->key);
        _entries.erase(it);
    }

    const Budget& _budget;
    Entries _entries;
    QHash<std::uint64_t, Entries::iterator> _index;
    QSet<std::uint64_t> _seen;
    qint64 _bytes = 0;
    std::size_t _made = 0;
    double _scale = 1;
};

struct Store
{
    std::array<Partition, kKinds> partitions{Partition(kBudgets[0]), Partition(kBudgets[1]),
                                             Partition(kBudgets[2]), Partition(kBudgets[3]),
                                             Partition(kBudgets[4]), Partition(kBudgets[5])};
    // The board's size on the device now and before the last resize.
    QSize currentBoardSize;
    QSize previousBoardSize;
    bool enabled = true;
};

constexpr bool budgetsInKindOrder()
{
    for (std::size_t i = 0; i < kKinds; ++i)
        if (static_cast<std::size_t>(kBudgets[i].kind) != i)
            return false;
    return true;
}
static_assert(budgetsInKindOrder(), "the table of budgets lists each kind once, in the kinds' order");

// Every use of the store: on the paint turn, which makes it the only one.
Store& store()
{
    Q_ASSERT_X(PaintTurn::isMine(), "pictures", "the picture store is used off the paint turn");
    static Store s;
    return s;
}

Partition& partition(Kind kind)
{
    return store().partitions[static_cast<std::size_t>(kind)];
}

} // namespace

const Budget& budget(Kind kind)
{
    return kBudgets[static_cast<std::size_t>(kind)];
}

const Picture* find(Kind kind, PictureKey key)
{
    return partition(kind).find(key, store().currentBoardSize);
}

const Picture& insert(Kind kind, PictureKey key, Picture picture)
{
    return partition(kind).insert(key, std::move(picture), store().currentBoardSize);
}

bool seenBefore(Kind kind, PictureKey key)
{
    return partition(kind).seenBefore(key);
}

qint64 budgetBytes(Kind kind)
{
    return partition(kind).budgetBytes();
}

void keepOnly(QSize deviceSize)
{
    Store& s = store();
    if (deviceSize == s.currentBoardSize)
        return;
    // Pictures of this size and the one before stay: the budget follows the larger of the two.
    const auto areaOf = [](QSize size) {
        return size.isValid() ? static_cast<double>(size.width()) * size.height() : 0.0;
    };
    const double area = std::max(areaOf(deviceSize), areaOf(s.currentBoardSize));
    const double reference = static_cast<double>(kReferenceBoard.width()) * kReferenceBoard.height();
    const double scale = std::isfinite(area) && area > 0 ? std::clamp(area / reference, 1.0 / 4, 1.0) : 1.0;
    for (Partition& p : s.partitions) {
        if (deviceSize != s.previousBoardSize)
            p.keepOnly(s.currentBoardSize, deviceSize);
        // A whole board's picture is larger than its share of the area (its shadow's margin):
        // the surfaces keep the table's budget, two boards of the reference size.
        p.setScale(&p == &s.partitions[static_cast<std::size_t>(Kind::surface)] ? 1.0 : scale);
    }
    s.previousBoardSize = std::exchange(s.currentBoardSize, deviceSize);
}

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void setEnabled(bool on)
{
    store().enabled = on;
}

bool isEnabled()
{
    return store().enabled;
}

void clear()
{
    Store& s = store();
    for (Partition& p : s.partitions) {
        p.clear();
        p.setScale(1);
    }
    s.currentBoardSize = s.previousBoardSize = QSize();
}

void clear(Kind kind)
{
    partition(kind).clear();
}

std::size_t size(Kind kind)
{
    return partition(kind).size();
}

qint64 bytes(Kind kind)
{
    return partition(kind).bytes();
}

qint64 bytes()
{
    qint64 total = 0;
    for (const Partition& p : store().partitions)
        total += p.bytes();
    return total;
}

std::size_t made(Kind kind)
{
    return partition(kind).made();
}

namespace {

// The picture for `key` at the painter's device scale and sub-pixel position, made now when the
// store has none, and where its top left lands on the device; nullptr when the painter's state
// does not allow a faithful one.
const QImage* stampable(QPainter& painter, Kind kind, PictureKey key, const QRectF& bounds,
                        const std::function<void(Canvas&)>& draw, QPointF& at)
{
    // Only a plain scale and shift maps a picture pixel for pixel onto the device; and a picture
    // stamped at partial opacity or in another blend mode would differ from its shapes drawn one
    // by one. Such paints draw directly.
    const QTransform toDevice = painter.deviceTransform();
    if (!isEnabled() || !painter.isActive() || toDevice.type() > QTransform::TxScale || toDevice.m11() <= 0 ||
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
    if (wd < 1 || hd < 1 || 4 * wd * hd > static_cast<double>(budget(kind).pictureBytes))
        return nullptr;
    const int w = static_cast<int>(wd), h = static_cast<int>(hd);

    // The picture depends on the scale and on where the shapes fall within a device pixel; a
    // sixty-fourth of a pixel is far below what anti-aliasing shows.
    const PictureKey full = pictureKey(key.value, toDevice.m11(), bounds.size(),
                                       static_cast<int>(std::lround((device.left() - ox) * 64)),
                                       static_cast<int>(std::lround((device.top() - oy) * 64)));
    const Picture* picture = find(kind, full);
    if (!picture) {
        QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter q(&image);
            q.setTransform(toDevice * QTransform::fromTranslate(-ox, -oy));
            Canvas canvas(q);
            draw(canvas);
        }
        picture = &insert(kind, full, Picture{std::move(image), QRectF(0, 0, w, h)});
    }
    at = QPointF(ox, oy);
    return &picture->image;
}

} // namespace

bool stamp(QPainter& painter, Kind kind, PictureKey key, const QRectF& bounds,
           const std::function<void(Canvas&)>& draw)
{
    QPointF at;
    const QImage* image = stampable(painter, kind, key, bounds, draw, at);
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

bool prepare(QPainter& painter, Kind kind, PictureKey key, const QRectF& bounds,
             const std::function<void(Canvas&)>& draw)
{
    QPointF at;
    return stampable(painter, kind, key, bounds, draw, at) != nullptr;
}

bool keep(QPainter& painter, Kind kind, PictureKey key, const QRegion& region, const QRect& area,
          const std::function<void(QPainter&)>& paint)
{
    const QTransform toDevice = painter.deviceTransform();
    if (!isEnabled() || !painter.isActive() || toDevice.type() > QTransform::TxScale || area.isEmpty())
        return false;
    const QRect device = toDevice.mapRect(QRectF(area)).toAlignedRect();
    if (4.0 * device.width() * device.height() > static_cast<double>(budget(kind).pictureBytes))
        return false;
    const PictureKey full = pictureKey(key.value, toDevice, device);
    const Picture* picture = find(kind, full);
    if (!picture) {
        QImage image = paintDeviceLayer(painter, toDevice, device, paint);
        if (image.isNull())
            return false;
        picture = &insert(kind, full, Picture{std::move(image), QRectF(device)});
    }
    QRegion deviceRegion;
    for (const QRect& r : region)
        deviceRegion += toDevice.mapRect(QRectF(r)).toAlignedRect();
    drawDevicePixels(painter, deviceRegion & device, picture->image, device.topLeft());
    return true;
}

} // namespace pictures

} // namespace orvanti
