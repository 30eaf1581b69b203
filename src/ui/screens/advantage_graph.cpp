/*
 * Draws a chart of seed differences and scores, and turns pointer positions back into indices. The
 * painter holds the one copy of the inputs, and the widget reads them from there. Painting,
 * tooltips and picks share plotArea, and positionAt undoes xOf, so a click finds the point drawn
 * under it. A pick only emits positionPicked: the selected mark moves when setInputs brings new
 * inputs.
 */
#include "ui/screens/advantage_graph.h"

#include "platform/canvas.h"
#include "ui/kit/painting.h"
#include "ui/kit/palette.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orvanti {

using namespace kit;

QRectF AdvantageGraphPainter::plotArea(QSizeF size, bool compact)
{
    // Room on the left for the scale's figures, at the top for the round names.
    const double left = compact ? 22 : 30;
    const double top = compact ? 11 : 15;
    // A widget smaller than its margins still gets a plot one unit wide and high, so positionAt
    // can divide by the width. At 436 wide and not compact, the plot is 436 - 30 - 6 = 400 wide.
    return QRectF(left, top, std::max(1.0, size.width() - left - 6), std::max(1.0, size.height() - top - 4));
}

double AdvantageGraphPainter::xOf(std::size_t index, std::size_t count, const QRectF& plot)
{
    if (count < 2)
        return plot.center().x();
    // The first position sits on the left edge and the last on the right: with 5 positions on a
    // plot 400 wide from x = 30, index 1 is at 130.
    return plot.left() + plot.width() * static_cast<double>(index) / static_cast<double>(count - 1);
}

std::size_t AdvantageGraphPainter::positionAt(double x, std::size_t count, const QRectF& plot)
{
    if (count < 2)
        return 0;
    // The inverse of xOf: on that same plot x = 175 gives 145 / 400 * 4 = 1.45, which rounds to
    // index 1.
    const double t = (x - plot.left()) / plot.width() * static_cast<double>(count - 1);
    // A pointer beside the plot, as in a drag past its edge, picks the first or last position.
    return static_cast<std::size_t>(std::clamp(std::lround(t), 0L, static_cast<long>(count - 1)));
}

// Covers both lines, with scores turned from hundredths into whole seeds, rounded up. A score of
// 1234 counts as 13, and (13 + 4) / 5 * 5 gives 15, while a reach of 10 stays 10.
int AdvantageGraphPainter::scaleSeeds() const
{
    int reach = 10;
    for (int s : _in.standings)
        reach = std::max(reach, std::abs(s));
    for (const auto& e : _in.evaluation) {
        if (e)
            reach = std::max(reach, static_cast<int>(std::ceil(std::abs(*e) / 100.0)));
    }
    // Round up to a multiple of 5 so the scale's figures read easily.
    return (reach + 4) / 5 * 5;
}

