/*
 * Draws the dialogs' controls by hand with QPainter and builds the labels, dividers, scroll
 * styling and wrapping layout placed around them. The chip, radio and switch setters only store a
 * flag and ask for a repaint; a click does not change that flag, so the owner listens to clicked()
 * and calls the setter itself. Icons share one static painter, which the icon widget and both
 * kinds of icon-bearing button call with their own box and colour. The overlay helpers work in a
 * fixed order: scroll styling and the height cap go in before the overlay opens, and the cap is
 * applied once more straight after. The widgets made by the label and divider helpers have no
 * parent until a layout adopts them.
 */
#include "ui/widgets/settings_dialog_widgets.h"

#include "platform/canvas.h"
#include "platform/modal_overlay.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace orvanti::dialog_ui {

// Goes through fromRgba because the QColor constructor that takes a packed value drops the alpha
// byte and yields an opaque colour. With fromRgba, 0x80F59E0B would stay half transparent.
QColor rgba(unsigned value)
{
    return QColor::fromRgba(value);
}

// The values fill ChipColors by position: fill, border and text when selected, then fill, border
// and text when not, then the bold flag. Reordering the struct's fields would swap colours here
// without a compile error.
ChipColors amberChipColors()
{
    return {rgba(kAmber), rgba(kAmber), rgba(0xFF1C1008), QColor(0x3A, 0x24, 0x14), QColor(0x7A, 0x4E, 0x2A),
            Qt::white,    true};
}

ChipColors cyanChipColors()
{
    return {rgba(kCyan), rgba(kCyan), rgba(0xFF06202A), QColor(0x1E, 0x29, 0x3B), QColor(0x47, 0x55, 0x69),
            Qt::white,   true};
}

// Both states get the same three colours and the bold flag is off, so selecting such a chip
// changes neither its colours nor its weight. Only the hover lightening in paintEvent still
// depends on the flag.
ChipColors testChipColors()
{
    const QColor fill(0x1C, 0x10, 0x08);
    const QColor orange(0xFB, 0x8C, 0x00);
    const QColor paleGold = rgba(kPaleGold);
    return {fill, orange, paleGold, fill, orange, paleGold, false};
}

// ---------------------------------------------------------------------------------------------

namespace {
// Shared by sizeHint and paintEvent, which must use the same size or the measured width would no
// longer fit the painted label.
constexpr double kChipFontPx = 12.5;
constexpr int kChipPadH = 12;
constexpr int kChipPadV = 7;
} // namespace

// The fixed size policy holds the chip at its sizeHint, so a row with room to spare does not
// stretch it. With Qt::TabFocus the keyboard can reach the chip, while a mouse click leaves the
// focus where it was.
ChipButton::ChipButton(const QString& text, ChipColors colors, QWidget* parent)
    : QAbstractButton(parent), _colors(std::move(colors))
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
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
    // A label 60 pixels wide in bold gives a chip of 60 + 24 + 2 = 86 pixels; the last 2 leave
    // room for the outline.
    return {fm.horizontalAdvance(text()) + 2 * kChipPadH + 2, fm.height() + 2 * kChipPadV};
}

void ChipButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 1.3 pixel pen reaches 0.65 to either side of the path, so an inset of 0.75 keeps the
    // whole outline inside the widget instead of clipping its outer edge.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    // Half the height makes the ends full semicircles. The cap of 16 takes over once the box is
    // more than 32 pixels high, which leaves a rounded rectangle.
    const double radius = std::min(box.height() / 2, 16.0);
    QColor fill = _selected ? _colors.selectedFill : _colors.fill;
    // Only an unselected chip brightens under the mouse; a selected one keeps its exact selected
    // fill.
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

// ---------------------------------------------------------------------------------------------

namespace {
// The left margin kept free for the mark. Its ring is centred at x = 15 with radius 8 and a 2
// pixel pen, so it ends at x = 24 and leaves 6 pixels before the text.
constexpr int kMarkSpace = 30;
}

