#include "ui/screens/board_view.h"
#include "platform/canvas.h"
#include "platform/layer_paint.h"
#include "platform/pictures.h"
#include "platform/scheduler.h"
#include "ui/controllers/game_controller.h"
#include "ui/kit/icons.h"
#include "ui/kit/painting.h"
#include "ui/kit/palette.h"
#include "ui/screens/game_screen_accessibility.h"
#include "ui/theme/board_layout_helper.h"
#include "ui/widgets/board_painter/board_painter.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace orvanti {

using namespace kit;

namespace {

bool rehearsesByDefault = false;

// The rehearsal's frames: the wheel's first pose at each pit (which also makes that pit's
// picture emptied and lit), then the wheel's other poses at one pit, as every pit shares them.
constexpr int kWheelPoses = 96;
constexpr int kRehearsalFrames = kPits + kWheelPoses;
// A resize moves the board on every step of a drag: the rehearsal waits for it to settle.
constexpr int kRehearsalDelayMs = 300;

} // namespace

BoardView::BoardView(GameController& controller, QWidget* parent, std::shared_ptr<Scheduler> scheduler)
    : QWidget(parent), _controller(controller),
      _scheduler(scheduler ? std::move(scheduler) : Scheduler::defaultScheduler()),
      _rehearses(rehearsesByDefault)
{
    setObjectName("boardView");
    setAttribute(Qt::WA_NoSystemBackground);
    // Reached by Tab, never taken by a click, so mouse play looks as it always did.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Board"));
}

BoardView::~BoardView() = default;

void BoardView::setRehearsesByDefault(bool on)
{
    rehearsesByDefault = on;
}

bool BoardView::_rehearsalIsCurrent() const
{
    return _rehearsal.scale == _baseScale && _rehearsal.fraction == _baseFraction &&
           _rehearsal.boardSize == _boardRect.size() && _rehearsal.theme.hasSameLook(_theme);
}

bool BoardView::hasRehearsed() const
{
    return _baseScale > 0 && _rehearsalIsCurrent() && _rehearsal.next >= kRehearsalFrames;
}

bool BoardView::rehearseNext()
{
    if (!_painter || _boardRect.isEmpty() || !(_baseScale > 0))
        return false;
    const PaintTurn turn;
    if (!_rehearsalIsCurrent())
        _rehearsal = Rehearsal{_boardRect.size(), _baseScale, _baseFraction, _theme, 0};
    if (_rehearsal.next >= kRehearsalFrames)
        return false;
    const int frame = _rehearsal.next++;
    if (frame == 0) {
        // A whole row and a basin (a move's end) make a layer most of the view's size.
        const QSizeF device = QSizeF(size()) * _baseScale;
        reserveLayerMemory(static_cast<qint64>(std::ceil(device.width()) * std::ceil(device.height())));
    }
    const int pit = frame < kPits ? frame : 0;
    // Pose 96 (the cycle's end, drawn as it closes) comes from a phase just short of 1.
    const int pose = frame < kPits ? 0 : frame - (kPits - 1);
    const double spin =
        pose < kWheelPoses ? static_cast<double>(pose) / kWheelPoses : (pose - 0.25) / kWheelPoses;

    // The board just after `pit` is picked up, the wheel at `pose`.
    BoardPainterInputs in = _painter->inputs();
    in.pitCounts[static_cast<std::size_t>(pit)] = 0;
    in.highlightPit = pit;
    in.currentStepType = StepType::pickup;
    in.spinValue = spin;
    in.isInteractive = false;
    in.captureTargetPit.reset();
    in.manualTargetPit.reset();
    in.manualAction.reset();
    in.hintPit.reset();
    const BoardPainter painter(std::move(in));

    // Painted as the widget's paint would be (the same scale and sub-pixel position as its base),
    // into an image as large as what the tap changes there, clipped to it so the rest is left out.
    const QSizeF size = boardSize();
    const QPointF origin(kMargin, kMargin);
    const QTransform toDevice =
        QTransform::fromTranslate(_baseFraction.x(), _baseFraction.y()).scale(_baseScale, _baseScale);
    const auto paintOffscreen = [&](const QRectF& area, const std::function<void(QPainter&)>& paint) {
        const QRect device = toDevice.mapRect(area).toAlignedRect();
        QImage scratch(device.size(), QImage::Format_ARGB32_Premultiplied);
        if (scratch.isNull())
            return;
        scratch.fill(Qt::transparent);
        scratch.paintEngine()->setSystemClip(QRegion(scratch.rect()));
        QPainter p(&scratch);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setTransform(toDevice * QTransform::fromTranslate(-device.x(), -device.y()));
        paint(p);
    };
    const QPointF centre = origin + BoardLayoutHelper::getPitCenterOffset(pit, size, _theme);
    const double reach = BoardPainter::markReach(BoardLayoutHelper::getPitRadius(size, _theme));
    const int seeds = _painter->inputs().pitCounts[static_cast<std::size_t>(pit)];
    const QRectF badge = QRectF(_inHandBadgeDirtyRect(seeds));
    // On a pool thread, as the widget's paints are (see paintThroughLayer): on this one the
    // raster engine would hand its larger fills to helper threads and wait for them.
    paintOnPoolThread([&] {
        paintOffscreen(QRectF(centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach),
                       [&](QPainter& p) {
                           p.translate(origin);
                           painter.paint(p, size, false);
                       });
        // The in-hand badge the tap shows.
        if (frame < kPits && seeds > 0)
            paintOffscreen(badge, [&](QPainter& p) { _paintInHandBadge(p, QRectF(origin, size), seeds); });
    });
    return _rehearsal.next < kRehearsalFrames;
}

