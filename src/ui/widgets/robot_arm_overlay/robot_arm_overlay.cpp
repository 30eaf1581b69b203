#include "ui/widgets/robot_arm_overlay/robot_arm_overlay.h"

#include "platform/animation.h"
#include "platform/haptics.h"
#include "platform/layer_paint.h"
#include "ui/services/audio_service.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

namespace orvanti {

RobotArmOverlay::RobotArmOverlay(RobotArmEvent event, QSizeF boardSize, BoardThemeData themeData,
                                 std::function<void()> onSnatchMoment, std::function<void()> onComplete,
                                 QWidget* parent, FrameClock* clock)
    : QWidget(parent), _event(event), _boardSize(boardSize), _themeData(std::move(themeData)),
      _onSnatchMoment(std::move(onSnatchMoment)), _onComplete(std::move(onComplete))
{
    // Taps go to the board below; the overlay only draws.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    resize(_boardSize.toSize());
    // Outside any frame: the tag shows about a second from now.
    RobotArmPainter::prepare(devicePixelRatioF());

    _animController = std::make_unique<AnimationDriver>(RobotArmPainter::kDurationMs, clock);
    AudioService::instance().playRobotStretch();
    connect(_animController.get(), &AnimationDriver::valueChanged, this,
            [this](double t) { _onAnimationTick(t); });
    connect(_animController.get(), &AnimationDriver::completed, this, [this] { _onAnimationCompleted(); });
    _animController->forward();
}

RobotArmOverlay::~RobotArmOverlay()
{
    if (!_animController)
        return;
    _animController->disconnect(this);
    _animController->stop();
    if (_dispatchDepth > 0) {
        // Destroyed from inside one of the driver's own notifications (a callback that
        // removed the overlay at once): the driver is still on the stack, so let it finish.
        _animController.release()->deleteLater();
    }
}

QMargins RobotArmOverlay::overflowMargins()
{
    // The turret hangs 22 above the board's top edge and the tag, while it fades out near
    // the mount, reaches about 65 above it.
    return QMargins(16, 72, 16, 16);
}

void RobotArmOverlay::placeOver(const QRect& boardRect)
{
    const QMargins m = overflowMargins();
    _boardOrigin = QPointF(m.left(), m.top());
    _boardSize = QSizeF(boardRect.size());
    setGeometry(boardRect.marginsAdded(m));
    update();
}

void RobotArmOverlay::setBoardSize(QSizeF boardSize)
{
    if (boardSize == _boardSize)
        return;
    _boardSize = boardSize;
    update();
}

void RobotArmOverlay::setKeepOut(std::vector<QRectF> keepOut)
{
    if (keepOut == _keepOut)
        return;
    _keepOut = std::move(keepOut);
    update();
}

double RobotArmOverlay::progress() const
{
    return _animController ? _animController->value() : 1.0;
}

RobotArmPainter RobotArmOverlay::currentPainter() const
{
    return RobotArmPainter(progress(), _event, _themeData, _keepOut);
}

void RobotArmOverlay::_updateArm()
{
    const QRect now = currentPainter().bounds(_boardSize).translated(_boardOrigin).toAlignedRect();
    update(QRegion(now) | QRegion(_lastArmRect));
    _lastArmRect = now;
}

void RobotArmOverlay::_onAnimationTick(double t)
{
    _updateArm();
    if (t < RobotArmPainter::kSnatchAt || _snatchFired)
        return;
    _snatchFired = true;
    ++_dispatchDepth;
    QPointer<RobotArmOverlay> alive(this);
    try {
        Haptics::instance().heavyImpact();
    } catch (...) {
        // No actuator or a failing one: the snatch goes on without the buzz.
    }
    AudioService::instance().playWoodTap();
    AudioService::instance().playRobotBeep();
    AudioService::instance().playCowMoo();
    if (_onSnatchMoment) {
        const auto callback = _onSnatchMoment;
        callback();
    }
    if (alive)
        --_dispatchDepth;
}

void RobotArmOverlay::_onAnimationCompleted()
{
    if (_completed)
        return;
    _completed = true;
    update();
    if (_onComplete) {
        ++_dispatchDepth;
        QPointer<RobotArmOverlay> alive(this);
        const auto callback = _onComplete;
        callback();
        if (alive)
            --_dispatchDepth;
    }
}

void RobotArmOverlay::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    paintThroughLayer(painter, event->region(), [this](QPainter& q) {
        q.translate(_boardOrigin);
        currentPainter().paint(q, _boardSize);
    });
}

} // namespace orvanti
