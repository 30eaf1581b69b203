/*
 * Runs the tap-along lesson as a small state machine driven by its buttons and by the controller's
 * changed signal. start() asks the controller to begin, and _show() then loads a chapter: it
 * resets the move flags, fills the labels and hands the position to the controller.
 * _onControllerChanged() waits for the move's animation to begin and then end before it shows the
 * chapter's closing line. leave(), which next() also calls on the last chapter, ends the lesson.
 * New words in the bubble are followed by chapterShown, because its height depends on its text.
 */
#include "ui/screens/lesson_coach.h"

#include "ui/controllers/game_controller.h"
#include "ui/kit/palette.h"
#include "ui/models/lesson.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace orvanti {

using namespace kit;

LessonCoach::LessonCoach(GameController& controller, QWidget* parent)
    : OutlinedCard(parent), _controller(controller)
{
    setObjectName("lessonCoach");
    setOutline(colors::amber, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 8, 10, 10);
    layout->setSpacing(4);
    // The title with the buttons beside it keeps the bubble low enough to stand under the board.
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    _title = sectionHeader(QString(), 15);
    _title->setObjectName("lessonTitle");
    top->addWidget(_title, 1);
    _leave = new DialogButton(QStringLiteral("Leave"), DialogButton::Kind::text, colors::paleGold);
    _leave->setObjectName("lessonLeave");
    _leave->setToolTip(QStringLiteral("Back to your match (Esc)"));
    _back = new DialogButton(QStringLiteral("Back"), DialogButton::Kind::outlined, colors::amber);
    _back->setObjectName("lessonBack");
    _back->setToolTip(QStringLiteral("The chapter before (B)"));
    _next = new DialogButton(QStringLiteral("Next"), DialogButton::Kind::filled, colors::amber);
    _next->setObjectName("lessonNext");
    _next->setToolTip(QStringLiteral("The next chapter (N)"));
    top->addWidget(_leave);
    top->addWidget(_back);
    top->addWidget(_next);
    layout->addLayout(top);
    _intro = textLabel(QString(), QColor(0xF0, 0xE6, 0xD2), 13.5);
    _intro->setObjectName("lessonIntro");
    layout->addWidget(_intro);
    _after = textLabel(QString(), colors::paleGold, 13.5, QFont::DemiBold);
    _after->setObjectName("lessonAfter");
    layout->addWidget(_after);

    connect(_leave, &QAbstractButton::clicked, this, &LessonCoach::leave);
    connect(_back, &QAbstractButton::clicked, this, &LessonCoach::back);
    connect(_next, &QAbstractButton::clicked, this, &LessonCoach::next);
    connect(&_controller, &GameController::changed, this, &LessonCoach::_onControllerChanged);
    hide();
}

// _active turns true after beginLesson() succeeds but before _show(), so changes signalled while
// the lesson is being set up are ignored. Calling this during a running lesson returns false and
// leaves the chapter as it is.
bool LessonCoach::start()
{
    if (_active || !_controller.beginLesson())
        return false;
    _active = true;
    show();
    raise();
    _show(0);
    return true;
}

void LessonCoach::next()
{
    if (!_active)
        return;
    // With 5 chapters and _chapter at 4, 4 + 1 reaches 5, so the button then reading "Finish" ends
    // the lesson.
    if (_chapter + 1 >= static_cast<int>(lessonChapters().size()))
        leave();
    else
        _show(_chapter + 1);
}

void LessonCoach::back()
{
    if (_active)
        _show(std::max(0, _chapter - 1));
}

void LessonCoach::leave()
{
    if (!_active)
        return;
    // Cleared before endLesson(), so a change signalled by that call is not taken for lesson play
    // and a nested leave() returns at once.
    _active = false;
    hide();
    _controller.endLesson();
    emit left();
}

QString LessonCoach::text() const
{
    QString text = _title->text() + QLatin1Char('\n') + _intro->text();
    if (!_after->text().isEmpty())
        text += QLatin1Char('\n') + _after->text();
    return text;
}