bool BoardView::_waits() const
{
    return !_controller.isAnimating() && !_controller.boardState().isGameOver();
}

void BoardView::_scheduleRehearsal()
{
    if (!_rehearses || !(_baseScale > 0) || _rehearsalTimer || !_waits() || hasRehearsed())
        return;
    // A board painted anew at another size waits for the size to settle; a rehearsal cut short
    // by a move goes on at once.
    const bool resume = _rehearsalIsCurrent() && _rehearsal.next > 0;
    _rehearsalTimer = _scheduler->singleShot(resume ? 0 : kRehearsalDelayMs, [this] { _rehearseSlice(); });
}

void BoardView::_rehearseSlice()
{
    // The timer that called this is spent; a new one is made for the next frame.
    _rehearsalTimer.reset();
    if (!_waits())
        return; // a move began: the board resumes it when it waits again
    if (rehearseNext())
        _rehearsalTimer = _scheduler->singleShot(0, [this] { _rehearseSlice(); });
}

QRect BoardView::childRect(int child) const
{
    const QSizeF size = boardSize();
    const QPointF origin(kMargin, kMargin);
    if (isStoreChild(child)) {
        return BoardLayoutHelper::getStoreRect(storeChildOwner(child), size, _theme)
            .translated(origin)
            .toAlignedRect();
    }
    const QPointF c = origin + BoardLayoutHelper::getPitCenterOffset(child, size, _theme);
    const double r = BoardLayoutHelper::getPitRadius(size, _theme);
    return QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r).toAlignedRect();
}

QString BoardView::childName(int child) const
{
    // While a move plays by itself, a pit reads as it stood when the move began: the pit a digit
    // has just sown is named with the seeds it was sown with, not as emptied, before the move's
    // summary is said at rest. A manual move's awaited pit reads as it stands.
    if (_controller.isAnimating() && !_controller.manualTargetPit() &&
        child < static_cast<int>(_spokenNames.size()))
        return _spokenNames[child];
    return screen_accessibility::boardChildName(_controller, child);
}

void BoardView::_announceFocus()
{
    if (!hasFocus())
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(_ringPit);
    QAccessible::updateAccessibility(&event);
}

void BoardView::_announceCounts()
{
    // Counts are announced when a move has come to rest, not at every seed.
    if (_controller.isAnimating())
        return;
    const bool first = _spokenNames.empty();
    _spokenNames.resize(kBoardChildren);
    for (int i = 0; i < kBoardChildren; ++i) {
        QString name = screen_accessibility::boardChildName(_controller, i);
        if (name == _spokenNames[i])
            continue;
        _spokenNames[i] = std::move(name);
        if (first)
            continue;
        QAccessibleEvent event(this, QAccessible::NameChanged);
        event.setChild(i);
        QAccessible::updateAccessibility(&event);
    }
}

