/*
 * Draws the whole board: surface, store basins, pits, seeds, count badges and the marks that
 * explain the current step. paint() lays the surface first, then the stores, then the pits column
 * by column, and skips parts outside the region being repainted. Parts that repeat from frame to
 * frame go through the picture cache under a key, and are drawn directly when the cache declines.
 * The marks for the running step are drawn fresh each time, because they follow the animation
 * value. The prepare methods fill the same cache entries ahead of time, so they must build the
 * same keys as the painting does.
 */
#include "ui/widgets/board_painter/board_painter.h"

#include "ui/theme/board_layout_helper.h"

#include <QPaintEngine>
#include <QRegion>
#include <QString>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvanti {

namespace {

QRectF squareAround(QPointF centre, double halfSide)
{
    // Takes half the side, so a circle of radius r fits exactly into squareAround(centre, r).
    return QRectF(centre.x() - halfSide, centre.y() - halfSide, 2 * halfSide, 2 * halfSide);
}

const QColor kBlack = argb(0xFF000000);
const QColor kGold = argb(0xFFD4AF37);

} // namespace

BoardPainter::BoardPainter(BoardPainterInputs inputs) : _in(std::move(inputs)) {}

bool BoardPainter::shouldRepaint(const BoardPainter& previous) const
{
    const BoardPainterInputs& a = _in;
    const BoardPainterInputs& b = previous._in;
    // A new field in the inputs that affects the picture has to be added here, or its change will
    // not be reported. The hint pulse counts only while a hint pit is set, so a pulse running
    // without a hint causes no repaint.
    return a.pitCounts != b.pitCounts || a.storeCounts != b.storeCounts || a.rubbishPits != b.rubbishPits ||
           a.currentPlayer != b.currentPlayer || a.highlightPit != b.highlightPit ||
           a.captureTargetPit != b.captureTargetPit || a.isPasuClaimActive != b.isPasuClaimActive ||
           a.currentStepType != b.currentStepType || a.spinValue != b.spinValue ||
           !a.themeData.hasSameLook(b.themeData) || a.isInteractive != b.isInteractive ||
           a.manualTargetPit != b.manualTargetPit || a.manualAction != b.manualAction ||
           a.hintPit != b.hintPit || (a.hintPit && a.hintPulse != b.hintPulse) ||
           a.showPitNumbers != b.showPitNumbers;
}

void BoardPainter::paint(QPainter& painter, QSizeF size, bool withSurface) const
{
    const double W = size.width(), H = size.height();
    // The negated test also catches NaN, which a plain "less than or equal to zero" would let
    // through.
    if (!(W > 0) || !(H > 0))
        return;
    // paintSurface makes the same keepOnly call itself, so the cache is told the board's device
    // size once on either path.
    if (withSurface)
        paintSurface(painter, size);
    else
        pictures::keepOnly(painter.deviceTransform().mapRect(QRectF(0, 0, W, H)).size().toSize());
    Canvas canvas(painter);
    const BoardThemeData& theme = _in.themeData;
    const bool isPhoto = theme.isPhotoBoard();

    // A widget's partial repaint clips the paint to the changed regions (on the device): parts
    // wholly outside them are skipped, which leaves the same pixels.
    const QRegion deviceClip = painter.paintEngine() ? painter.paintEngine()->systemClip() : QRegion();
    // The clip is in device coordinates while the board is laid out in local ones, so each area is
    // mapped before the test and then rounded outwards to whole pixels. An empty clip means that
    // nothing limits the paint, and everything is shown.
    const QTransform toDevice = painter.deviceTransform();
    auto shows = [&](const QRectF& local) {
        return deviceClip.isEmpty() || deviceClip.intersects(toDevice.mapRect(local).toAlignedRect());
    };

    const QRectF leftStore = BoardLayoutHelper::getLeftStoreRect(size, theme);
    const QRectF rightStore = BoardLayoutHelper::getRightStoreRect(size, theme);
    // The margin of 20 is larger than the 16 that the basin's picture extends beyond its
    // rectangle, so a repaint touching only the picture's edge still draws it.
    if (shows(leftStore.adjusted(-20, -20, 20, 20)))
        _drawStoreBasin(canvas, _in.storeCounts[1], isPhoto, true, leftStore);
    if (shows(rightStore.adjusted(-20, -20, 20, 20)))
        _drawStoreBasin(canvas, _in.storeCounts[0], isPhoto, false, rightStore);

    const double r = BoardLayoutHelper::getPitRadius(size, theme);
    // The test has to cover the marks around a pit as well as its bowl. With too small a reach, a
    // partial repaint would leave part of a ring or glow missing.
    const double pitReach = markReach(r);
    for (int c = 0; c < kPitsPerRow; ++c) {
        // Both pits of a column are drawn before the next column. The order is visible, because a
        // later bowl covers the glow of a neighbour drawn earlier.
        for (const int pit : {opposite(c), c}) {
            const QPointF centre = BoardLayoutHelper::getPitCenterOffset(pit, size, theme);
            if (shows(squareAround(centre, pitReach)))
                _drawSinglePit(canvas, centre, _in.pitCounts[pit], isPhoto, pit, r);
        }
    }
}

