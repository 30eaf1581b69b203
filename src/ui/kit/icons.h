#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QWidget>

class QLabel;
class QPainter;

namespace orvanti::kit {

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
inline constexpr char16_t showChart = 0xe6e1;
} // namespace icon

// The Material Icons font at a pixel size.
QFont iconFont(double pixelSize);
// Draws one icon glyph centred in `box`.
void drawIcon(QPainter& painter, const QRectF& box, char16_t glyph, const QColor& color, double pixelSize);

// A label showing one icon glyph in `color`.
QLabel* iconLabel(char16_t glyph, double pixelSize, const QColor& color);

// Icons drawn from paths, for the dialogs (no icon font is required).
enum class Icon { gear, close, book, partyPopper, volumeDown, speedometer, play };

// Draws a path icon designed in a 24-unit box, scaled to fit `box`.
void paintIcon(QPainter& p, Icon icon, const QRectF& box, const QColor& color);

// A path icon as a widget of its own; it lets the mouse through.
class IconWidget : public QWidget
{
    Q_OBJECT
  public:
    IconWidget(Icon icon, QColor color, int size, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    Icon _icon;
    QColor _color;
};

} // namespace orvanti::kit
