#pragma once

#include "ui/models/robot_arm_event.h"
#include "ui/theme/game_theme.h"
#include "ui/widgets/robot_arm_overlay/robot_arm_painter.h"

#include <QMargins>
#include <QPointF>
#include <QRect>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace orvanti {

class AnimationDriver;
class FrameClock;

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
    // What the turret and the tag must leave uncovered, in the board's coordinates.
    void setKeepOut(std::vector<QRectF> keepOut);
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
    // Invalidates what the arm covered last frame and covers now.
    void _updateArm();

    RobotArmEvent _event;
    QSizeF _boardSize;
    BoardThemeData _themeData;
    std::vector<QRectF> _keepOut;
    std::function<void()> _onSnatchMoment;
    std::function<void()> _onComplete;
    std::unique_ptr<AnimationDriver> _animController;
    bool _snatchFired = false;
    bool _completed = false;
    int _dispatchDepth = 0; // > 0 while a callback runs inside a driver notification
    QPointF _boardOrigin;   // where the board's top-left lies inside this widget
    QRect _lastArmRect;     // the arm's bounds at the last repaint request
};

} // namespace orvanti
