#pragma once

#include "ui/models/ai_attitude.h"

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

// Draws the computer's little robot in the scene of its attitude, in the resting or the
// active pose, at one value of its motion cycle (0 <= progress < 1). Drawn in mascot units
// (the box is 52 units tall, origin at its centre) and scaled to the box.
class AiMascotPainter
{
  public:
    AiMascotPainter(AiAttitudeState attitude, AiAttitudePhase phase, bool isThinking, double progress);

    void paint(QPainter& painter, QSizeF size) const;
    bool shouldRepaint(const AiMascotPainter& previous) const;

    // The active pose shows while thinking or while the turn is being scheduled.
    bool isActivePose() const;

    AiAttitudeState attitude() const { return _attitude; }
    AiAttitudePhase phase() const { return _phase; }
    bool isThinking() const { return _isThinking; }
    double progress() const { return _progress; }

  private:
    void _paintCasualBalanced(QPainter& p) const;
    void _paintNervousFocus(QPainter& p) const;
    void _paintBeachRelaxed(QPainter& p) const;

    AiAttitudeState _attitude;
    AiAttitudePhase _phase;
    bool _isThinking;
    double _progress;
};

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