std::vector<int> BoardView::moverRowOnScreen() const
{
    // Against the computer the keys only ever sow player 1's row: the ring never waits on the
    // computer's row during its turn, as if its pits were a choice.
    const bool player2Row = _controller.boardState().currentPlayer() == PlayerIndex::player2 &&
                            _controller.gameMode() != GameMode::vsAI;
    const int first = firstPit(player2Row ? PlayerIndex::player2 : PlayerIndex::player1);
    std::vector<int> row;
    for (int i = 0; i < kPitsPerRow; ++i)
        row.push_back(first + i);
    const QSizeF size = _boardRect.isEmpty() ? QSizeF(700, 300) : boardSize();
    std::stable_sort(row.begin(), row.end(), [&](int a, int b) {
        return BoardLayoutHelper::getPitCenterOffset(a, size, _theme).x() <
               BoardLayoutHelper::getPitCenterOffset(b, size, _theme).x();
    });
    return row;
}

void BoardView::_setRingPit(int pit)
{
    if (pit == _ringPit)
        return;
    if (showsFocusRing() && !_boardRect.isEmpty()) {
        update(_markRect(_ringPit));
        update(_markRect(pit));
    }
    _ringPit = pit;
    emit focusedPitChanged(pit);
    _announceFocus();
}

void BoardView::_syncRing()
{
    // A manual prompt waits on one pit, whichever row it lies in.
    if (_controller.hasPendingManualStep() && _controller.manualTargetPit()) {
        _setRingPit(*_controller.manualTargetPit());
        return;
    }
    // Between two prompts of a move the ring stays on the pit last awaited, not back to the row.
    if (_controller.isAnimating() && _controller.isManualMode())
        return;
    const std::vector<int> row = moverRowOnScreen();
    if (std::find(row.begin(), row.end(), _ringPit) == row.end())
        _setRingPit(row.front());
}

void BoardView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool activate = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    // A dance takes these as a tap on it; the screen that shows the dance ends it.
    if (_controller.activeCelebration() && (activate || key == Qt::Key_Escape)) {
        event->ignore();
        return;
    }
    if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    _syncRing();
    const bool prompt = _controller.hasPendingManualStep() && _controller.manualTargetPit();
    const std::vector<int> row = moverRowOnScreen();
    const auto at = std::find(row.begin(), row.end(), _ringPit);
    const int index = at == row.end() ? 0 : static_cast<int>(at - row.begin());
    const bool wasVisible = showsFocusRing();
    _ringVisible = true;
    if (!wasVisible && !_boardRect.isEmpty())
        update(_markRect(_ringPit));

    if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End) {
        // The awaited pit holds the ring until the prompt is answered.
        if (!prompt) {
            const int last = static_cast<int>(row.size()) - 1;
            int next = index;
            if (key == Qt::Key_Left)
                next = std::max(0, index - 1);
            else if (key == Qt::Key_Right)
                next = std::min(last, index + 1);
            else
                next = key == Qt::Key_Home ? 0 : last;
            _setRingPit(row[next]);
        }
    } else if (activate) {
        _controller.onPitTapped(_ringPit);
    } else if (key >= Qt::Key_1 && key <= Qt::Key_7) {
        // The n-th pit in sowing order, as the "Tap Pit n" prompts count them.
        const int first = *std::min_element(row.begin(), row.end());
        const int pit = first + (key - Qt::Key_1);
        if (!prompt)
            _setRingPit(pit);
        _controller.onPitTapped(pit);
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void BoardView::focusInEvent(QFocusEvent* event)
{
    // Tab shows the ring at once; focus given on start or by a dialog's closing waits for a key.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        _ringVisible = true;
    _syncRing();
    if (!_boardRect.isEmpty())
        update(_markRect(_ringPit));
    QWidget::focusInEvent(event);
    // After the board's own focus event has been read: then the ringed pit, so a screen reader
    // says which pit the keys are on as the board is entered.
    QMetaObject::invokeMethod(this, &BoardView::_announceFocus, Qt::QueuedConnection);
}

void BoardView::focusOutEvent(QFocusEvent* event)
{
    _ringVisible = false;
    if (!_boardRect.isEmpty())
        update(_markRect(_ringPit));
    QWidget::focusOutEvent(event);
}

void BoardView::_paintFocusRing(QPainter& p, const QRectF& board)
{
    // The keyboard's white, still and square-cornered in its dashes, over a dark halo: plainly
    // not the hint's amber ring, which swells and glows.
    const QSizeF size = boardSize();
    const QPointF c = board.topLeft() + BoardLayoutHelper::getPitCenterOffset(_ringPit, size, _theme);
    const double r = BoardLayoutHelper::getPitRadius(size, _theme) + 6;
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withOpacity(Qt::black, 0.7), 6));
    p.drawEllipse(c, r, r);
    QPen white(kit::colors::focusWhite, 3, Qt::CustomDashLine, Qt::FlatCap);
    white.setDashPattern({3.0, 1.2});
    p.setPen(white);
    p.drawEllipse(c, r, r);
    p.restore();
}

