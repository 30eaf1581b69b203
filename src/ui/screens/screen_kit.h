#pragma once

#include "platform/canvas.h"

#include <QAccessible>
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>

class QPainter;

namespace orvanti {

// Glyphs of the Material Icons font used by the screen's bars, panels and dialogs.
namespace icon {
inline constexpr char16_t menuBook = 0xea19;
inline constexpr char16_t settings = 0xe8b8;
inline constexpr char16_t volumeUp = 0xe050;
inline constexpr char16_t volumeOff = 0xe04f;
inline constexpr char16_t refresh = 0xe5d5;
inline constexpr char16_t speed = 0xe9e4;
inline constexpr char16_t archive = 0xe149;
inline constexpr char16_t infoOutline = 0xe88f;
inline constexpr char16_t info = 0xe88e;
inline constexpr char16_t person = 0xe7fd;
inline constexpr char16_t personOutline = 0xe7ff;
inline constexpr char16_t smartToy = 0xf06c;
inline constexpr char16_t touchApp = 0xe913;
inline constexpr char16_t check = 0xe5ca;
inline constexpr char16_t undo = 0xe166;
inline constexpr char16_t redo = 0xe15a;
inline constexpr char16_t lightbulb = 0xe0f0;
} // namespace icon

namespace screen_colors {
inline const QColor amber = QColor::fromRgba(0xFFF59E0B);
inline const QColor paleGold = QColor::fromRgba(0xFFFDE68A);
} // namespace screen_colors

// A text style from its usual four values.
inline TextStyle textStyle(const QColor& color, double size, int weight = QFont::Normal, double letterSpacing = 0)
{
    TextStyle t;
    t.color = color;
    t.size = size;
    t.weight = weight;
    t.letterSpacing = letterSpacing;
    return t;
}

// The Material Icons font at a pixel size.
QFont iconFont(double pixelSize);
// Draws one icon glyph centred in `box`.
void drawIcon(QPainter& painter, const QRectF& box, char16_t glyph, const QColor& color, double pixelSize);
// Single-line text elided at the right to fit `width`.
QString elided(const QString& text, const QFont& font, double width);
// A rounded rectangle filled with `fill` and outlined with `outline` (width 0: no outline).
void drawPill(QPainter& painter, const QRectF& rect, double radius, const QBrush& fill, const QColor& outline,
              double outlineWidth);
// A soft glow of `color` around a rounded rectangle (blurred, behind the shape).
void drawGlow(QPainter& painter, const QRectF& rect, double radius, const QColor& color, double sigma);

// One line of text cut with an ellipsis to whatever width the label is given.
class ElidedLabel : public QWidget
{
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return _text; }
    void setColor(const QColor& color);
    void setAlignment(Qt::Alignment alignment) { _alignment = alignment; update(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _text;
    QColor _color = Qt::white;
    Qt::Alignment _alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// A tappable painted control: paints through a function, reports a completed tap (press and
// release inside), shows a pointing cursor and a tooltip. The screen's chips, icon buttons
// and pills are all of this kind.
class TapTarget : public QWidget
{
    Q_OBJECT

public:
    using PaintFn = std::function<void(QPainter&, const QRectF&, bool hovered, bool pressed)>;

    explicit TapTarget(QWidget* parent = nullptr);

    void setPaint(PaintFn paint);
    void setPreferredSize(QSize size);
    QSize sizeHint() const override { return _preferred; }
    QSize minimumSizeHint() const override { return _preferred; }
    // Whether taps are reported (the look stays the caller's business).
    void setTapEnabled(bool enabled) { _tapEnabled = enabled; }
    bool tapEnabled() const { return _tapEnabled; }
    // A tap from the keyboard (a shortcut, Enter or Space): reported only while enabled.
    void activate();
    // What assistive technology calls it (a button unless told otherwise).
    void setAccessibleRole(QAccessible::Role role) { _role = role; }
    QAccessible::Role accessibleRole() const { return _role; }
    // Sets the accessible name only when it differs, so readers hear real changes alone.
    void setSpokenName(const QString& name);

signals:
    void tapped();
    // The pointer entered (true) or left (false) the target.
    void hoveredChanged(bool hovered);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    PaintFn _paint;
    QSize _preferred{24, 24};
    bool _hovered = false;
    bool _pressed = false;
    bool _tapEnabled = true;
    QAccessible::Role _role = QAccessible::Button;
};

} // namespace orvanti
