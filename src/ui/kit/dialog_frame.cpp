/*
 * Supplies the parts that dialogs are put together from: hand-painted buttons, a card with a
 * fading outline, and small factories for labels, dividers and the overlay's style. The painted
 * widgets keep the colours they were given and read hover and press state at paint time. The label
 * factories mostly build on textLabel(), which sets colour through a style sheet. Widgets from the
 * factories have no parent yet, so the caller must add them to a layout or give them one.
 */
#include "ui/kit/dialog_frame.h"

#include "platform/canvas.h"
#include "ui/kit/palette.h"
#include "ui/theme/game_fonts.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace orvanti::kit {

IconButton::IconButton(Icon icon, QColor color, int size, QWidget* parent)
    : Clickable(parent), _icon(icon), _color(std::move(color)), _size(size)
{
    setFixedSize(size, size);
    // An icon alone says nothing to a screen reader.
    if (icon == Icon::close)
        setAccessibleName(QStringLiteral("Close"));
}

void IconButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, isDown() ? 40 : 22));
        p.drawEllipse(QRectF(rect()));
    }
    // An inset of 22% on each side leaves 56% for the icon: at size 50 the inset is 11 and the
    // icon is 28 pixels wide.
    const double inset = _size * 0.22;
    paintIcon(p, _icon, QRectF(rect()).adjusted(inset, inset, -inset, -inset), _color);
}

// ---------------------------------------------------------------------------------------------

DialogButton::DialogButton(const QString& text, Kind kind, QColor color, QWidget* parent)
    : Clickable(parent), _kind(kind), _color(std::move(color))
{
    setText(text);
    // A button's text loses its "&" to Qt's mnemonic rule when read out; the name keeps it.
    setAccessibleName(text);
    // Plain text buttons keep the width of their hint; the other kinds stretch to share the row.
    setSizePolicy(kind == Kind::text ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize DialogButton::sizeHint() const
{
    // The font and the icon width must match those in paintEvent(), or the text would be cut or
    // sit in the wrong room.
    const QFontMetrics fm(orvantiFont(14.5, QFont::Bold));
    const int iconW = _hasIcon ? 26 : 0;
    // A text 100 pixels wide with an icon asks for 100 + 26 + 36 = 162 pixels. The height never
    // drops below 42, even for a small font.
    return {fm.horizontalAdvance(text()) + iconW + 36, std::max(42, fm.height() + 20)};
}

void DialogButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 1.6 pixel outline reaches 0.8 beyond this box, so a one pixel inset keeps it from being
    // clipped at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const bool hot = underMouse() || isDown();
    QColor textColor = _color;
    switch (_kind) {
    case Kind::filled:
        p.setPen(Qt::NoPen);
        p.setBrush(hot ? _color.lighter(112) : _color);
        p.drawRoundedRect(box, 12, 12);
        // The button's own colour is now the background, so the text needs a different one.
        textColor = colors::ink;
        break;
    case Kind::outlined:
        p.setPen(QPen(_color, 1.6));
        p.setBrush(QColor(_color.red(), _color.green(), _color.blue(), hot ? 46 : 20));
        p.drawRoundedRect(box, 12, 12);
        break;
    case Kind::text:
        if (hot) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(_color.red(), _color.green(), _color.blue(), 30));
            p.drawRoundedRect(box, 10, 10);
        }
        break;
    }
    const QFont font = orvantiFont(14.5, QFont::Bold);
    p.setFont(font);
    const QFontMetrics fm(font);
    const int textW = std::min(fm.horizontalAdvance(text()), width() - 16);
    // The icon is 20 pixels wide and the other 6 are the gap before the text.
    const int iconW = _hasIcon ? 26 : 0;
    // Centres icon and text as one group: at width 162 with 100 pixels of text it starts at 18,
    // the icon ends at 38 and the text begins at 44.
    const int startX = (width() - textW - iconW) / 2;
    if (_hasIcon)
        paintIcon(p, _icon, QRectF(startX, (height() - 20) / 2.0, 20, 20), textColor);
    p.setPen(textColor);
    const QString shown =
        fm.horizontalAdvance(text()) <= textW ? text() : fm.elidedText(text(), Qt::ElideRight, textW);
    // The two extra pixels give the last glyph a little room beyond its measured advance.
    p.drawText(QRect(startX + iconW, 0, textW + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
}

// ---------------------------------------------------------------------------------------------

OutlinedCard::OutlinedCard(QWidget* parent)
    : QWidget(parent), _outline(colors::cardOutline), _target(_outline)
{
    // _outline is the colour painted now and _target the one last asked for; they differ while the
    // animation runs, and outline() then returns the colour in between. The card is the
    // animation's parent and deletes it.
    _anim = new QVariantAnimation(this);
    _anim->setDuration(200);
    connect(_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _outline = v.value<QColor>();
        update();
    });
}