// The visible text is a child label, because a painted button would have to do its own wrapping.
// The button's text() is set as well, so that code and accessibility tools asking the button still
// get the wording; paintEvent draws only the background and the mark.
RadioRow::RadioRow(const QString& text, QWidget* parent) : QAbstractButton(parent)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kMarkSpace, 6, 6, 6);
    auto* label = textLabel(text, Qt::white, 13.5);
    // Mouse events pass through the label to the row beneath, so the text belongs to the button's
    // click area.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(label, 1);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The label wraps, so a narrower row needs more height; the policy tells the parent layout
    // that height depends on width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void RadioRow::setSelected(bool selected)
{
    if (_selected == selected)
        return;
    _selected = selected;
    update();
}

void RadioRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (_selected || underMouse()) {
        p.setPen(Qt::NoPen);
        // The same amber tint serves both states, with alpha 26 for the selected row and 14 for
        // one that is merely hovered, so selection stays the stronger signal.
        p.setBrush(QColor(245, 158, 11, _selected ? 26 : 14));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    // The mark is centred in a short row but never sits lower than y = 16, which holds it beside
    // the first line when the text wraps. A row 28 high puts it at 14, one 60 high at 16 rather
    // than 30.
    const QPointF c(15, std::min(height() / 2.0, 6 + 10.0));
    const QColor amber = rgba(kAmber);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(_selected ? amber : QColor(255, 255, 255, 140), 2));
    p.drawEllipse(c, 8, 8);
    if (_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(amber);
        p.drawEllipse(c, 4.5, 4.5);
    }
}

// ---------------------------------------------------------------------------------------------

namespace {
constexpr int kSwitchW = 40;
constexpr int kSwitchH = 22;
} // namespace

// The right margin of 40 + 16 = 56 pixels keeps both labels clear of the switch, which paintEvent
// draws in the last 46 pixels of the row. Changing kSwitchW moves the margin and the track
// together.
SwitchRow::SwitchRow(const QString& title, QWidget* parent) : QAbstractButton(parent)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, kSwitchW + 16, 4);
    layout->setSpacing(3);
    auto* titleLabel = textLabel(title, rgba(kGold), 14.5, QFont::Bold);
    titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Starts empty and is filled through setSubtitle. The label is the only place the subtitle is
    // stored, and subtitle() reads it back from there.
    _subtitle = textLabel(QString(), QColor(255, 255, 255, 178), 12);
    _subtitle->setObjectName("switchSubtitle");
    _subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(titleLabel);
    layout->addWidget(_subtitle);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Sets the shown state without emitting a signal, so an owner may call it from its own clicked()
// handler without setting off another round.
void SwitchRow::setOn(bool on)
{
    if (_on == on)
        return;
    _on = on;
    update();
}

void SwitchRow::setSubtitle(const QString& subtitle)
{
    _subtitle->setText(subtitle);
}

QString SwitchRow::subtitle() const
{
    return _subtitle->text();
}

void SwitchRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // In a row 300 pixels wide the track runs from x = 254 to 294, leaving 6 pixels at the right
    // edge, and it is centred vertically however tall the labels make the row.
    const QRectF track(width() - kSwitchW - 6, (height() - kSwitchH) / 2.0, kSwitchW, kSwitchH);
    const QColor amber = rgba(kAmber);
    p.setPen(QPen(_on ? amber : QColor(255, 255, 255, 90), 1.5));
    p.setBrush(_on ? QColor(245, 158, 11, 120) : QColor(0x2A, 0x1C, 0x12));
    p.drawRoundedRect(track, kSwitchH / 2.0, kSwitchH / 2.0);
    // Half the track height less a 4 pixel gap: 11 - 4 = 7.
    const double r = kSwitchH / 2.0 - 4;
    // The knob's centre stays half a track height from whichever end it rests at, so it is
    // concentric with the rounded end. It sits 11 pixels from the left when off and 29 when on.
    const QPointF knob(_on ? track.right() - kSwitchH / 2.0 : track.left() + kSwitchH / 2.0,
                       track.center().y());
    p.setPen(Qt::NoPen);
    p.setBrush(_on ? amber : QColor(255, 255, 255, 150));
    p.drawEllipse(knob, r, r);
}

// ---------------------------------------------------------------------------------------------

