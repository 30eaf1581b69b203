#pragma once

#include <QString>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace orvanti {

// Everything the advantage graph shows: one point per position of the match.
struct AdvantageGraphInputs
{
    std::vector<int> standings;                 // seeds player 1 holds less player 2's
    std::vector<std::optional<int>> evaluation; // Master's score in hundredths of a seed, player 1's side
    std::vector<std::size_t> roundStarts;       // positions where a round begins
    std::optional<std::size_t> selected;        // the position on the board
    bool compact = false;
    bool operator==(const AdvantageGraphInputs&) const = default;
};

// Draws the graph: the held-seed difference as a filled line about the zero line (player 1's lead
// above in gold, player 2's below in sky blue), Master's evaluation as an amber line over it, the
// round boundaries as dashed rules with their round's name, and the selected position as a mark.
// Both lines share one scale in seeds, symmetric about zero.
class AdvantageGraphPainter
{
  public:
    explicit AdvantageGraphPainter(AdvantageGraphInputs inputs) : _in(std::move(inputs)) {}
    const AdvantageGraphInputs& inputs() const { return _in; }
    void paint(QPainter& painter, QSizeF size) const;
    bool shouldRepaint(const AdvantageGraphPainter& previous) const { return !(_in == previous._in); }

    // The plot area inside a graph of `size` (room left for the labels).
    static QRectF plotArea(QSizeF size, bool compact);
    // The x of position `index` of `count` in `plot`.
    static double xOf(std::size_t index, std::size_t count, const QRectF& plot);
    // The position nearest to `x`.
    static std::size_t positionAt(double x, std::size_t count, const QRectF& plot);
    // The seeds the scale reaches either side of zero (at least 10).
    int scaleSeeds() const;

  private:
    AdvantageGraphInputs _in;
};

// The graph as a control: a click (or drag) picks the position under the pointer, hovering tells
// that position's move and figures in a tooltip.
class AdvantageGraph : public QWidget
{
    Q_OBJECT
  public:
    explicit AdvantageGraph(QWidget* parent = nullptr);
    void setInputs(AdvantageGraphInputs inputs);
    const AdvantageGraphInputs& inputs() const { return _painter.inputs(); }
    // The tooltip text for a position (set by the panel).
    void setDescriber(std::function<QString(std::size_t)> describe) { _describe = std::move(describe); }
    // Window-free: the centre of position `index` in this widget's coordinates.
    QPoint pointOf(std::size_t index) const;
    QSize sizeHint() const override { return {400, 110}; }
    QSize minimumSizeHint() const override { return {120, 48}; }

  signals:
    void positionPicked(std::size_t position);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void _pick(double x);

    AdvantageGraphPainter _painter{{}};
    std::function<QString(std::size_t)> _describe;
};

} // namespace orvanti
