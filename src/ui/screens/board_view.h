#pragma once

#include "ui/screens/board_parts.h"
#include "ui/widgets/board_painter/board_painter.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvanti {

class GameController;
class Scheduler;
class TimerHandle;

// The board rectangle's lower layers: the photo (photo boards), the board painter and the
// in-hand badge; turns completed taps into pits. The widget extends beyond the board
// rectangle by a margin so shadows and glows drawn outside it are not cut off.
class BoardView : public QWidget
{
    Q_OBJECT
  public:
    static constexpr int kMargin = 28;

    // `scheduler` paces the rehearsal (below); the default scheduler when null.
    BoardView(GameController& controller, QWidget* parent, std::shared_ptr<Scheduler> scheduler = nullptr);
    ~BoardView() override;

    // The rehearsal: while the board waits for a player, it paints offscreen, one frame at a
    // turn of the event loop, what the first moments of a sowing show (the rainbow wheel in
    // every pose, each pit emptied and lit), so that their pictures and glows are ready before
    // the tap rather than made in the playback's frames. Once per size, look and device scale;
    // then the board is idle again. Off unless switched on (the application does): a test's
    // fake time would otherwise run it wherever it advances.
    static void setRehearsesByDefault(bool on);
    // Paints the rehearsal's next frame; false when none is left for this size and look (or
    // the board has not been painted yet).
    bool rehearseNext();
    bool hasRehearsed() const;

    // The board rectangle in the parent's coordinates; the widget is placed around it.
    void setBoardRect(const QRect& boardRect, bool compact);
    void setTheme(const BoardThemeData& theme);
    void setSpinValue(double value);
    void setHintPulse(double value);
    // Builds a painter from the controller; repaints only when it differs from the last one.
    void refresh();
    QSizeF boardSize() const { return QSizeF(_boardRect.size()); }
    bool hasBoardImage() const { return !_photo.isNull(); }
    bool showsInHandBadge() const;
    QRectF inHandBadgeRect() const; // in board coordinates
    QRectF inHandBadgeRect(int seeds) const { return _inHandBadgeRect(seeds); }

    // The pit the keyboard acts on: the awaited pit of a manual prompt, else one pit of the
    // row that may sow.
    int focusedPit() const { return _ringPit; }
    // The amber ring shows while the board has focus and the keyboard has been used on it.
    bool showsFocusRing() const { return _ringVisible && hasFocus(); }
    // The pits the keys may sow, from left to right as the player sees them: the mover's row, or
    // against the computer always player 1's.
    std::vector<int> moverRowOnScreen() const;
    GameController& controller() const { return _controller; }
    // The bounds of a pit (0–13) or store (14, 15) in the widget's coordinates.
    QRect childRect(int child) const;
    // What a screen reader reads for a pit or a store (0-13 pits, 14-15 stores).
    QString childName(int child) const;

  signals:
    // The focused pit changed (the accessibility layer follows it).
    void focusedPitChanged(int pit);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    BoardPainterInputs _inputs() const;
    // A pulse's new value shown: the whole refresh, or while a prompt or a hint waits the pulse
    // alone.
    void _refreshPulse();
    // Places the ring where the controller's state wants it; true if it moved.
    void _syncRing();
    void _setRingPit(int pit);
    void _paintFocusRing(QPainter& p, const QRectF& board);
    // Tells assistive technology which pit holds the ring, and which counts changed.
    void _announceFocus();
    void _announceCounts();
    QRect _markRect(int pit) const;
    // Where a pit's faint ring of a waiting board lies, in the widget's coordinates.
    QRect _ringRect(int pit) const;
    // Where a manual prompt's pulsing ring about `pit` reaches, in the widget's coordinates.
    QRect _promptRingRect(int pit) const;
    // The square about a pit's centre of half side `reach(pit radius)`, in the widget's coordinates.
    QRect _pitSquare(int pit, const std::function<double(double)>& reach) const;
    // A basin with its seeds and badge (0: player 1's, 1: player 2's), in the widget's coordinates.
    QRect _storeRect(int store) const;
    // The in-hand badge for `seeds` with its shadow's reach, in the widget's coordinates; empty
    // for none.
    QRect _inHandBadgeDirtyRect(int seeds) const;
    // What differs on screen between two sets of inputs; nullopt when everything may (a new
    // look, other rubbish pits).
    std::optional<QRegion> _changedRegion(const BoardPainterInputs& before,
                                          const BoardPainterInputs& after) const;
    QRectF _inHandBadgeRect(int seeds) const; // in board coordinates
    // Everything the view shows, in the widget's coordinates (run on a pool thread: it touches
    // no widget and no pixmap).
    void _paintLayers(QPainter& p, qreal dpr);
    void _paintPhotoFrame(QPainter& p, const QRectF& board, qreal dpr);
    // Composes `_base` for this device scale and offset when the one kept is for another.
    const QImage& _baseFor(double scale, QPointF fraction, qreal dpr);
    void _paintInHandBadge(QPainter& p, const QRectF& board, int seeds);
    // Not playing a move, the match not over: waiting for a tap.
    bool _waits() const;
    // Starts or resumes the rehearsal when the board waits and it is not done.
    void _scheduleRehearsal();
    void _rehearseSlice();
    bool _rehearsalIsCurrent() const;
    std::optional<int> _pitAt(QPointF position) const;

    GameController& _controller;
    BoardThemeData _theme;
    QRect _boardRect;
    bool _compact = false;
    double _spin = 0;
    double _hintPulse = 0;
    std::optional<BoardPainter> _painter;
    // The square a pulse alone repaints, for these inputs; nullopt when a pulse repaints more.
    std::optional<QRect> _pulseSquare(const BoardPainterInputs& in) const;
    // While a prompt or a hint waits, only its ring's square changes, through a fixed set of
    // poses: each pose's picture is painted once, kept in the picture store and copied over on
    // the frames that show it again. False when the region is not the pulse's square alone, or
    // no picture can be kept (then nothing is drawn).
    bool _paintPose(QPainter& p, const QRegion& region, const std::function<void(QPainter&)>& paint);
    BoardPhoto _photo;
    QImage _frameShadow; // the photo board's shadow and halo
    // What no playback changes, composed once per size, look and device scale: the photo board's
    // shadow and photo, and the board's surface. Each repaint copies its part straight over.
    QImage _base;
    double _baseScale = 0;
    QPointF _baseFraction; // where the widget's origin falls within a device pixel
    // A count changed since the last paint: that paint has a step's work of its own, and makes
    // no picture ahead.
    bool _countsChangedSincePaint = true;
    void _prepareNextStep(QPainter& p, const QRectF& board);
    // The pit under a primary-button press; a tap counts only when released over the same pit.
    std::optional<int> _pressedPit;
    int _shownSeedsInHand = 0;
    int _ringPit = 0;
    bool _ringVisible = false;
    std::vector<QString> _spokenNames; // the children's names as last announced

    // The rehearsal paints at the base's scale and sub-pixel position, as the widget's paints
    // do, so its pictures are the ones the playback's frames look up.
    std::shared_ptr<Scheduler> _scheduler;
    std::unique_ptr<TimerHandle> _rehearsalTimer;
    bool _rehearses = false;
    struct Rehearsal
    {
        QSize boardSize;
        double scale = 0;
        QPointF fraction;
        BoardThemeData theme;
        int next = 0; // the next frame to paint
    };
    Rehearsal _rehearsal;
};

} // namespace orvanti
