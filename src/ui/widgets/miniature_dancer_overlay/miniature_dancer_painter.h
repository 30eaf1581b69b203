#pragma once

#include "ui/models/celebration_event.h"
#include "ui/theme/game_theme.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

class QPainter;

namespace orvanti {

class Canvas;

// One badge text of a dance, laid out once per event and reused on every frame: the text,
// its measured size and (when rendered) a picture of the text with its blurred shadow, so a
// frame never lays out or blurs text again.
struct DancerBadgeText
{
    QString text;
    QColor color;
    QSizeF size;         // measured text size (width with letter spacing, line height)
    QImage image;        // text + shadow; empty when not rendered (then drawn directly)
    QPointF imageOffset; // top-left of the image relative to the text's top-left
};

// The texts of one event's badges: one per loop ("{banner}  [i/n]"), or one
// "{banner}  [Tap Pit to Claim!]" for a dance that loops until dismissed. With
// devicePixelRatio > 0 each text is also rendered, shadow included, at that ratio.
std::vector<DancerBadgeText> makeDancerBadgeTexts(const CelebrationEvent& event, double devicePixelRatio = 0);

// Colour of a character's badge text and border.
QColor dancerCharacterColor(AvatarCharacter character);

// Where the figure stands in one frame, in board pixels.
struct DancerPlacement
{
    QPointF point;         // P
    double angle = 0;      // θ, radians, clockwise on screen
    bool rimTrail = false; // an arc of the pit rim is drawn behind the figure
};

// Draws one frame of a celebration dance at a given progress: rim trail, particles, the
// figure and the banner badge. A value made for every frame; it keeps nothing between
// paints, so tests and the gallery can draw any moment without a widget.
class MiniatureDancerPainter
{
  public:
    MiniatureDancerPainter(double progress, int totalLoops, CelebrationEvent event, QSizeF boardSize,
                           BoardThemeData themeData, double figurineScaleFactor,
                           std::shared_ptr<const std::vector<DancerBadgeText>> badgePainters);

    void paint(QPainter& painter, QSizeF size) const;
    // True when progress, the event (by its timestamp) or the scale factor differ.
    bool shouldRepaint(const MiniatureDancerPainter& previous) const;

    // Per-frame derived values (also used by tests).
    double loopPhase() const;  // t in [0, 1)
    int loopNumber() const;    // n
    double pitRadius() const;  // R
    QPointF pitCentre() const; // C
    DancerPlacement placement() const;
    // Uniform scale of the figure's design units: clamp(2R · factor / 78, 0.4, 2.0).
    double figureScale() const;
    QPointF badgeCentre() const;
    // The badge entry shown in this frame (clamped to the list; the first if out of range).
    const DancerBadgeText* currentBadge() const;
    QColor rimTrailColor() const;
    // A rectangle (board pixels) holding everything this frame paints, for partial repaints.
    QRectF paintedBounds() const;

    double progress() const { return _progress; }
    int totalLoops() const { return _totalLoops; }
    const CelebrationEvent& event() const { return _event; }
    QSizeF boardSize() const { return _boardSize; }
    double figurineScaleFactor() const { return _figurineScaleFactor; }

    // Placement of `move` at loop phase t and loop number n for a pit of centre C, radius R
    // and (for the cartwheel) the start and end pit centres of its traverse.
    static DancerPlacement placementFor(DanceMove move, double t, QPointF c, double r, QPointF cartwheelStart,
                                        QPointF cartwheelEnd, int loopNumber);

  private:
    void _paintRimTrail(Canvas& canvas, QPointF c, double r, double e) const;
    void _paintParticles(Canvas& canvas, QPointF p, AvatarCharacter character, double t, double r) const;
    void _paintBannerBadge(Canvas& canvas, QPointF p, int n, double r) const;
    QPointF _badgeCentreFor(QPointF p, double r) const;
    const DancerBadgeText* _badgeFor(int n) const;

    double _progress;
    int _totalLoops;
    CelebrationEvent _event;
    QSizeF _boardSize;
    BoardThemeData _themeData;
    double _figurineScaleFactor;
    std::shared_ptr<const std::vector<DancerBadgeText>> _badgePainters;
};

} // namespace orvanti
