#pragma once

#include "ui/kit/clickable.h"
#include "ui/kit/icons.h"
#include "ui/kit/modal_overlay.h"
#include "ui/kit/palette.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;
class QVariantAnimation;

// The frame of the game's dialogs (settings, rules, dance studio, speed, close round): header
// close button, flat buttons, outlined cards, dividers and text labels. Every text goes
// through orvantiFont so emoji and Tamil render.
namespace orvanti::kit {

// A small round icon button (the close cross of a dialog header).
class IconButton : public Clickable
{
    Q_OBJECT
  public:
    IconButton(Icon icon, QColor color, int size, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {_size, _size}; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    Icon _icon;
    QColor _color;
    int _size;
};

// A flat dialog button: filled (amber, dark bold text), outlined (amber outline and text,
// with an optional leading icon) or plain text in one colour.
class DialogButton : public Clickable
{
    Q_OBJECT
  public:
    enum class Kind { filled, outlined, text };
    DialogButton(const QString& text, Kind kind, QColor color, QWidget* parent = nullptr);
    void setIcon(Icon icon) { _icon = icon, _hasIcon = true; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    Kind _kind;
    QColor _color;
    Icon _icon = Icon::play;
    bool _hasIcon = false;
};

// A dark rounded card whose outline colour changes with a 200 ms animation.
class OutlinedCard : public QWidget
{
    Q_OBJECT
  public:
    explicit OutlinedCard(QWidget* parent = nullptr);
    void setOutline(const QColor& color, bool animate = true);
    QColor outline() const { return _outline; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QColor _outline;
    QColor _target;
    QVariantAnimation* _anim = nullptr;
};

// The look of the game's large dialogs (settings, rules): dark brown card with an amber
// outline, at most `maxCardHeight` high, the content scrolling with a slim amber bar.
ModalOverlay::Style gameDialogStyle(int maxCardWidth, int maxCardHeight);

// A label style sheet for a text colour (alpha included) on a transparent background.
QString colorStyle(const QColor& color);
// A thin horizontal line.
QWidget* divider(QColor color = colors::withAlpha(colors::amber, 70));
// A section title: gold, bold.
QLabel* sectionHeader(const QString& text, double pixelSize = 15);
// An explanatory line: small, white at reduced opacity, wrapping.
QLabel* explanatoryLine(const QString& text);
// The title of a small dialog: pale gold, bold, 17 pixels.
QLabel* dialogTitle(const QString& text);
// A wrapping label in one colour.
QLabel* textLabel(const QString& text, QColor color, double pixelSize, int weight = 400, bool wrap = true);

} // namespace orvanti::kit
