#pragma once

#include "ui/models/ai_attitude.h"

#include <QSize>
#include <QSizeF>

class QPainter;

namespace orvanti {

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

} // namespace orvanti
