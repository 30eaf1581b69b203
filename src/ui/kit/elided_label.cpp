/*
 * Paints a single line of text shortened to the widget's current width. The full string stays in
 * _text and is cut anew at each paint, so more of it returns when the label grows.
 */
#include "ui/kit/elided_label.h"

#include "ui/kit/painting.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace orvanti::kit {

ElidedLabel::ElidedLabel(QWidget* parent) : QWidget(parent)
{
    // The layout ignores the width hint, so a long text cannot force its parent wider.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setText(const QString& text)
{
    if (text == _text)
        return;
    _text = text;
    if (_textAsToolTip)
        setToolTip(text);
    updateGeometry();
    update();
}

void ElidedLabel::setColor(const QColor& color)
{
    _color = color;
    update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment)
{
    _alignment = alignment;
    update();
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetricsF fm(font());
    // Rounded up with two pixels to spare: an advance of 57.3 gives 58 + 2 = 60.
    return QSize(static_cast<int>(std::ceil(fm.horizontalAdvance(_text))) + 2,
                 static_cast<int>(std::ceil(fm.height())));
}

QSize ElidedLabel::minimumSizeHint() const
{
    return QSize(20, sizeHint().height());
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(_color);
    p.drawText(rect(), static_cast<int>(_alignment), elided(_text, font(), width()));
}

} // namespace orvanti::kit
