// Take back and replay over the match's history, and the hint: the hard computer's choice for
// the person to move, marked on the board for a few seconds.

#include "engine/ai/orvanti_ai.h"
#include "engine/game_engine.h"
#include "engine/repetition.h"
#include "ui/controllers/game_controller.h"
#include "ui/controllers/spoken_texts.h"

#include <algorithm>
#include <exception>
#include <iterator>

namespace orvanti {

namespace {

// Against the computer a take back stops at the person's own action: their move or an early
// round close (the close-round button is theirs whoever is to move).
bool isPlayersOwn(const GameController::HistoryEntry& entry)
{
    return !entry.pit || entry.before.currentPlayer() == PlayerIndex::player1;
}

} // namespace

BoardState GameController::_recordPlayed(const BoardState& before, std::optional<int> pit,
                                         const BoardState& after)
{
    // Counted afresh from the history, so a take back or replay can never leave it behind: the
    // turns' starts are every entry's board before it, then `before` (the board now), then `after`.
    BoardState shown = after;
    bool repeated = false;
    if (!after.isGameOver()) {
        RepetitionCounter counter;
        for (const HistoryEntry& entry : _history)
            counter.record(entry.before);
        counter.record(before);
        repeated = counter.record(after) >= RepetitionCounter::kLimit;
        if (repeated)
            shown = GameEngine::endByRepetition(after);
    }
    _history.push_back({before, shown, pit, repeated});
    _takenBack.clear();
    return shown;
}

bool GameController::_endedByRepetition() const
{
    return _boardState.isGameOver() && !_history.empty() && _history.back().endedByRepetition &&
           _history.back().after == _boardState;
}

bool GameController::hasMatchProgress() const
{
    return !_history.empty() && !_boardState.isGameOver();
}

void GameController::_clearHistory()
{
    _history.clear();
    _takenBack.clear();
}

bool GameController::canTakeBackMove() const
{
    if (_isDisposed || _isAnimating || isInLesson() || _history.empty())
        return false;
    if (_gameMode == GameMode::passAndPlay)
        return true;
    return std::any_of(_history.begin(), _history.end(), isPlayersOwn);
}

bool GameController::canReplayMove() const
{
    return !_isDisposed && !_isAnimating && !isInLesson() && !_takenBack.empty();
}

void GameController::takeBackMove()
{
    if (!canTakeBackMove())
        return;
    std::vector<HistoryEntry> group;
    while (!_history.empty()) {
        HistoryEntry entry = std::move(_history.back());
        _history.pop_back();
        const bool stop = _gameMode == GameMode::passAndPlay || isPlayersOwn(entry);
        group.insert(group.begin(), std::move(entry));
        if (stop)
            break;
    }
    const BoardState target = group.front().before;
    _takenBack.push_back(std::move(group));
    _returnTo(target, QStringLiteral("Move taken back."));
}

bool GameController::canTakeBackTo(std::size_t entries) const
{
    return !_isDisposed && !_isAnimating && entries < _history.size();
}

void GameController::takeBackTo(std::size_t entries)
{
    if (!canTakeBackTo(entries))
        return;
    const auto from = _history.begin() + static_cast<std::ptrdiff_t>(entries);
    std::vector<HistoryEntry> group(std::make_move_iterator(from), std::make_move_iterator(_history.end()));
    _history.erase(from, _history.end());
    const BoardState target = group.front().before;
    _takenBack.push_back(std::move(group));
    _returnTo(target, QStringLiteral("Move taken back."));
}

void GameController::replayMove()
{
    if (!canReplayMove())
        return;
    std::vector<HistoryEntry> group = std::move(_takenBack.back());
    _takenBack.pop_back();
    const BoardState target = group.back().after;
    for (HistoryEntry& entry : group)
        _history.push_back(std::move(entry));
    _returnTo(target, QStringLiteral("Move replayed."));
}

void GameController::_returnTo(const BoardState& state, const QString& status)
{
    // A computer turn waiting in its reaction delay belongs to the position being left: its
    // timer goes, and a turn already past its choice is abandoned through the generation.
    _aiTimer.reset();
    _abandonRunningSequences();
    _clearHint();
    _clearRoundSummary();
    _boardState = state;
    _syncVisualState();
    _clearSequenceLeftovers(Overlays::keep);
    _statusMessage = status;
    notifyListeners();
    announce(status + QLatin1Char(' ') + spoken::whoseTurn(_gameMode, _boardState.currentPlayer()));
    _checkAndTriggerAIMove();
}

bool GameController::canShowHint() const
{
    if (_isDisposed || _isAnimating || isInLesson() || _boardState.isGameOver() || hasPendingManualStep())
        return false;
    return _gameMode == GameMode::passAndPlay || _boardState.currentPlayer() == PlayerIndex::player1;
}

void GameController::showHint()
{
    if (!canShowHint())
        return;
    int pit = -1;
    try {
        pit = OrvantiAI::chooseMove(_boardState, AIDifficulty::hard);
    } catch (const std::exception&) {
        return; // nothing playable: no hint to give
    }
    // A lone legal pit comes back unsearched; it may still be one that sows for ever.
    if (GameEngine::isEndlessMove(_boardState, pit))
        return;
    _hintPit = pit;
    _statusMessage = QStringLiteral("Hint: pit %1 looks strongest.").arg(pit + 1);
    // The timer is a member: it dies with the controller, so the callback never outlives `this`.
    _hintTimer = _scheduler->singleShot(hintDurationMs, [this] {
        _hintPit.reset();
        notifyListeners();
    });
    notifyListeners();
    announce(_statusMessage);
}

void GameController::_clearHint()
{
    _hintPit.reset();
    _hintTimer.reset();
}

} // namespace orvanti

namespace orvanti {

std::optional<GameController::MatchSummary> GameController::matchSummary() const
{
    if (!_boardState.isGameOver())
        return std::nullopt;
    MatchSummary summary;
    summary.winner = _boardState.winner();
    summary.byRepetition = _endedByRepetition();
    for (int side = 0; side < 2; ++side) {
        int held = _boardState.stores()[static_cast<std::size_t>(side)];
        for (int i = 0; i < kPitsPerRow; ++i)
            held += _boardState.pits()[static_cast<std::size_t>(firstPit(side) + i)];
        summary.finalSeeds[static_cast<std::size_t>(side)] = held;
    }
    summary.roundsPlayed =
        _history.empty() ? std::max(1, _boardState.roundNumber() - 1) : _history.back().before.roundNumber();
    // The history keeps boards, not steps: each move is played again to count what it did.
    for (const HistoryEntry& entry : _history) {
        if (!entry.pit)
            continue;
        MoveResult result;
        try {
            result = GameEngine::executeMove(entry.before, *entry.pit);
        } catch (const std::exception&) {
            continue;
        }
        const PlayerIndex mover = entry.before.currentPlayer();
        int gained = 0;
        for (const MoveStep& step : result.steps) {
            if (!step.player)
                continue;
            const auto side = static_cast<std::size_t>(storeIndex(*step.player));
            const int count = step.count.value_or(0);
            if (step.type == StepType::capture) {
                ++summary.captures[side];
                summary.capturedSeeds[side] += count;
            } else if (step.type == StepType::pasuClaimed) {
                ++summary.pasus[side];
            } else {
                continue;
            }
            if (*step.player == mover)
                gained += count;
        }
        if (gained > 0 && (!summary.biggestMove || gained > summary.biggestMove->seeds))
            summary.biggestMove =
                MatchSummary::BiggestMove{mover, *entry.pit, entry.before.roundNumber(), gained};
    }
    return summary;
}

} // namespace orvanti
