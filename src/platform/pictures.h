#pragma once

// The one owner of cached pictures and of paint threading.
//
// The words the paint code uses:
// - sprite: a small picture made once and composited on later paints in place of its drawing
//   (a glow, a text shadow, an emoji run, a pit's seeds and badge, a pit's bowl).
// - layer: an offscreen image a paint goes through on its way to the screen (a widget's repaint
//   on a pool thread, a blur being computed); used for one paint, never a key's picture.
// - pose: one of the fixed steps of a mark that turns through a cycle (the rainbow wheel, the
//   drop ripple), each a picture of its own.
// - rehearsal: the board's offscreen paints, while it waits for a player, of the frames a move
//   will show first, so that their pictures are made before they are needed.
// - kept memory: what stays allocated between paints: the store's pictures within their budgets
//   below, and the layers' buffers (layer_paint.h).
// - reach: how far a drawing can show beyond its shape (a blur's 3 sigma, a pit's marks).
// - paint turn: the one thread that may paint and use the store at a time: the GUI thread, or a
//   pool thread painting for it while it waits.
//
// A picture is asked for by what it shows (a PictureKey digested from the whole value drawn,
// picture_key.h) plus where it lands on the device (scale, sub-pixel fraction); the store keeps
// it in the partition of its kind, least recently used first out, within the kind's budget.

#include "platform/canvas.h"
#include "platform/picture_key.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QSize>

#include <array>
#include <cstddef>
#include <functional>

namespace orvanti {

// The paint turn, taken wherever painting starts (a widget's repaint, the pool thread's paint,
// the rehearsal). Taking it hands the turn to the calling thread until the guard ends; the thread
// it was taken from must be waiting for this one meanwhile, having lent it (Lend). With no guard
// alive the GUI thread holds the turn, so a plain paint on it (a test's, a tool's) needs none.
class PaintTurn
{
  public:
    PaintTurn();
    ~PaintTurn();
    PaintTurn(const PaintTurn&) = delete;
    PaintTurn& operator=(const PaintTurn&) = delete;

    // Whether the calling thread holds the turn now.
    static bool isMine();

    // Lets one other thread take the turn while the lender waits for it.
    class Lend
    {
      public:
        Lend();
        ~Lend();
        Lend(const Lend&) = delete;
        Lend& operator=(const Lend&) = delete;

      private:
        bool _wasLent;
    };