void BoardView::setBoardRect(const QRect& boardRect, bool compact)
{
    const bool resized = boardRect.size() != _boardRect.size();
    _boardRect = boardRect;
    _compact = compact;
    setGeometry(boardRect.adjusted(-kMargin, -kMargin, kMargin, kMargin));
    if (resized) {
        _rehearsalTimer.reset();
        _photo.releaseScaled();
        _frameShadow = QImage();
        _base = QImage();
        _baseScale = 0; // until the next paint composes the base at the new size
    }
    _painter.reset();
    refresh();
}

void BoardView::setTheme(const BoardThemeData& theme)
{
    _theme = theme;
    // The photo layer exists only on a photo board; a photo that cannot be loaded leaves it empty.
    _photo.setAsset(theme.boardImageAsset());
    _frameShadow = QImage();
    _base = QImage();
    _painter.reset();
    refresh();
}

void BoardView::setSpinValue(double value)
{
    if (value == _spin)
        return;
    _spin = value;
    _refreshPulse();
}

void BoardView::setHintPulse(double value)
{
    if (value == _hintPulse)
        return;
    _hintPulse = value;
    _refreshPulse();
}

void BoardView::_refreshPulse()
{
    // While a prompt or a hint waits nothing but its pulse moves, and every other change comes
    // with the controller's notice (and a whole refresh): a frame then takes the pulse alone.
    const bool waits = (_controller.hasPendingManualStep() && _controller.manualTargetPit()) ||
                       (_controller.hintPit() && !_controller.isAnimating());
    if (!waits || !_painter || _boardRect.isEmpty()) {
        refresh();
        return;
    }
    BoardPainterInputs inputs = _painter->inputs();
    inputs.spinValue = _spin;
    if (_controller.hintPit())
        inputs.hintPulse = _hintPulse;
    const std::optional<QRegion> dirty = _changedRegion(_painter->inputs(), inputs);
    if (dirty && dirty->isEmpty())
        return;
    _painter.emplace(std::move(inputs));
    if (dirty)
        update(*dirty);
    else
        update();
}

BoardPainterInputs BoardView::_inputs() const
{
    const GameController& c = _controller;
    BoardPainterInputs in = restingInputs(c.boardState(), _theme, c.showPitNumbers());
    // During a playback the counts are the ones shown so far.
    in.pitCounts = c.visualPits();
    in.storeCounts = c.visualStores();
    in.highlightPit = c.highlightPit();
    in.captureTargetPit = c.captureTargetPit();
    in.isPasuClaimActive = c.isPasuClaimActive();
    in.currentStepType = c.currentStepType();
    in.spinValue = _spin;
    // A lesson's position takes no tap once its move has been played: no pit is offered then.
    in.isInteractive =
        !c.isAnimating() && !c.boardState().isGameOver() && (!c.isInLesson() || c.lessonPit().has_value());
    in.manualTargetPit = c.manualTargetPit();
    in.manualAction = c.manualAction();
    in.hintPit = c.hintPit();
    in.hintPulse = c.hintPit() ? _hintPulse : 0.0;
    // The lesson rings the pit it asks for with the hint's ring, held still at its fullest swell.
    if (!in.hintPit && c.lessonPit() && !c.isAnimating()) {
        in.hintPit = c.lessonPit();
        in.hintPulse = 0.5;
    }
    return in;
}

bool BoardView::showsInHandBadge() const
{
    return _controller.seedsInHand() > 0;
}

