#pragma once

#include "ui/models/robot_arm_event.h"
#include "ui/theme/game_theme.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <vector>

class QPainter;

namespace orvanti {

// Draws one frame of the robot arm's snatch at a given progress t (0..1). A value made for
// every frame; it keeps nothing between paints, so tests and the gallery can draw any
// moment without a widget.
class RobotArmPainter
{
  public:
    // `keepOut`: what the turret and the tag must leave uncovered (the panels, the in-hand badge,
    // the bars), in the board's coordinates.
    RobotArmPainter(double progress, RobotArmEvent event, BoardThemeData themeData,
                    std::vector<QRectF> keepOut = {});

    // Where the arm's parts stand at this progress on a board of `size`.
    struct Pose
    {
        QPointF target; // P, centre of the target pit
        double pitRadius = 0;
        QPointF mount;        // M, 14 above the board's top edge, or lower where that is kept free
        QPointF hand;         // Hd
        QPointF elbow;        // E
        double clawAngle = 0; // direction from the elbow to the hand (radians)
        double reach = 0;
        double openness = 0;
        double tagOpacity = 0;
        QPointF tagCentre; // 38 above the hand, never higher than the kept-free rectangles allow
    };
    // The turret's plate and the tag's pill, centred on their points (with their strokes).
    static QRectF turretRect(QPointF mount);
    static QRectF tagRect(QPointF centre);
    Pose pose(QSizeF size) const;

    void paint(QPainter& painter, QSizeF size) const;
    // Everything `paint` can touch at this progress, in the same coordinates: a frame's
    // repaint covers this and the previous frame's, not the whole overlay.
    QRectF bounds(QSizeF size) const;
    bool shouldRepaint(const RobotArmPainter& previous) const;
    // Makes what the tag draws from at `deviceScale`, so its first frame finds it ready.
    static void prepare(double deviceScale);

    double progress() const { return _progress; }
    const RobotArmEvent& event() const { return _event; }
    const BoardThemeData& themeData() const { return _themeData; }
    const std::vector<QRectF>& keepOut() const { return _keepOut; }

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
    void _paintHolographicTag(QPainter& p, QPointF centre, double alpha) const;
    void _paintSnatchFlash(QPainter& p, QPointF target, double r) const;

    double _progress;
    RobotArmEvent _event;
    BoardThemeData _themeData;
    std::vector<QRectF> _keepOut;
};

} // namespace orvanti
