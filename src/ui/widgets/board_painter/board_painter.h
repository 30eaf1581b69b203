#pragma once

#include "engine/models/board_geometry.h"
#include "engine/models/move_step.h"
#include "engine/models/player_index.h"
#include "platform/canvas.h"
#include "platform/pictures.h"
#include "ui/models/manual_step_action.h"
#include "ui/theme/game_theme.h"

#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <set>

namespace orvanti {

// Everything the board painter draws from, fixed when the painter is made. The screen fills it
// from the controller on every notification and every frame of its spin animation.
struct BoardPainterInputs
{
    std::array<int, kPits> pitCounts{}; // displayed seeds per pit
    std::array<int, 2> storeCounts{};   // index 0 player 1, index 1 player 2
    std::set<int> rubbishPits;
    PlayerIndex currentPlayer = PlayerIndex::player1; // during playback: the player who is moving
    std::optional<int> highlightPit;
    std::optional<int> captureTargetPit;
    bool isPasuClaimActive = false;
    std::optional<StepType> currentStepType;
    double spinValue = 0; // 0..1 phase of the repeating spin animation; 0 while idle
    BoardThemeData themeData;
    bool isInteractive = false; // not animating and the match not over
    std::optional<int> manualTargetPit;
    std::optional<ManualStepAction> manualAction;
    std::optional<int> hintPit;  // the pit a hint recommends
    double hintPulse = 0;        // 0..1 phase of the hint ring's pulse
    bool showPitNumbers = false; // each pit's number (index + 1) beside it, on the board's outer side
};

// Draws the whole playing surface for one set of inputs: the board's shadow and surface, the two
// store basins, the fourteen pits with their seed tokens and count badges, and each pit's mark of
// the state of play (sowing ripple, rainbow wheel, capture and choice rings, rubbish covers with
// a blocked sign, manual-mode targets). A value: it only reads its inputs. The parts that do
// not move between frames are stamped from the picture store (pictures.h), which gives the same
// picture as drawing them. Out-of-range pit indices simply match no pit.
class BoardPainter
{
  public:
    explicit BoardPainter(BoardPainterInputs inputs);

    const BoardPainterInputs& inputs() const { return _in; }

    // Draws everything onto `painter` in a board area of `size` (origin at its top-left corner).
    // Without the surface, only what lies on it: for a caller that keeps the surface itself.
    void paint(QPainter& painter, QSizeF size, bool withSurface = true) const;

    // The surface alone: the board and its shadow, the basins' hollows. It depends on the look
    // and the size only.
    void paintSurface(QPainter& painter, QSizeF size) const;

    // Makes the picture of `pit`'s seeds and badge as they will look holding `count`
    // (highlighted or not) ready in the cache, drawing nothing, for a step still to come.
    void prepareSeeds(QPainter& painter, QSizeF size, int pit, int count, bool highlighted) const;
    // The same for `player`'s basin holding `count`.
    void prepareStore(QPainter& painter, QSizeF size, PlayerIndex player, int count) const;

    // How far from a pit's centre (pit radius `r`) anything that pit draws can reach: its bowl,
    // seeds and badge, and each of its marks (the drop label above the ripple reaches furthest).
    // Outside the square of this half side, nothing of the pit changes.
    static double markReach(double r) { return 1.1 * r + 28; }

    // Where the number of `pit` sits and its text size: beside the pit on the board's outer side
    // (under player 1's row, over player 2's), inside the pit's reach.
    static QPointF pitNumberCentre(QPointF pitCentre, int pit, double r);
    static double pitNumberSize(double r);

    // Whether `pit` wears the soft ring of a waiting board (the mover's sowable pits, on every
    // skin), unless another mark of the pit takes its place.
    static bool wearsWaitingRing(const BoardPainterInputs& in, int pit);

    // True when anything drawn could differ from `previous`: counts element by element, rubbish
    // pits as sets, the theme by variant, token style and board image, all else by value.
    bool shouldRepaint(const BoardPainter& previous) const;

  private:
    bool _isPlayer2Moving() const { return _in.currentPlayer == PlayerIndex::player2; }

