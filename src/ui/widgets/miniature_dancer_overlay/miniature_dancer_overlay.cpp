/*
 * Runs one celebration dance as a transparent widget over the board. The driver's progress is the
 * shared clock: each value reaches _onTick, which invalidates the area of the old and the new
 * frame, and paintEvent builds a fresh painter from the current inputs to draw it. The end of a
 * finite dance and a left-button tap both lead to _report, which calls the callback at most once
 * per event. For a different event, setInputs rebuilds the badge texts and runs the same driver
 * again.
 */
#include "ui/widgets/miniature_dancer_overlay/miniature_dancer_overlay.h"

#include "platform/animation.h"
#include "platform/layer_paint.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvanti {

namespace {

// Longest driver we allow; keeps loops × duration inside an int for absurd inputs.
constexpr long long kMaxDurationMs = 1'000'000'000LL;

} // namespace

MiniatureDancerOverlay::MiniatureDancerOverlay(CelebrationEvent event, QSizeF boardSize,
                                               BoardThemeData themeData, double celebrationSpeed,
                                               double figurineScaleFactor, std::function<void()> onComplete,
                                               QWidget* parent, FrameClock* clock)
    : QWidget(parent), _event(std::move(event)), _boardSize(boardSize), _themeData(std::move(themeData)),
      _figurineScaleFactor(figurineScaleFactor), _onComplete(std::move(onComplete)),
      _celebrationSpeed(celebrationSpeed), _clock(clock)
{
    // Transparent layer: only the dance is painted, the board shows through.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    if (boardSize.isValid())
        resize(boardSize.toSize());

    // The order matters: the driver's duration is computed from _speed, and a tick of the started
    // driver reads the badge texts.
    _speed = _celebrationSpeed;
    _initBadgePainters();
    _initController();
}

MiniatureDancerOverlay::~MiniatureDancerOverlay()
{
    _disposeBadgePainters();
    // Destroying the driver silences its completion: no report for an unfinished dance.
    _controller.reset();
}

int MiniatureDancerOverlay::perLoopDurationMsFor(double speed)
{
    // The negated comparison also catches NaN. A speed of 1.5 gives 8000 ms per loop; 7 gives
    // 1714.29, rounded to 1714.
    if (!(speed > 0) || !std::isfinite(speed))
        speed = 1.0;
    const double ms = std::round(12000.0 / speed); // halves away from zero
    // The upper bound keeps the cast to int defined for tiny speeds; the lower one avoids a
    // zero-length loop for huge speeds.
    return static_cast<int>(std::clamp(ms, 1.0, static_cast<double>(kMaxDurationMs)));
}

int MiniatureDancerOverlay::perLoopDurationMs() const
{
    return perLoopDurationMsFor(_speed);
}

int MiniatureDancerOverlay::driverDurationMs() const
{
    const long long perLoop = perLoopDurationMs();
    if (_event.loopUntilDismissed())
        return static_cast<int>(perLoop);
    // The product is formed in 64 bits before it is capped, so many loops cannot overflow: 3 loops
    // at speed 1.5 give 3 × 8000 = 24000 ms.
    const long long loops = std::max(1, _event.totalLoops());
    return static_cast<int>(std::min(loops * perLoop, kMaxDurationMs));
}

double MiniatureDancerOverlay::progress() const
{
    return _controller ? _controller->value() : 0.0;
}

bool MiniatureDancerOverlay::isRunning() const
{
    return _controller && _controller->isAnimating();
}

const std::vector<DancerBadgeText>& MiniatureDancerOverlay::badgeTexts() const
{
    static const std::vector<DancerBadgeText> kNone;
    return _badgePainters ? *_badgePainters : kNone;
}

MiniatureDancerPainter MiniatureDancerOverlay::currentPainter() const
{
    return MiniatureDancerPainter(progress(), _event.totalLoops(), _event, _boardSize, _themeData,
                                  _figurineScaleFactor, _badgePainters);
}