void BoardView::refresh()
{
    _syncRing();
    _announceCounts();
    BoardPainterInputs inputs = _inputs();
    const int inHand = _controller.seedsInHand();
    std::optional<QRegion> dirty;
    if (_painter && !_boardRect.isEmpty())
        dirty = _changedRegion(_painter->inputs(), inputs);
    if (!_painter || _painter->inputs().pitCounts != inputs.pitCounts ||
        _painter->inputs().storeCounts != inputs.storeCounts)
        _countsChangedSincePaint = true;
    if (dirty && inHand != _shownSeedsInHand) {
        *dirty += _inHandBadgeDirtyRect(_shownSeedsInHand);
        *dirty += _inHandBadgeDirtyRect(inHand);
    }
    _shownSeedsInHand = inHand;
    // Also where the board shows no change (a photo board's move ending): a rehearsal that a
    // move interrupted goes on.
    _scheduleRehearsal();
    if (dirty && dirty->isEmpty())
        return; // nothing drawn differs: the painter shown stays
    _painter.emplace(std::move(inputs));
    // A playback step changes a pit or two, a basin and a mark: only they are repainted (Qt clips
    // the paint to the region), the rest of the board stays as it is on screen.
    if (dirty)
        update(*dirty);
    else
        update();
}

std::optional<QRegion> BoardView::_changedRegion(const BoardPainterInputs& a,
                                                 const BoardPainterInputs& b) const
{
    if (!a.themeData.hasSameLook(b.themeData) || a.rubbishPits != b.rubbishPits ||
        a.showPitNumbers != b.showPitNumbers)
        return std::nullopt;
    QRegion dirty;
    auto addPit = [&](std::optional<int> pit) {
        if (pit && isPit(*pit))
            dirty += _markRect(*pit);
    };
    for (int pit = 0; pit < kPits; ++pit) {
        if (a.pitCounts[static_cast<std::size_t>(pit)] != b.pitCounts[static_cast<std::size_t>(pit)])
            addPit(pit);
    }
    for (int store = 0; store < 2; ++store) {
        if (a.storeCounts[static_cast<std::size_t>(store)] != b.storeCounts[static_cast<std::size_t>(store)])
            dirty += _storeRect(store);
    }
    // Marks: the highlighted pit (ripple, wheel, glow ring and its badge), the capture target,
    // the manual target and the hint. Whatever moves one of them redraws where each was and is.
    const bool marksMoved = a.highlightPit != b.highlightPit || a.captureTargetPit != b.captureTargetPit ||
                            a.manualTargetPit != b.manualTargetPit || a.manualAction != b.manualAction ||
                            a.hintPit != b.hintPit || a.currentStepType != b.currentStepType ||
                            a.isPasuClaimActive != b.isPasuClaimActive || a.currentPlayer != b.currentPlayer;
    if (marksMoved) {
        for (const BoardPainterInputs* in : {&a, &b}) {
            addPit(in->highlightPit);
            addPit(in->captureTargetPit);
            addPit(in->manualTargetPit);
            addPit(in->hintPit);
        }
    } else {
        // The spin animates the highlighted pit's ripple or wheel and the manual target; the
        // pulse the hint ring. While a prompt waits only its ring moves (the pit it highlights
        // is the target, or holds a still mark), so only the ring's square is painted.
        if (a.spinValue != b.spinValue) {
            if (b.manualTargetPit && b.manualAction && *b.manualAction != ManualStepAction::chainScoop)
                dirty += _promptRingRect(*b.manualTargetPit);
            else {
                addPit(b.highlightPit);
                addPit(b.manualTargetPit);
            }
        }
        if (b.hintPit && a.hintPulse != b.hintPulse)
            addPit(b.hintPit);
    }
    // While the board waits for a tap the mover's sowable pits wear a faint ring: where it comes
    // or goes, only its circle changes.
    for (int pit = 0; pit < kPits; ++pit) {
        if (BoardPainter::wearsWaitingRing(a, pit) != BoardPainter::wearsWaitingRing(b, pit))
            dirty += _ringRect(pit);
    }
    return dirty;
}

QRect BoardView::_pitSquare(int pit, const std::function<double(double)>& reach) const
{
    const QSizeF size = boardSize();
    const QPointF c = BoardLayoutHelper::getPitCenterOffset(pit, size, _theme) + QPointF(kMargin, kMargin);
    const double half = reach(BoardLayoutHelper::getPitRadius(size, _theme));
    return QRectF(c.x() - half, c.y() - half, 2 * half, 2 * half).toAlignedRect();
}

QRect BoardView::_markRect(int pit) const
{
    // The pit with every mark it may wear, and a pixel for anti-aliasing at the edge.
    return _pitSquare(pit, [](double r) { return BoardPainter::markReach(r) + 1; });
}

QRect BoardView::_promptRingRect(int pit) const
{
    // The awaited pit's ring, its glow and its ticks, as the prompt's pulse swells them.
    return _pitSquare(pit, [](double r) { return r + 31; });
}

