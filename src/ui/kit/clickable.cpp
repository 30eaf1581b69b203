/*
 * Turns mouse and keyboard input into one tapped() signal for controls whose look comes from a
 * supplied paint function. A left press arms the target and a release inside it fires, while
 * Enter, Return or Space fires at once through activate(). The mouse and key handlers do not call
 * QAbstractButton's versions, so input handled here ends in tapped() and not in clicked(). Hover,
 * press and focus changes each schedule a repaint, because paintEvent() reads that state afresh.
 */
#include "ui/kit/clickable.h"

#include "platform/layer_paint.h"
#include "ui/kit/palette.h"
#include "ui/kit/spoken_structure.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace orvanti::kit {

Clickable::Clickable(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Tab reaches every control; a click never takes focus, so mouse play looks as before.
    setFocusPolicy(Qt::TabFocus);
}

void Clickable::setSelected(bool selected)
{
    if (_selected == selected)
        return;
    _selected = selected;
    update();
    // Called after the field is stored, so isSelected() already gives the new value to anything it
    // triggers.
    tellCheckedChanged(this);
}

void Clickable::takeHeightFromWidth()
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts ask a widget for heightForWidth() only when this flag is set; the row itself still
    // has to override that method.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

TapTarget::TapTarget(QWidget* parent) : Clickable(parent)
{
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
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
    // Stored before setFixedSize(), because both size hints return this field.
    _preferred = size;
    setFixedSize(size);
    updateGeometry();
}

void TapTarget::setTapEnabled(bool enabled)
{
    if (enabled == _tapEnabled)
        return;
    _tapEnabled = enabled;
    if (enabled) {
        setFocusPolicy(Qt::TabFocus);
    } else {
        // Tab goes past it; a focus it held moves on to the next control.
        if (hasFocus())
            focusNextPrevChild(true);
        setFocusPolicy(Qt::NoFocus);
        // Changing the policy does not take away focus already held, so it is dropped here if no
        // other control took it.
        if (hasFocus())
            clearFocus();
    }
}

void TapTarget::paintFocusRing(QPainter& p, const QRectF& outline)
{
    // For a 100 by 40 outline the radius is 20. The dark pen then covers 0 to 2.5 pixels in from
    // the edge and the white one 2.25 to 4.25, so no gap shows between them. Each radius shrinks
    // by its band's inset (18.75 and 16.75) to keep the curves parallel, and never below zero.
    const double radius = std::min(outline.width(), outline.height()) / 2;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    const QRectF dark = outline.adjusted(1.25, 1.25, -1.25, -1.25);
    p.setPen(QPen(withOpacity(Qt::black, 0.85), 2.5));
    p.drawRoundedRect(dark, std::max(0.0, radius - 1.25), std::max(0.0, radius - 1.25));
    const QRectF light = outline.adjusted(3.25, 3.25, -3.25, -3.25);
    p.setPen(QPen(colors::focusWhite, 2));
    p.drawRoundedRect(light, std::max(0.0, radius - 3.25), std::max(0.0, radius - 3.25));
    p.restore();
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

void TapTarget::paintEvent(QPaintEvent* event)
{
    if (!_paint)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const bool focused = hasFocus();
    // The ring is drawn after _paint, so the control's own painting cannot cover it.
    paintThroughLayer(p, event->region(), [this, focused](QPainter& q) {
        _paint(q, QRectF(rect()), _hovered, _pressed);
        if (focused)
            paintFocusRing(q, QRectF(rect()));
    });
}

void TapTarget::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Auto-repeat is excluded so that holding the key gives one tap. The first press is consumed
    // even while taps are disabled, since activate() makes that check.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && !event->isAutoRepeat()) {
        event->accept();
        activate();
        return;
    }
    // Not the button's arrow-key focus moves: other keys reach the screen behind, as before.
    QWidget::keyPressEvent(event);
}

void TapTarget::keyReleaseEvent(QKeyEvent* event)
{
    // The tap came with the press; the button's own release handling would tap again.
    QWidget::keyReleaseEvent(event);
}

void TapTarget::focusInEvent(QFocusEvent* event)
{
    update();
    QAbstractButton::focusInEvent(event);
}

void TapTarget::focusOutEvent(QFocusEvent* event)
{
    update();
    QAbstractButton::focusOutEvent(event);
}

void TapTarget::enterEvent(QEnterEvent* event)
{
    _hovered = true;
    update();
    emit hoveredChanged(true);
    QAbstractButton::enterEvent(event);
}

void TapTarget::leaveEvent(QEvent* event)
{
    _hovered = false;
    // Leaving cancels the press: a later release finds _pressed false and emits nothing.
    _pressed = false;
    update();
    emit hoveredChanged(false);
    QAbstractButton::leaveEvent(event);
}

void TapTarget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        _pressed = true;
        update();
    }
    // Any button is accepted, so the press does not travel on to the parent, but only the left one
    // arms a tap.
    event->accept();
}

void TapTarget::mouseReleaseEvent(QMouseEvent* event)
{
    // Copied first because _pressed must already be reset when tapped() slots run. Any button's
    // release resets it: hold left, release right, and the later left release gives no tap.
    const bool wasPressed = _pressed;
    _pressed = false;
    update();
    event->accept();
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        _tapEnabled)
        emit tapped();
}

} // namespace orvanti::kit
