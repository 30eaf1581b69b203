#include "ui/kit/chip.h"

#include "platform/canvas.h"
#include "ui/kit/palette.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace orvanti::kit {

ChipColors amberChipColors()
{
    return {colors::amber, colors::amber, colors::ink, colors::chipBrown, colors::chipBrownOutline,
            Qt::white,     true};
}

ChipColors cyanChipColors()
{
    return {colors::cyan, colors::cyan, colors::cyanInk, colors::chipSlate, colors::chipSlateOutline,
            Qt::white,    true};
}

ChipColors testChipColors()
{
    const QColor& fill = colors::ink;
    const QColor& orange = colors::testOrange;
    return {fill, orange, colors::paleGold, fill, orange, colors::paleGold, false};
}

// ---------------------------------------------------------------------------------------------

namespace {
constexpr double kChipFontPx = 12.5;
constexpr int kChipPadH = 12;
constexpr int kChipPadV = 7;
} // namespace

ChipButton::ChipButton(const QString& text, ChipColors colors, QWidget* parent)
    : Clickable(parent), _colors(std::move(colors))
{
    setText(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ChipButton::setSelected(bool selected)
{
    if (_selected == selected)
        return;
    _selected = selected;
    update();
}

QSize ChipButton::sizeHint() const
{
    // Measured in bold so that selecting a chip never reflows its row.
    const QFontMetrics fm(orvantiFont(kChipFontPx, QFont::Bold));
    return {fm.horizontalAdvance(text()) + 2 * kChipPadH + 2, fm.height() + 2 * kChipPadV};
}

void ChipButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    const double radius = std::min(box.height() / 2, 16.0);
    QColor fill = _selected ? _colors.selectedFill : _colors.fill;
    if (!_selected && underMouse())
        fill = fill.lighter(125);
    p.setPen(QPen(_selected ? _colors.selectedBorder : _colors.border, 1.3));
    p.setBrush(fill);
    p.drawRoundedRect(box, radius, radius);
    const bool bold = _selected && _colors.boldWhenSelected;
    p.setFont(orvantiFont(kChipFontPx, bold ? QFont::Bold : QFont::Medium));
    p.setPen(_selected ? _colors.selectedText : _colors.text);
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace orvanti::kit