void BoardPainter::paintSurface(QPainter& painter, QSizeF size) const
{
    const double W = size.width(), H = size.height();
    if (!(W > 0) || !(H > 0))
        return;
    pictures::keepOnly(painter.deviceTransform().mapRect(QRectF(0, 0, W, H)).size().toSize());
    const bool isPhoto = _in.themeData.isPhotoBoard();
    // The shadow reaches 8 + 3·16 beyond the board's lower edge, less elsewhere.
    const QRectF surfaceBounds = QRectF(0, 0, W, H).adjusted(-60, -60, 60, 60);
    // The key holds only the theme and the size, so _drawStaticSurface must depend on nothing
    // else. Anything that changes during play would stay frozen in the stored picture. When stamp
    // returns false the same drawing is made directly.
    if (!pictures::stamp(painter, pictures::Kind::surface, pictureKey("surface", _in.themeData, size),
                         surfaceBounds, [&](Canvas& c) { _drawStaticSurface(c, size, isPhoto); })) {
        Canvas canvas(painter);
        _drawStaticSurface(canvas, size, isPhoto);
    }
}

void BoardPainter::_drawStaticSurface(Canvas& canvas, QSizeF size, bool isPhoto) const
{
    const double W = size.width(), H = size.height();
    const BoardThemeData& theme = _in.themeData;
    const QRectF boardRect(0, 0, W, H);
    // The board is drawn 6 units inside the widget's area on each side, which is also where the
    // corner plates are anchored.
    const RRect boardRRect = RRect::fromRectAndRadius(boardRect.adjusted(6, 6, -6, -6), 28);

    // Laid first so that the board covers its inner part. A photo board gets this shadow and
    // nothing more from here, neither frame nor hollows.
    canvas.drawRRect(boardRRect.shift({0, 8}), Paint::fill(withOpacity(kBlack, 0.55)).blur(16));
    if (isPhoto)
        return;

    if (theme.isWoodFamily()) {
        _drawWoodenPlankTexture(canvas, boardRRect, boardRect);
        _drawCarvedBoardFrame(canvas, boardRRect);
        _drawCenterCarvedMotifs(canvas, size);
        _drawBrassCornerPlates(canvas, size);
    } else {
        const QColor board = theme.boardColor();
        const QColor trim = theme.boardTrimColor();
        canvas.drawRRect(boardRRect, Paint::fillShader(radialGradient(
                                         boardRect, {0, 0}, 1.1, {board, withOpacity(board, 0.92), trim})));
        canvas.drawRRect(boardRRect, Paint::stroke(withOpacity(trim, 0.85), 4));
        // The dividing line leaves 16 % free at both ends. On a board 1000 wide it runs from 160
        // to 840.
        canvas.drawLine({0.16 * W, 0.5 * H}, {0.84 * W, 0.5 * H}, Paint::stroke(withOpacity(trim, 0.35), 2));
    }
    // The hollows lie under the basins' seeds and badges, and the two basins stand far apart:
    // both belong to the layer beneath everything that moves.
    _drawStoreBasinHollow(canvas, BoardLayoutHelper::getLeftStoreRect(size, theme));
    _drawStoreBasinHollow(canvas, BoardLayoutHelper::getRightStoreRect(size, theme));
}

// ---------------------------------------------------------------------------------------------
// Surface of the drawn wood-family boards

void BoardPainter::_drawWoodenPlankTexture(Canvas& canvas, const RRect& boardRRect,
                                           const QRectF& boardRect) const
{
    const double W = boardRect.width(), H = boardRect.height();
    canvas.save();
    // Planks, grain and knot are drawn across the full rectangle, and this clip gives them the
    // rounded outline. The restore() at the end keeps it from cutting the frame drawn next.
    canvas.clipRRect(boardRRect);
    canvas.drawRect(boardRect,
                    Paint::fillShader(linearGradient(boardRect, {0, -1}, {0, 1},
                                                     {argb(0xFF381909), argb(0xFF542913), argb(0xFF6A371B),
                                                      argb(0xFF4C2410), argb(0xFF301507)},
                                                     {0, 0.22, 0.5, 0.78, 1})));

    // All light grain lines share one paint, so they go to the canvas as one path; the darker
    // grain belongs to lines on whole multiples of 14, which this spacing never reaches.
    QPainterPath lightGrain, darkGrain;
    for (int y = 4; y < H; y += 7) {
        QPainterPath& path = (y % 14 == 0) ? darkGrain : lightGrain;
        path.moveTo(0, y);
        // Each line bends by its own height, so neighbours differ without any random numbers and
        // the grain is the same on every redraw. The line at y = 4 starts at 4 and ends at about
        // 5.3.
        path.cubicTo(0.25 * W, y + 8 * std::sin(0.08 * y), 0.75 * W, y + 12 * std::cos(0.05 * y), W,
                     y + 4 * std::sin(0.08 * y));
    }
    // Board-long hairlines wider than one device pixel go through the raster engine's general
    // stroker, which takes over 100 ms for these ninety curves (300 ms at device ratio 2); its
    // one-pixel stroker takes 5 ms. So the lines are stroked one device pixel wide with their
    // opacity raised by their width in device pixels, which puts the same amount of colour on
    // the board (the fraction of a pixel of width is below what the eye resolves).
    const double px = canvas.devicePixelsPerUnit();
    // With one device pixel per unit this gives an opacity of 0.198 and a width of 1. With two it
    // gives 0.396 and a width of 0.5. The limit of 1 keeps the opacity valid at very high scales.
    canvas.drawPath(lightGrain,
                    Paint::stroke(withOpacity(argb(0xFF8B471F), std::min(1.0, 0.18 * 1.1 * px)), 1 / px));
    if (!darkGrain.isEmpty())
        canvas.drawPath(darkGrain,
                        Paint::stroke(withOpacity(argb(0xFF220D04), std::min(1.0, 0.24 * 1.3 * px)), 1 / px));

    // Six nested ovals around a point just right of the middle, growing from 8.8 x 3.6 to 74.8 x
    // 30.6, read as one knot in the wood.
    for (int b = 4; b <= 34; b += 6) {
        const QPointF knot(0.51 * W, 0.5 * H);
        canvas.drawOval(QRectF(knot.x() - 1.1 * b, knot.y() - 0.45 * b, 2.2 * b, 0.9 * b),
                        Paint::stroke(withOpacity(argb(0xFF1C0A02), 0.14), 1.5));
    }

    const QColor white = argb(0xFFFFFFFF);
    canvas.drawRect(boardRect, Paint::fillShader(linearGradient(
                                   boardRect, {-0.8, -1}, {0.8, 1},
                                   {withOpacity(white, 0), withOpacity(white, 0.05), withOpacity(white, 0.10),
                                    withOpacity(white, 0.02), argb(0x00000000)},
                                   {0, 0.28, 0.35, 0.5, 1})));
    canvas.restore();
}