QRect BoardView::_ringRect(int pit) const
{
    // The ring's stroke (1.5 wide at r + 1.5) and a pixel or two for anti-aliasing.
    return _pitSquare(pit, [](double r) { return r + 4; });
}

QRect BoardView::_storeRect(int store) const
{
    const PlayerIndex player = store == 0 ? PlayerIndex::player1 : PlayerIndex::player2;
    // The seeds' picture reaches 16 beyond the basin.
    return BoardLayoutHelper::getStoreRect(player, boardSize(), _theme)
        .translated(kMargin, kMargin)
        .adjusted(-20, -20, 20, 20)
        .toAlignedRect();
}

QRect BoardView::_inHandBadgeDirtyRect(int seeds) const
{
    if (seeds <= 0)
        return {};
    // The shadow's blur (4) reaches 3 sigma and two pixels beyond the pill.
    return _inHandBadgeRect(seeds).translated(kMargin, kMargin).adjusted(-16, -16, 16, 16).toAlignedRect();
}

QRectF BoardView::inHandBadgeRect() const
{
    return _inHandBadgeRect(_controller.seedsInHand());
}

QRectF BoardView::_inHandBadgeRect(int n) const
{
    const double fs = _compact ? 10.5 : 13;
    const TextStyle ts = textStyle(Qt::white, fs, QFont::Bold);
    const QSizeF s = measureText(QStringLiteral("In Hand: %1").arg(n), ts);
    const double iconSize = _compact ? 13 : 17;
    const double h = _compact ? 22 : 30;
    const double w = (_compact ? 8 : 12) * 2 + iconSize + 6 + s.width();
    const double right = _boardRect.width() - 0.42 * _boardRect.width();
    return QRectF(right - w, _compact ? 4 : 12, w, h);
}

void BoardView::_paintPhotoFrame(QPainter& p, const QRectF& board, qreal dpr)
{
    // A deep dark drop shadow with a faint gold halo, rendered once per size.
    // Rendered at the device's resolution: a window moved to a screen of another density
    // renders it anew.
    if (_frameShadow.isNull() || _frameShadow.devicePixelRatio() != dpr) {
        _frameShadow = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
        _frameShadow.setDevicePixelRatio(dpr);
        _frameShadow.fill(Qt::transparent);
        QPainter sp(&_frameShadow);
        sp.setRenderHint(QPainter::Antialiasing);
        const QRectF local(kMargin, kMargin, board.width(), board.height());
        const QRectF bounds = QRectF(rect());
        drawBlurred(sp, bounds, 12, [&](QPainter& bp) {
            QPainterPath path;
            path.addRoundedRect(local.translated(0, 10), 10, 10);
            bp.fillPath(path, withOpacity(Qt::black, 0.85));
        });
        drawBlurred(sp, bounds, 5, [&](QPainter& bp) {
            QPainterPath path;
            path.addRoundedRect(local.adjusted(-2, -2, 2, 2), 12, 12);
            bp.fillPath(path, withOpacity(argb(0xFFC89A3E), 0.35));
        });
    }
    p.drawImage(QPointF(0, 0), _frameShadow);
}

void BoardView::_paintInHandBadge(QPainter& p, const QRectF& board, int seeds)
{
    const BoardThemeData& theme = _theme;
    const QRectF r = _inHandBadgeRect(seeds).translated(board.topLeft());
    drawGlow(p, r, r.height() / 2, withOpacity(Qt::black, 0.5), 4);
    drawPill(p, r, r.height() / 2, withOpacity(argb(0xFF120A05), 0.92), theme.accentColor(), 1.5);
    const double iconSize = _compact ? 13 : 17;
    const double pad = _compact ? 8 : 12;
    drawIcon(p, QRectF(r.left() + pad, r.center().y() - iconSize / 2, iconSize, iconSize), icon::touchApp,
             theme.accentColor(), iconSize);
    const TextStyle ts = textStyle(theme.textColor(), _compact ? 10.5 : 13, QFont::Bold);
    const QString text = QStringLiteral("In Hand: %1").arg(seeds);
    const QSizeF s = measureText(text, ts);
    Canvas(p).drawText(text, QPointF(r.left() + pad + iconSize + 6, r.center().y() - s.height() / 2), ts);
}