  private:
    void* _previous;
};

namespace pictures {

// The partitions of the store.
enum class Kind {
    canvas,  // the canvas's sprites: glows, soft shadows, text shadows, emoji runs
    surface, // whole-board layers: the board, its shadow, the basins' hollows
    sprite,  // pit-sized pictures: bowls, seeds with their badge, basins' seeds, pit numbers
    pose,    // the poses of the turning marks
    tag,     // the robot arm's tag line, one per device scale
    pulse,   // a waiting pulse's poses: the whole square its ring repaints, in each pose
};
inline constexpr std::size_t kKinds = 6;

struct Budget
{
    Kind kind;
    std::size_t entries; // pictures at most
    qint64 bytes;        // their pixels at most
    qint64 pictureBytes; // one picture at most; a larger one is drawn directly every time
};

// The one table of budgets, for a board of kReferenceBoard device pixels (a 1280 x 720 window at
// device ratio 2). A board of another size keeps as many pictures, of their size: the byte
// budgets scale with the board's device area (the larger of the two sizes kept; never above the
// table, nor below a quarter of it), so the window of a 1x screen holds a quarter as much. The
// surfaces keep the table's budget: a board's shadow makes its picture larger than its share. Each partition
// holds its least recently used pictures out; the newest picture stays even when it alone exceeds the budget
// (it is being drawn).
inline constexpr qint64 kMiB = 1024 * 1024;
inline constexpr std::array<Budget, kKinds> kBudgets{{
    // The steady glows, and the wheel's blurs in each of its poses at device ratio 2.
    {Kind::canvas, 1024, 64 * kMiB, 2 * kMiB},
    // One board per size and look in use (the current and the previous size, a theme switched
    // back and forth).
    {Kind::surface, 4, 32 * kMiB, 64 * kMiB},
    // The fourteen bowls, and the seeds for each count seen lately in each pit and basin.
    {Kind::sprite, 320, 24 * kMiB, 64 * kMiB},
    // The wheel's 97 poses and each player's ripple's 48, about 12 MiB each for the photo board
    // at device ratio 2 in a 1280 x 720 window.
    {Kind::pose, 256, 48 * kMiB, 64 * kMiB},
    // A few device scales' tag lines.
    {Kind::tag, 8, 4 * kMiB, 4 * kMiB},
    // Some 36 poses of a hint's or prompt's square, a few hundred device pixels a side.
    {Kind::pulse, 128, 32 * kMiB, 4 * kMiB},
}};

inline constexpr QSize kReferenceBoard(2560, 1190);

const Budget& budget(Kind kind);
// The bytes `kind` may hold for the board painted last (see kBudgets).
qint64 budgetBytes(Kind kind);

// A stored picture: its pixels and the box they cover (in the units its maker chose: device
// pixels relative to an anchor for sprites, the drawing's units for the tag line).
struct Picture
{
    QImage image;
    QRectF box;
};

// The picture of `kind` under `key`, marked as just used; nullptr when there is none.
const Picture* find(Kind kind, PictureKey key);
// Stores `picture` under `key` and returns the stored copy (valid until the next store call).
const Picture& insert(Kind kind, PictureKey key, Picture picture);
// Whether `key` was asked for before (a first sighting is recorded): a shape drawn only once
// (a ripple growing frame by frame) earns no picture.
bool seenBefore(Kind kind, PictureKey key);

// Called as a board paint starts, with the board's size on the device. When it differs from the
// size painted last, every picture last used at a size other than this one and the one before
// is dropped: a window dragged through many sizes holds at most two sizes' worth.
void keepOnly(QSize deviceSize);

// Hands the pages the heap holds free back to the system. The pictures and layers of a size no
// longer shown are freed, but the allocator keeps their pages, scattered between live blocks in
// the arenas of the threads that painted them: after a window has been dragged through many sizes
// that is tens of megabytes. For the end of a paint that composed the board at a new size.
void releaseFreedMemory();

// Switched off, nothing is stored or found: everything is drawn directly (to compare with, and
// for tests that count drawing calls); the pictures already stored are kept. On by default.
void setEnabled(bool on);
bool isEnabled();

// Drops every picture, or those of one kind.
void clear();
void clear(Kind kind);
// For tests and benchmarks: pictures and bytes held, and pictures made since the process started.
std::size_t size(Kind kind);
qint64 bytes(Kind kind);
qint64 bytes();
std::size_t made(Kind kind);

// Draws what `draw` paints inside `bounds` (the painter's local coordinates) from the picture of
// `kind` under `key`, made now at the device scale and sub-pixel position when there is none.
// Returns false, drawing nothing, when the painter's state does not allow a faithful stamp
// (rotation, shear, partial opacity, another blend mode, the store switched off); the caller then
// draws directly.
bool stamp(QPainter& painter, Kind kind, PictureKey key, const QRectF& bounds,
           const std::function<void(Canvas&)>& draw);
// Makes the picture `stamp` would draw, drawing nothing: one needed soon (the next step's
// seeds) is made in a frame with time to spare. False when the painter's state allows none.
bool prepare(QPainter& painter, Kind kind, PictureKey key, const QRectF& bounds,
             const std::function<void(Canvas&)>& draw);

// Draws `region` (the painter's logical coordinates) of the picture of `area` under `key`, painted
// first through `paint` as paintThroughLayer paints (layer_paint.h) when the store has none at the
// painter's device transform. For what is repainted often while it looks the same, such as one of
// a pulse's poses. False, drawing nothing, when the painter's state or the picture's size allows
// none; the caller then paints directly.
bool keep(QPainter& painter, Kind kind, PictureKey key, const QRegion& region, const QRect& area,
          const std::function<void(QPainter&)>& paint);

} // namespace pictures

} // namespace orvanti
