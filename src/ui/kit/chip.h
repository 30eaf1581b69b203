#pragma once

#include "ui/kit/clickable.h"

#include <QColor>
#include <QString>

namespace orvanti::kit {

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
    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    ChipColors _colors;
    bool _selected = false;
};

} // namespace orvanti::kit
