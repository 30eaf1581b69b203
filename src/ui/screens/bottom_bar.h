#pragma once

#include "platform/animation.h"
#include "platform/canvas.h"
#include "ui/kit/clickable.h"

#include <QWidget>

#include <QColor>

#include <array>
#include <memory>

namespace orvanti {

class AnimationDriver;
class FrameClock;
class GameController;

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
    // "Finish Move": shown while a move plays; applies the rest of it at once.
    kit::TapTarget* finishButton() const { return _finish; }
    static QString finishLabel(bool compact);
    // The pill's glow, 0..1: rises over 200 ms when a prompt appears and follows the pointer
    // (hovered 1, else the resting share) over 200 ms either way.
    double promptGlow() const;
    // The pill inside its glow room, in the pill widget's coordinates.
    QRectF promptPillRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Where the status line lies: its box, and where and how its text is drawn.
    struct StatusLayout
    {
        QRectF box;
        double iconSize;
        double pad;
        double textLeft;
        double textRight;
    };
    StatusLayout _statusLayout() const;
    TextStyle _statusStyle() const;
    // The pixels `text` covers on the status line (with a pixel of anti-aliasing around).
    QRect _statusTextRect(const QString& text) const;
    void _place();
    // The room of the status line or the prompt pill: the bar's middle.
    QRectF _lineBox() const;
    int _finishWidth() const;
    // The finish button's place at the line's right end (empty while it is hidden).
    QRect _finishRect() const;
    GameController& _controller;
    bool _compact = false;
    bool _manualPrompt = false;
    QString _text;
    QString _emoji;
    // The skin's colours the line was last drawn in (empty before the first refresh): a refresh
    // that changes none of what the bar shows repaints nothing.
    std::array<QColor, 3> _colors;
    kit::TapTarget* _pill = nullptr;
    kit::TapTarget* _finish = nullptr;
    bool _finishShown = false;
    std::unique_ptr<AnimationDriver> _pillAppear;
    std::unique_ptr<AnimationDriver> _pillHover;
};

} // namespace orvanti