void OutlinedCard::setOutline(const QColor& color, bool animate)
{
    // Compared with the target and not the current colour, so repeating a request midway does not
    // restart the animation.
    if (color == _target)
        return;
    _target = color;
    // Stopped before _outline is written below, or the next step of a running animation would
    // overwrite it.
    _anim->stop();
    // A card that is not visible takes the colour at once, so it does not appear halfway through a
    // change.
    if (!animate || !isVisible()) {
        _outline = color;
        update();
        return;
    }
    // Starting from the colour on screen avoids a jump when a new request interrupts an earlier
    // one.
    _anim->setStartValue(_outline);
    _anim->setEndValue(color);
    _anim->start();
}

void OutlinedCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(_outline, 1.6));
    p.setBrush(colors::cardInner);
    // The inset is half the pen width, so the whole outline falls inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.8, 0.8, -0.8, -0.8), 14, 14);
}

// ---------------------------------------------------------------------------------------------

ModalOverlay::Style gameDialogStyle(int maxCardWidth, int maxCardHeight)
{
    // Fields not set here keep the defaults of ModalOverlay::Style.
    ModalOverlay::Style style;
    style.maxCardWidth = maxCardWidth;
    style.maxCardHeight = maxCardHeight;
    style.cardColor = colors::dialogBrown;
    style.cardBorder = colors::withAlpha(colors::amber, 190);
    style.cornerRadius = 20;
    style.scrollHandle = colors::amber;
    return style;
}

QString colorStyle(const QColor& color)
{
    // The channels are written out one by one because QColor::name() would by default drop the
    // alpha.
    return QStringLiteral("QLabel { color: rgba(%1,%2,%3,%4); background: transparent; }")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

QWidget* divider(QColor color)
{
    auto* line = new QWidget;
    line->setFixedHeight(1);
    // Asks Qt to draw the style sheet's background on a bare QWidget, which paints nothing of its
    // own.
    line->setAttribute(Qt::WA_StyledBackground, true);
    line->setStyleSheet(QStringLiteral("background: rgba(%1,%2,%3,%4);")
                            .arg(color.red())
                            .arg(color.green())
                            .arg(color.blue())
                            .arg(color.alpha()));
    line->setObjectName("divider");
    return line;
}

QLabel* textLabel(const QString& text, QColor color, double pixelSize, int weight, bool wrap)
{
    auto* label = new QLabel(text);
    // Without this QLabel guesses the format, and text that looks like markup would be rendered as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setFont(orvantiFont(pixelSize, weight));
    // A style sheet rather than a palette: the scroll area's style sheet would override a palette.
    label->setStyleSheet(colorStyle(color));
    return label;
}

QLabel* dialogTitle(const QString& text)
{
    // Wrapping stays off here; showConfirmation() turns it on for its question.
    auto* title = new QLabel(text);
    title->setFont(orvantiFont(17, QFont::Bold));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(colors::paleGold.name()));
    return title;
}

QLabel* sectionHeader(const QString& text, double pixelSize)
{
    auto* label = textLabel(text, colors::gold, pixelSize, QFont::Bold);
    label->setObjectName("sectionHeader");
    return label;
}

QLabel* explanatoryLine(const QString& text)
{
    return textLabel(text, QColor(255, 255, 255, 160), 12);
}

} // namespace orvanti::kit