void BoardPainter::_drawCarvedBoardFrame(Canvas& canvas, const RRect& boardRRect) const
{
    canvas.drawRRect(boardRRect.deflate(1.5), Paint::stroke(withOpacity(argb(0xFF9E5C32), 0.70), 2.5));
    canvas.drawRRect(boardRRect.deflate(0.5), Paint::stroke(withOpacity(argb(0xFF140702), 0.80), 3));
    // The gold line lies 10 units inside the edge. The thin dark line is derived from it and not
    // from the board, so it follows when this distance changes.
    const RRect inner = boardRRect.deflate(10);
    canvas.drawRRect(inner, Paint::stroke(withOpacity(kGold, 0.80), 2.5));
    canvas.drawRRect(inner.deflate(1.5), Paint::stroke(withOpacity(argb(0xFF452B09), 0.55), 1));
}

void BoardPainter::_drawCenterCarvedMotifs(Canvas& canvas, QSizeF size) const
{
    const double W = size.width(), H = size.height();
    canvas.drawLine({0.16 * W, 0.5 * H}, {0.84 * W, 0.5 * H},
                    Paint::stroke(withOpacity(argb(0xFF1E0B04), 0.75), 3));
    canvas.drawLine({0.16 * W, 0.5 * H + 1.8}, {0.84 * W, 0.5 * H + 1.8},
                    Paint::stroke(withOpacity(argb(0xFF8B4D26), 0.60), 1.2));
    _drawCarvedLotus(canvas, {0.5 * W, 0.5 * H});
}

void BoardPainter::_drawCarvedLotus(Canvas& canvas, QPointF centre) const
{
    canvas.drawCircle(centre, 14, Paint::fill(argb(0xFF220D04)));
    canvas.drawCircle(centre, 14, Paint::stroke(withOpacity(kGold, 0.85), 1.5));
    // Eight petals stand 45 degrees apart. Their centres are 7.28 from the middle and their radius
    // is 3.92, so they reach 11.2 and stay inside the disc of radius 14. All sizes here are fixed
    // shares of 14, such as 0.52 and 0.28, and should be scaled together.
    for (int k = 0; k < 8; ++k) {
        const double a = k * std::numbers::pi / 4;
        canvas.drawCircle(centre + QPointF(7.28 * std::cos(a), 7.28 * std::sin(a)), 3.92,
                          Paint::fill(argb(0xFFE5B942)));
    }
    canvas.drawCircle(centre, 3.64, Paint::fill(argb(0xFFFFD700)));
    canvas.drawCircle(centre, 1.68, Paint::fill(argb(0xFF4A2A08)));
}

void BoardPainter::_drawBrassCornerPlates(Canvas& canvas, QSizeF size) const
{
    const double W = size.width(), H = size.height();
    // The smaller of the two shares wins, so the plates fit both long and tall boards. At 1000 x
    // 400 the choice is between 75 and 96, and the plates get 75.
    const double s = std::min(0.075 * W, 0.24 * H);
    _drawCornerPlate(canvas, {6, 6}, s, 0);
    // The plate is shaped for the top left corner, reaching right and down. A quarter turn makes
    // it reach down and left, as the top right corner needs, and the other two corners follow in
    // the same way.
    _drawCornerPlate(canvas, {W - 6, 6}, s, std::numbers::pi / 2);
    _drawCornerPlate(canvas, {W - 6, H - 6}, s, std::numbers::pi);
    _drawCornerPlate(canvas, {6, H - 6}, s, -std::numbers::pi / 2);
}

void BoardPainter::_drawCornerPlate(Canvas& canvas, QPointF corner, double s, double rotation) const
{
    canvas.save();
    // Moving to the corner before turning makes the corner the pivot. In the other order the
    // offset itself would be turned and the plate would land elsewhere.
    canvas.translate(corner);
    canvas.rotate(rotation);
    QPainterPath plate;
    plate.moveTo(0, 0);
    plate.lineTo(s, 0);
    plate.cubicTo(0.7 * s, 0.2 * s, 0.2 * s, 0.7 * s, 0, s);
    plate.closeSubpath();
    canvas.drawPath(plate, Paint::fillShader(linearGradient(
                               QRectF(0, 0, s, s), {-1, -1}, {1, 1},
                               {argb(0xFFE5B942), argb(0xFFC89A3E), argb(0xFF8A6420), argb(0xFF5A3E12)})));
    canvas.drawPath(plate, Paint::stroke(withOpacity(argb(0xFF3E280B), 0.85), 1.2));
    canvas.drawCircle({0.35 * s, 0.35 * s}, 2.2, Paint::fill(argb(0xFFFFF0A8)));
    canvas.restore();
}