IconWidget::IconWidget(Icon icon, QColor color, int size, QWidget* parent)
    : QWidget(parent), _icon(icon), _color(std::move(color))
{
    setFixedSize(size, size);
    // The icon is decoration, so clicks on it reach whatever lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintIcon(p, _icon, QRectF(rect()), _color);
}

// Static, so that buttons can draw an icon inside their own paintEvent. The painter's state is
// saved and restored around the drawing, because the translation and scale would otherwise shift
// whatever the caller paints next.
void IconWidget::paintIcon(QPainter& p, Icon icon, const QRectF& box, const QColor& color)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The shorter side sets the scale, so an icon in an oblong box stays undistorted and centred.
    // Pen widths are scaled too: at 48 pixels the factor is 2, and a 2.4 unit stroke comes out 4.8
    // pixels wide.
    const double s = std::min(box.width(), box.height());
    const QPointF c = box.center();
    // Design in a 24-unit box about the centre.
    p.translate(c);
    p.scale(s / 24.0, s / 24.0);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case Icon::gear: {
        QPainterPath teeth;
        // One upright tooth is turned in steps of 45 degrees. It spans radius 5 to 11, so its
        // inner end lies under the body of radius 7.6 and no gap shows where the two meet.
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            QPainterPath tooth;
            tooth.addRoundedRect(QRectF(-2.2, -11, 4.4, 6), 1, 1);
            QTransform t;
            t.rotateRadians(a);
            teeth.addPath(t.map(tooth));
        }
        QPainterPath body;
        body.addEllipse(QPointF(0, 0), 7.6, 7.6);
        QPainterPath hole;
        hole.addEllipse(QPointF(0, 0), 3.2, 3.2);
        // Joining the shapes before filling gives a single outline, so a translucent colour does
        // not darken where teeth and body overlap. Subtracting the hole last leaves the background
        // visible through it.
        const QPainterPath gear = teeth.united(body).subtracted(hole);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(gear);
        break;
    }
    case Icon::close: {
        p.setPen(QPen(color, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(-6, -6), QPointF(6, 6));
        p.drawLine(QPointF(6, -6), QPointF(-6, 6));
        break;
    }
    case Icon::book: {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        QPainterPath left;
        left.moveTo(-1, -5);
        left.cubicTo(-4, -8, -8, -8, -11, -7);
        left.lineTo(-11, 7);
        left.cubicTo(-8, 6, -4, 6, -1, 8.5);
        left.closeSubpath();
        // The right page is the left one mirrored about x = 0. Since the left page stops at x =
        // -1, a gap of 2 units remains as the spine.
        QPainterPath right = QTransform::fromScale(-1, 1).map(left);
        p.drawPath(left);
        p.drawPath(right);
        p.setPen(QPen(QColor(0, 0, 0, 90), 0.9));
        for (double y : {-3.0, 0.0, 3.0}) {
            p.drawLine(QPointF(-8.5, y - 1.5), QPointF(-3.5, y - 0.5));
            p.drawLine(QPointF(8.5, y - 1.5), QPointF(3.5, y - 0.5));
        }
        break;
    }
    case Icon::partyPopper: {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        QPainterPath cone;
        cone.moveTo(-10, 10);
        cone.lineTo(-5, -3);
        cone.lineTo(3, 5);
        cone.closeSubpath();
        p.drawPath(cone);
        p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // This one starts at 200 degrees and sweeps 120 clockwise to 80, over the upper left of
        // its circle.
        p.drawArc(QRectF(-2, -11, 10, 10), 200 * 16, -120 * 16);
        p.drawLine(QPointF(4, -3), QPointF(10, -6));
        p.drawLine(QPointF(-1, -7), QPointF(0, -11));
        p.setPen(Qt::NoPen);
        for (const QPointF& dot : {QPointF(9, 2), QPointF(5, -9), QPointF(10, -10), QPointF(-4, -10)})
            p.drawEllipse(dot, 1.4, 1.4);
        break;
    }
    case Icon::volumeDown: {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        QPainterPath speaker;
        speaker.moveTo(-9, -3.5);
        speaker.lineTo(-5, -3.5);
        speaker.lineTo(0, -8);
        speaker.lineTo(0, 8);
        speaker.lineTo(-5, 3.5);
        speaker.lineTo(-9, 3.5);
        speaker.closeSubpath();
        p.drawPath(speaker);
        p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Runs from -60 to +60 degrees, so the sound wave bulges to the right, away from the
        // speaker. The brush was cleared beforehand because the speaker body needed a fill.
        p.drawArc(QRectF(-2, -5, 8, 10), -60 * 16, 120 * 16);
        break;
    }
    case Icon::speedometer: {
        p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap));
        // Covers 220 degrees, from -20 round over the top to 200, which leaves the dial open at
        // the bottom. The circle's centre is (0, 2), the same point the needle and its hub use.
        p.drawArc(QRectF(-10, -8, 20, 20), -20 * 16, 220 * 16);
        p.drawLine(QPointF(0, 2), QPointF(5, -4));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(0, 2), 2.2, 2.2);
        break;
    }
    case Icon::play: {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(0, 0), 11, 11);
        QPainterPath tri;
        tri.moveTo(-3.5, -5.5);
        tri.lineTo(6, 0);
        tri.lineTo(-3.5, 5.5);
        tri.closeSubpath();
        // The triangle is always near-black whatever colour the caller passes; that colour fills
        // only the disc behind it.
        p.setBrush(QColor(0, 0, 0, 200));
        p.drawPath(tri);
        break;
    }
    }
    p.restore();
}

