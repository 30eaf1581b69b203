/*
 * Draws the small painted parts of the screens and runs two widgets: a label that shortens its
 * text to the width it gets, and a target painted by a caller's function. Mouse events change the
 * target's hover and press flags and ask for a repaint, which hands those flags to the stored
 * function. A left release inside or a key press leaves as the same signal, unless taps are
 * switched off at that moment.
 */
#include "ui/screens/screen_kit.h"

#include "platform/canvas.h"

#include <algorithm>

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cmath>

namespace orvanti {

QFont iconFont(double pixelSize)
{
    QFont f(QStringLiteral("Material Icons"));
    // Qt takes only pixel sizes above zero, so 0.3, which rounds to 0, becomes 1.
    f.setPixelSize(std::max(1, qRound(pixelSize)));
    // Without merging, a code point the icon font lacks is not borrowed from another font.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

void drawIcon(QPainter& painter, const QRectF& box, char16_t glyph, const QColor& color, double pixelSize)
{
    painter.save();
    painter.setFont(iconFont(pixelSize));
    painter.setPen(color);
    painter.drawText(box, Qt::AlignCenter, QString(QChar(glyph)));
    painter.restore();
}

QString elided(const QString& text, const QFont& font, double width)
{
    return QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
}

void drawPill(QPainter& painter, const QRectF& rect, double radius, const QBrush& fill, const QColor& outline,
              double outlineWidth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A stroke lies half on each side of its path, so the path moves in by half the width: an
    // outline of 1.5 insets by 0.75 and its outer edge meets `rect`.
    const double inset = outlineWidth / 2;
    path.addRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius, radius);
    painter.fillPath(path, fill);
    if (outlineWidth > 0 && outline.alpha() > 0) {
        painter.setPen(QPen(outline, outlineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    painter.restore();
}

void drawGlow(QPainter& painter, const QRectF& rect, double radius, const QColor& color, double sigma)
{
    // A blur has all but faded at three sigma, so a sigma of 4 needs 12 pixels of room on each
    // side or the glow would end in a hard edge.
    const QRectF bounds = rect.adjusted(-3 * sigma, -3 * sigma, 3 * sigma, 3 * sigma);
    drawBlurred(painter, bounds, sigma, [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(rect, radius, radius);
        p.fillPath(path, color);
    });
}

ElidedLabel::ElidedLabel(QWidget* parent) : QWidget(parent)
{
    // Ignored makes layouts disregard the width hint, so a long text does not push its row wider.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setText(const QString& text)
{
    if (text == _text)
        return;
    _text = text;
    setToolTip(text);
    updateGeometry();
    update();
}

void ElidedLabel::setColor(const QColor& color)
{
    _color = color;
    update();
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetricsF fm(font());
    // Rounding up and adding 2 keeps a text at its own hinted width from being cut by a fraction:
    // 61.2 gives 64.
    return QSize(static_cast<int>(std::ceil(fm.horizontalAdvance(_text))) + 2, static_cast<int>(std::ceil(fm.height())));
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

TapTarget::TapTarget(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // Tab reaches every control; a click never takes focus, so mouse play looks as before.
    setFocusPolicy(Qt::TabFocus);
}

void TapTarget::setPaint(PaintFn paint)
{
    _paint = std::move(paint);
    update();
}

void TapTarget::setPreferredSize(QSize size)
{
    if (size == _preferred)
        return;
    _preferred = size;
    setFixedSize(size);
    updateGeometry();
}

void TapTarget::activate()
{
    if (_tapEnabled)
        emit tapped();
}

void TapTarget::setSpokenName(const QString& name)
{
    if (accessibleName() != name)
        setAccessibleName(name);
}

void TapTarget::paintEvent(QPaintEvent*)
{
    if (!_paint)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    _paint(p, QRectF(rect()), _hovered, _pressed);
    if (hasFocus()) {
        // The keyboard's place: an amber outline in the shape of the game's pills.
        const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(screen_colors::amber, 2));
        // The corner radius is half the height, up to 12: a target 24 high leaves 21 inside the
        // insets and gets 10.5.
        p.drawRoundedRect(r, std::min(r.height() / 2, 12.0), std::min(r.height() / 2, 12.0));
    }
}

void TapTarget::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // A held key sends repeats, which are passed on instead, so one press is one tap.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && !event->isAutoRepeat()) {
        event->accept();
        activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TapTarget::focusInEvent(QFocusEvent* event)
{
    update();
    QWidget::focusInEvent(event);
}

void TapTarget::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void TapTarget::enterEvent(QEnterEvent* event)
{
    _hovered = true;
    update();
    emit hoveredChanged(true);
    QWidget::enterEvent(event);
}

void TapTarget::leaveEvent(QEvent* event)
{
    _hovered = false;
    _pressed = false;
    update();
    emit hoveredChanged(false);
    QWidget::leaveEvent(event);
}

void TapTarget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        _pressed = true;
        update();
    }
    event->accept();
}

void TapTarget::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt still sends the release here after a drag off the target, hence the test of the position.
    // Any button's release ends the press, so a right release during a left press cancels the tap.
    const bool wasPressed = _pressed;
    _pressed = false;
    update();
    event->accept();
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        _tapEnabled)
        emit tapped();
}

} // namespace orvanti