// ---------------------------------------------------------------------------------------------
// Store basins, pits and badges

void BoardPainter::_drawStoreBasinHollow(Canvas& canvas, const QRectF& rect) const
{
    const BoardThemeData& theme = _in.themeData;
    const double w = rect.width();
    // A radius of 0.45 of the width makes the ends almost half circles, with a short flat piece of
    // a tenth of the width between the curves.
    const RRect basin = RRect::fromRectAndRadius(rect, 0.45 * w);
    const bool wood = theme.isWoodFamily();
    const QColor deep = wood ? argb(0xFF140702) : theme.pitDeepColor();
    const QColor middle = wood ? argb(0xFF2C1306) : withOpacity(theme.pitDeepColor(), 0.85);
    const QColor rim = wood ? argb(0xFF5A2A10) : theme.pitRimColor();
    canvas.drawRRect(
        basin, Paint::fillShader(radialGradient(
                   rect, {-0.25, -0.35}, 0.95,
                   {deep, withOpacity(deep, 0.95), middle, withOpacity(rim, 0.65)}, {0, 0.45, 0.8, 1})));
    const Paint contour = Paint::stroke(withOpacity(kBlack, 0.25), 1);
    // The two contour lines follow the basin's shape further in, at 15 and 28 units for a basin
    // 100 wide, and suggest depth.
    canvas.drawRRect(basin.deflate(0.15 * w), contour);
    canvas.drawRRect(basin.deflate(0.28 * w), contour);
    canvas.drawRRect(basin.deflate(1), Paint::stroke(withOpacity(kBlack, 0.60), 2.2));
    // Shifted slightly right and down, this light line shows mainly along the lower right edge, as
    // if light caught the rim there. The main rim is stroked afterwards and lies over it.
    canvas.drawRRect(basin.shift({0.5, 1.0}), Paint::stroke(withOpacity(argb(0xFFC88A4C), 0.40), 1.5));
    canvas.drawRRect(basin, Paint::stroke(withOpacity(wood ? kGold : theme.pitRimColor(), 0.50), 1.8));
}

// The hollow of a drawn board's basin comes with the board surface (_drawStaticSurface).
void BoardPainter::_drawStoreBasin(Canvas& canvas, int count, bool isPhoto, bool isPlayer2Store,
                                   const QRectF& rect) const
{
    // Drawing directly is the fallback for when no picture could be stamped. Both ways go through
    // _drawStoreSeeds, so they show the same thing.
    if (!_storePicture(canvas.painter(), count, isPhoto, isPlayer2Store, rect, false))
        _drawStoreSeeds(canvas, count, isPhoto, isPlayer2Store, rect);
}

void BoardPainter::_drawStoreSeeds(Canvas& canvas, int count, bool isPhoto, bool isPlayer2Store,
                                   const QRectF& rect) const
{
    _drawTokenCluster(canvas, rect.center(), true, count, 0.4 * std::min(rect.width(), rect.height()));
    // The badge sits low in the basin, clear of the cluster's centre. With its radius of 18, or 14
    // on a photo, both offsets leave 6 units between the disc and the basin's lower edge.
    _drawBadge(canvas, {rect.center().x(), rect.bottom() - (isPhoto ? 20 : 24)}, count, isPhoto, false, true,
               isPlayer2Store);
}

bool BoardPainter::_storePicture(QPainter& painter, int count, bool isPhoto, bool isPlayer2Store,
                                 const QRectF& rect, bool prepareOnly) const
{
    const auto drawSeeds = [&](Canvas& c) { _drawStoreSeeds(c, count, isPhoto, isPlayer2Store, rect); };
    // One picture per count: the seeds and the badge of a basin change only when it fills.
    const PictureKey key = pictureKey("store", _in.themeData, count, isPhoto, isPlayer2Store);
    const QRectF bounds = rect.adjusted(-16, -16, 16, 16);
    // Preparing and stamping share key, bounds and drawing, so a picture prepared for a coming
    // count is the one that a later paint looks up.
    return prepareOnly ? pictures::prepare(painter, pictures::Kind::sprite, key, bounds, drawSeeds)
                       : pictures::stamp(painter, pictures::Kind::sprite, key, bounds, drawSeeds);
}

void BoardPainter::prepareStore(QPainter& painter, QSizeF size, PlayerIndex player, int count) const
{
    // Can be called ahead of a move with a count the store does not hold yet, since the count
    // comes from the caller and not from the inputs. Negative counts and empty sizes are ignored.
    if (count < 0 || !(size.width() > 0) || !(size.height() > 0))
        return;
    const BoardThemeData& theme = _in.themeData;
    // Player 2's basin is the left one.
    const bool isPlayer2 = player == PlayerIndex::player2;
    const QRectF rect = isPlayer2 ? BoardLayoutHelper::getLeftStoreRect(size, theme)
                                  : BoardLayoutHelper::getRightStoreRect(size, theme);
    // Passes true for prepareOnly, so the picture is only made ready and not shown.
    _storePicture(painter, count, theme.isPhotoBoard(), isPlayer2, rect, true);
}

