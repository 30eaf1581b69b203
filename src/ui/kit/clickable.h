#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QRectF>
#include <QSize>

#include <functional>

class QPainter;

namespace orvanti::kit {

// The base of every control the player clicks: a button (so the keyboard and screen readers
// know it as one) with a pointing cursor that Tab reaches and a mouse click does not focus.
class Clickable : public QAbstractButton
{
    Q_OBJECT
  public:
    explicit Clickable(QWidget* parent = nullptr);
    // Whether it shows as chosen (a chip, an option, a switch that is on); clicking leaves it
    // to the owner.
    void setSelected(bool selected);
    bool isSelected() const { return _selected; }

  protected:
    // Rows whose text wraps: their height follows their width.
    void takeHeightFromWidth();

  private:
    bool _selected = false;
};

// A control painted through a function: reports a completed tap (press and release inside),
// shows a pointing cursor and a tooltip. The screen's chips, icon buttons and pills are all of
// this kind.
class TapTarget : public Clickable
{
    Q_OBJECT

  public:
    using PaintFn = std::function<void(QPainter&, const QRectF&, bool hovered, bool pressed)>;

    explicit TapTarget(QWidget* parent = nullptr);

    void setPaint(PaintFn paint);
    void setPreferredSize(QSize size);
    QSize sizeHint() const override { return _preferred; }
    QSize minimumSizeHint() const override { return _preferred; }
    // Whether taps are reported (the look stays the caller's business). A disabled target is
    // also passed over by the keyboard's focus.
    void setTapEnabled(bool enabled);
    bool tapEnabled() const { return _tapEnabled; }
    // A tap from the keyboard (a shortcut, Enter or Space): reported only while enabled.
    void activate();
    // What assistive technology calls it (a button unless told otherwise).
    void setAccessibleRole(QAccessible::Role role) { _role = role; }
    QAccessible::Role accessibleRole() const { return _role; }
    // Sets the accessible name only when it differs, so readers hear real changes alone.
    void setSpokenName(const QString& name);
    // The keyboard's ring, drawn on the target's own outline (a pill of its height): a dark
    // band outside a white one, so it stands out on light and dark controls alike.
    static void paintFocusRing(QPainter& p, const QRectF& outline);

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
    void keyReleaseEvent(QKeyEvent* event) override;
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

} // namespace orvanti::kit