    // Everything that stays put between frames for one size and look: the drop shadow, the
    // surface and the basins' hollows (drawn under all else).
    void _drawStaticSurface(Canvas& canvas, QSizeF size, bool isPhoto) const;
    void _drawStoreBasinHollow(Canvas& canvas, const QRectF& rect) const;
    // The unchanging bottom layers of one pit: its bowl and, for a rubbish pit, the cover with
    // its blocked sign.
    void _drawPitBase(Canvas& canvas, QPointF centre, bool isPhoto, bool isRubbish, double radius) const;

    // Board surface
    void _drawWoodenPlankTexture(Canvas& canvas, const RRect& boardRRect, const QRectF& boardRect) const;
    void _drawCarvedBoardFrame(Canvas& canvas, const RRect& boardRRect) const;
    void _drawCenterCarvedMotifs(Canvas& canvas, QSizeF size) const;
    void _drawCarvedLotus(Canvas& canvas, QPointF centre) const;
    void _drawBrassCornerPlates(Canvas& canvas, QSizeF size) const;
    void _drawCornerPlate(Canvas& canvas, QPointF corner, double plateSize, double rotation) const;

    // Stores, pits, badges
    void _drawStoreBasin(Canvas& canvas, int count, bool isPhoto, bool isPlayer2Store,
                         const QRectF& rect) const;
    void _drawStoreSeeds(Canvas& canvas, int count, bool isPhoto, bool isPlayer2Store,
                         const QRectF& rect) const;
    // Stamps (or with `prepareOnly` just caches) the picture of a basin's seeds and badge; false
    // when the painter allows no picture.
    bool _storePicture(QPainter& painter, int count, bool isPhoto, bool isPlayer2Store, const QRectF& rect,
                       bool prepareOnly) const;
    void _drawSinglePit(Canvas& canvas, QPointF centre, int count, bool isPhoto, int pitIndex,
                        double radius) const;
    void _drawBadge(Canvas& canvas, QPointF centre, int count, bool isPhoto, bool isHighlighted = false,
                    bool isStore = false, bool isStoreP2 = false) const;
    void _drawPitNumber(Canvas& canvas, QPointF centre, int pit, bool isPhoto, double r) const;

    // Seed tokens
    void _drawTokenCluster(Canvas& canvas, QPointF centre, bool isStore, int count, double unit) const;
    double _tokenSize(bool isStore, double unit) const;
    // Whether a pit holding `count` shows seeds or a badge at all (else it has no picture).
    static bool _hasSeedsPicture(int count, bool isPhoto, bool isRubbish);
    // Stamps (or with `prepareOnly` just caches) the picture of a pit's seeds and badge; false
    // when the painter allows no picture and the caller must draw them.
    bool _seedsPicture(QPainter& painter, QPointF centre, int count, bool isPhoto, bool isRubbish,
                       bool highlighted, double r, bool prepareOnly) const;
    void _drawRiverPebble(Canvas& canvas, QPointF position, double angle, double size) const;
    void _drawTamarindSeed(Canvas& canvas, QPointF position, double angle, double size) const;
    void _drawCowrieShell(Canvas& canvas, QPointF position, bool isFaceUp, double angle, double size) const;

    // Pit effects
    void _drawCholiDropRipple(Canvas& canvas, QPointF centre, bool isPlayer2, double t, double r) const;
    void _drawSpinningRainbowWheel(Canvas& canvas, QPointF centre, double t, double r) const;
    void _drawManualTargetIndicator(Canvas& canvas, ManualStepAction action, QPointF centre, double t,
                                    double r) const;
    // How a step's end reads by shape as well as colour: arrowheads pointing in at a captured
    // pit, a square frame round a Pasu, a broken grey ring on the two empty pits of a turn's end.
    void _drawCaptureMark(Canvas& canvas, QPointF centre, const QColor& colour, double r) const;
    void _drawPasuMark(Canvas& canvas, QPointF centre, const QColor& colour, double r) const;
    void _drawEmptyEndMark(Canvas& canvas, QPointF centre, double r) const;
    // The hint: a choice ring in the mover's colour that swells and brightens with the pulse.
    void _drawHintRing(Canvas& canvas, QPointF centre, double pulse, double r) const;

    BoardPainterInputs _in;
};

} // namespace orvanti