void BoardPainter::_drawPitBase(Canvas& canvas, QPointF centre, bool isPhoto, bool isRubbish, double r) const
{
    const BoardThemeData& theme = _in.themeData;
    const bool wood = theme.isWoodFamily();

    // 1. Bowl
    if (!isPhoto) {
        const QColor deep = wood ? argb(0xFF120601) : theme.pitDeepColor();
        const QColor middle = wood ? argb(0xFF281105) : withOpacity(theme.pitDeepColor(), 0.85);
        const QColor rim = wood ? argb(0xFF52250E) : theme.pitRimColor();
        const QRectF box = squareAround(centre, r);
        const QColor lip = argb(0xFFC88A4C);
        // Drawn 1.2 units larger than the bowl that follows, so only a thin lip remains visible.
        // The first and last colours of the sweep are the same, which avoids a visible seam where
        // the circle closes.
        canvas.drawCircle(
            centre, r + 1.2,
            Paint::fillShader(sweepGradient(box, {0, 0},
                                            {withOpacity(lip, 0.10), withOpacity(lip, 0.60),
                                             withOpacity(argb(0xFF200B03), 0.80), withOpacity(lip, 0.10)},
                                            {0, 0.4, 0.75, 1})));
        canvas.drawCircle(
            centre, r,
            Paint::fillShader(radialGradient(box, {-0.35, -0.45}, 0.92,
                                             {deep, withOpacity(deep, 0.95), middle, withOpacity(rim, 0.75)},
                                             {0, 0.45, 0.8, 1})));
        // Three grooves go into one path and are stroked in one call. For a radius of 50 they lie
        // at 36, 24 and 13.
        QPainterPath grooves;
        for (const double f : {0.72, 0.48, 0.26})
            grooves.addEllipse(centre, f * r, f * r);
        canvas.drawPath(grooves, Paint::stroke(withOpacity(kBlack, 0.28), 1));
        canvas.drawCircle(centre, r,
                          Paint::stroke(withOpacity(wood ? kGold : theme.pitRimColor(), 0.55), 1.5));
    }

    // 2. Rubbish pit: a dark cover and a plain "blocked" sign (a barred circle), nothing that
    // could be taken for a celebration.
    if (isRubbish) {
        // The cover is half transparent, so the bowl below, or the photograph's own pit, still
        // shows through.
        canvas.drawCircle(centre, r, Paint::fill(withOpacity(kBlack, 0.55)));
        canvas.drawCircle(centre, 0.9 * r, Paint::stroke(withOpacity(kGold, 0.40), 1.2));
        const QColor sign = withOpacity(argb(0xFFCFD8DC), 0.70);
        const double signRadius = 0.42 * r;
        // The line grows with the pit but never drops below 2. A radius of 50 gives 4.5, while a
        // radius of 20 would give 1.8 and is raised to 2.
        const double width = std::max(2.0, 0.09 * r);
        canvas.drawCircle(centre, signRadius, Paint::stroke(sign, width));
        // Dividing by the square root of two places the bar's ends exactly on the circle. With a
        // sign radius of 21 the ends are about 14.85 across and down from the centre.
        const double d = signRadius / std::numbers::sqrt2;
        canvas.drawLine(centre + QPointF(-d, -d), centre + QPointF(d, d),
                        Paint::stroke(sign, width).withCap(StrokeCap::round));
    }
}

