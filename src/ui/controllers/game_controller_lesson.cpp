// The lesson: prepared positions played with the real playback on the real board, the match set
// aside meanwhile and given back unchanged.

#include "ui/controllers/game_controller.h"

namespace orvanti {

bool GameController::beginLesson()
{
    if (!canStartLesson() || _isDisposed)
        return false;
    // A computer turn in its reaction delay belongs to the match: it starts again on return.
    _aiTimer.reset();
    _abandonRunningSequences();
    _clearHint();
    _clearSequenceLeftovers(Overlays::takeDown);
    _savedMatch = SavedMatch{_boardState, _history, _takenBack, _statusMessage, _isManualMode};
    // The lesson plays at the automatic pace whatever the match uses.
    _isManualMode = false;
    _dropStatusHold();
    return true;
}

void GameController::showLessonPosition(const BoardState& state, int pit, const QString& status,
                                        const QString& wrongPitLine)
{
    if (!isInLesson())
        return;
    _abandonRunningSequences();
    _clearHistory();
    _boardState = state;
    _syncVisualState();
    _clearSequenceLeftovers(Overlays::takeDown);
    _lessonPit = pit;
    _lessonWrongPitLine = wrongPitLine;
    _dropStatusHold();
    _statusMessage = status;
    notifyListeners();
}

void GameController::setLessonStatus(const QString& status)
{
    if (!isInLesson())
        return;
    _dropStatusHold();
    _statusMessage = status;
    notifyListeners();
}

void GameController::endLesson()
{
    if (!isInLesson())
        return;
    _abandonRunningSequences();
    SavedMatch saved = std::move(*_savedMatch);
    _savedMatch.reset();
    _lessonPit.reset();
    _boardState = std::move(saved.board);
    _history = std::move(saved.history);
    _takenBack = std::move(saved.takenBack);
    _isManualMode = saved.isManualMode;
    _syncVisualState();
    _clearSequenceLeftovers(Overlays::takeDown);
    _dropStatusHold();
    _statusMessage = std::move(saved.status);
    notifyListeners();
    _checkAndTriggerAIMove();
}

} // namespace orvanti
