#pragma once

#include "platform/animation.h"
#include "ui/kit/clickable.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/icons.h"
#include "ui/kit/painting.h"
#include "ui/kit/palette.h"
#include "ui/models/sowing_pace.h"
#include "ui/widgets/board_painter.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QHBoxLayout;
class QLabel;

namespace orvanti {

class AiAttitudeMascot;
class AnimationDriver;
class FrameClock;
class GameController;
namespace kit {
class ModalOverlay;
}

// The first row: title, round badge, mode chip, pace chip, the take-back, replay and hint
// buttons and the four icon buttons.
class TopBar : public QWidget
{
    Q_OBJECT
public:
    TopBar(GameController& controller, QWidget* parent);
    void refresh(bool compact);

    kit::TapTarget* modeChip() const { return _modeChip; }
    kit::TapTarget* paceChip() const { return _paceChip; }
    kit::TapTarget* rulesButton() const { return _rulesButton; }
    kit::TapTarget* settingsButton() const { return _settingsButton; }
    kit::TapTarget* soundButton() const { return _soundButton; }
    kit::TapTarget* newMatchButton() const { return _newMatchButton; }
    kit::TapTarget* takeBackButton() const { return _takeBackButton; }
    kit::TapTarget* replayButton() const { return _replayButton; }
    kit::TapTarget* hintButton() const { return _hintButton; }
    // The bar's controls use the small metrics (compact layout, or a window too narrow for the
    // regular ones).
    bool usesSmallMetrics() const { return _small; }

    // The pace dialog: slider 150–1200 in steps of 50, read-out, pace name and preset chips.
    kit::ModalOverlay* _showSpeedSliderDialog();

  protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _applyMetrics(bool small);

    GameController& _controller;
    bool _compact = false;
    bool _small = false;
    QHBoxLayout* _row = nullptr;
    QWidget* _titleBlock = nullptr;
    kit::TapTarget* _modeChip = nullptr;
    kit::TapTarget* _paceChip = nullptr;
    kit::TapTarget* _rulesButton = nullptr;
    kit::TapTarget* _settingsButton = nullptr;
    kit::TapTarget* _soundButton = nullptr;
    kit::TapTarget* _newMatchButton = nullptr;
    kit::TapTarget* _takeBackButton = nullptr;
    kit::TapTarget* _replayButton = nullptr;
    kit::TapTarget* _hintButton = nullptr;
};

// One player's pill: icon, name, active dot and stash badge.
class PlayerPanel : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { player1, player2Ai, player2Human };
    struct Look
    {
        QColor color;        // C: outline, icon, dot, glow, stash outline
        char16_t glyph = 0;
        QString name;
        QColor nameColor;
        QColor fill;
        QColor stashTextColor;
        bool active = false;
        int stash = 0;
    };
    static Look lookFor(Kind kind, bool active, int stash, const QString& aiDifficultyCaps,
                        const BoardThemeData& theme);

    explicit PlayerPanel(QWidget* parent);
    void setLook(const Look& look, bool compact);
    const Look& look() const { return _look; }
    QSize sizeHint() const override;
    // The pill inside the widget's glow room, and the point on its centre line right after the
    // name (the active dot follows 6 further on); both in the widget's coordinates.
    QRectF pillRect() const;
    QPointF nameEnd() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look _look;
    bool _compact = false;
};