void BoardPainter::_drawSinglePit(Canvas& canvas, QPointF centre, int count, bool isPhoto, int pit,
                                  double r) const
{
    const BoardThemeData& theme = _in.themeData;
    const bool isRubbish = _in.rubbishPits.count(pit) > 0;
    const bool p2 = _isPlayer2Moving();
    // A broken animation value must not break the drawing: it draws as the idle phase.
    const double t = std::isfinite(_in.spinValue) ? _in.spinValue : 0.0;

    // 1, 2. Bowl and rubbish cover: the same picture on every frame. Stamped in this pit's turn,
    // so that it still covers the glow of a neighbour drawn before it.
    if (!isPhoto || isRubbish) {
        // The lip ends at r + 1.2 plus its soft edge, so 4 units of room keep the stamped picture
        // from being cut. An ordinary pit on a photo board has nothing to draw here and skips the
        // step.
        const double reach = r + 4;
        if (!pictures::stamp(canvas.painter(), pictures::Kind::sprite,
                             pictureKey("pit", _in.themeData, isPhoto, isRubbish, r),
                             squareAround(centre, reach),
                             [&](Canvas& c) { _drawPitBase(c, centre, isPhoto, isRubbish, r); }))
            _drawPitBase(canvas, centre, isPhoto, isRubbish, r);
    }

    // The number comes before the marks and seeds, so a ring or glow that reaches it is drawn over
    // it.
    if (_in.showPitNumbers)
        _drawPitNumber(canvas, centre, pit, isPhoto, r);

    // 3. Exactly one mark: the first that applies. The manual target and the rainbow wheel
    // name the pit to act on, so they are drawn over its seeds and badge (below).
    const bool isManualTarget = _in.manualTargetPit == pit && _in.manualAction;
    // The manual target wins over the wheel when both name this pit. The check for a manual
    // action, part of isManualTarget, is also what allows the lambda below to dereference it.
    const bool isWheel =
        !isManualTarget && _in.highlightPit == pit &&
        (_in.currentStepType == StepType::pickup || _in.currentStepType == StepType::chainScoop);
    // Called on both ways out of the method, so the mark also appears on a pit without any seeds
    // or badge.
    auto drawMarkOverSeeds = [&] {
        if (isManualTarget)
            _drawManualTargetIndicator(canvas, *_in.manualAction, centre, t, r);
        else if (isWheel)
            _drawSpinningRainbowWheel(canvas, centre, t, r);
    };
    // The empty branch holds the first place in the order. Without it, a manual target that is
    // also highlighted would get a second mark from the branches below.
    if (isManualTarget || isWheel) {
        // drawn after the seeds
    } else if (_in.hintPit == pit) {
        _drawHintRing(canvas, centre, std::isfinite(_in.hintPulse) ? _in.hintPulse : 0.0, r);
    } else if (_in.highlightPit == pit) {
        // The highlight depends on the step: a dropped seed gets a ripple, a turn that ends empty
        // gets a broken ring, and other steps get a glow in the moving player's style. Pickup and
        // chain scoop normally never arrive here, because the wheel has taken them.
        const auto step = _in.currentStepType;
        if (step == StepType::drop) {
            _drawCholiDropRipple(canvas, centre, p2, t, r);
        } else if (step == StepType::emptyTurnEnd) {
            _drawEmptyEndMark(canvas, centre, r);
        } else if (p2) {
            const QColor glow = _in.isPasuClaimActive ? argb(0xFF00FFCC) : argb(0xFF00E5FF);
            canvas.drawCircle(centre, r + 3, Paint::stroke(withOpacity(glow, 0.90), 4).glow(5));
            canvas.drawCircle(centre, r + 0.5, Paint::stroke(argb(0xFFE0F7FA), 1.6));
            QPainterPath ticks;
            const double cx = centre.x(), cy = centre.y();
            // Four short ticks cross the ring from outside to inside. With a radius of 40 they run
            // from 44 to 38 from the centre.
            ticks.moveTo(cx - r - 4, cy);
            ticks.lineTo(cx - r + 2, cy);
            ticks.moveTo(cx + r - 2, cy);
            ticks.lineTo(cx + r + 4, cy);
            ticks.moveTo(cx, cy - r - 4);
            ticks.lineTo(cx, cy - r + 2);
            ticks.moveTo(cx, cy + r - 2);
            ticks.lineTo(cx, cy + r + 4);
            canvas.drawPath(ticks, Paint::stroke(argb(0xFF00E5FF), 2));
            // The square frame is added to the glow and takes its colour, so a claim shows by
            // shape as well as by colour.
            if (_in.isPasuClaimActive)
                _drawPasuMark(canvas, centre, glow, r);
        } else {
            const QColor glow = _in.isPasuClaimActive ? argb(0xFF00E676) : theme.accentColor();
            canvas.drawCircle(centre, r + 2.5, Paint::stroke(withOpacity(glow, 0.85), 3.5).glow(4));
            if (_in.isPasuClaimActive)
                _drawPasuMark(canvas, centre, glow, r);
        }
    } else if (_in.captureTargetPit == pit) {
        // Reached only when the pit is not highlighted. A pit that is both highlighted and a
        // capture target therefore shows just the highlight.
        if (_in.currentStepType == StepType::emptyTurnEnd) {
            _drawEmptyEndMark(canvas, centre, r);
        } else {
            const QColor ring = p2 ? argb(0xFFFF007F) : theme.accentColor();
            if (p2)
                canvas.drawCircle(centre, r + 2.5, Paint::stroke(withOpacity(ring, 0.85), 3).glow(4));
            else
                canvas.drawCircle(centre, r + 2, Paint::stroke(withOpacity(ring, 0.50), 2.2));
            _drawCaptureMark(canvas, centre, ring, r);
        }
    } else if (wearsWaitingRing(_in, pit)) {
        const QColor hint = p2 ? argb(0xFF00E5FF) : theme.accentColor();
        // The photograph's grain and shadows swallow a faint ring: there it is a little bolder.
        if (isPhoto)
            canvas.drawCircle(centre, r + 1.5, Paint::stroke(withOpacity(hint, 0.55), 2));
        else
            canvas.drawCircle(centre, r + 1.5, Paint::stroke(withOpacity(hint, 0.25), 1.5));
    }

    // 4. Tokens, 5. badge: one picture per count and badge look.
    const bool highlighted = _in.highlightPit == pit;
    // With neither seeds nor badge to show, the method ends early, but the mark that belongs on
    // top is still drawn.
    if (!_hasSeedsPicture(count, isPhoto, isRubbish)) {
        drawMarkOverSeeds();
        return;
    }
    // The false at the end asks for the picture to be shown, not just prepared. The fallback draws
    // tokens and then the badge, in the same order as the picture, so the digit stays on top.
    if (!_seedsPicture(canvas.painter(), centre, count, isPhoto, isRubbish, highlighted, r, false)) {
        _drawTokenCluster(canvas, centre, false, count, r);
        if (!isRubbish)
            _drawBadge(canvas, centre, count, isPhoto, highlighted);
    }
    drawMarkOverSeeds();
}

QPointF BoardPainter::pitNumberCentre(QPointF pitCentre, int pit, double r)
{
    // Clear of the bowl's lip and of the waiting ring, on the side away from the middle line.
    const double distance = r + 5 + 0.6 * pitNumberSize(r);
    // Player 1's numbers go below their pits and player 2's above. A radius of 60 gives a text
    // size of 12 and a distance of 60 + 5 + 7.2 = 72.2.
    return pitCentre + QPointF(0, ownerOf(pit) == PlayerIndex::player1 ? distance : -distance);
}