IconButton::IconButton(Icon icon, QColor color, int size, QWidget* parent)
    : QAbstractButton(parent), _icon(icon), _color(std::move(color)), _size(size)
{
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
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
    // The icon keeps 56 percent of the button, centred: in a 34 pixel button the inset is 7.48 and
    // the icon about 19 pixels across. The rest is room for the hover disc.
    const double inset = _size * 0.22;
    IconWidget::paintIcon(p, _icon, QRectF(rect()).adjusted(inset, inset, -inset, -inset), _color);
}

// ---------------------------------------------------------------------------------------------

DialogButton::DialogButton(const QString& text, Kind kind, QColor color, QWidget* parent)
    : QAbstractButton(parent), _kind(kind), _color(std::move(color))
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Filled and outlined buttons expand to share the width of their row, while a text button
    // keeps the width of its label.
    setSizePolicy(kind == Kind::text ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// An icon takes 26 pixels, 20 for the drawing and 6 for the gap, the same figures paintEvent uses.
// A 100 pixel label with an icon asks for 100 + 26 + 36 = 162, and the height never falls below
// 42.
QSize DialogButton::sizeHint() const
{
    const QFontMetrics fm(orvantiFont(14.5, QFont::Bold));
    const int iconW = _hasIcon ? 26 : 0;
    return {fm.horizontalAdvance(text()) + iconW + 36, std::max(42, fm.height() + 20)};
}

void DialogButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const bool hot = underMouse() || isDown();
    QColor textColor = _color;
    switch (_kind) {
    case Kind::filled:
        p.setPen(Qt::NoPen);
        p.setBrush(hot ? _color.lighter(112) : _color);
        p.drawRoundedRect(box, 12, 12);
        // On a filled button the given colour becomes the background, so text and icon switch to
        // dark brown to stay readable. The other two kinds keep the given colour for their text.
        textColor = QColor(0x1C, 0x10, 0x08);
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
    // Icon and text are centred as one block. At a width of 200, a 120 pixel text with an icon
    // starts at (200 - 120 - 26) / 2 = 27 and its letters at 53. A text wider than the button less
    // 16 pixels is capped here and then shortened with an ellipsis below.
    const int textW = std::min(fm.horizontalAdvance(text()), width() - 16);
    const int iconW = _hasIcon ? 26 : 0;
    const int startX = (width() - textW - iconW) / 2;
    if (_hasIcon)
        IconWidget::paintIcon(p, _icon, QRectF(startX, (height() - 20) / 2.0, 20, 20), textColor);
    p.setPen(textColor);
    const QString shown =
        fm.horizontalAdvance(text()) <= textW ? text() : fm.elidedText(text(), Qt::ElideRight, textW);
    p.drawText(QRect(startX + iconW, 0, textW + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
}

// ---------------------------------------------------------------------------------------------

OutlinedCard::OutlinedCard(QWidget* parent)
    : QWidget(parent), _outline(QColor(0x5A, 0x3A, 0x20)), _target(_outline)
{
    // The animation is a child of the card and is deleted with it. Each step stores the blended
    // colour in _outline, the one that is painted, while _target holds the colour being moved
    // towards.
    _anim = new QVariantAnimation(this);
    _anim->setDuration(200);
    connect(_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _outline = v.value<QColor>();
        update();
    });
}

void OutlinedCard::setOutline(const QColor& color, bool animate)
{
    // Compares with the target, not with the colour on screen, so asking for the same colour again
    // halfway through does not restart the animation.
    if (color == _target)
        return;
    _target = color;
    // A run still in progress would go on overwriting _outline, so it is stopped before either
    // branch. A card that is not visible takes the new colour at once, since nobody could see the
    // change.
    _anim->stop();
    if (!animate || !isVisible()) {
        _outline = color;
        update();
        return;
    }
    // Starts from the colour shown at this moment, so a change of target midway continues smoothly
    // instead of jumping back.
    _anim->setStartValue(_outline);
    _anim->setEndValue(color);
    _anim->start();
}

void OutlinedCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(_outline, 1.6));
    p.setBrush(QColor(0x1A, 0x0F, 0x07));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.8, 0.8, -0.8, -0.8), 14, 14);
}

