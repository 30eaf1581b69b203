/*
 * Shows a board position for review, with the path of one move drawn over it if given.
 * SowingPath::of plays the move through the engine and sorts its steps into lists of pits.
 * ReviewBoard::show keeps the board's painter and the path, and repaints only if either differs.
 * Painting goes from the back forward: the photograph, the board, then the path.
 */
#include "ui/screens/review_board.h"

#include "engine/game_engine.h"
#include "platform/canvas.h"
#include "ui/kit/painting.h"
#include "ui/kit/palette.h"
#include "ui/theme/board_layout_helper.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <exception>

namespace orvanti {

using namespace kit;

SowingPath SowingPath::of(const BoardState& before, int pit)
{
    SowingPath path;
    MoveResult result;
    try {
        result = GameEngine::executeMove(before, pit);
    } catch (const std::exception&) {
        // A move the engine rejects with an exception gives an empty path, for which _paintPath
        // draws nothing.
        return path;
    }
    // pits and lapOf grow together, one entry each, because painting reads both with the same
    // index. Pickup 3, drop 4, scoop 5, drop 6 gives pits 3, 4, 5, 6 and laps 0, 0, 1, 1.
    int lap = 0;
    for (const MoveStep& step : result.steps) {
        switch (step.type) {
        case StepType::pickup:
        case StepType::drop:
            path.pits.push_back(step.pit.value_or(0));
            path.lapOf.push_back(lap);
            break;
        case StepType::chainScoop:
            // Raised before the pit is stored, so the line leading to the scooped pit already has
            // the new lap's colour.
            ++lap;
            path.scoops.push_back(step.pit.value_or(0));
            path.pits.push_back(step.pit.value_or(0));
            path.lapOf.push_back(lap);
            break;
        case StepType::pasuClaimed:
            // Kept apart from pits: a claim marks a pit but adds no stretch to the path.
            path.pasus.push_back(step.pit.value_or(0));
            break;
        case StepType::capture:
            // A capture fills both pits, an empty end only this one, so captured alone tells the
            // two apart when painting.
            path.emptyPit = step.pit;
            path.captured = step.targetPit;
            path.capturedCount = step.count.value_or(0);
            break;
        case StepType::emptyTurnEnd:
            path.emptyPit = step.pit;
            break;
        case StepType::turnSwitched:
        case StepType::roundEnded:
            break;
        }
    }
    return path;
}

ReviewBoard::ReviewBoard(QWidget* parent) : QWidget(parent)
{
    setObjectName("reviewBoard");
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ReviewBoard::show(const BoardPainterInputs& inputs, std::optional<SowingPath> path)
{
    BoardPainter next(inputs);
    // Both must be unchanged to skip the repaint: the same position can be shown with another
    // move's path.
    if (!next.shouldRepaint(_painter) && path == _path)
        return;
    _painter = std::move(next);
    _path = std::move(path);
    update();
}

QRectF ReviewBoard::boardRect() const
{
    const double aspect = _painter.inputs().themeData.boardAspectRatio();
    // The largest board of this aspect that fits, centred. With aspect 2, a widget of 400 by 300
    // gives 400 by 200; one of 400 by 100 is limited by its height and gives 200 by 100.
    double w = width(), h = w / aspect;
    if (h > height()) {
        h = height();
        w = h * aspect;
    }
    return QRectF((width() - w) / 2, (height() - h) / 2, w, h);
}

void ReviewBoard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = boardRect();
    // Before the translation, as the photograph is placed in widget coordinates; the board and the
    // path count from the board's own corner.
    _paintPhoto(p, r);
    p.translate(r.topLeft());
    _painter.paint(p, r.size());
    if (_path)
        _paintPath(p, r.size());
}

void ReviewBoard::_paintPhoto(QPainter& p, const QRectF& board)
{
    const BoardThemeData& theme = _painter.inputs().themeData;
    if (!theme.isPhotoBoard())
        return;
    // The photograph under a photo board's painter, as the game's board shows it.
    _photo.setAsset(theme.boardImageAsset());
    if (_photo.isNull())
        return;
    _photo.paint(p, board, devicePixelRatioF());
    p.setPen(QPen(withOpacity(theme.boardTrimColor(), 0.6), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(board, 10, 10);
}

namespace {

// One colour a lap, in turn.
const std::array<QColor, 4> kLapColors = {colors::amber, colors::skyBlue, colors::emerald, colors::paleGold};

} // namespace

void ReviewBoard::_paintPath(QPainter& p, QSizeF size) const
{
    const SowingPath& path = *_path;
    // Also guards the front() below, which needs at least one pit.
    if (path.pits.empty())
        return;
    const BoardThemeData& theme = _painter.inputs().themeData;
    const double r = BoardLayoutHelper::getPitRadius(size, theme);
    const double midY = size.height() / 2;
    // Each lap runs a little nearer the board's middle than the one before, so laps over the same
    // pits stay apart.
    const auto at = [&](int pit, int lap) {
        const QPointF c = BoardLayoutHelper::getPitCenterOffset(pit, size, theme);
        // With r = 20 the laps shift by 0, 3.2, 6.4 and 9.6; later laps stay at 9.6 so they do not
        // drift further from their pits.
        const double shift = std::min(3, lap) * r * 0.16;
        return QPointF(c.x(), c.y() + (c.y() < midY ? shift : -shift));
    };
    const double width = std::max(1.6, r * 0.1);
    // Starts at 1, since each stretch joins a pit to the one before it. Both ends use the lap of
    // the later pit, which keeps the line in one lane.
    for (std::size_t i = 1; i < path.pits.size(); ++i) {
        const int lap = path.lapOf[i];
        const QColor color = kLapColors[static_cast<std::size_t>(lap) % kLapColors.size()];
        p.setPen(QPen(withOpacity(color, 0.75), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF a = at(path.pits[i - 1], lap);
        p.drawLine(a, at(path.pits[i], lap));
    }
    // The drops as small beads along the path.
    for (std::size_t i = 1; i < path.pits.size(); ++i) {
        const QColor color = kLapColors[static_cast<std::size_t>(path.lapOf[i]) % kLapColors.size()];
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(at(path.pits[i], path.lapOf[i]), width * 0.9, width * 0.9);
    }
    Canvas canvas(p);
    // Scales with the pits but stays readable: r = 10 gives 8, r = 30 gives 12.6 and r = 40 gives
    // 14.
    const double label = std::clamp(r * 0.42, 8.0, 14.0);
    const auto tag = [&](QPointF centre, const QString& text, QColor fill, QColor ink) {
        const TextStyle style = textStyle(ink, label, QFont::Bold);
        const QSizeF ts = measureText(text, style);
        const QRectF box(centre.x() - ts.width() / 2 - 4, centre.y() - ts.height() / 2 - 1, ts.width() + 8,
                         ts.height() + 2);
        drawPill(p, box, box.height() / 2, fill, withOpacity(Qt::black, 0.5), 1);
        canvas.drawTextCentered(text, box.center(), style);
    };
    const auto above = [&](int pit, double by) {
        const QPointF c = BoardLayoutHelper::getPitCenterOffset(pit, size, theme);
        // A positive distance leads away from the board's middle, a negative one towards it, in
        // either row.
        return QPointF(c.x(), c.y() + (c.y() < midY ? -by : by));
    };
    // The pit played: a ring in the first lap's colour.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kLapColors[0], width));
    p.drawEllipse(BoardLayoutHelper::getPitCenterOffset(path.pits.front(), size, theme), r * 0.95, r * 0.95);
    for (std::size_t i = 0; i < path.scoops.size(); ++i) {
        // Scoop i opens lap i + 1, counted from 0, so it takes that lap's colour, and its tag
        // counts from 1: the first scoop reads "↻2".
        const QColor color = kLapColors[(i + 1) % kLapColors.size()];
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(color, width, Qt::DashLine));
        p.drawEllipse(BoardLayoutHelper::getPitCenterOffset(path.scoops[i], size, theme), r * 0.85, r * 0.85);
        tag(above(path.scoops[i], r * 0.55), QStringLiteral("↻%1").arg(i + 2), color, colors::ink);
    }
    for (int pit : path.pasus)
        tag(above(pit, -r * 0.45), QStringLiteral("Pasu"), colors::emerald, colors::ink);
    if (path.captured) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(colors::cyan, width * 1.3));
        p.drawEllipse(BoardLayoutHelper::getPitCenterOffset(*path.captured, size, theme), r, r);
        tag(above(*path.captured, r * 0.6), QStringLiteral("+%1").arg(path.capturedCount), colors::cyan,
            colors::cyanInk);
    }
    // Drawn after a capture as well as after an empty end; its smaller radius keeps it inside the
    // other rings.
    if (path.emptyPit) {
        p.setPen(QPen(withOpacity(Qt::white, 0.7), width * 0.8, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(BoardLayoutHelper::getPitCenterOffset(*path.emptyPit, size, theme), r * 0.7, r * 0.7);
    }
}

} // namespace orvanti