double BoardPainter::pitNumberSize(double r)
{
    // A fifth of the radius, kept between 10 and 14 so that small boards stay readable: a radius
    // of 40 gives 10, 60 gives 12 and 80 gives 14.
    return std::clamp(0.2 * r, 10.0, 14.0);
}

void BoardPainter::_drawPitNumber(Canvas& canvas, QPointF centre, int pit, bool isPhoto, double r) const
{
    const QPointF at = pitNumberCentre(centre, pit, r);
    const double size = pitNumberSize(r);
    auto draw = [&](Canvas& c) {
        TextStyle style;
        style.weight = 700;
        style.size = size;
        // Pale on the photograph's wood, the skin's own text colour on a drawn board; a dark
        // shadow keeps either readable over grain and glow.
        style.color =
            isPhoto ? withOpacity(argb(0xFFFFF3D0), 0.92) : withOpacity(_in.themeData.textColor(), 0.85);
        style.shadows = {Shadow{withOpacity(kBlack, 0.95), QPointF(0, 0.8), 2.5}};
        // Pits are counted from 0 in the code but shown from 1.
        c.drawTextCentered(QString::number(pit + 1), at, style);
    };
    const PictureKey key = pictureKey("pitNumber", _in.themeData, pit, isPhoto, r);
    // The square leaves room for wide digits and the blurred shadow. At a text size of 12 it
    // reaches 26 from the middle of the number.
    const QRectF bounds = squareAround(at, 1.5 * size + 8);
    if (!pictures::stamp(canvas.painter(), pictures::Kind::sprite, key, bounds, draw))
        draw(canvas);
}

void BoardPainter::_drawCaptureMark(Canvas& canvas, QPointF centre, const QColor& colour, double r) const
{
    // Four arrowheads on the diagonals, pointing in at the pit: "these seeds are taken".
    for (int k = 0; k < 4; ++k) {
        // Starting at 45 degrees and adding quarter turns puts the arrowheads on the diagonals,
        // away from the ticks used for the highlight.
        const double a = std::numbers::pi / 4 + k * std::numbers::pi / 2;
        const QPointF dir(std::cos(a), std::sin(a));
        // The direction turned by a right angle. It spreads the two back corners evenly to both
        // sides of the arrow's axis.
        const QPointF side(-dir.y(), dir.x());
        const double size = std::max(5.0, 0.16 * r);
        // The tip is the point nearest to the pit. For a radius of 50 it lies at 51, and the back
        // edge at 63.8 with a half width of 8, so the arrow points inwards.
        const QPointF tip = centre + dir * (r + 1);
        QPainterPath head;
        head.moveTo(tip);
        head.lineTo(tip + dir * (1.6 * size) + side * size);
        head.lineTo(tip + dir * (1.6 * size) - side * size);
        head.closeSubpath();
        canvas.drawPath(head, Paint::fill(colour));
        // The dark outline keeps the arrow visible when its colour is close to that of the board.
        canvas.drawPath(head, Paint::stroke(withOpacity(kBlack, 0.85), 1.2));
    }
}

void BoardPainter::_drawPasuMark(Canvas& canvas, QPointF centre, const QColor& colour, double r) const
{
    // A square frame with a bright border: the one mark with corners.
    const double half = r + 6;
    const RRect frame = RRect::fromRectAndRadius(squareAround(centre, half), 3);
    // The black line is 5 wide and the coloured one over it 3, which leaves a dark edge of 1 on
    // both sides.
    canvas.drawRRect(frame, Paint::stroke(withOpacity(kBlack, 0.8), 5));
    canvas.drawRRect(frame, Paint::stroke(colour, 3));
}

void BoardPainter::_drawEmptyEndMark(Canvas& canvas, QPointF centre, double r) const
{
    // A broken ring in quiet grey: nothing taken, the turn just stops here.
    const QColor grey = argb(0xFFCFD8DC);
    const double radius = r + 3;
    constexpr int kDashes = 10;
    const double sweep = 2 * std::numbers::pi / kDashes;
    const QRectF box = squareAround(centre, radius);
    for (int i = 0; i < kDashes; ++i) {
        // Each of the ten steps covers 36 degrees, half of it dash and half gap. Flat ends matter
        // here, since round ones would lengthen each dash and eat into the gaps.
        canvas.drawArc(box, i * sweep, 0.5 * sweep, false,
                       Paint::stroke(withOpacity(kBlack, 0.8), 5).withCap(StrokeCap::butt));
        canvas.drawArc(box, i * sweep, 0.5 * sweep, false, Paint::stroke(grey, 3).withCap(StrokeCap::butt));
    }
}

bool BoardPainter::wearsWaitingRing(const BoardPainterInputs& in, int pit)
{
    // Must come before the owner and the count are looked up, because an index that is no pit
    // would read outside the pits.
    if (!isPit(pit))
        return false;
    const bool onMoversSide = ownerOf(pit) == in.currentPlayer;
    // The ring marks a pit the player to move may choose: interactive board, own side, at least
    // one seed and not a rubbish pit. It depends on the inputs alone, so it can be asked without a
    // painter.
    return in.isInteractive && onMoversSide && in.pitCounts[static_cast<std::size_t>(pit)] > 0 &&
           in.rubbishPits.count(pit) == 0;
}

bool BoardPainter::_hasSeedsPicture(int count, bool isPhoto, bool isRubbish)
{
    // Seeds, or else the badge: a rubbish pit has none, the photo board shows no empty one.
    return count > 0 || (!isRubbish && !(isPhoto && count == 0));
}