// ---------------------------------------------------------------------------------------------

namespace {

// Only ever shrinks the card; one already within the limit is left as the overlay placed it. In an
// overlay 900 high with a limit of 640, the card moves to y = 130 and keeps its x.
void clampCard(ModalOverlay* overlay, int maxHeight)
{
    QWidget* card = overlay->card();
    if (card->height() <= maxHeight)
        return;
    card->setFixedHeight(maxHeight);
    card->move(card->x(), (overlay->height() - maxHeight) / 2);
}

// The overlay lays its card out on every resize of the window or of itself; the cap is applied
// right after that, from the event loop.
class CardHeightCap : public QObject
{
  public:
    // Parented to the overlay, so the filter lives exactly as long as the overlay it watches. It
    // listens to the overlay's window as well, because a resize of either one can lay the card out
    // again.
    CardHeightCap(ModalOverlay* overlay, int maxHeight)
        : QObject(overlay), _overlay(overlay), _maxHeight(maxHeight)
    {
        overlay->installEventFilter(this);
        if (QWidget* window = overlay->parentWidget())
            window->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
            // The queued call runs after this event is finished, by which time the overlay may be
            // gone. The QPointer then reads as null and the call does nothing.
            QPointer<ModalOverlay> overlay = _overlay;
            const int maxHeight = _maxHeight;
            QMetaObject::invokeMethod(
                this,
                [overlay, maxHeight] {
                    if (overlay)
                        clampCard(overlay, maxHeight);
                },
                Qt::QueuedConnection);
        }
        // Returning false lets the event carry on to its receiver; returning true would keep the
        // overlay and the window from handling their own resize.
        return false;
    }

  private:
    ModalOverlay* _overlay;
    int _maxHeight;
};

} // namespace

void capCardHeight(ModalOverlay* overlay, int maxHeight)
{
    // Not a leak: the overlay owns the new object as its parent. Each call adds a further filter,
    // so one call per overlay is enough.
    new CardHeightCap(overlay, maxHeight);
}

// The filter goes in before open() so that it sees the first show event. Its clamp waits for the
// event loop, so the direct call at the end caps the card at once rather than after it may have
// appeared too tall.
void openCapped(ModalOverlay* overlay, int maxHeight)
{
    makeScrollTransparent(overlay, rgba(kAmber));
    capCardHeight(overlay, maxHeight);
    overlay->open();
    clampCard(overlay, maxHeight);
}