void BoardView::paintEvent(QPaintEvent* event)
{
    if (_boardRect.isEmpty() || !_painter)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal dpr = devicePixelRatioF();
    _scheduleRehearsal();
    const bool prepare = !std::exchange(_countsChangedSincePaint, false);
    const auto paint = [this, dpr, prepare](QPainter& q) {
        _paintLayers(q, dpr);
        if (prepare)
            _prepareNextStep(q, QRectF(kMargin, kMargin, _boardRect.width(), _boardRect.height()));
    };
    const qint64 base = _base.cacheKey();
    if (!_paintPose(p, event->region(), paint))
        paintThroughLayer(p, event->region(), paint);
    // A base composed anew (another size, look or scale): what the one before took, its pictures
    // and its layers are freed by now and go back to the system.
    if (_base.cacheKey() != base)
        pictures::releaseFreedMemory();
}

std::optional<QRect> BoardView::_pulseSquare(const BoardPainterInputs& in) const
{
    // As _changedRegion repaints a pulse's change alone.
    if (in.manualTargetPit && in.manualAction) {
        if (*in.manualAction != ManualStepAction::chainScoop)
            return _promptRingRect(*in.manualTargetPit);
        if (!in.highlightPit || in.highlightPit == in.manualTargetPit)
            return _markRect(*in.manualTargetPit);
        return std::nullopt;
    }
    if (in.hintPit && isPit(*in.hintPit))
        return _markRect(*in.hintPit);
    return std::nullopt;
}

bool BoardView::_paintPose(QPainter& p, const QRegion& region, const std::function<void(QPainter&)>& paint)
{
    const BoardPainterInputs& in = _painter->inputs();
    const std::optional<QRect> pulse = _pulseSquare(in);
    const QRect square = pulse ? *pulse & rect() : QRect();
    if (square.isEmpty() || region != QRegion(square))
        return false;
    // The pose's picture is the square as everything else in it stands now, with the pulses at
    // this phase.
    BoardPainterInputs still = in;
    still.spinValue = 0;
    still.hintPulse = 0;
    const PictureKey key = pictureKey(still, square, _ringPit, showsFocusRing(), _controller.seedsInHand(),
                                      _compact, _boardRect, in.spinValue, in.hintPulse);
    return pictures::keep(p, pictures::Kind::pulse, key, region, square, paint);
}

void BoardView::_prepareNextStep(QPainter& p, const QRectF& board)
{
    // The pictures the next step shows (a pit's seeds at its new count, lit or not, a basin that
    // fills) are made now, in a frame of the wheel or the ripple, one a frame at most: they are
    // ready when the step's frame comes.
    const std::optional<MoveStep> next = _controller.nextStep();
    if (!next || !next->pit || !isPit(*next->pit))
        return;
    const int pit = *next->pit;
    const BoardState::Pits counts = _controller.visualPits();
    const BoardState::Stores stores = _controller.visualStores();
    const auto countOf = [&](int i) { return counts[static_cast<std::size_t>(i)]; };
    p.save();
    p.translate(board.topLeft());
    const std::size_t rendered = pictures::made(pictures::Kind::sprite);
    const auto made = [&] { return pictures::made(pictures::Kind::sprite) != rendered; };
    // The claimed seeds go to the claimant's basin and leave `from` empty.
    const auto prepareClaim = [&](int from, bool lit, PlayerIndex claimant, int count) {
        _painter->prepareSeeds(p, board.size(), from, 0, lit);
        if (!made())
            _painter->prepareStore(p, board.size(), claimant,
                                   stores[static_cast<std::size_t>(storeIndex(claimant))] + count);
    };
    switch (next->type) {
    case StepType::drop:
        _painter->prepareSeeds(p, board.size(), pit, countOf(pit) + 1, true);
        break;
    case StepType::pickup:
    case StepType::chainScoop:
        _painter->prepareSeeds(p, board.size(), pit, 0, true);
        break;
    case StepType::pasuClaimed:
        prepareClaim(pit, true, next->player.value_or(PlayerIndex::player1), next->count.value_or(0));
        break;
    case StepType::capture:
        if (next->targetPit && isPit(*next->targetPit)) {
            prepareClaim(*next->targetPit, *next->targetPit == pit,
                         next->player.value_or(PlayerIndex::player1), next->count.value_or(0));
            if (!made())
                _painter->prepareSeeds(p, board.size(), pit, countOf(pit), true);
        }
        break;
    default:
        break;
    }
    // The pit lit now goes dark when the step lights another.
    const std::optional<int> lit = _controller.highlightPit();
    if (!made() && lit && *lit != pit && isPit(*lit))
        _painter->prepareSeeds(p, board.size(), *lit, countOf(*lit), false);
    p.restore();
}

