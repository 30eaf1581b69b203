#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QLayout>
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QVariantAnimation;

namespace orvanti {
class ModalOverlay;
}

// Small painted controls shared by the game's dialogs (settings, rules, dance studio): choice
// chips, radio-option rows, switch rows, flat buttons, outlined cards, path-drawn icons and a
// wrapping row layout. Every text goes through orvantiFont so emoji and Tamil render.
namespace orvanti::dialog_ui {

inline constexpr unsigned kAmber = 0xFFF59E0B;
inline constexpr unsigned kGold = 0xFFFBBF24;
inline constexpr unsigned kPaleGold = 0xFFFDE68A;
inline constexpr unsigned kDialogBrown = 0xFF24150B;
inline constexpr unsigned kCyan = 0xFF00E5FF;

QColor rgba(unsigned argb);

// Colours of a choice chip in its two states.
struct ChipColors
{
    QColor selectedFill, selectedBorder, selectedText;
    QColor fill, border, text;
    bool boldWhenSelected = true;
};
ChipColors amberChipColors();
ChipColors cyanChipColors();
// The sound test chips: always the same dark box with an orange outline.
ChipColors testChipColors();

// A rounded, painted choice chip; `text()` is its label.
class ChipButton : public QAbstractButton
{
    Q_OBJECT
  public:
    ChipButton(const QString& text, ChipColors colors, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    ChipColors _colors;
    bool _selected = false;
};

// One dense radio-option row: a round mark (amber when selected) and a wrapping white text.
class RadioRow : public QAbstractButton
{
    Q_OBJECT
  public:
    explicit RadioRow(const QString& text, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return _selected; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    bool _selected = false;
};

// A switch row: gold bold title, a smaller subtitle and a painted switch on the right.
// `isOn()` is the switch; a click emits clicked() and leaves the state to the owner.
class SwitchRow : public QAbstractButton
{
    Q_OBJECT
  public:
    explicit SwitchRow(const QString& title, QWidget* parent = nullptr);
    void setOn(bool on);
    bool isOn() const { return _on; }
    void setSubtitle(const QString& subtitle);
    QString subtitle() const;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QLabel* _subtitle = nullptr;
    bool _on = false;
};

// Path-drawn icons (no icon font is required).
enum class Icon { gear, close, book, partyPopper, volumeDown, speedometer, play };

class IconWidget : public QWidget
{
    Q_OBJECT
  public:
    IconWidget(Icon icon, QColor color, int size, QWidget* parent = nullptr);
    static void paintIcon(QPainter& p, Icon icon, const QRectF& box, const QColor& color);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    Icon _icon;
    QColor _color;
};

// A small round icon button (the close cross of a dialog header).
class IconButton : public QAbstractButton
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
class DialogButton : public QAbstractButton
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

// Keeps the overlay's card at most `maxHeight` high (centred) whatever the window's size; the
// card's scroll area takes up the difference. Call before open(); it follows window resizes.
void capCardHeight(ModalOverlay* overlay, int maxHeight);
// Opens the overlay and applies the height cap at once.
void openCapped(ModalOverlay* overlay, int maxHeight);

// A label style sheet for a text colour (alpha included) on a transparent background.
QString colorStyle(const QColor& color);
// The card's scroll area shows the card behind it.
void makeScrollTransparent(ModalOverlay* overlay, const QColor& handle);

// A thin horizontal line.
QWidget* divider(QColor color = QColor(245, 158, 11, 70));
// A section title: gold, bold.
QLabel* sectionHeader(const QString& text, double pixelSize = 15);
// An explanatory line: small, white at reduced opacity, wrapping.
QLabel* explanatoryLine(const QString& text);
// A wrapping label in one colour.
QLabel* textLabel(const QString& text, QColor color, double pixelSize, int weight = 400, bool wrap = true);

// Lays out its items left to right and wraps them into further rows.
class FlowLayout : public QLayout
{
  public:
    explicit FlowLayout(QWidget* parent = nullptr, int hSpacing = 8, int vSpacing = 8);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(_items.size()); }
    QLayoutItem* itemAt(int index) const override { return _items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return _doLayout(QRect(0, 0, width, 0), true); }
    QSize minimumSize() const override;
    QSize sizeHint() const override { return minimumSize(); }
    void setGeometry(const QRect& rect) override;

  private:
    int _doLayout(const QRect& rect, bool testOnly) const;
    QList<QLayoutItem*> _items;
    int _hSpacing;
    int _vSpacing;
};

} // namespace orvanti::dialog_ui
