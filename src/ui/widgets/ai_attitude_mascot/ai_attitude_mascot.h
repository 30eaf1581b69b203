#pragma once

#include "ui/models/ai_attitude.h"
#include "ui/widgets/ai_attitude_mascot/ai_mascot_painter.h"

#include <QColor>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QWidget>

#include <memory>

class QPainter;

namespace orvanti {

class AnimationDriver;
class FrameClock;

// The inputs the mascot mirrors from the game controller.
struct AiMascotInputs
{
    AiAttitudeState attitude = AiAttitudeState::casualBalanced;
    AiAttitudePhase phase = AiAttitudePhase::idleWatching;
    bool isAiThinking = false;
    bool expanded = true; // the screen passes !compact
    bool compact = false;

    bool operator==(const AiMascotInputs&) const = default;
};

// The small framed picture of the computer opponent beside player 2's panel. Its frame
// shows the attitude and whether the computer is thinking; its robot moves on a 2400 ms
// cycle (starting at 0.25) only while the computer's turn is under way and freezes, keeping
// its value, in between. Call setInputs on every controller change; it restarts nothing
// needlessly.
class AiAttitudeMascot : public QWidget
{
    Q_OBJECT

  public:
    // `clock` drives the motion (tests inject a fake one); nullptr uses the display's frames.
    explicit AiAttitudeMascot(const AiMascotInputs& inputs, QWidget* parent = nullptr,
                              FrameClock* clock = nullptr);
    ~AiAttitudeMascot() override;

    void setInputs(const AiMascotInputs& inputs);
    const AiMascotInputs& inputs() const { return _inputs; }

    // Frame of the picture: 44 x 24 (radius 8) when compact, else 84 x 52 (radius 16).
    static QSize frameSize(bool compact);
    static double frameRadius(bool compact);
    static QColor accentColor(AiAttitudeState attitude, bool isThinking);
    // The widget is the frame plus room on every side for its glow.
    static int glowMargin(bool compact);
    QRectF frameRect() const;

    // "{label} (AI Opponent)"
    static QString tooltipText(AiAttitudeState attitude);

    double progress() const;
    bool isAnimating() const;
    AiMascotPainter currentPainter() const;

    // Paints the whole framed mascot (frame, glow, clipped scene) with the frame at
    // `frame`; the widget and the gallery share it.
    static void paintFramed(QPainter& painter, const QRectF& frame, const AiMascotInputs& inputs,
                            double progress);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void _updateAnimationState();
    void _applyGeometry();

    AiMascotInputs _inputs;
    std::unique_ptr<AnimationDriver> _animController;
};

} // namespace orvanti