void BoardView::_paintLayers(QPainter& p, qreal dpr)
{
    const QRectF board(kMargin, kMargin, _boardRect.width(), _boardRect.height());
    const QTransform toDevice = p.deviceTransform();
    if (pictures::isEnabled() && toDevice.type() <= QTransform::TxScale && toDevice.m11() > 0 &&
        toDevice.m11() == toDevice.m22()) {
        // Layers 1 and the board's surface: copied over from the base, pixel for pixel.
        const QPointF origin = toDevice.map(QPointF(0, 0));
        const QPoint whole(static_cast<int>(std::floor(origin.x())),
                           static_cast<int>(std::floor(origin.y())));
        const QImage& base = _baseFor(toDevice.m11(), origin - QPointF(whole), dpr);
        QRegion region = p.paintEngine() ? p.paintEngine()->systemClip() : QRegion();
        if (region.isEmpty())
            region = QRect(whole, base.size());
        if (p.hasClipping())
            region &= toDevice.map(p.clipRegion());
        p.save();
        p.setCompositionMode(QPainter::CompositionMode_Source);
        drawDevicePixels(p, region, base, whole);
        p.restore();
        p.save();
        p.translate(board.topLeft());
        _painter->paint(p, board.size(), false);
        p.restore();
    } else {
        // Layer 1: the photograph, clipped to rounded corners, under a shadowed frame.
        if (_theme.isPhotoBoard()) {
            _paintPhotoFrame(p, board, dpr);
            _photo.paint(p, board, dpr);
        }
        // Layer 2: the board painter.
        p.save();
        p.translate(board.topLeft());
        _painter->paint(p, board.size());
        p.restore();
    }

    // Layer 3: the in-hand badge.
    if (showsInHandBadge())
        _paintInHandBadge(p, board, _controller.seedsInHand());

    if (showsFocusRing())
        _paintFocusRing(p, board);
}

const QImage& BoardView::_baseFor(double scale, QPointF fraction, qreal dpr)
{
    const QSize device(static_cast<int>(std::ceil(width() * scale + fraction.x())),
                       static_cast<int>(std::ceil(height() * scale + fraction.y())));
    if (!_base.isNull() && _base.size() == device && _baseScale == scale && _baseFraction == fraction)
        return _base;
    _base = QImage(device, QImage::Format_ARGB32_Premultiplied);
    _base.fill(Qt::transparent);
    _baseScale = scale;
    _baseFraction = fraction;
    {
        QPainter bp(&_base);
        bp.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        bp.setTransform(QTransform::fromTranslate(fraction.x(), fraction.y()).scale(scale, scale));
        const QRectF board(kMargin, kMargin, _boardRect.width(), _boardRect.height());
        if (_theme.isPhotoBoard()) {
            _paintPhotoFrame(bp, board, dpr);
            _photo.paint(bp, board, dpr);
        }
        bp.translate(board.topLeft());
        _painter->paintSurface(bp, board.size());
    }
    // Only the base needs them from now on.
    _photo.releaseScaled();
    _frameShadow = QImage();
    return _base;
}

std::optional<int> BoardView::_pitAt(QPointF position) const
{
    return BoardLayoutHelper::getPitIndexAtOffset(position - QPointF(kMargin, kMargin), boardSize(), _theme);
}

void BoardView::mousePressEvent(QMouseEvent* event)
{
    // Back to the pointer: the ring waits for the next key.
    if (_ringVisible) {
        _ringVisible = false;
        if (!_boardRect.isEmpty())
            update(_markRect(_ringPit));
    }
    event->accept();
    if (event->button() == Qt::LeftButton)
        _pressedPit = _pitAt(event->position());
}

void BoardView::mouseReleaseEvent(QMouseEvent* event)
{
    // A tap, as a button behaves: pressed and released over the same pit (its tolerance circle).
    if (event->button() != Qt::LeftButton)
        return;
    const std::optional<int> pressed = std::exchange(_pressedPit, std::nullopt);
    const std::optional<int> released = _pitAt(event->position());
    if (pressed && pressed == released)
        _controller.onPitTapped(*released);
}

} // namespace orvanti
