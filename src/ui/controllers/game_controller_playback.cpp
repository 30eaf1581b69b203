// Move playback: a tap starts a move, whose steps are replayed on the displayed board with pauses,
// sounds, haptics and, in full manual mode, a wait for the player's tap before each step.

#include "engine/game_engine.h"
#include "platform/haptics.h"
#include "ui/controllers/game_controller.h"
#include "ui/services/audio_service.h"

#include <algorithm>
#include <exception>

// Every suspension may outlive the match (new match) or the controller (destroyed): after it,
// `life` and `gen` (copied into the frame) decide whether `this` may still be touched.
#define ORVANTI_RESUME_OR_RETURN(awaitable)                                                                  \
    co_await (awaitable);                                                                                    \
    if (!life->isCurrent(gen))                                                                               \
    co_return

namespace orvanti {

namespace {

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

std::size_t at(int pit)
{
    return static_cast<std::size_t>(pit);
}

} // namespace

std::shared_ptr<OneShotSignal> GameController::_pause(int ms)
{
    std::erase_if(_pendingPauses, [](const auto& signal) { return signal->isCompleted(); });
    auto signal = _scheduler->pause(std::max(0, ms));
    _pendingPauses.push_back(signal);
    return signal;
}

int GameController::_scaledDelay(int percent) const
{
    // Integer arithmetic, so that exact halves round away from zero without binary fractions.
    const long long product = static_cast<long long>(percent) * _seedDropDelayMs;
    const long long rounded = product >= 0 ? (product + 50) / 100 : -((-product + 50) / 100);
    return static_cast<int>(rounded);
}

void GameController::_playManualActionSound(std::optional<int> dropPit)
{
    if (!_manualAction)
        return;
    auto& audio = AudioService::instance();
    switch (*_manualAction) {
    case ManualStepAction::drop:
        audio.playCholiDrop(dropPit.value_or(0));
        break;
    case ManualStepAction::chainScoop:
        audio.playWheelPickup();
        break;
    case ManualStepAction::pasuClaim:
        audio.playCowMoo();
        break;
    case ManualStepAction::capture:
        audio.playPitCapture();
        break;
    }
}

QCoro::Task<> GameController::onPitTapped(int pit)
{
    if (_isDisposed)
        co_return;

    // A hint stays up until the next tap, whatever the tap then does.
    if (_hintPit) {
        _clearHint();
        notifyListeners();
    }

    if (hasPendingManualStep()) {
        if (!_awaitedPit || *_awaitedPit == pit) {
            _playManualActionSound(_awaitedPit ? _awaitedPit : std::optional<int>(pit));
            auto signal = std::move(_pitTapCompleter);
            _pitTapCompleter.reset();
            _awaitedPit.reset();
            signal->complete();
        } else {
            AudioService::instance().playInvalidMove();
            Haptics::instance().lightImpact();
            _statusMessage = QStringLiteral("👉 Tap highlighted Pit %1 to proceed!").arg(*_awaitedPit + 1);
            notifyListeners();
        }
        co_return;
    }

    if (_isAnimating || _boardState.isGameOver() ||
        (_gameMode == GameMode::vsAI && _boardState.currentPlayer() == PlayerIndex::player2))
        co_return;

    _isAiThinking = false;
    _aiAttitudePhase = AiAttitudePhase::idleWatching;

    if (!_boardState.isLegalMove(pit)) {
        AudioService::instance().playInvalidMove();
        _statusMessage = QStringLiteral("Cannot select pit %1. Pick a pit with seeds on your side!").arg(pit);
        notifyListeners();
        co_return;
    }

    // A move that never ends would fail after its wood tap; refuse it up front so the player
    // hears only the invalid sound and simply picks another pit.
    if (GameEngine::isEndlessMove(_boardState, pit)) {
        AudioService::instance().playInvalidMove();
        _statusMessage = QStringLiteral("Pit %1 would sow forever. Pick another pit!").arg(pit);
        notifyListeners();
        co_return;
    }

    AudioService::instance().playWoodTap();
    co_await _executeMoveWithAnimation(pit);
}

void GameController::proceedManualStep()
{
    if (!hasPendingManualStep())
        return;
    _playManualActionSound(_awaitedPit.value_or(0));
    auto signal = std::move(_pitTapCompleter);
    _pitTapCompleter.reset();
    _awaitedPit.reset();
    signal->complete();
    notifyListeners();
}

QCoro::Task<> GameController::_waitForUserPitTap(int pit)
{
    if (!_isManualMode)
        co_return;
    _awaitedPit = pit;
    auto signal = OneShotSignal::create(_scheduler);
    _pitTapCompleter = signal;
    notifyListeners();
    co_await *signal;
    // `this` may be gone by now: touch nothing.
}

void GameController::_setMatchOverStatus()
{
    const auto winner = _boardState.winner();
    const QString who = winner ? qs(label(*winner)) : QStringLiteral("Nobody (Tie)");
    _statusMessage = QStringLiteral("Game Over! Winner: %1!").arg(who);
}

void GameController::_raiseMatchWinCelebration()
{
    const auto winner = _boardState.winner();
    if (!_enableCelebrations || !winner)
        return;
    const int pit = *winner == PlayerIndex::player1 ? 3 : 10;
    const int store = _boardState.stores()[at(storeIndex(*winner))];
    triggerCelebration(CelebrationEvent::autoEvent(pit, *winner, _celebrationCharacter, store,
                                                   {.isMatchWin = true, .totalLoops = _celebrationLoops}));
}

void GameController::_playbackCleanup()
{
    _currentStepType.reset();
    _manualTargetPit.reset();
    _manualAction.reset();
    _awaitedPit.reset();
    auto tap = std::move(_pitTapCompleter);
    _pitTapCompleter.reset();
    completeIfPending(tap);
    auto arm = std::move(_robotArmCompleter);
    _robotArmCompleter.reset();
    completeIfPending(arm);
    _activeRobotArmEvent.reset();
    _isAnimating = false;
    notifyListeners();
}

QCoro::Task<> GameController::_executeMoveWithAnimation(int pit)
{
    const auto life = _lifetime;
    const auto gen = life->generation;

    _isAnimating = true;
    _clearHint();
    notifyListeners();
    const bool isPlayer2Move = _boardState.currentPlayer() == PlayerIndex::player2;
    // Manual mode can be switched during a wait, so it is read afresh at every test.
    const auto manual = [this, isPlayer2Move] { return _isManualMode && !isPlayer2Move; };

    std::exception_ptr failure;
    try {
        const MoveResult result = GameEngine::executeMove(_boardState, pit);
        auto& audio = AudioService::instance();
        auto& haptics = Haptics::instance();

        for (const MoveStep& step : result.steps) {
            _currentStepType = step.type;
            _statusMessage = qs(step.description);
            const int p = step.pit.value_or(0);
            const int n = p + 1;

            switch (step.type) {
            case StepType::pickup: {
                _highlightPit = p;
                _visualPits[at(p)] = 0;
                _seedsInHand = step.count.value_or(0);
                haptics.lightImpact();
                audio.playWheelPickup();
                notifyListeners();
                ORVANTI_RESUME_OR_RETURN(*_pause(manual() ? 150 : _scaledDelay(115)));
                break;
            }
            case StepType::drop: {
                if (manual()) {
                    _highlightPit = p;
                    _manualTargetPit = p;
                    _manualAction = ManualStepAction::drop;
                    _statusMessage =
                        QStringLiteral("👇 Tap Pit %1 to drop choli (%2 in hand)").arg(n).arg(_seedsInHand);
                    notifyListeners();
                    ORVANTI_RESUME_OR_RETURN(_waitForUserPitTap(p));
                }
                _highlightPit = p;
                _visualPits[at(p)] += 1;
                _seedsInHand = step.count.value_or(0);
                haptics.selectionClick();
                if (!manual())
                    audio.playCholiDrop(p);
                _manualTargetPit.reset();
                _manualAction.reset();
                notifyListeners();
                ORVANTI_RESUME_OR_RETURN(*_pause(manual() ? 120 : _seedDropDelayMs));
                break;
            }
            case StepType::pasuClaimed: {
                const int c = step.count.value_or(GameEngine::pasuSize);
                const PlayerIndex claimant = step.player.value_or(PlayerIndex::player1);
                const std::size_t store = at(storeIndex(claimant));
                if (manual() && claimant == PlayerIndex::player2 && _gameMode == GameMode::vsAI) {
                    // The computer takes its Pasu itself, with the robot arm.
                    _highlightPit = p;
                    _isPasuClaimActive = true;
                    _statusMessage = QStringLiteral("🤖 Robo-Chitti claims Pasu! Extending robotic arm...");
                    notifyListeners();
                    ORVANTI_RESUME_OR_RETURN(triggerRobotArmSnatch(p));
                    _visualPits[at(p)] = 0;
                    _visualStores[store] += c;
                    _isPasuClaimActive = false;
                    _statusMessage = QStringLiteral("🤖 Robo-Chitti snatched the Cow (+4 cholis to AI)!");
                    notifyListeners();
                    ORVANTI_RESUME_OR_RETURN(*_pause(std::clamp(_scaledDelay(90), 600, 1100)));
                    break;
                }
                if (manual()) {
                    _highlightPit = p;
                    _manualTargetPit = p;
                    _manualAction = ManualStepAction::pasuClaim;
                    _isPasuClaimActive = true;
                    _statusMessage =
                        QStringLiteral("🐄 Cow Claim! Tap Pit %1 to claim Pasu (4 cholis)!").arg(n);
                    triggerCelebration(CelebrationEvent::autoEvent(
                        p, claimant, AvatarCharacter::cow, c, {.isPasu = true, .loopUntilDismissed = true}));
                    audio.playCowMoo();
                    notifyListeners();
                    ORVANTI_RESUME_OR_RETURN(_waitForUserPitTap(p));
                    _endPromptDance();
                    if (!life->isCurrent(gen))
                        co_return;
                    notifyListeners();
                }
                _highlightPit = p;
                _isPasuClaimActive = true;
                _visualPits[at(p)] = 0;
                _visualStores[store] += c;
                haptics.heavyImpact();
                audio.playPasuWin();
                if (!manual()) {
                    if (_enableCelebrations) {
                        const auto preferred = isPlayer2Move
                                                   ? std::optional<AvatarCharacter>(AvatarCharacter::cow)
                                                   : _celebrationCharacter;
                        triggerCelebration(CelebrationEvent::autoEvent(p, claimant, preferred, c,
                                                                       {.isPasu = true, .totalLoops = 1}));
                        notifyListeners();
                        ORVANTI_RESUME_OR_RETURN(waitForCelebration());
                    } else {
                        // Show the claim (stash badge, status) for the length of the pause.
                        notifyListeners();
                        ORVANTI_RESUME_OR_RETURN(*_pause(_scaledDelay(125)));
                    }
                }
                _isPasuClaimActive = false;
                _manualTargetPit.reset();
                _manualAction.reset();
                notifyListeners();
                break;
            }
            case StepType::chainScoop: {
                if (manual()) {
                    _highlightPit = p;
                    _manualTargetPit = p;
                    _manualAction = ManualStepAction::chainScoop;
                    _currentStepType = StepType::chainScoop;
                    _statusMessage =
                        QStringLiteral("🌈 Tap Pit %1 to scoop cholis with Rainbow Wheel!").arg(n);
                    notifyListeners();
                    ORVANTI_RESUME_OR_RETURN(_waitForUserPitTap(p));
                }
                _highlightPit = p;
                _visualPits[at(p)] = 0;
                _seedsInHand = step.count.value_or(0);
                haptics.mediumImpact();
                if (!manual())
                    audio.playWheelPickup();
                _manualTargetPit.reset();
                _manualAction.reset();
                notifyListeners();
                ORVANTI_RESUME_OR_RETURN(*_pause(manual() ? 120 : _scaledDelay(110)));
                break;
            }
            case StepType::capture: {
                const int t = step.targetPit.value_or(0);
                const int c = step.count.value_or(0);
                const PlayerIndex capturer = step.player.value_or(PlayerIndex::player1);
                const std::size_t store = at(storeIndex(capturer));
                if (manual()) {
                    _highlightPit = p;
                    _captureTargetPit = t;
                    _manualTargetPit = t;
                    _manualAction = ManualStepAction::capture;
                    _statusMessage = QStringLiteral("🎉 Capture! Tap Pit %1 to sweep %2 captured cholis!")
                                         .arg(t + 1)
                                         .arg(c);
                    triggerCelebration(CelebrationEvent::autoEvent(t, capturer, _celebrationCharacter, c,
                                                                   {.loopUntilDismissed = true}));
                    notifyListeners();
                    ORVANTI_RESUME_OR_RETURN(_waitForUserPitTap(t));
                    _endPromptDance();
                    if (!life->isCurrent(gen))
                        co_return;
                    notifyListeners();
                }
                _highlightPit = p;
                _captureTargetPit = t;
                _visualPits[at(t)] = 0;
                _visualStores[store] += c;
                haptics.heavyImpact();
                audio.playPitCapture();
                if (!manual()) {
                    if (_enableCelebrations) {
                        const auto preferred =
                            isPlayer2Move ? std::optional<AvatarCharacter>(AvatarCharacter::roboChitti)
                                          : _celebrationCharacter;
                        triggerCelebration(CelebrationEvent::autoEvent(t, capturer, preferred, c,
                                                                       {.totalLoops = _celebrationLoops}));
                        notifyListeners();
                        ORVANTI_RESUME_OR_RETURN(waitForCelebration());
                    } else {
                        // Show the claim (stash badge, status) for the length of the pause.
                        notifyListeners();
                        ORVANTI_RESUME_OR_RETURN(*_pause(_scaledDelay(130)));
                    }
                }
                _captureTargetPit.reset();
                _manualTargetPit.reset();
                _manualAction.reset();
                notifyListeners();
                break;
            }
            case StepType::emptyTurnEnd: {
                _highlightPit = p;
                _captureTargetPit = step.targetPit;
                notifyListeners();
                ORVANTI_RESUME_OR_RETURN(*_pause(_scaledDelay(130)));
                _captureTargetPit.reset();
                notifyListeners();
                break;
            }
            case StepType::turnSwitched: {
                _highlightPit.reset();
                notifyListeners();
                ORVANTI_RESUME_OR_RETURN(*_pause(_scaledDelay(70)));
                break;
            }
            case StepType::roundEnded: {
                audio.playRoundClose();
                notifyListeners();
                ORVANTI_RESUME_OR_RETURN(*_pause(_scaledDelay(140)));
                break;
            }
            }
        }

        _recordPlayed(_boardState, pit, result.newState);
        _boardState = result.newState;
        _syncVisualState();
        _highlightPit.reset();
        _captureTargetPit.reset();
        _currentStepType.reset();
        if (_boardState.isGameOver()) {
            _setMatchOverStatus();
            if (_enableCelebrations && _boardState.winner()) {
                _raiseMatchWinCelebration();
                ORVANTI_RESUME_OR_RETURN(waitForCelebration());
            }
        } else if (result.roundEnded) {
            const int next = _boardState.roundNumber();
            _statusMessage =
                QStringLiteral("Round %1 finished! Pits replenished for Round %2.").arg(next - 1).arg(next);
        } else {
            _statusMessage = QStringLiteral("%1's turn to move.").arg(qs(label(_boardState.currentPlayer())));
        }
    } catch (...) {
        failure = std::current_exception();
    }

    if (!life->isCurrent(gen))
        co_return;
    if (failure) {
        // The authoritative state is still the one before the move; show it, not half a move.
        _syncVisualState();
        _highlightPit.reset();
        _captureTargetPit.reset();
        _isPasuClaimActive = false;
    }
    _playbackCleanup();
    if (failure)
        std::rethrow_exception(failure);
    _checkAndTriggerAIMove();
}

QCoro::Task<> GameController::closeRoundEarly()
{
    if (_isDisposed || _isAnimating || _boardState.isGameOver())
        co_return;
    const auto life = _lifetime;
    const auto gen = life->generation;

    _isAnimating = true;
    _clearHint();
    notifyListeners();

    std::exception_ptr failure;
    try {
        const int a = player1SideSeedCount();
        const int b = player2SideSeedCount();
        const QString who = _gameMode == GameMode::vsAI ? QStringLiteral("AI") : QStringLiteral("Player 2");
        _statusMessage =
            QStringLiteral("Closing round! P1 claims %1 cholis, %2 claims %3 cholis.").arg(a).arg(who).arg(b);
        Haptics::instance().heavyImpact();
        AudioService::instance().playRoundClose();

        _visualPits.fill(0);
        _visualStores[0] += a;
        _visualStores[1] += b;
        _seedsInHand = 0;
        _highlightPit.reset();
        _captureTargetPit.reset();
        notifyListeners();

        ORVANTI_RESUME_OR_RETURN(*_pause(700));

        const BoardState before = _boardState;
        _boardState = GameEngine::endRoundAndReplenish(_boardState);
        _recordPlayed(before, std::nullopt, _boardState);
        _syncVisualState();
        if (_boardState.isGameOver()) {
            _setMatchOverStatus();
            if (_enableCelebrations && _boardState.winner()) {
                _raiseMatchWinCelebration();
                ORVANTI_RESUME_OR_RETURN(waitForCelebration());
            }
        } else {
            _statusMessage = QStringLiteral("Round %1 begins! Pits replenished with %2 cholis.")
                                 .arg(_boardState.roundNumber())
                                 .arg(_boardState.config().initialSeeds);
        }
    } catch (...) {
        failure = std::current_exception();
    }

    if (!life->isCurrent(gen))
        co_return;
    if (failure)
        _syncVisualState();
    _isAnimating = false;
    notifyListeners();
    if (failure)
        std::rethrow_exception(failure);
    _checkAndTriggerAIMove();
}

} // namespace orvanti
