#pragma once

#include "ui/models/celebration_event.h"
#include "ui/theme/game_theme.h"
#include "ui/widgets/miniature_dancer_overlay/miniature_dancer_painter.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace orvanti {

class AnimationDriver;
class Canvas;
class FrameClock;

// The layer over the board that shows one celebration: a miniature character dancing at a
// pit with particles and a banner badge. It times the dance from the speed and the loops,
// reports the end once through `onComplete` (natural end of a finite dance, or the first
// tap), and takes every mouse press and release inside it so a tap never reaches the board
// below. Destroying it early silences `onComplete`. Owners that remove the overlay from
// inside `onComplete` should do so with deleteLater().
class MiniatureDancerOverlay : public QWidget
{
    Q_OBJECT

  public:
    // Starts the dance at creation. `clock` drives the animation (tests inject a fake one);
    // nullptr uses the display's frame clock. The widget should be given the board
    // rectangle's geometry; it paints in a board of `boardSize`.
    MiniatureDancerOverlay(CelebrationEvent event, QSizeF boardSize, BoardThemeData themeData,
                           double celebrationSpeed, double figurineScaleFactor,
                           std::function<void()> onComplete, QWidget* parent = nullptr,
                           FrameClock* clock = nullptr);
    ~MiniatureDancerOverlay() override;

    // New inputs while shown. A different event (by timestamp or content) restarts the dance
    // from the beginning with new badge texts and the speed taken again; the same event only
    // takes the board size, theme, scale factor and onComplete (a changed speed does not
    // re-time a running dance).
    void setInputs(CelebrationEvent event, QSizeF boardSize, BoardThemeData themeData,
                   double celebrationSpeed, double figurineScaleFactor, std::function<void()> onComplete);

    // Tap handler: stops the dance where it is and reports the end once.
    void stopDance();

    const CelebrationEvent& event() const { return _event; }
    QSizeF boardSize() const { return _boardSize; }
    double speed() const { return _speed; }
    // round(12000 / speed) ms.
    int perLoopDurationMs() const;
    // Duration of the driver: one loop (until dismissed) or all loops.
    int driverDurationMs() const;
    double progress() const;
    bool isRunning() const;
    const std::vector<DancerBadgeText>& badgeTexts() const;
    MiniatureDancerPainter currentPainter() const;

    // round(12000 / speed), halves away from zero; a non-positive speed counts as 1.0.
    static int perLoopDurationMsFor(double speed);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void _initBadgePainters();
    void _disposeBadgePainters();
    void _initController();
    void _onTick(double value);
    void _onCompleted();
    void _report();

    CelebrationEvent _event;
    QSizeF _boardSize;
    BoardThemeData _themeData;
    double _figurineScaleFactor;
    std::function<void()> _onComplete;
    double _celebrationSpeed;
    double _speed = 1.0;
    FrameClock* _clock;
    std::unique_ptr<AnimationDriver> _controller;
    std::shared_ptr<const std::vector<DancerBadgeText>> _badgePainters;
    bool _reported = false;
    bool _pressed = false; // a primary-button press began on the overlay
    QRect _lastBounds;
};

} // namespace orvanti