bool BoardPainter::_seedsPicture(QPainter& painter, QPointF centre, int count, bool isPhoto, bool isRubbish,
                                 bool highlighted, double r, bool prepareOnly) const
{
    auto drawSeeds = [&](Canvas& c) {
        _drawTokenCluster(c, centre, false, count, r);
        if (!isRubbish)
            _drawBadge(c, centre, count, isPhoto, highlighted);
    };
    // The last but one part of the key is 0 for no highlight, 1 for player 1 moving and 2 for
    // player 2, because the highlighted badge takes its ring colour from the player to move.
    // Without a highlight the mover makes no difference, and both players share one picture.
    const PictureKey key = pictureKey("seeds", _in.themeData, count, isPhoto, isRubbish,
                                      highlighted ? (_isPlayer2Moving() ? 2 : 1) : 0, r);
    // Tokens lie on a ring of 0.52 r and reach less than 1.2 times their size (shadow included)
    // beyond it; the badge stays within 15. The picture is no larger: a move at high density
    // passes through a few dozen of them, and the cache keeps the more of them.
    const double seedsReach = std::max(0.52 * r + 1.2 * _tokenSize(false, r) + 8, 16.0);
    // The lower limit of 16 matters for small pits, where the badge and its ring reach further out
    // than the seeds do.
    const QRectF bounds = squareAround(centre, seedsReach);
    return prepareOnly ? pictures::prepare(painter, pictures::Kind::sprite, key, bounds, drawSeeds)
                       : pictures::stamp(painter, pictures::Kind::sprite, key, bounds, drawSeeds);
}

void BoardPainter::prepareSeeds(QPainter& painter, QSizeF size, int pit, int count, bool highlighted) const
{
    // Only the pit, count and highlight come from the caller. Theme, rubbish pits and the player
    // to move are read from this painter's inputs, so they must match those of the later paint, or
    // the prepared picture will have a different key.
    if (!isPit(pit) || count < 0 || !(size.width() > 0) || !(size.height() > 0))
        return;
    const BoardThemeData& theme = _in.themeData;
    const bool isPhoto = theme.isPhotoBoard();
    const bool isRubbish = _in.rubbishPits.count(pit) > 0;
    // Such a pit is skipped in painting as well, so preparing a picture for it would only take up
    // room in the cache.
    if (!_hasSeedsPicture(count, isPhoto, isRubbish))
        return;
    _seedsPicture(painter, BoardLayoutHelper::getPitCenterOffset(pit, size, theme), count, isPhoto, isRubbish,
                  highlighted, BoardLayoutHelper::getPitRadius(size, theme), true);
}

void BoardPainter::_drawBadge(Canvas& canvas, QPointF centre, int count, bool isPhoto, bool isHighlighted,
                              bool isStore, bool isStoreP2) const
{
    // Stores are exempt, so an empty store still shows its 0 on a photo board.
    if (isPhoto && !isStore && count == 0)
        return;
    const BoardThemeData& theme = _in.themeData;
    const bool p2 = _isPlayer2Moving();
    const double radius = isPhoto ? (isStore ? 14 : 10.5) : (isStore ? 18 : 13);
    // A single seed lies at the pit's centre, right under the digit: on the photo board the
    // pale shell would swallow the cream text behind the faint disc, so it gets the dark one.
    const bool seedUnderText = isPhoto && !isStore && count == 1;
    const bool strong = isStore || isHighlighted || seedUnderText;
    // On a photo board an ordinary badge is nearly clear at 0.22 so the seeds show through, and
    // rises to 0.65 for a store, a highlight or a single seed. Drawn boards use 0.65 and 0.85.
    const double discOpacity = strong ? (isPhoto ? 0.65 : 0.85) : (isPhoto ? 0.22 : 0.65);
    canvas.drawCircle(centre, radius, Paint::fill(withOpacity(kBlack, discOpacity)));

    // Stays empty for an ordinary pit on a photo board, which then gets no ring. The store is
    // tested first, so its colour depends on its owner and not on the player to move.
    std::optional<QColor> ring;
    if (isStore)
        ring = withOpacity(isStoreP2 ? argb(0xFF00E5FF) : argb(0xFFF59E0B), isPhoto ? 0.85 : 0.80);
    else if (isHighlighted)
        ring = withOpacity(p2 ? argb(0xFF00E5FF) : theme.accentColor(), isPhoto ? 0.90 : 0.80);
    else if (!isPhoto)
        ring = withOpacity(theme.secondaryAccentColor(), 0.80);
    if (ring)
        canvas.drawCircle(centre, radius, Paint::stroke(*ring, 1.5));

    TextStyle style;
    style.weight = 700;
    style.size = isPhoto ? (isStore ? 12 : 11) : (isStore ? 14 : 12);
    if (isStore)
        style.color = isStoreP2 ? argb(0xFF80D8FF) : argb(0xFFFFE082);
    else if (isHighlighted)
        style.color = argb(0xFFFFFFFF);
    else
        style.color = isPhoto ? argb(0xFFFFF3D0) : theme.textColor();
    // The shadow lifts the digits off the photograph, where the disc behind them may be faint. On
    // drawn boards the darker disc does this work.
    if (isPhoto)
        style.shadows = {Shadow{withOpacity(kBlack, 0.90), QPointF(0.5, 0.8), 3}};
    canvas.drawTextCentered(QString::number(count), centre, style);
}

} // namespace orvanti
