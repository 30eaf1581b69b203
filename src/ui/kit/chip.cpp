/*
 * Draws chips in two forms. chipSize and paintChip serve callers that paint a chip inside a
 * surface of their own, while ChipButton is a widget that sizes and paints itself from a
 * ChipColors set. chipSize and paintChip each hold the same font, padding and lead measures, so a
 * change to one must be made in the other or labels will no longer fit their pills.
 */
#include "ui/kit/chip.h"

#include "platform/canvas.h"
#include "ui/kit/icons.h"
#include "ui/kit/painting.h"
#include "ui/kit/palette.h"
#include "ui/theme/game_fonts.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvanti::kit {

QSize chipSize(const ChipLook& c, bool compact)
{
    const double fs = compact ? 10 : 12.5;
    const double h = compact ? 22 : 30;
    const double pad = compact ? 7 : 11;
    // The lead's slot plus a gap of 4, or nothing without a lead. In the regular layout a glyph
    // and a label 40 wide give 2 * 11 + 22 + 40 = 84, by 30 high.
    const double lead = (c.glyph || !c.lead.isEmpty()) ? (compact ? 14 : 18) + 4 : 0;
    // Only the size is wanted, so the colour given here has no effect.
    const double text = measureText(c.label, textStyle(Qt::white, fs, c.weight)).width();
    return QSize(static_cast<int>(std::ceil(pad * 2 + lead + text)), static_cast<int>(h));
}

void paintChip(QPainter& p, const QRectF& r, const ChipLook& c, bool compact, bool hovered)
{
    const double fs = compact ? 10 : 12.5;
    const double pad = compact ? 7 : 11;
    QColor fill = c.fill;
    if (hovered)
        fill = lerpColor(fill, colors::amber, 0.12);
    // A radius of half the height makes the ends full half circles.
    drawPill(p, r, r.height() / 2, fill, c.outline, c.outlineWidth);
    double x = r.left() + pad;
    const double leadSize = compact ? 14 : 18;
    // The glyph wins when both are set; chipSize reserves room for only one lead.
    if (c.glyph) {
        drawIcon(p, QRectF(x, r.center().y() - leadSize / 2, leadSize, leadSize), c.glyph, c.leadColor,
                 leadSize);
        x += leadSize + 4;
    } else if (!c.lead.isEmpty()) {
        Canvas canvas(p);
        // Centred in its slot, because an emoji's width need not equal the slot's.
        canvas.drawTextCentered(c.lead, QPointF(x + leadSize / 2, r.center().y()),
                                textStyle(c.leadColor, fs, QFont::Normal));
        x += leadSize + 4;
    }
    Canvas canvas(p);
    const TextStyle ts = textStyle(c.labelColor, fs, c.weight);
    const QSizeF ms = measureText(c.label, ts);
    // Text is placed by its top left corner, so half its height is taken off the middle: a label
    // 16 high in a chip 30 high starts 7 below the top.
    canvas.drawText(c.label, QPointF(x, r.center().y() - ms.height() / 2), ts);
}

ChipColors amberChipColors()
{
    // Values go by position: fill, border and text when selected, the same three when not, then
    // whether selection makes the label bold.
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
    // Both states share their colours and bold is off, so being selected does not make the chip
    // stand out.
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
    // Fixed both ways, so a layout keeps the chip at sizeHint() instead of stretching it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ChipButton::sizeHint() const
{
    // Measured in bold so that selecting a chip never reflows its row; through the canvas, which
    // sets an emoji at the label's size, as it draws it.
    const QFontMetrics fm(orvantiFont(kChipFontPx, QFont::Bold));
    const QSizeF s = measureText(text(), textStyle(Qt::white, kChipFontPx, QFont::Bold));
    // The font's line height is the least height, and a taller label raises it. A label measuring
    // 40.3 by 15 in a font 16 high gives 41 + 24 + 2 = 67 by 16 + 14 = 30.
    return {static_cast<int>(std::ceil(s.width())) + 2 * kChipPadH + 2,
            static_cast<int>(std::ceil(std::max<double>(s.height(), fm.height()))) + 2 * kChipPadV};
}

void ChipButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline is 1.3 wide and centred on this box, so 0.65 of it falls outside; the inset of
    // 0.75 keeps it from being cut off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    // A chip 30 high has a box of 28.5 and a radius of 14.25, a full pill. Once the box is over 32
    // high the cap of 16 leaves straight sides.
    const double radius = std::min(box.height() / 2, 16.0);
    QColor fill = isSelected() ? _colors.selectedFill : _colors.fill;
    // Only an unselected chip lightens under the mouse; a selected one keeps its fill.
    if (!isSelected() && underMouse())
        fill = fill.lighter(125);
    p.setPen(QPen(isSelected() ? _colors.selectedBorder : _colors.border, 1.3));
    p.setBrush(fill);
    p.drawRoundedRect(box, radius, radius);
    const bool bold = isSelected() && _colors.boldWhenSelected;
    // The canvas draws an emoji at the label's size; the font's fallback would shrink it.
    Canvas(p).drawTextCentered(text(), QRectF(rect()).center(),
                               textStyle(isSelected() ? _colors.selectedText : _colors.text, kChipFontPx,
                                         bold ? QFont::Bold : QFont::Medium));
}

} // namespace orvanti::kit