// Player 2's panel and, against the computer, the mascot to its right.
class Player2Region : public QWidget
{
    Q_OBJECT
public:
    Player2Region(GameController& controller, FrameClock* clock, QWidget* parent);
    void refresh(bool compact);
    int preferredHeight(bool compact) const;
    PlayerPanel* panel() const { return _panel; }
    AiAttitudeMascot* mascot() const { return _mascot; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _place();
    GameController& _controller;
    FrameClock* _clock;
    bool _compact = false;
    PlayerPanel* _panel = nullptr;
    AiAttitudeMascot* _mascot = nullptr;
};

// Player 1's panel and, while the match runs, the close-round button.
class PlayerSideBar : public QWidget
{
    Q_OBJECT
public:
    PlayerSideBar(GameController& controller, FrameClock* clock, QWidget* parent);
    void refresh(bool compact);
    int preferredHeight(bool compact) const;
    PlayerPanel* panel() const { return _panel; }
    kit::TapTarget* closeRoundButton() const { return _closeRound; }
    // The confirmation with its figures taken now.
    kit::ModalOverlay* _confirmCloseRound();
    // 0 = disabled look, 1 = enabled look (animated over 200 ms).
    double closeRoundLook() const;
    // The button's pill inside its glow room, in the button's coordinates.
    QRectF closeRoundPillRect() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _place();
    GameController& _controller;
    bool _compact = false;
    bool _enabled = false;
    PlayerPanel* _panel = nullptr;
    kit::TapTarget* _closeRound = nullptr;
    std::unique_ptr<AnimationDriver> _lookAnimation;
};

// The last row: the manual-mode prompt pill or the status line.
class BottomBar : public QWidget
{
    Q_OBJECT
public:
    BottomBar(GameController& controller, FrameClock* clock, QWidget* parent);
    ~BottomBar() override;
    void refresh(bool compact);
    bool showsManualPrompt() const { return _manualPrompt; }
    static bool wantsManualPrompt(const GameController& controller);
    kit::TapTarget* promptPill() const { return _pill; }
    // The pill's glow, 0..1: rises over 200 ms when a prompt appears and follows the pointer
    // (hovered 1, else the resting share) over 200 ms either way.
    double promptGlow() const;
    // The pill inside its glow room, in the pill widget's coordinates.
    QRectF promptPillRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _place();
    GameController& _controller;
    bool _compact = false;
    bool _manualPrompt = false;
    QString _text;
    QString _emoji;
    kit::TapTarget* _pill = nullptr;
    std::unique_ptr<AnimationDriver> _pillAppear;
    std::unique_ptr<AnimationDriver> _pillHover;
};

// The board rectangle's lower layers: the photo (photo boards), the board painter and the
// in-hand badge; turns completed taps into pits. The widget extends beyond the board
// rectangle by a margin so shadows and glows drawn outside it are not cut off.
class BoardView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMargin = 28;

    BoardView(GameController& controller, QWidget* parent);
    // The board rectangle in the parent's coordinates; the widget is placed around it.
    void setBoardRect(const QRect& boardRect, bool compact);
    void setTheme(const BoardThemeData& theme);
    void setSpinValue(double value);
    void setHintPulse(double value);
    // Builds a painter from the controller; repaints only when it differs from the last one.
    void refresh();
    QSizeF boardSize() const { return QSizeF(_boardRect.size()); }
    bool hasBoardImage() const { return !_image.isNull(); }
    bool showsInHandBadge() const;
    QRectF inHandBadgeRect() const; // in board coordinates

    // The pit the keyboard acts on: the awaited pit of a manual prompt, else one pit of the
    // row that may sow.
    int focusedPit() const { return _ringPit; }
    // The amber ring shows while the board has focus and the keyboard has been used on it.
    bool showsFocusRing() const { return _ringVisible && hasFocus(); }
    // The mover's pits from left to right as the player sees them.
    std::vector<int> moverRowOnScreen() const;
    GameController& controller() const { return _controller; }
    // The bounds of a pit (0–13) or store (14, 15) in the widget's coordinates.
    QRect childRect(int child) const;

  signals:
    // The focused pit changed (the accessibility layer follows it).
    void focusedPitChanged(int pit);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    BoardPainterInputs _inputs() const;
    // Places the ring where the controller's state wants it; true if it moved.
    void _syncRing();
    void _setRingPit(int pit);
    void _paintFocusRing(QPainter& p, const QRectF& board);
    // Tells assistive technology which pit holds the ring, and which counts changed.
    void _announceFocus();
    void _announceCounts();
    QRect _markRect(int pit) const;
    // A basin with its seeds and badge (0: player 1's, 1: player 2's), in the widget's coordinates.
    QRect _storeRect(int store) const;
    // The in-hand badge for `seeds` with its shadow's reach, in the widget's coordinates; empty
    // for none.
    QRect _inHandBadgeDirtyRect(int seeds) const;
    // What differs on screen between two sets of inputs; nullopt when everything may (a new
    // look, other rubbish pits).
    std::optional<QRegion> _changedRegion(const BoardPainterInputs& before,
                                          const BoardPainterInputs& after) const;
    QRectF _inHandBadgeRect(int seeds) const; // in board coordinates
    void _paintPhotoFrame(QPainter& p, const QRectF& board);
    void _paintInHandBadge(QPainter& p, const QRectF& board);
    std::optional<int> _pitAt(QPointF position) const;

    GameController& _controller;
    BoardThemeData _theme;
    QRect _boardRect;
    bool _compact = false;
    double _spin = 0;
    double _hintPulse = 0;
    std::optional<BoardPainter> _painter;
    QImage _image;          // the photo as loaded
    QPixmap _scaledImage;   // the photo at the board's device size
    QPixmap _frameShadow;   // the photo board's shadow and halo
    // The pit under a primary-button press; a tap counts only when released over the same pit.
    std::optional<int> _pressedPit;
    int _shownSeedsInHand = 0;
    int _ringPit = 0;
    bool _ringVisible = false;
    std::vector<QString> _spokenNames; // the children's names as last announced
};

} // namespace orvanti