QString colorStyle(const QColor& color)
{
    return QStringLiteral("QLabel { color: rgba(%1,%2,%3,%4); background: transparent; }")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// Does nothing for an overlay without a scroll area. The viewport and the content widget each
// paint a background of their own, so both have to be cleared. Only the red, green and blue of
// `handle` count; its opacity is fixed at 150.
void makeScrollTransparent(ModalOverlay* overlay, const QColor& handle)
{
    if (QScrollArea* scroll = overlay->scrollArea()) {
        scroll->viewport()->setAutoFillBackground(false);
        scroll->viewport()->setStyleSheet(QStringLiteral("background: transparent;"));
        if (scroll->widget())
            scroll->widget()->setAutoFillBackground(false);
        scroll->verticalScrollBar()->setStyleSheet(
            QStringLiteral(
                "QScrollBar:vertical { background: rgba(0,0,0,50); width: 8px; margin: 0; border-radius: "
                "4px; }"
                "QScrollBar::handle:vertical { background: rgba(%1,%2,%3,150); border-radius: 4px;"
                " min-height: 32px; }"
                "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
                .arg(handle.red())
                .arg(handle.green())
                .arg(handle.blue()));
    }
}

QWidget* divider(QColor color)
{
    auto* line = new QWidget;
    line->setFixedHeight(1);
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
    // Plain text keeps Qt from guessing at markup, so a text containing "<b>" is shown exactly as
    // written.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setFont(orvantiFont(pixelSize, weight));
    // A style sheet rather than a palette: the scroll area's style sheet would override a palette.
    label->setStyleSheet(colorStyle(color));
    return label;
}

QLabel* sectionHeader(const QString& text, double pixelSize)
{
    auto* label = textLabel(text, rgba(kGold), pixelSize, QFont::Bold);
    label->setObjectName("sectionHeader");
    return label;
}

QLabel* explanatoryLine(const QString& text)
{
    return textLabel(text, QColor(255, 255, 255, 160), 12);
}

// ---------------------------------------------------------------------------------------------

FlowLayout::FlowLayout(QWidget* parent, int hSpacing, int vSpacing)
    : QLayout(parent), _hSpacing(hSpacing), _vSpacing(vSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

// Deletes the layout items, not the widgets in them, which belong to their parent widget. takeAt
// returns null once the list is empty, and that ends the loop.
FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    _items.append(item);
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    // Qt expects null for an index out of range, and code that empties a layout relies on it to
    // stop. The caller owns an item taken out here.
    if (index < 0 || index >= _items.size())
        return nullptr;
    return _items.takeAt(index);
}

// The largest single item rather than the sum, because items can wrap down to one per row. The
// height really needed at a given width comes from heightForWidth.
QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : _items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    _doLayout(rect, false);
}

// Measures and places with the same walk, so the height reported always matches the rows produced;
// testOnly leaves the items untouched. With a width of 200, spacing 8 and items 90, 90 and 60
// wide, the first two end at 188, the third would end at 256 and so opens a second row.
int FlowLayout::_doLayout(const QRect& rect, bool testOnly) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem* item : _items) {
        // A hidden widget takes neither width nor spacing, so the ones after it close up.
        if (item->widget() && item->widget()->isHidden())
            continue;
        const QSize hint = item->sizeHint();
        int nextX = x + hint.width() + _hSpacing;
        // QRect::right() is one less than the true edge, hence the + 1. The lineHeight test stops
        // the first item of a row from wrapping, so one wider than the area stays put and is cut
        // to the area's width below instead of leaving an empty row above it.
        if (nextX - _hSpacing > area.right() + 1 && lineHeight > 0) {
            x = area.x();
            y += lineHeight + _vSpacing;
            nextX = x + hint.width() + _hSpacing;
            lineHeight = 0;
        }
        if (!testOnly)
            item->setGeometry(
                QRect(QPoint(x, y), QSize(std::min(hint.width(), area.width()), hint.height())));
        x = nextX;
        lineHeight = std::max(lineHeight, hint.height());
    }
    // y already includes the top margin, so only the bottom one is added. Two rows 30 high with a
    // spacing of 8 and no margins give 68.
    return y + lineHeight - rect.y() + m.bottom();
}

} // namespace orvanti::dialog_ui
