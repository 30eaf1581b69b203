/*
 * Lays out and paints one option line: a child label carries the text, while paintEvent draws the
 * backdrop, ring and dot in the left margin that the layout keeps clear.
 */
#include "ui/kit/radio_row.h"

#include "ui/kit/dialog_frame.h"
#include "ui/kit/palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace orvanti::kit {

namespace {
constexpr int kMarkSpace = 30;
}

RadioRow::RadioRow(const QString& text, QWidget* parent) : Clickable(parent)
{
    setText(text);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kMarkSpace, 6, 6, 6);
    auto* label = textLabel(text, Qt::white, 13.5);
    // Lets presses and hover over the text reach the row itself.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(label, 1);
    takeHeightFromWidth();
}

void RadioRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isSelected() || underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(colors::withAlpha(colors::amber, isSelected() ? 26 : 14));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    // Level with the first line of a wrapped text: 16 px down on a tall row, half the height below
    // 32 px, so 14 on a 28 px row.
    const QPointF c(15, std::min(height() / 2.0, 6 + 10.0));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(isSelected() ? colors::amber : QColor(255, 255, 255, 140), 2));
    p.drawEllipse(c, 8, 8);
    if (isSelected()) {
        p.setPen(Qt::NoPen);
        p.setBrush(colors::amber);
        p.drawEllipse(c, 4.5, 4.5);
    }
}

} // namespace orvanti::kit
