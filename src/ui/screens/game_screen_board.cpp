/*
 * Paints the board as one widget and turns mouse taps into pit choices. Controller state, theme,
 * spin and hint pulse are gathered into one set of inputs; refresh() compares it with the last
 * frame's painter and repaints nothing, small patches around the animated marks, or the whole
 * widget. paintEvent() draws from that stored painter, so pits and stores show a change only after
 * refresh() has run. Board coordinates start kMargin inside the widget, and drawing and hit
 * testing both have to apply that shift.
 */
#include "platform/assets.h"
#include "platform/canvas.h"
#include "ui/controllers/game_controller.h"
#include "ui/screens/game_screen_regions.h"
#include "ui/widgets/board_painter_geometry.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <cmath>
#include <utility>

namespace orvanti {

BoardView::BoardView(GameController& controller, QWidget* parent) : QWidget(parent), _controller(controller)
{
    setObjectName("boardView");
    setAttribute(Qt::WA_NoSystemBackground);
}

void BoardView::setBoardRect(const QRect& boardRect, bool compact)
{
    // Compared before _boardRect is overwritten. A pure move keeps both cached pixmaps, which
    // depend on the size and not on the position.
    const bool resized = boardRect.size() != _boardRect.size();
    _boardRect = boardRect;
    _compact = compact;
    setGeometry(boardRect.adjusted(-kMargin, -kMargin, kMargin, kMargin));
    if (resized) {
        _scaledImage = QPixmap();
        _frameShadow = QPixmap();
    }
    // Without a previous painter refresh() has nothing to compare with and repaints everything,
    // which also covers a changed compact flag that the painter's inputs do not carry.
    _painter.reset();
    refresh();
}

void BoardView::setTheme(const BoardThemeData& theme)
{
    _theme = theme;
    // The photo layer exists only on a photo board; a photo that cannot be loaded leaves it empty.
    _image = theme.boardImageAsset() ? loadImageAsset(*theme.boardImageAsset()) : QImage();
    // The scaled copy must go even at an unchanged size: paintEvent() checks only for a missing or
    // wrongly sized pixmap and would go on showing the old photo.
    _scaledImage = QPixmap();
    _frameShadow = QPixmap();
    _painter.reset();
    refresh();
}

void BoardView::setSpinValue(double value)
{
    if (value == _spin)
        return;
    _spin = value;
    refresh();
}

void BoardView::setHintPulse(double value)
{
    if (value == _hintPulse)
        return;
    _hintPulse = value;
    refresh();
}

BoardPainterInputs BoardView::_inputs() const
{
    const GameController& c = _controller;
    BoardPainterInputs in;
    in.pitCounts = c.visualPits();
    in.storeCounts = c.visualStores();
    in.rubbishPits = c.boardState().rubbishPits();
    in.currentPlayer = c.boardState().currentPlayer();
    in.highlightPit = c.highlightPit();
    in.captureTargetPit = c.captureTargetPit();
    in.isPasuClaimActive = c.isPasuClaimActive();
    in.currentStepType = c.currentStepType();
    in.spinValue = _spin;
    in.themeData = _theme;
    in.isInteractive = !c.isAnimating() && !c.boardState().isGameOver();
    in.manualTargetPit = c.manualTargetPit();
    in.manualAction = c.manualAction();
    in.hintPit = c.hintPit();
    // Held at zero without a hint, so a pulse value that moves does not make two otherwise equal
    // sets of inputs differ.
    in.hintPulse = c.hintPit() ? _hintPulse : 0.0;
    return in;
}

bool BoardView::showsInHandBadge() const
{
    return _controller.seedsInHand() > 0;
}

void BoardView::refresh()
{
    BoardPainterInputs inputs = _inputs();
    // The number of seeds in hand is no painter input, so shouldRepaint() could not notice a
    // change that touches the badge alone.
    const bool badgeChanged = _shownSeedsInHand != _controller.seedsInHand();
    if (_painter && !badgeChanged) {
        if (!BoardPainter(inputs).shouldRepaint(*_painter))
            return;
        // Only the spin or the hint's pulse moved: they animate the marks of the highlighted, the
        // manual target and the hinted pit alone, so only their surroundings are redrawn.
        BoardPainterInputs sameFrame = inputs;
        // With the old spin and pulse put back, the second comparison covers everything else: a
        // "no" now means that these two alone caused the difference.
        sameFrame.spinValue = _painter->inputs().spinValue;
        sameFrame.hintPulse = _painter->inputs().hintPulse;
        if (!BoardPainter(sameFrame).shouldRepaint(*_painter)) {
            QRegion dirty;
            for (const auto pit : {inputs.highlightPit, inputs.manualTargetPit, inputs.hintPit}) {
                if (pit && *pit >= 0 && *pit < 14)
                    dirty += _markRect(*pit);
            }
            // Stored even when no mark is visible and nothing is redrawn, so the next comparison
            // starts from current values. The dirty region is built first because the inputs are
            // moved from here.
            _painter.emplace(std::move(inputs));
            if (!dirty.isEmpty())
                update(dirty);
            return;
        }
    }
    _painter.emplace(std::move(inputs));
    _shownSeedsInHand = _controller.seedsInHand();
    update();
}

QRect BoardView::_markRect(int pit) const
{
    // Generous room for the wheel's sparks, the ripple's rings and their glows.
    const QSizeF size = boardSize();
    const QPointF c = BoardLayoutHelper::getPitCenterOffset(pit, size, _theme) + QPointF(kMargin, kMargin);
    // A pit radius of 30 gives a reach of 84, so a square of 168 around the pit's centre.
    const double reach = 2.0 * BoardLayoutHelper::getPitRadius(size, _theme) + 24;
    return QRectF(c.x() - reach, c.y() - reach, 2 * reach, 2 * reach).toAlignedRect();
}

// The right edge stays at 58 % of the board's width and the text grows to the left. On a board
// 1000 wide with regular metrics, a text of 70 gives 24 + 17 + 6 + 70 = 117, so the badge runs
// from 463 to 580. Font, padding and icon size must match _paintInHandBadge().
QRectF BoardView::inHandBadgeRect() const
{
    const int n = _controller.seedsInHand();
    const double fs = _compact ? 10.5 : 13;
    const TextStyle ts = textStyle(Qt::white, fs, QFont::Bold);
    const QSizeF s = measureText(QStringLiteral("In Hand: %1").arg(n), ts);
    const double iconSize = _compact ? 13 : 17;
    const double h = _compact ? 22 : 30;
    const double w = (_compact ? 8 : 12) * 2 + iconSize + 6 + s.width();
    const double right = _boardRect.width() - 0.42 * _boardRect.width();
    return QRectF(right - w, _compact ? 4 : 12, w, h);
}

void BoardView::_paintPhotoFrame(QPainter& p, const QRectF& board)
{
    // A deep dark drop shadow with a faint gold halo, rendered once per size.
    const qreal dpr = devicePixelRatioF();
    if (_frameShadow.isNull()) {
        // Sized in device pixels: an 800 x 400 board makes a widget of 856 x 456, which at a ratio
        // of 1.5 needs 1284 x 684.
        _frameShadow = QPixmap(size() * dpr);
        _frameShadow.setDevicePixelRatio(dpr);
        _frameShadow.fill(Qt::transparent);
        QPainter sp(&_frameShadow);
        sp.setRenderHint(QPainter::Antialiasing);
        const QRectF local(kMargin, kMargin, board.width(), board.height());
        const QRectF bounds = QRectF(rect());
        drawBlurred(sp, bounds, 12, [&](QPainter& bp) {
            QPainterPath path;
            path.addRoundedRect(local.translated(0, 10), 10, 10);
            bp.fillPath(path, withOpacity(Qt::black, 0.85));
        });
        drawBlurred(sp, bounds, 5, [&](QPainter& bp) {
            QPainterPath path;
            path.addRoundedRect(local.adjusted(-2, -2, 2, 2), 12, 12);
            bp.fillPath(path, withOpacity(argb(0xFFC89A3E), 0.35));
        });
    }
    p.drawPixmap(0, 0, _frameShadow);
}

void BoardView::_paintInHandBadge(QPainter& p, const QRectF& board)
{
    const BoardThemeData& theme = _theme;
    const QRectF r = inHandBadgeRect().translated(board.topLeft());
    drawGlow(p, r, r.height() / 2, withOpacity(Qt::black, 0.5), 4);
    drawPill(p, r, r.height() / 2, withOpacity(argb(0xFF120A05), 0.92), theme.accentColor(), 1.5);
    const double iconSize = _compact ? 13 : 17;
    const double pad = _compact ? 8 : 12;
    drawIcon(p, QRectF(r.left() + pad, r.center().y() - iconSize / 2, iconSize, iconSize), icon::touchApp,
             theme.accentColor(), iconSize);
    const TextStyle ts = textStyle(theme.textColor(), _compact ? 10.5 : 13, QFont::Bold);
    const QString text = QStringLiteral("In Hand: %1").arg(_controller.seedsInHand());
    const QSizeF s = measureText(text, ts);
    Canvas(p).drawText(text, QPointF(r.left() + pad + iconSize + 6, r.center().y() - s.height() / 2), ts);
}

void BoardView::paintEvent(QPaintEvent*)
{
    if (_boardRect.isEmpty() || !_painter)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF board(kMargin, kMargin, _boardRect.width(), _boardRect.height());

    // Layer 1: the photograph, clipped to rounded corners, under a shadowed frame.
    if (_theme.isPhotoBoard()) {
        _paintPhotoFrame(p, board);
        if (!_image.isNull()) {
            const qreal dpr = devicePixelRatioF();
            const QSize device = (board.size() * dpr).toSize();
            // Comparing device pixels also catches a changed pixel ratio: an 800 x 400 board needs
            // 1200 x 600 at 1.5.
            if (_scaledImage.isNull() || _scaledImage.size() != device) {
                _scaledImage = QPixmap::fromImage(
                    _image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
                _scaledImage.setDevicePixelRatio(dpr);
            }
            // Saving the state confines the clip to the photo; otherwise it would also cut the
            // glows of the later layers at the board's edge.
            p.save();
            QPainterPath clip;
            clip.addRoundedRect(board, 10, 10);
            p.setClipPath(clip);
            p.drawPixmap(board.topLeft(), _scaledImage);
            p.restore();
        }
    }

    // Layer 2: the board painter.
    p.save();
    p.translate(board.topLeft());
    _painter->paint(p, board.size());
    p.restore();

    // Layer 3: the in-hand badge.
    if (showsInHandBadge())
        _paintInHandBadge(p, board);
}

std::optional<int> BoardView::_pitAt(QPointF position) const
{
    return BoardLayoutHelper::getPitIndexAtOffset(position - QPointF(kMargin, kMargin), boardSize(), _theme);
}

void BoardView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        _pressedPit = _pitAt(event->position());
}

void BoardView::mouseReleaseEvent(QMouseEvent* event)
{
    // A tap, as a button behaves: pressed and released over the same pit (its tolerance circle).
    if (event->button() != Qt::LeftButton)
        return;
    // The press is cleared before the controller is called, so one press yields one tap at most.
    const std::optional<int> pressed = std::exchange(_pressedPit, std::nullopt);
    const std::optional<int> released = _pitAt(event->position());
    // Two empty optionals compare equal, so without the first test a press and release outside the
    // pits would dereference an empty value.
    if (pressed && pressed == released)
        _controller.onPitTapped(*released);
}

} // namespace orvanti