void LessonCoach::_show(int chapter)
{
    const auto& chapters = lessonChapters();
    // lessonChapters() must hold at least one chapter, or the upper bound becomes -1, below the
    // lower one.
    _chapter = std::clamp(chapter, 0, static_cast<int>(chapters.size()) - 1);
    const LessonChapter& ch = chapters[static_cast<std::size_t>(_chapter)];
    // Both flags are reset before showLessonPosition(), since a change signal may arrive while
    // that call is still running.
    _moveStarted = false;
    _moveDone = false;
    _title->setText(
        QStringLiteral("Learn to Play %1 of %2 · %3").arg(_chapter + 1).arg(chapters.size()).arg(ch.title));
    _intro->setText(ch.intro);
    _after->clear();
    _after->hide();
    _refreshButtons();
    _describe();
    // The words also go to the status line, which is announced.
    QString status = ch.intro;
    status.replace(QLatin1Char('\n'), QLatin1Char(' '));
    _controller.showLessonPosition(ch.position(_controller.boardState().config().pasuRule), ch.pit, status,
                                   ch.wrongPit);
    emit chapterShown();
}

void LessonCoach::_onControllerChanged()
{
    if (!_active || _moveDone)
        return;
    // A tap on another pit: its gentle word stands in the bubble too.
    const LessonChapter& current = lessonChapters()[static_cast<std::size_t>(_chapter)];
    // The comparison with _after stops further changes from setting the same hint and emitting
    // chapterShown again.
    if (!_moveStarted && _controller.statusMessage() == current.wrongPit &&
        _after->text() != current.wrongPit) {
        _after->setText(current.wrongPit);
        _after->show();
        _describe();
        emit chapterShown();
    }
    // The move counts as done at the first change that finds no animation after one has been seen.
    // Changes that come before any animation leave both flags false, so merely showing the
    // position does not finish the chapter.
    if (_controller.isAnimating()) {
        _moveStarted = true;
        return;
    }
    if (!_moveStarted)
        return;
    // Set before setLessonStatus(), so a change signalled by that call returns at the top instead
    // of running this block again.
    _moveDone = true;
    const LessonChapter& ch = lessonChapters()[static_cast<std::size_t>(_chapter)];
    const QString line = ch.after(_controller.boardState().config().pasuRule);
    _after->setText(line);
    _after->show();
    _refreshButtons();
    _describe();
    emit chapterShown();
    _controller.setLessonStatus(line);
}

void LessonCoach::_refreshButtons()
{
    const bool last = _chapter + 1 >= static_cast<int>(lessonChapters().size());
    _next->setText(last ? QStringLiteral("Finish") : QStringLiteral("Next"));
    _back->setEnabled(_chapter > 0);
}

void LessonCoach::_describe()
{
    setAccessibleName(_title->text());
    QString description = _intro->text();
    if (!_after->text().isEmpty())
        description += QLatin1Char(' ') + _after->text();
    setAccessibleDescription(description.replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

void LessonCoach::placeNear(QPointF pit, const QRect& board, const QRect& bounds)
{
    const int width = std::min(640, bounds.width() - 16);
    setFixedWidth(width);
    // The layout is asked for the height at the width just fixed, because wrapped text grows
    // taller as the bubble narrows.
    setFixedHeight(layout()->totalHeightForWidth(width));
    const int h = height();
    const int x =
        std::clamp(static_cast<int>(pit.x()) - width / 2, bounds.left() + 8, bounds.right() - 8 - width);
    // Under the board, by the near row it speaks of; where that does not fit, over the board;
    // in a window too low for either, over the far row.
    const int below = board.bottom() + 6;
    const int above = board.top() - 6 - h;
    // Take h = 120, bounds.top() = 0 and a board from 150 to 500: below is 506 and the bubble
    // would end at 626. That fits when bounds.bottom() is 700; at 600 the limit is 596, so y
    // becomes 150 - 6 - 120 = 24. With the board's top at 100, above is -26 and y becomes 104, on
    // the board itself.
    int y = below;
    if (below + h > bounds.bottom() - 4)
        y = above >= bounds.top() + 4 ? above : std::max(bounds.top() + 4, board.top() + 4);
    move(x, y);
    raise();
}

} // namespace orvanti
