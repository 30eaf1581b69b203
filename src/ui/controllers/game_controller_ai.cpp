// The computer's turn: scheduled after every finished playback, it waits a reaction delay in two
// parts (choice, then playback) and plays its move back like a human move.

#include "engine/ai/orvanti_ai.h"
#include "ui/controllers/game_controller.h"
#include "ui/controllers/game_controller_detail.h"
#include "ui/services/audio_service.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>

namespace orvanti {

void GameController::_returnAiToIdle()
{
    if (!_isAiThinking && _aiAttitudePhase == AiAttitudePhase::idleWatching)
        return;
    _isAiThinking = false;
    _aiAttitudePhase = AiAttitudePhase::idleWatching;
    // The mascot animates on these two alone; it must hear that the turn is over.
    notifyListeners();
}

void GameController::_checkAndTriggerAIMove()
{
    // The round card is up: the new round's first move waits until it is gone.
    if (_isAnimating || _roundSummary)
        return;
    // The lesson's positions are player 1's alone: the computer waits for the match to return.
    if (isInLesson() || _boardState.isGameOver() || _gameMode != GameMode::vsAI ||
        _boardState.currentPlayer() != PlayerIndex::player2) {
        _cancelAiSearch();
        _returnAiToIdle();
        return;
    }

    _aiTimer.reset();
    _isAiThinking = true;
    _aiAttitudePhase = AiAttitudePhase::transitioningToMove;

    const AiAttitudeState attitude = aiAttitudeState();
    auto& audio = AudioService::instance();
    switch (attitude) {
    case AiAttitudeState::beachRelaxed:
        audio.playRobotStretch();
        break;
    case AiAttitudeState::nervousFocus:
        audio.playRobotCalculate();
        break;
    case AiAttitudeState::casualBalanced:
        audio.playRobotBeep();
        break;
    case AiAttitudeState::Count:
        break;
    }
    _showStatus(moveLine(attitude));
    notifyListeners();

    // A lone legal pit needs no thought: the player waits only a short pause for it.
    const bool forced = _boardState.getLegalMoves().size() == 1;
    const int delay = forced ? std::min(forcedMoveDelayMs, _aiReactionDelayMs) : _aiReactionDelayMs;
    const int first = detail::percentOfMs(70, delay);
    // Both parts are fixed now: a delay changed during the first one applies to the next turn.
    const int second = detail::percentOfMs(30, delay);
    // The master thinks during the first part of the delay, so the player waits no longer for it.
    if (_aiDifficulty == AIDifficulty::master && !forced)
        _startAiSearch(first);
    else
        _cancelAiSearch();
    // The timer dies with the controller (it is a member), so the callback never outlives `this`.
    _aiTimer = _scheduler->singleShot(first, [this, life = _lifetime, second] {
        if (life->alive)
            _runAiTurn(second);
    });
}

QCoro::Task<> GameController::_runAiTurn(int second)
{
    const auto life = _lifetime;
    const auto gen = life->generation;

    const auto standDown = [this] {
        _cancelAiSearch();
        _isAiTurnPending = false;
        _isAiThinking = false;
        _aiAttitudePhase = AiAttitudePhase::idleWatching;
    };
    const auto reportFailure = [this, &standDown] {
        standDown();
        _statusMessage = QStringLiteral("AI has no legal moves.");
        notifyListeners();
        announce(_statusMessage);
    };

    if (_isDisposed || _boardState.isGameOver() || _boardState.currentPlayer() != PlayerIndex::player2 ||
        _isAnimating) {
        standDown();
        notifyListeners();
        co_return;
    }

    const BoardState chosenFor = _boardState;
    // The turn may wait here for the master's worker; a new match meanwhile must clear its state.
    _isAiTurnPending = true;
    const int pit = co_await _chooseAiMove();
    if (!life->isCurrent(gen))
        co_return;
    // An early round close may have started while the master was still thinking.
    if (_isAnimating || _boardState != chosenFor) {
        standDown();
        notifyListeners();
        co_return;
    }
    if (pit < 0) {
        reportFailure();
        co_return;
    }

    _isAiTurnPending = true;
    _highlightPit = pit;
    notifyListeners();

    co_await *_pause(second);
    if (!life->isCurrent(gen))
        co_return;

    // An early round close may have run during the pause; the choice then belongs to a board
    // that no longer exists.
    if (_isAnimating || _boardState.currentPlayer() != PlayerIndex::player2 ||
        !_boardState.isLegalMove(pit)) {
        // A playback already running (the player's first move of the new round) owns the highlight.
        if (!_isAnimating)
            _highlightPit.reset();
        standDown();
        notifyListeners();
        co_return;
    }

    _isAiTurnPending = false;
    _aiAttitudePhase = AiAttitudePhase::executingMove;
    _isAiThinking = false;
    notifyListeners();

    bool failed = false;
    try {
        co_await _executeMoveWithAnimation(pit);
    } catch (...) {
        failed = true;
    }
    if (!life->isCurrent(gen))
        co_return;
    if (failed)
        reportFailure();
}

QCoro::Task<int> GameController::_chooseAiMove()
{
    const auto life = _lifetime;
    const auto gen = life->generation;
    // A lone legal pit is the move, whatever the strength; no search is waited for.
    if (const std::vector<int> legal = _boardState.getLegalMoves(); legal.size() == 1) {
        _cancelAiSearch();
        co_return legal.front();
    }
    for (;;) {
        if (_aiDifficulty != AIDifficulty::master) {
            _cancelAiSearch();
            try {
                co_return OrvantiAI::chooseMove(_boardState, _aiDifficulty);
            } catch (...) {
                co_return -1;
            }
        }
        if (!_aiSearch || _aiSearch->board != _boardState)
            _startAiSearch(SearchBudget::kDefaultTimeMs);
        const AiSearch search = *_aiSearch;
        if (!search.result.isFinished()) {
            // Released when the worker ends, or at once by a new match or the controller's end.
            auto done = OneShotSignal::create();
            _pendingPauses.push_back(done);
            auto* watcher = new QFutureWatcher<int>(this);
            connect(watcher, &QFutureWatcherBase::finished, this, [done, watcher] {
                completeIfPending(done);
                watcher->deleteLater();
            });
            watcher->setFuture(search.result);
            co_await *done;
            if (!life->isCurrent(gen))
                co_return -1;
        }
        if (!search.stop->load()) {
            _aiSearch.reset();
            co_return search.result.result();
        }
        // Stopped by a change of strength: choose again with the strength now set.
    }
}

void GameController::_startAiSearch(int budgetMs)
{
    _cancelAiSearch();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    SearchBudget budget;
    budget.timeMs = std::min(budget.timeMs, budgetMs);
    budget.stop = stop.get();
    // The thinking time runs from now, however long the worker takes to start.
    budget.askedAt = std::chrono::steady_clock::now();
    AiMoveSearch search = _aiMoveSearch;
    if (!search) {
        // The boards of this match, so the search counts a return to one as a cycle (it keeps only
        // those that can come back).
        std::vector<BoardState> earlier;
        earlier.reserve(_history.size());
        for (const HistoryEntry& entry : _history)
            earlier.push_back(entry.before);
        search = [earlier = std::move(earlier)](const BoardState& board, AIDifficulty difficulty,
                                                const SearchBudget& limits) {
            return OrvantiAI::chooseMove(board, difficulty, limits, earlier, nullptr);
        };
    }
    // The worker reads only its own copies; `stop` lives while either side holds it.
    QFuture<int> result = QtConcurrent::run([search, board = _boardState, budget, stop] {
        try {
            return search(board, AIDifficulty::master, budget);
        } catch (...) {
            return -1;
        }
    });
    _aiSearch = AiSearch{_boardState, std::move(stop), std::move(result)};
}

void GameController::_cancelAiSearch()
{
    if (!_aiSearch)
        return;
    _aiSearch->stop->store(true);
    _aiSearch.reset();
}

void GameController::setAiMoveSearchForTesting(AiMoveSearch search)
{
    _aiMoveSearch = std::move(search);
}

} // namespace orvanti
