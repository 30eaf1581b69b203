#pragma once

#include "ui/kit/clickable.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSize>
#include <QString>

namespace orvanti::kit {

// A bar chip: optional leading icon glyph or emoji, then a label, on a pill; `compact` is the
// small metrics.
struct ChipLook
{
    QString lead;       // emoji text, or empty
    char16_t glyph = 0; // icon glyph, or 0
    QColor leadColor;
    QString label;
    QColor labelColor;
    QColor fill;
    QColor outline;
    double outlineWidth = 1;
    int weight = QFont::DemiBold;
};
QSize chipSize(const ChipLook& look, bool compact);
void paintChip(QPainter& p, const QRectF& r, const ChipLook& look, bool compact, bool hovered);

// Colours of a choice chip in its two states.
struct ChipColors
{
    QColor selectedFill, selectedBorder, selectedText;
    QColor fill, border, text;
    bool boldWhenSelected = true;
};
ChipColors amberChipColors();
ChipColors cyanChipColors();
// The sound test chips: always the same dark box with an orange outline.
ChipColors testChipColors();

// A rounded, painted choice chip; `text()` is its label.
class ChipButton : public Clickable
{
    Q_OBJECT
  public:
    ChipButton(const QString& text, ChipColors colors, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    ChipColors _colors;
};

} // namespace orvanti::kit