void AdvantageGraphPainter::paint(QPainter& p, QSizeF size) const
{
    p.setRenderHint(QPainter::Antialiasing);
    const bool compact = _in.compact;
    drawPill(p, QRectF(QPointF(0, 0), size), compact ? 8 : 10, withOpacity(Qt::black, 0.32),
             withOpacity(colors::amber, 0.35), 1);
    const QRectF plot = plotArea(size, compact);
    const std::size_t n = _in.standings.size();
    const double reach = scaleSeeds();
    // Zero lies at the plot's centre and +reach at its top, as y grows downwards. The reach is at
    // least 10, so the division holds even for empty inputs.
    const auto yOf = [&](double seeds) { return plot.center().y() - seeds / reach * plot.height() / 2; };
    Canvas canvas(p);
    const TextStyle small = textStyle(withOpacity(Qt::white, 0.6), compact ? 8.5 : 10);

    // Zero line and the scale's ends.
    p.setPen(QPen(withOpacity(Qt::white, 0.3), 1));
    p.drawLine(QPointF(plot.left(), yOf(0)), QPointF(plot.right(), yOf(0)));
    const int r = static_cast<int>(reach);
    for (const auto& [seeds, text] :
         {std::pair{reach, QStringLiteral("+%1").arg(r)}, std::pair{0.0, QStringLiteral("0")},
          std::pair{-reach, QStringLiteral("−%1").arg(r)}}) {
        const QSizeF ts = measureText(text, small);
        canvas.drawText(text,
                        QPointF(plot.left() - ts.width() - 4,
                                std::clamp(yOf(seeds) - ts.height() / 2, 0.0, size.height() - ts.height())),
                        small);
    }

    // Round boundaries.
    for (std::size_t start : _in.roundStarts) {
        if (start >= n)
            continue;
        const double x = xOf(start, n, plot);
        QPen pen(withOpacity(colors::paleGold, 0.35), 1, Qt::DashLine);
        p.setPen(pen);
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    if (n > 0) {
        int round = 1;
        std::size_t from = 0;
        // One pass more than there are entries, for the stretch up to the last position. With one
        // start at 12 and 30 positions, R1 spans 0 to 12 and R2 spans 12 to 29.
        for (std::size_t i = 0; i <= _in.roundStarts.size(); ++i) {
            const std::size_t to = i < _in.roundStarts.size() ? _in.roundStarts[i] : n - 1;
            const QString name = QStringLiteral("R%1").arg(round++);
            const QSizeF ts = measureText(name, small);
            const double x0 = xOf(from, n, plot), x1 = xOf(to, n, plot);
            // A stretch too narrow for its name goes unnamed, but the round number has already
            // advanced, so later names stay right.
            if (x1 - x0 > ts.width() + 2)
                canvas.drawText(name, QPointF((x0 + x1 - ts.width()) / 2, plot.top() - ts.height()), small);
            from = to;
        }
    }
    // With no positions the frame, zero line and scale still show. Going on would wrap the
    // unsigned n - 1 below.
    if (n == 0)
        return;

    // The held seeds: a line over a fill to zero, gold above and sky blue below.
    QPainterPath line;
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF pt(xOf(i, n, plot), yOf(_in.standings[i]));
        if (i == 0)
            line.moveTo(pt);
        else
            line.lineTo(pt);
    }
    // One closed shape is filled twice, each time clipped to one side of zero, so the places where
    // the line crosses zero need not be worked out. The restore after each fill drops its clip.
    QPainterPath area = line;
    area.lineTo(xOf(n - 1, n, plot), yOf(0));
    area.lineTo(xOf(0, n, plot), yOf(0));
    area.closeSubpath();
    p.save();
    p.setClipRect(QRectF(plot.left(), plot.top() - 1, plot.width(), yOf(0) - plot.top() + 1));
    p.fillPath(area, withOpacity(colors::gold, 0.38));
    p.restore();
    p.save();
    p.setClipRect(QRectF(plot.left(), yOf(0), plot.width(), plot.bottom() - yOf(0) + 1));
    p.fillPath(area, withOpacity(colors::skyBlue, 0.38));
    p.restore();
    p.setPen(QPen(withOpacity(Qt::white, 0.85), compact ? 1.2 : 1.6));
    // Also keeps the open evaluation path below from being filled, as drawPath uses the current
    // brush.
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);

    // Master's evaluation, where known.
    QPainterPath eval;
    bool open = false;
    for (std::size_t i = 0; i < n && i < _in.evaluation.size(); ++i) {
        if (!_in.evaluation[i]) {
            // A missing score breaks the line: with scores at 0, 1, 3 and 4 but not at 2, two
            // separate strokes are drawn.
            open = false;
            continue;
        }
        const QPointF pt(xOf(i, n, plot), yOf(*_in.evaluation[i] / 100.0));
        if (open)
            eval.lineTo(pt);
        else
            eval.moveTo(pt);
        open = true;
    }
    p.setPen(QPen(colors::amber, compact ? 1.6 : 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(eval);

    // The selected position.
    if (_in.selected && *_in.selected < n) {
        const double x = xOf(*_in.selected, n, plot);
        p.setPen(QPen(withOpacity(colors::paleGold, 0.9), 1.5));
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        p.setPen(QPen(colors::ink, 1.5));
        p.setBrush(colors::paleGold);
        p.drawEllipse(QPointF(x, yOf(_in.standings[*_in.selected])), compact ? 3.5 : 4.5,
                      compact ? 3.5 : 4.5);
    }
}

AdvantageGraph::AdvantageGraph(QWidget* parent) : QWidget(parent)
{
    setObjectName("advantageGraph");
    // Move events then arrive only while a button is held, which is what a drag needs; tooltips
    // come through event() instead.
    setMouseTracking(false);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Advantage graph"));
    setAccessibleDescription(QStringLiteral("Seeds each side holds, and Master's evaluation, move by move"));
}

void AdvantageGraph::setInputs(AdvantageGraphInputs inputs)
{
    AdvantageGraphPainter next(std::move(inputs));
    // Equal inputs cause no repaint, so callers may hand in the same state repeatedly.
    if (!next.shouldRepaint(_painter))
        return;
    _painter = std::move(next);
    update();
}

QPoint AdvantageGraph::pointOf(std::size_t index) const
{
    const QRectF plot = AdvantageGraphPainter::plotArea(size(), _painter.inputs().compact);
    const std::size_t n = _painter.inputs().standings.size();
    return QPointF(AdvantageGraphPainter::xOf(index, n, plot), plot.center().y()).toPoint();
}

bool AdvantageGraph::event(QEvent* event)
{
    // Without a describer the event goes to QWidget's own tooltip handling.
    if (event->type() == QEvent::ToolTip && _describe) {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::size_t n = _painter.inputs().standings.size();
        if (n > 0) {
            const QRectF plot = AdvantageGraphPainter::plotArea(size(), _painter.inputs().compact);
            QToolTip::showText(help->globalPos(),
                               _describe(AdvantageGraphPainter::positionAt(help->pos().x(), n, plot)), this);
        }
        // Handled even when there are no positions and nothing is shown.
        return true;
    }
    return QWidget::event(event);
}

void AdvantageGraph::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    _painter.paint(p, size());
}

// Shared by click and drag. It emits on each call, so a drag within one position's reach reports
// that position repeatedly.
void AdvantageGraph::_pick(double x)
{
    const std::size_t n = _painter.inputs().standings.size();
    // positionAt would return 0 here, which is no valid index into empty inputs.
    if (n == 0)
        return;
    const QRectF plot = AdvantageGraphPainter::plotArea(size(), _painter.inputs().compact);
    emit positionPicked(AdvantageGraphPainter::positionAt(x, n, plot));
}

void AdvantageGraph::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        _pick(event->position().x());
    event->accept();
}

void AdvantageGraph::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        _pick(event->position().x());
    event->accept();
}

} // namespace orvanti
