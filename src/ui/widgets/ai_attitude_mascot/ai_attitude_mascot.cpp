/*
 * Keeps the mascot widget in step with its inputs and paints the framed robot at the current
 * motion value. Everything enters through the constructor or setInputs, which store the inputs,
 * refresh size and tooltip, and let _updateAnimationState start or stop the motion. Each value
 * change of the driver asks for a repaint, and paintEvent then hands the stored inputs and the
 * driver's value to the static paintFramed. That function needs no widget, so it paints the same
 * picture on whatever painter it is given.
 */
#include "ui/widgets/ai_attitude_mascot/ai_attitude_mascot.h"

#include "platform/animation.h"
#include "platform/canvas.h"
#include "platform/layer_paint.h"
#include "ui/kit/palette.h"

#include <QPaintEvent>
#include <QPainter>

namespace orvanti {

namespace {
constexpr int kPeriodMs = 2400;
constexpr double kStartValue = 0.25;
} // namespace

AiAttitudeMascot::AiAttitudeMascot(const AiMascotInputs& inputs, QWidget* parent, FrameClock* clock)
    : QWidget(parent), _inputs(inputs)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    _animController = std::make_unique<AnimationDriver>(kPeriodMs, clock);
    // Set before the signal is connected and before the first _updateAnimationState, so the
    // starting value asks for no repaint and a resting mascot shows the cycle at 0.25.
    _animController->setValue(kStartValue);
    connect(_animController.get(), &AnimationDriver::valueChanged, this, [this] { update(); });
    _applyGeometry();
    setToolTip(tooltipText(_inputs.attitude));
    _updateAnimationState();
}

AiAttitudeMascot::~AiAttitudeMascot()
{
    // Disconnecting first means that a last signal sent while stopping cannot call update() on a
    // widget that is already being destroyed.
    if (_animController) {
        _animController->disconnect(this);
        _animController->stop();
    }
}

void AiAttitudeMascot::setInputs(const AiMascotInputs& inputs)
{
    // Both comparisons need the old inputs, so they must come before the assignment below.
    const bool sizeChanged = inputs.compact != _inputs.compact;
    const bool changed = !(inputs == _inputs);
    _inputs = inputs;
    if (sizeChanged)
        _applyGeometry();
    if (changed) {
        setToolTip(tooltipText(_inputs.attitude));
        update();
    }
    // May run on unchanged inputs, because _updateAnimationState acts only when the wanted state
    // differs from the running one.
    _updateAnimationState();
}

void AiAttitudeMascot::_updateAnimationState()
{
    // Wider than the painter's isActivePose: during executingMove without thinking the robot keeps
    // moving, but in its resting pose.
    const bool turnUnderway = _inputs.isAiThinking || _inputs.phase == AiAttitudePhase::transitioningToMove ||
                              _inputs.phase == AiAttitudePhase::executingMove;
    if (turnUnderway) {
        if (!_animController->isAnimating())
            _animController->repeat();
    } else if (_animController->isAnimating()) {
        _animController->stop();
    }
}

void AiAttitudeMascot::_applyGeometry()
{
    // The fixed size includes the glow margin: 84 x 52 with 20 on each side gives 124 x 92, and
    // the compact form gives 64 x 44.
    setFixedSize(sizeHint());
    updateGeometry();
}

QSize AiAttitudeMascot::frameSize(bool compact)
{
    return compact ? QSize(44, 24) : QSize(84, 52);
}

double AiAttitudeMascot::frameRadius(bool compact)
{
    return compact ? 8.0 : 16.0;
}

int AiAttitudeMascot::glowMargin(bool compact)
{
    // The thinking glow (spread 2, blur 14; compact 1 and 6) fades out within this margin.
    return compact ? 10 : 20;
}

QColor AiAttitudeMascot::accentColor(AiAttitudeState attitude, bool isThinking)
{
    switch (attitude) {
    case AiAttitudeState::beachRelaxed:
        return isThinking ? kit::colors::brightGold : withOpacity(argb(0xFFFFCA28), 0.55);
    case AiAttitudeState::nervousFocus:
        return isThinking ? argb(0xFFFF5252) : withOpacity(argb(0xFFEF5350), 0.55);
    case AiAttitudeState::casualBalanced:
        break;
    case AiAttitudeState::Count:
        break;
    }
    // The casual attitude and the Count marker both leave the switch and end here with cyan.
    return isThinking ? kit::colors::cyan : withOpacity(kit::colors::cyan, 0.4);
}

QString AiAttitudeMascot::tooltipText(AiAttitudeState attitude)
{
    return QStringLiteral("%1 (AI Opponent)").arg(label(attitude));
}

QRectF AiAttitudeMascot::frameRect() const
{
    const int m = glowMargin(_inputs.compact);
    return QRectF(QPointF(m, m), QSizeF(frameSize(_inputs.compact)));
}

QSize AiAttitudeMascot::sizeHint() const
{
    const int m = glowMargin(_inputs.compact);
    return frameSize(_inputs.compact) + QSize(2 * m, 2 * m);
}

double AiAttitudeMascot::progress() const
{
    return _animController->value();
}

bool AiAttitudeMascot::isAnimating() const
{
    return _animController->isAnimating();
}

AiMascotPainter AiAttitudeMascot::currentPainter() const
{
    return AiMascotPainter(_inputs.attitude, _inputs.phase, _inputs.isAiThinking, progress());
}

void AiAttitudeMascot::paintFramed(QPainter& painter, const QRectF& frame, const AiMascotInputs& inputs,
                                   double progress)
{
    const bool compact = inputs.compact;
    const bool thinking = inputs.isAiThinking;
    const double radius = frameRadius(compact);
    const QColor accent = accentColor(inputs.attitude, thinking);
    const RRect box = RRect::fromRectAndRadius(frame, radius);

    Canvas canvas(painter);
    // Shadow sigma follows the usual blur-radius convention (0.57735 · blur + 0.5).
    auto sigmaOf = [](double blur) { return 0.57735 * blur + 0.5; };
    // The glow takes the accent colour and grows evenly, while the resting shadow is black and
    // moved down by 1. By the formula above, a blur of 14 gives a sigma of about 8.58 and a blur
    // of 3 about 2.23.
    if (thinking) {
        const double spread = compact ? 1 : 2;
        const double blur = compact ? 6 : 14;
        canvas.drawRRect(box.inflate(spread), Paint::fill(withOpacity(accent, 0.45)).blur(sigmaOf(blur)));
    } else {
        const double blur = compact ? 3 : 6;
        canvas.drawRRect(box.shift(QPointF(0, 1)),
                         Paint::fill(withOpacity(Qt::black, 0.35)).blur(sigmaOf(blur)));
    }
    canvas.drawRRect(box, Paint::fill(withOpacity(Qt::black, 0.72)));

    canvas.save();
    // The radius is one less than that of the frame. The clip must be undone before the border is
    // drawn, or it would cut the border too.
    canvas.clipRRect(RRect::fromRectAndRadius(frame, radius - 1));
    canvas.translate(frame.topLeft());
    AiMascotPainter(inputs.attitude, inputs.phase, thinking, progress).paint(painter, frame.size());
    canvas.restore();

    const double border = compact ? 1.0 : (thinking ? 2.0 : 1.2);
    canvas.drawRRect(box, Paint::stroke(accent, border));
}

void AiAttitudeMascot::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintThroughLayer(painter, event->region(),
                      [this](QPainter& q) { paintFramed(q, frameRect(), _inputs, progress()); });
}

} // namespace orvanti
