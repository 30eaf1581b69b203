#pragma once

#include "ui/kit/dialog_frame.h"

#include <QRect>

class QLabel;

namespace orvanti {

class GameController;

// The tap-along lesson's coach: a bubble standing near the pit it speaks of, with the chapter's
// words, the line on what the move just did, and Back / Next / Leave. It walks the chapters of
// lessonChapters() through the controller's lesson commands; the match underneath is the
// controller's to set aside and give back. Its words also go to the status line, which the
// screen reader announces; the bubble carries them as its accessible description.
class LessonCoach : public kit::OutlinedCard
{
    Q_OBJECT
  public:
    LessonCoach(GameController& controller, QWidget* parent);

    // Starts at the first chapter; false when the controller cannot set the match aside now.
    bool start();
    bool isActive() const { return _active; }
    int chapter() const { return _chapter; }
    // The chapter's move has been played and its line shown.
    bool moveDone() const { return _moveDone; }
    void next();
    void back();
    // Gives the match back and hides the coach.
    void leave();

    // Stands by the pit centred at `pit` on `board`, inside `bounds` (the parent's coordinates):
    // under the board, or where that does not fit over it.
    void placeNear(QPointF pit, const QRect& board, const QRect& bounds);

    QString text() const;

  signals:
    void left();
    // The chapter shown changed: the screen places the bubble again.
    void chapterShown();

  private:
    void _show(int chapter);
    void _onControllerChanged();
    void _refreshButtons();
    void _describe();

    GameController& _controller;
    bool _active = false;
    int _chapter = 0;
    bool _moveStarted = false;
    bool _moveDone = false;
    QLabel* _title = nullptr;
    QLabel* _intro = nullptr;
    QLabel* _after = nullptr;
    kit::DialogButton* _back = nullptr;
    kit::DialogButton* _next = nullptr;
    kit::DialogButton* _leave = nullptr;
};

} // namespace orvanti