void MiniatureDancerOverlay::setInputs(CelebrationEvent event, QSizeF boardSize, BoardThemeData themeData,
                                       double celebrationSpeed, double figurineScaleFactor,
                                       std::function<void()> onComplete)
{
    // Must be compared first, because the branch below moves the new event into _event.
    const bool newEvent = !(event == _event);
    _boardSize = boardSize;
    _themeData = std::move(themeData);
    _figurineScaleFactor = figurineScaleFactor;
    _onComplete = std::move(onComplete);
    _celebrationSpeed = celebrationSpeed;
    if (newEvent) {
        _event = std::move(event);
        _disposeBadgePainters();
        _initBadgePainters();
        // The speed and the event must be in place before driverDurationMs() is read, and clearing
        // _reported lets the new dance report its own end.
        _speed = _celebrationSpeed;
        _reported = false;
        _controller->stop();
        _controller->setDuration(driverDurationMs());
        _controller->reset();
        if (_event.loopUntilDismissed())
            _controller->repeat();
        else
            _controller->forward();
    }
    // The whole widget is invalidated: a new board size or scale can move the drawing outside
    // _lastBounds.
    update();
}

void MiniatureDancerOverlay::_initBadgePainters()
{
    // A ratio of at least 1 also keeps the texts pre-rendered, since makeDancerBadgeTexts draws no
    // image for a ratio of 0.
    const double dpr = std::max(1.0, devicePixelRatioF());
    _badgePainters = std::make_shared<const std::vector<DancerBadgeText>>(makeDancerBadgeTexts(_event, dpr));
}

void MiniatureDancerOverlay::_disposeBadgePainters()
{
    _badgePainters.reset();
}

void MiniatureDancerOverlay::_initController()
{
    _controller = std::make_unique<AnimationDriver>(driverDurationMs(), _clock);
    connect(_controller.get(), &AnimationDriver::valueChanged, this, [this](double v) { _onTick(v); });
    connect(_controller.get(), &AnimationDriver::completed, this, [this] { _onCompleted(); });
    if (_event.loopUntilDismissed()) {
        // The first visible loop starts a quarter of the way into the choreography.
        _controller->setValue(0.25);
        _controller->repeat();
    } else {
        _controller->forward(0.0);
    }
}

void MiniatureDancerOverlay::_onTick(double)
{
    // Repaint only where the last and the new frame draw, so the board below is not
    // repainted in full on every frame.
    const QRect bounds = currentPainter().paintedBounds().toAlignedRect();
    // The old area is needed to erase the previous figure. Two rectangles in a region, rather than
    // one enclosing rectangle, spare the space between them when the badge or figure jumps.
    update(QRegion(bounds) | QRegion(_lastBounds));
    _lastBounds = bounds;
}

void MiniatureDancerOverlay::_onCompleted()
{
    if (!_event.loopUntilDismissed())
        _report();
}

void MiniatureDancerOverlay::stopDance()
{
    if (_controller)
        _controller->stop();
    _report();
}

void MiniatureDancerOverlay::_report()
{
    if (_reported)
        return;
    // Set before the call, so a stopDance() made from inside the callback returns without
    // reporting again.
    _reported = true;
    // The owner may remove this overlay from inside the callback: touch nothing afterwards.
    auto onComplete = _onComplete;
    // The local copy stays alive even if the callback destroys this overlay or replaces
    // _onComplete through setInputs.
    if (onComplete)
        onComplete();
}

void MiniatureDancerOverlay::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    paintThroughLayer(painter, event->region(),
                      [this](QPainter& q) { currentPainter().paint(q, _boardSize); });
}

void MiniatureDancerOverlay::mousePressEvent(QMouseEvent* event)
{
    // Every button is taken so that the board below never sees it; only a primary-button tap
    // (released over the overlay) ends the dance, as on the board.
    event->accept();
    if (event->button() == Qt::LeftButton)
        _pressed = true;
}

void MiniatureDancerOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const bool tapped = _pressed && rect().contains(event->position().toPoint());
    // Cleared before stopDance(), after which this object may no longer exist.
    _pressed = false;
    if (tapped)
        stopDance();
}

void MiniatureDancerOverlay::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this in place of the second press. Leaving _pressed alone means the release that
    // follows does not count as another tap.
    event->accept();
}

} // namespace orvanti
