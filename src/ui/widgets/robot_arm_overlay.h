#pragma once

#include "ui/models/robot_arm_event.h"
#include "ui/theme/game_theme.h"

#include <QMargins>
#include <QPointF>
#include <QRect>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <memory>

class QPainter;

namespace orvanti {

class AnimationDriver;
class FrameClock;

// Draws one frame of the robot arm's snatch at a given progress t (0..1). A value made for
// every frame; it keeps nothing between paints, so tests and the gallery can draw any
// moment without a widget.
class RobotArmPainter
{
  public:
    RobotArmPainter(double progress, RobotArmEvent event, BoardThemeData themeData);

    // Where the arm's parts stand at this progress on a board of `size`.
    struct Pose
    {
        QPointF target; // P, centre of the target pit
        double pitRadius = 0;
        QPointF mount;        // M, 14 above the board's top edge
        QPointF hand;         // Hd
        QPointF elbow;        // E
        double clawAngle = 0; // direction from the elbow to the hand (radians)
        double reach = 0;
        double openness = 0;
        double tagOpacity = 0;
    };
    Pose pose(QSizeF size) const;

    void paint(QPainter& painter, QSizeF size) const;
    bool shouldRepaint(const RobotArmPainter& previous) const;

    double progress() const { return _progress; }
    const RobotArmEvent& event() const { return _event; }
    const BoardThemeData& themeData() const { return _themeData; }

    // The timeline's curves, as functions of t.
    static double reachAt(double t);
    static double clawOpennessAt(double t);
    static double tagOpacityAt(double t);

    // The snatch moment, the flash window and the point where the held cholis appear.
    static constexpr double kSnatchAt = 0.38;
    static constexpr double kFlashEnd = 0.64;
    static constexpr int kDurationMs = 2800;

  private:
    void _paintMountTurret(QPainter& p, QPointF m) const;
    void _paintArmSegment(QPainter& p, QPointF a, QPointF b, double thickness) const;
    void _paintServoJoint(QPainter& p, QPointF c, double r) const;
    void _paintClawHand(QPainter& p, QPointF hd, double phi, double openness) const;
    void _paintClawFinger(QPainter& p, double a) const;
    void _paintHeldCholis(QPainter& p, QPointF q) const;
    void _paintHolographicTag(QPainter& p, QPointF hd, double alpha) const;
    void _paintSnatchFlash(QPainter& p, QPointF target, double r) const;

    double _progress;
    RobotArmEvent _event;
    BoardThemeData _themeData;
};

// The layer over the board that shows one robot-arm snatch: a 2800 ms animation that tells
// `onSnatchMoment` once at the grip (t >= 0.38) and `onComplete` once at the end. It never
// takes mouse events; they reach the board below. Destroying it early silences both
// callbacks. The animation runs only while the overlay exists.
class RobotArmOverlay : public QWidget
{
    Q_OBJECT

  public:
    // `clock` drives the animation (tests inject a fake one); nullptr uses the display's
    // frame clock. Sounds and the start of the animation happen here, at creation.
    RobotArmOverlay(RobotArmEvent event, QSizeF boardSize, BoardThemeData themeData,
                    std::function<void()> onSnatchMoment, std::function<void()> onComplete,
                    QWidget* parent = nullptr, FrameClock* clock = nullptr);
    ~RobotArmOverlay() override;

    // Places the overlay over `boardRect` (in the parent's coordinates), with room above
    // and at the sides for the turret and the tag, which reach outside the board.
    // Also takes the board's size from it.
    void placeOver(const QRect& boardRect);
    void setBoardSize(QSizeF boardSize);
    // How far the overlay extends beyond the board rectangle on each side.
    static QMargins overflowMargins();

    const RobotArmEvent& event() const { return _event; }
    QSizeF boardSize() const { return _boardSize; }
    double progress() const;
    bool snatchFired() const { return _snatchFired; }
    bool isCompleted() const { return _completed; }
    RobotArmPainter currentPainter() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void _onAnimationTick(double t);
    void _onAnimationCompleted();

    RobotArmEvent _event;
    QSizeF _boardSize;
    BoardThemeData _themeData;
    std::function<void()> _onSnatchMoment;
    std::function<void()> _onComplete;
    std::unique_ptr<AnimationDriver> _animController;
    bool _snatchFired = false;
    bool _completed = false;
    int _dispatchDepth = 0; // > 0 while a callback runs inside a driver notification
    QPointF _boardOrigin;   // where the board's top-left lies inside this widget
};

} // namespace orvanti
