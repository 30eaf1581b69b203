#pragma once

#include "engine/models/board_state.h"
#include "engine/models/game_config.h"
#include "engine/models/move_step.h"

#include <QString>

#include <vector>

namespace orvanti {

// One chapter of the tap-along lesson: a prepared position on the real board, the pit the
// player is asked to play, what that move shows (its steps contain `teaches`) and the coach's
// words before and after it. Texts count pits 1–14, as the board's numbers do.
struct LessonChapter
{
    QString title;
    QString intro;    // two or three lines, shown before the move
    int pit = 0;      // the pit player 1 plays (0-based)
    StepType teaches; // the event the move produces
    QString wrongPit; // the gentle word for a tap on another pit
    // The position, played under `rule` (the match's Pasu rule): always player 1 to move, five
    // seeds a pit, seventy seeds in all.
    BoardState (*position)(PasuRule rule);
    // One line on what just happened.
    QString (*after)(PasuRule rule);
};

// The chapters, in order: sowing, the chain, a capture, a Pasu, an empty end, a round's end with
// its refill and blocked pits, the match's end.
const std::vector<LessonChapter>& lessonChapters();

} // namespace orvanti
