// Move playback: a tap starts a move, whose steps are replayed on the displayed board with pauses,
// sounds, haptics and, in full manual mode, a wait for the player's tap before each step.
//
// Every suspension may outlive the match (new match) or the controller (destroyed): each
// coroutine holds its `Playback` by value and, after every co_await, asks it whether `this` may
// still be touched. The awaited result always goes through a variable: GCC 12 can miscompile a
// co_await inside an `if` condition (a frame is resumed after it was freed).

#include "engine/game_engine.h"
#include "platform/haptics.h"
#include "ui/controllers/game_controller.h"
#include "ui/controllers/game_controller_detail.h"
#include "ui/controllers/spoken_texts.h"
#include "ui/services/audio_service.h"

#include <algorithm>
#include <array>
#include <exception>

namespace orvanti {

namespace {

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

// Used for pits, stores and sides alike. The cast checks nothing, so a negative value would become
// a huge index.
std::size_t at(int pit)
{
    return static_cast<std::size_t>(pit);
}

} // namespace

// Each pause made here is also listed in _pendingPauses, through which a new match or the
// controller's end can release a coroutine that would otherwise keep waiting.
std::shared_ptr<OneShotSignal> GameController::_pause(int ms)
{
    // Completed signals are dropped on the way in. A move pauses at nearly every step, so without
    // this the list would grow with each seed sown.
    std::erase_if(_pendingPauses, [](const auto& signal) { return signal->isCompleted(); });
    auto signal = _scheduler->pause(std::max(0, ms));
    _pendingPauses.push_back(signal);
    return signal;
}

// A share of the seed drop delay, read at the moment of the call, so a new pace applies from the
// next pause on. With a delay of 350 ms, 115 percent is 402.5 and comes out as 403.
int GameController::_scaledDelay(int percent) const
{
    return detail::percentOfMs(percent, _seedDropDelayMs);
}

// The playback's interruptible wait. It returns whether the run may still touch `this`, and does
// not suspend at all once the move is being finished, so the remaining code of a step runs
// straight through.
QCoro::Task<bool> GameController::_hold(Playback run, int ms)
{
    if (_finishingMove)
        co_return run.isCurrent();
    // The local copy keeps the signal alive across the wait, because finishMove completes the one
    // in _playbackPause and then drops that member.
    auto pause = _pause(ms);
    _playbackPause = pause;
    co_await *pause;
    co_return run.isCurrent();
}

// In manual mode the sound belongs to the tap, not to the step that follows. _playDrop and
// _playChainScoop therefore skip their own sound after a prompt.
void GameController::_playManualActionSound(int dropPit)
{
    if (!_manualAction)
        return;
    auto& audio = AudioService::instance();
    switch (*_manualAction) {
    case ManualStepAction::drop:
        audio.playCholiDrop(dropPit);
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
    case ManualStepAction::Count:
        break;
    }
}

void GameController::_releaseManualStep(int tappedPit)
{
    // The sound comes first because it reads the awaited pit, which the next line clears. The
    // tapped pit counts only when no particular pit was awaited.
    _playManualActionSound(_awaitedPit.value_or(tappedPit));
    // Cleared before the waiter is released, so that a pit awaited by the playback's next prompt
    // cannot be wiped out here.
    _awaitedPit.reset();
    takeAndComplete(_pitTapCompleter);
}

// A tap is tried as the answer to a manual prompt, then as the lesson's move, then as an ordinary
// move. The prompt must come first: _isAnimating is set while it waits, and the later checks would
// swallow the tap.
QCoro::Task<> GameController::onPitTapped(int pit)
{
    _assertOnGuiThread();
    if (_isDisposed)
        co_return;

    // A hint stays up until the next tap, whatever the tap then does.
    if (_hintPit) {
        _clearHint();
        notifyListeners();
    }

    if (hasPendingManualStep()) {
        // With no particular pit awaited, a tap on any pit releases the prompt. A wrong pit leaves
        // it waiting and only repeats which one is meant.
        if (!_awaitedPit || *_awaitedPit == pit) {
            _releaseManualStep(pit);
        } else {
            AudioService::instance().playInvalidMove();
            Haptics::instance().lightImpact();
            _statusMessage = QStringLiteral("👉 Tap highlighted Pit %1 to proceed!").arg(*_awaitedPit + 1);
            notifyListeners();
            announce(spoken::withoutEmoji(_statusMessage));
        }
        co_return;
    }

    // The lesson asks for one pit; another gets a gentle word, not the refusal sound.
    if (isInLesson()) {
        if (_isAnimating || !_lessonPit)
            co_return;
        if (pit != *_lessonPit) {
            _statusMessage = _lessonWrongPitLine;
            notifyListeners();
            co_return;
        }
        // The requested pit is used up before the move starts, so later taps do nothing until
        // showLessonPosition names another one.
        _lessonPit.reset();
        AudioService::instance().playWoodTap();
        co_await _executeMoveWithAnimation(pit);
        co_return;
    }

    if (_isAnimating || _boardState.isGameOver() ||
        (_gameMode == GameMode::vsAI && _boardState.currentPlayer() == PlayerIndex::player2))
        co_return;

    _isAiThinking = false;
    _aiAttitudePhase = AiAttitudePhase::idleWatching;

    if (!_boardState.isLegalMove(pit)) {
        AudioService::instance().playInvalidMove();
        // The pit has not passed the legality check here, so adding 1 is done in 64 bits, where
        // even the largest int cannot overflow. The message further down is reached only with a
        // legal pit and uses plain int.
        _statusMessage =
            QStringLiteral("Cannot select pit %1. Pick a pit with seeds on your side!").arg(qint64{pit} + 1);
        notifyListeners();
        announce(_statusMessage);
        co_return;
    }

    // A move that never ends would fail after its wood tap; refuse it up front so the player
    // hears only the invalid sound and simply picks another pit.
    if (GameEngine::isEndlessMove(_boardState, pit)) {
        AudioService::instance().playInvalidMove();
        _statusMessage = QStringLiteral("Pit %1 would sow forever. Pick another pit!").arg(pit + 1);
        notifyListeners();
        announce(_statusMessage);
        co_return;
    }

    AudioService::instance().playWoodTap();
    co_await _executeMoveWithAnimation(pit);
}

// Releases the prompt without a tap on the board. The 0 is only a fallback for the sound; an
// awaited pit takes precedence over it.
void GameController::proceedManualStep()
{
    if (!hasPendingManualStep())
        return;
    _releaseManualStep(0);
    notifyListeners();
}

// Returns at once outside manual mode. Otherwise it suspends until a tap, proceedManualStep,
// finishMove or the cleanup completes the signal. It does not tell these apart, so the caller has
// to check its run afterwards.
QCoro::Task<> GameController::_waitForUserPitTap(int pit)
{
    if (!_isManualMode)
        co_return;
    _awaitedPit = pit;
    // Held by this frame as well as by the member, so the signal outlives the moment when the
    // member is taken and completed.
    auto signal = OneShotSignal::create(_scheduler);
    _pitTapCompleter = signal;
    notifyListeners();
    co_await *signal;
    // `this` may be gone by now: touch nothing.
}

QString GameController::matchResultText() const
{
    const auto winner = _boardState.winner();
    const QString who = winner ? qs(label(*winner)) : QStringLiteral("Nobody (Tie)");
    return QStringLiteral("Game Over! Winner: %1!").arg(who);
}

// Call it only after the final board is both recorded and assigned: _endedByRepetition compares
// _boardState with the last history entry, and a stale board would give the plain result text.
void GameController::_setMatchOverStatus()
{
    _statusMessage = _endedByRepetition()
                         ? QStringLiteral("The rounds repeat — the match ends. %1").arg(matchResultText())
                         : matchResultText();
}

// A tie has no winner and raises nothing. The number handed to the dance is the winner's store on
// _boardState, so the final board must already be in place.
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

// The status is set in every case, while the dance is optional. False means that the match was
// replaced or the controller went away during the dance, and the callers then unwind without
// touching a member.
QCoro::Task<bool> GameController::_announceMatchEnd(Playback run)
{
    _setMatchOverStatus();
    // A finished move goes straight to its result: the match card, not a dance first.
    if (!_enableCelebrations || !_boardState.winner() || _finishingMove)
        co_return true;
    _raiseMatchWinCelebration();
    co_await waitForCelebration();
    co_return run.isCurrent();
}

// Looks one step past the one being played. With five steps and index 4, next is 5 and there is
// none. Between moves the list is empty, so a leftover index does no harm.
std::optional<MoveStep> GameController::nextStep() const
{
    const std::size_t next = _moveStepIndex + 1;
    if (next >= _moveSteps.size())
        return std::nullopt;
    return _moveSteps[next];
}

// Runs after a move that succeeded and after one that failed. The pit marks are not its business:
// _commitMove clears them on success, and the finish callback of _executeMoveWithAnimation does so
// on failure.
void GameController::_playbackCleanup()
{
    _finishingMove = false;
    _playbackPause.reset();
    _currentStepType.reset();
    _moveSteps.clear();
    _manualTargetPit.reset();
    _manualAction.reset();
    _awaitedPit.reset();
    // Anything still waiting for a tap or for the arm is completed rather than dropped, since a
    // coroutine whose signal vanished would never resume.
    takeAndComplete(_pitTapCompleter);
    takeAndComplete(_robotArmCompleter);
    _activeRobotArmEvent.reset();
    _isAnimating = false;
    notifyListeners();
}

// ---- One move's playback ------------------------------------------------------------------------

QCoro::Task<> GameController::_runPlayback(Playback run, const std::function<QCoro::Task<bool>()>& body,
                                           const std::function<void(bool failed)>& finish)
{
    // Raised before the body can suspend, so that taps, take backs, hints and the computer's turn
    // are refused from the first step on. `body` and `finish` are references into the caller's
    // frame, which awaits this coroutine and so keeps them alive.
    _isAnimating = true;
    _finishingMove = false;
    _clearHint();
    _clearRoundSummary();
    notifyListeners();

    // The exception is stored and rethrown only at the end. The display and the flags are put
    // right first, and the caller still hears of it: _runAiTurn relies on that to stand down.
    std::exception_ptr failure;
    try {
        // False means that this run no longer owns the controller. Not even `finish` may be called
        // then, as it would change the state of a newer match or of a destroyed object.
        const bool current = co_await body();
        if (!current)
            co_return;
    } catch (...) {
        failure = std::current_exception();
    }

    // The body may also have thrown after the match was replaced, so ownership is asked again
    // before members are touched.
    if (!run.isCurrent())
        co_return;
    // The authoritative state is still the one before the playback; show it, not half of it.
    if (failure)
        _syncVisualState();
    _finishingMove = false;
    _playbackPause.reset();
    // `finish` lowers _isAnimating and so has to come before _checkAndTriggerAIMove, which returns
    // at once while that flag is up.
    finish(failure != nullptr);
    // A failed playback ends here and schedules no computer turn. After a success the turn is
    // scheduled below, unless a round card is up; dismissing the card then asks again.
    if (failure)
        std::rethrow_exception(failure);
    _checkAndTriggerAIMove();
}

QCoro::Task<> GameController::_executeMoveWithAnimation(int pit)
{
    // Who moves is fixed now, because _boardState already names the next player once the move is
    // committed, while the run is still in use.
    const Playback run{_lifetime, _lifetime->generation, _boardState.currentPlayer() == PlayerIndex::player2};
    // Named, not temporaries: GCC 12 mishandles temporaries that live across a co_await.
    const std::function<QCoro::Task<bool>()> body = [this, run, pit] { return _playMove(run, pit); };
    const std::function<void(bool)> finish = [this](bool failed) {
        if (failed) {
            _highlightPit.reset();
            _captureTargetPit.reset();
            _isPasuClaimActive = false;
        }
        _playbackCleanup();
    };
    co_await _runPlayback(run, body, finish);
}

QCoro::Task<bool> GameController::_playMove(Playback run, int pit)
{
    // The engine works out the whole move before anything is shown. The steps only change the
    // displayed board; _boardState keeps the position before the move until _commitMove, so an
    // interrupted playback has nothing to undo.
    const PlayerIndex mover = _boardState.currentPlayer();
    const MoveResult result = GameEngine::executeMove(_boardState, pit);
    // This copy serves nextStep. The loop below walks the local result, so clearing the member
    // cannot pull the steps away from under it.
    _moveSteps = result.steps;
    for (std::size_t i = 0; i < result.steps.size(); ++i) {
        // Finished at once: the commit below puts the whole result up.
        if (_finishingMove)
            break;
        _moveStepIndex = i;
        const bool current = co_await _playStep(run, result.steps[i]);
        if (!current)
            co_return false;
    }
    _moveSteps.clear();
    // The move has come to rest: one sentence for all its steps.
    announce(spoken::moveSummary(_gameMode, pit, mover, result.steps, result.newState, result.roundEnded));
    const bool current = co_await _commitMove(run, pit, result.newState, result.roundEnded);
    co_return current;
}

QCoro::Task<bool> GameController::_playStep(Playback run, MoveStep step)
{
    // One player per step kind, in StepType's order.
    using StepPlayer = QCoro::Task<bool> (GameController::*)(Playback, MoveStep);
    static constexpr std::array<StepPlayer, 8> kPlayers = {
        &GameController::_playPickup,       &GameController::_playDrop,
        &GameController::_playPasuClaim,    &GameController::_playChainScoop,
        &GameController::_playCapture,      &GameController::_playEmptyTurnEnd,
        &GameController::_playTurnSwitched, &GameController::_playRoundEnded,
    };
    // Stops the build when a kind is added after roundEnded without a player for it. It compares
    // the count only, so two entries swapped in the table would go unnoticed.
    static_assert(static_cast<std::size_t>(StepType::roundEnded) + 1 == kPlayers.size());
    _currentStepType = step.type;
    if (step.type == StepType::capture || step.type == StepType::pasuClaimed)
        _holdStatus(spoken::stepStatus(step));
    else
        _showStatus(spoken::stepStatus(step));
    const bool current = co_await (this->*kPlayers[static_cast<std::size_t>(step.type)])(run, step);
    co_return current;
}

// Marks the pit, shows the prompt and waits for the tap. It returns true when the step may go on,
// also when finishMove released the wait. The manual target and action stay set; the step that
// asked clears them once it has changed the board.
QCoro::Task<bool> GameController::_promptManualStep(Playback run, ManualPrompt prompt)
{
    if (_finishingMove)
        co_return run.isCurrent();
    _highlightPit = prompt.highlightPit;
    _manualTargetPit = prompt.targetPit;
    _manualAction = prompt.action;
    _statusMessage = prompt.status;
    if (prompt.dance)
        triggerCelebration(*prompt.dance);
    if (prompt.moo)
        AudioService::instance().playCowMoo();
    notifyListeners();
    announce(spoken::withoutEmoji(prompt.status));
    co_await _waitForUserPitTap(prompt.targetPit);
    if (!run.isCurrent())
        co_return false;
    if (!prompt.dance)
        co_return true;
    // The prompt dances of a Pasu and a capture loop until dismissed, so they must be ended here
    // after the tap.
    _endPromptDance();
    if (!run.isCurrent())
        co_return false;
    notifyListeners();
    co_return true;
}

std::optional<CelebrationEvent> GameController::_claimDance(const Playback& run,
                                                            AvatarCharacter computersDancer, int pit,
                                                            PlayerIndex claimant, int count,
                                                            CelebrationAutoOptions options) const
{
    if (!_enableCelebrations)
        return std::nullopt;
    // The dancer follows the player who moves, not the one who claims: player 2's moves use the
    // given character, the others the chosen one, which may be unset.
    const auto dancer =
        run.isPlayer2Move ? std::optional<AvatarCharacter>(computersDancer) : _celebrationCharacter;
    return CelebrationEvent::autoEvent(pit, claimant, dancer, count, options);
}

// A dance takes the place of the pause, never both. Without one, the claim is held on screen for
// the given percentage of the drop delay.
QCoro::Task<bool> GameController::_showClaim(Playback run, std::optional<CelebrationEvent> dance,
                                             int pausePercent)
{
    if (_finishingMove)
        co_return run.isCurrent();
    if (dance) {
        triggerCelebration(*dance);
        notifyListeners();
        co_await waitForCelebration();
        co_return run.isCurrent();
    }
    // Show the claim (stash badge, status) for the length of the pause.
    notifyListeners();
    const bool current = co_await _hold(run, _scaledDelay(pausePercent));
    co_return current;
}

QCoro::Task<bool> GameController::_playPickup(Playback run, MoveStep step)
{
    const int p = step.pit.value_or(0);
    _highlightPit = p;
    _visualPits[at(p)] = 0;
    _seedsInHand = step.count.value_or(0);
    Haptics::instance().lightImpact();
    AudioService::instance().playWheelPickup();
    notifyListeners();
    // A pickup asks for no tap. In manual mode it waits a fixed 150 ms; otherwise 115 percent of
    // the drop delay, so 460 ms at a delay of 400.
    const bool current = co_await _hold(run, _isManualStep(run) ? 150 : _scaledDelay(115));
    co_return current;
}

QCoro::Task<bool> GameController::_playDrop(Playback run, MoveStep step)
{
    const int p = step.pit.value_or(0);
    // The prompt comes before any change to the displayed board, so its text still counts the seed
    // about to fall.
    if (_isManualStep(run)) {
        const QString status =
            QStringLiteral("👇 Tap Pit %1 to drop choli (%2 in hand)").arg(p + 1).arg(_seedsInHand);
        const ManualPrompt prompt{
            .highlightPit = p, .targetPit = p, .action = ManualStepAction::drop, .status = status};
        const bool current = co_await _promptManualStep(run, prompt);
        if (!current)
            co_return false;
    }
    _highlightPit = p;
    _visualPits[at(p)] += 1;
    // Taken from the step rather than counted down, so the hand shown always agrees with the
    // engine.
    _seedsInHand = step.count.value_or(0);
    Haptics::instance().selectionClick();
    if (!_isManualStep(run))
        AudioService::instance().playCholiDrop(p);
    _manualTargetPit.reset();
    _manualAction.reset();
    notifyListeners();
    const bool current = co_await _hold(run, _isManualStep(run) ? 120 : _seedDropDelayMs);
    co_return current;
}

QCoro::Task<bool> GameController::_playPasuClaim(Playback run, MoveStep step)
{
    const int p = step.pit.value_or(0);
    const int c = step.count.value_or(kPasuSize);
    const PlayerIndex claimant = step.player.value_or(PlayerIndex::player1);
    // In manual mode a Pasu that falls to the computer is fetched by the robot arm, and no tap is
    // asked for it.
    if (_isManualStep(run) && claimant == PlayerIndex::player2 && _gameMode == GameMode::vsAI) {
        const bool current = co_await _playRobotPasuClaim(run, step);
        co_return current;
    }
    // Stays up through the prompt and the dance. If the step throws, the finish callback of the
    // move lowers it.
    _isPasuClaimActive = true;
    // The claim carries two dances: the prompt's one loops until the tap, and the one built from
    // `dancer` and `danceOptions` runs once for an automatic step.
    const SeedClaim claim{
        .prompt = {.highlightPit = p,
                   .targetPit = p,
                   .action = ManualStepAction::pasuClaim,
                   .status = QStringLiteral("🐄 Cow Claim! Tap Pit %1 to claim Pasu (4 cholis)!").arg(p + 1),
                   .dance = CelebrationEvent::autoEvent(p, claimant, AvatarCharacter::cow, c,
                                                        {.isPasu = true, .loopUntilDismissed = true}),
                   .moo = true},
        .claimant = claimant,
        .count = c,
        .sound = &AudioService::playPasuWin,
        .dancer = AvatarCharacter::cow,
        .danceOptions = {.isPasu = true, .totalLoops = 1},
        .pausePercent = 125};
    const bool current = co_await _playSeedClaim(run, claim);
    if (!current)
        co_return false;
    _isPasuClaimActive = false;
    notifyListeners();
    co_return true;
}

QCoro::Task<bool> GameController::_playRobotPasuClaim(Playback run, MoveStep step)
{
    const int p = step.pit.value_or(0);
    _highlightPit = p;
    _isPasuClaimActive = true;
    _statusMessage = QStringLiteral("🤖 Robo-Chitti claims Pasu! Extending robotic arm...");
    notifyListeners();
    co_await triggerRobotArmSnatch(p);
    if (!run.isCurrent())
        co_return false;
    // The seeds leave the pit and reach the store only when the arm is done, and both changes are
    // shown by one notification.
    _visualPits[at(p)] = 0;
    _visualStores[at(storeIndex(PlayerIndex::player2))] += step.count.value_or(kPasuSize);
    _isPasuClaimActive = false;
    _holdStatus(QStringLiteral("🤖 Robo-Chitti snatched the Cow (+4 cholis to AI)!"));
    notifyListeners();
    // Follows the pace within limits: a drop delay of 400 ms gives 360, raised to 600; 1000 gives
    // 900; 2000 gives 1800, cut to 1100.
    const bool current = co_await _hold(run, std::clamp(_scaledDelay(90), 600, 1100));
    co_return current;
}

QCoro::Task<bool> GameController::_playChainScoop(Playback run, MoveStep step)
{
    const int p = step.pit.value_or(0);
    if (_isManualStep(run)) {
        const QString status = QStringLiteral("🌈 Tap Pit %1 to scoop cholis with Rainbow Wheel!").arg(p + 1);
        const ManualPrompt prompt{
            .highlightPit = p, .targetPit = p, .action = ManualStepAction::chainScoop, .status = status};
        const bool current = co_await _promptManualStep(run, prompt);
        if (!current)
            co_return false;
    }
    _highlightPit = p;
    _visualPits[at(p)] = 0;
    _seedsInHand = step.count.value_or(0);
    Haptics::instance().mediumImpact();
    if (!_isManualStep(run))
        AudioService::instance().playWheelPickup();
    _manualTargetPit.reset();
    _manualAction.reset();
    notifyListeners();
    const bool current = co_await _hold(run, _isManualStep(run) ? 120 : _scaledDelay(110));
    co_return current;
}

// Two pits matter here: `pit` is highlighted, while `targetPit` is the one tapped and emptied.
// With pit 4, target 9 and count 6, pit 4 lights up, pit 9 drops to 0 and the capturer's store
// grows by 6.
QCoro::Task<bool> GameController::_playCapture(Playback run, MoveStep step)
{
    const int p = step.pit.value_or(0);
    const int t = step.targetPit.value_or(0);
    const int c = step.count.value_or(0);
    const PlayerIndex capturer = step.player.value_or(PlayerIndex::player1);
    _captureTargetPit = t;
    const SeedClaim claim{
        .prompt = {.highlightPit = p,
                   .targetPit = t,
                   .action = ManualStepAction::capture,
                   .status =
                       QStringLiteral("🎉 Capture! Tap Pit %1 to sweep %2 captured cholis!").arg(t + 1).arg(c),
                   .dance = CelebrationEvent::autoEvent(t, capturer, _celebrationCharacter, c,
                                                        {.loopUntilDismissed = true})},
        .claimant = capturer,
        .count = c,
        .sound = &AudioService::playPitCapture,
        .dancer = AvatarCharacter::roboChitti,
        .danceOptions = {.totalLoops = _celebrationLoops},
        .pausePercent = 130};
    const bool current = co_await _playSeedClaim(run, claim);
    if (!current)
        co_return false;
    _captureTargetPit.reset();
    notifyListeners();
    co_return true;
}

// The common part of a Pasu and a capture: an optional tap, the seeds moved from pit to store, the
// sound, then the dance or pause. The flag or mark special to each claim is lowered by its caller,
// and only after a true result.
QCoro::Task<bool> GameController::_playSeedClaim(Playback run, SeedClaim claim)
{
    if (_isManualStep(run)) {
        const bool current = co_await _promptManualStep(run, claim.prompt);
        if (!current)
            co_return false;
    }
    const int fromPit = claim.prompt.targetPit;
    _highlightPit = claim.prompt.highlightPit;
    _visualPits[at(fromPit)] = 0;
    _visualStores[at(storeIndex(claim.claimant))] += claim.count;
    // A prompt released by a finish leads into silence.
    if (!_finishingMove) {
        Haptics::instance().heavyImpact();
        (AudioService::instance().*claim.sound)();
    }
    // In manual mode the prompt has already shown its dance, so only an automatic step gets one
    // here.
    if (!_isManualStep(run)) {
        const auto dance =
            _claimDance(run, claim.dancer, fromPit, claim.claimant, claim.count, claim.danceOptions);
        const bool current = co_await _showClaim(run, dance, claim.pausePercent);
        if (!current)
            co_return false;
    }
    _manualTargetPit.reset();
    _manualAction.reset();
    co_return true;
}

QCoro::Task<bool> GameController::_playEmptyTurnEnd(Playback run, MoveStep step)
{
    _highlightPit = step.pit.value_or(0);
    // Assigned as an optional: a step without a target pit removes the mark instead of pointing at
    // pit 0.
    _captureTargetPit = step.targetPit;
    notifyListeners();
    const bool current = co_await _hold(run, _scaledDelay(130));
    if (!current)
        co_return false;
    _captureTargetPit.reset();
    notifyListeners();
    co_return true;
}

// Only the display changes. _boardState still names the player who moved until the commit.
QCoro::Task<bool> GameController::_playTurnSwitched(Playback run, MoveStep /*step*/)
{
    _highlightPit.reset();
    notifyListeners();
    const bool current = co_await _hold(run, _scaledDelay(70));
    co_return current;
}

QCoro::Task<bool> GameController::_playRoundEnded(Playback run, MoveStep /*step*/)
{
    AudioService::instance().playRoundClose();
    notifyListeners();
    const bool current = co_await _hold(run, _scaledDelay(140));
    co_return current;
}

QCoro::Task<bool> GameController::_commitMove(Playback run, int pit, BoardState newState, bool roundEnded)
{
    // The returned board must be used, not newState: _recordPlayed may have ended the match by
    // repetition. It takes the old board as an argument, so the recording and the assignment
    // belong together.
    _boardState = _recordPlayed(_boardState, pit, newState);
    // Replaces the displayed board with the real one, which also brings in the result of steps
    // skipped by finishMove.
    _syncVisualState();
    _highlightPit.reset();
    _captureTargetPit.reset();
    _currentStepType.reset();
    if (_boardState.isGameOver()) {
        const bool current = co_await _announceMatchEnd(run);
        co_return current;
    }
    if (roundEnded) {
        // The board is already in the new round: when it says 3, the text speaks of round 2 as
        // finished and round 3 as replenished.
        const int next = _boardState.roundNumber();
        _showStatus(
            QStringLiteral("Round %1 finished! Pits replenished for Round %2.").arg(next - 1).arg(next));
        _showRoundSummary(_boardState);
    } else {
        _showStatus(QStringLiteral("%1's turn to move.").arg(qs(label(_boardState.currentPlayer()))));
    }
    co_return true;
}

// ---- Early round close ----------------------------------------------------------------------------

QCoro::Task<> GameController::closeRoundEarly()
{
    _assertOnGuiThread();
    // A computer turn in its delay does not block the close. When that turn resumes, it finds the
    // playback running or the board changed and stands down.
    if (_isDisposed || _isAnimating || _boardState.isGameOver())
        co_return;
    const Playback run{.life = _lifetime, .generation = _lifetime->generation};
    const std::function<QCoro::Task<bool>()> body = [this, run] { return _playRoundClose(run); };
    // Less to tidy than after a move, since a close sets no step list, prompt or robot arm. After
    // a failure _runPlayback has already restored the display.
    const std::function<void(bool)> finish = [this](bool) {
        _isAnimating = false;
        notifyListeners();
    };
    co_await _runPlayback(run, body, finish);
}

QCoro::Task<bool> GameController::_playRoundClose(Playback run)
{
    // Both counts are taken before the displayed pits are emptied; the status, the announcement
    // and the stores all use them.
    const int a = player1SideSeedCount();
    const int b = player2SideSeedCount();
    const QString who = _gameMode == GameMode::vsAI ? QStringLiteral("AI") : QStringLiteral("Player 2");
    _statusMessage =
        QStringLiteral("Closing round! P1 claims %1 cholis, %2 claims %3 cholis.").arg(a).arg(who).arg(b);
    Haptics::instance().heavyImpact();
    AudioService::instance().playRoundClose();
    announce(QStringLiteral("Round %1 closed: %2 swept to %3, %4 to %5.")
                 .arg(_boardState.roundNumber())
                 .arg(spoken::seeds(a), spoken::playerName(_gameMode, PlayerIndex::player1).toLower())
                 .arg(b)
                 .arg(spoken::playerName(_gameMode, PlayerIndex::player2).toLower()));

    // The sweep is only drawn here. The real board changes after the wait, so a run replaced
    // meanwhile leaves no half-closed round behind.
    _visualPits.fill(0);
    _visualStores[0] += a;
    _visualStores[1] += b;
    _seedsInHand = 0;
    _highlightPit.reset();
    _captureTargetPit.reset();
    notifyListeners();

    const bool current = co_await _hold(run, 700);
    if (!current)
        co_return false;

    const BoardState before = _boardState;
    // The missing pit marks this entry as a round close: a take back against the computer stops at
    // it, and matchSummary does not play it again as a move.
    _boardState = _recordPlayed(before, std::nullopt, GameEngine::endRoundAndReplenish(_boardState));
    _syncVisualState();
    announce(_boardState.isGameOver() ? spoken::matchOver(_gameMode, _boardState)
                                      : spoken::roundBegins(_gameMode, _boardState));
    if (_boardState.isGameOver()) {
        const bool stillCurrent = co_await _announceMatchEnd(run);
        co_return stillCurrent;
    }
    _statusMessage = QStringLiteral("Round %1 begins! Pits replenished with %2 cholis.")
                         .arg(_boardState.roundNumber())
                         .arg(_boardState.config().initialSeeds);
    _showRoundSummary(_boardState);
    co_return true;
}

// ---- Finishing a move at once ----------------------------------------------------------------------

bool GameController::canFinishMove() const
{
    return !_isDisposed && _isAnimating && !_finishingMove;
}

void GameController::finishMove()
{
    if (!canFinishMove())
        return;
    // Set before any wait is released, because the resumed playback looks at it to skip the
    // remaining steps, sounds and dances. _runPlayback lowers it again.
    _finishingMove = true;
    // Whatever the playback waits on now ends without its sound: a pause, a manual prompt's tap,
    // a dance, the robot arm. The steps after it are not played; the commit shows their result.
    _awaitedPit.reset();
    _manualTargetPit.reset();
    _manualAction.reset();
    _activeCelebration.reset();
    _activeRobotArmEvent.reset();
    takeAndComplete(_pitTapCompleter);
    takeAndComplete(_celebrationCompleter);
    takeAndComplete(_robotArmCompleter);
    if (_playbackPause)
        completeIfPending(_playbackPause);
    _playbackPause.reset();
    notifyListeners();
}

// ---- Round card ------------------------------------------------------------------------------------

void GameController::_showRoundSummary(const BoardState& after)
{
    // The move must already be recorded, since the round's first board is looked up in the
    // history.
    if (after.isGameOver() || _history.empty())
        return;
    const int ended = after.roundNumber() - 1;
    // The round began on the first board of the history that belongs to it.
    const auto start = std::find_if(_history.begin(), _history.end(), [ended](const HistoryEntry& e) {
        return e.before.roundNumber() == ended;
    });
    const BoardState& first = start != _history.end() ? start->before : _history.back().before;
    RoundSummary summary;
    summary.endedRound = ended;
    summary.stores = after.stores();
    summary.blockedPits = after.rubbishPits();
    summary.nextStarter = after.currentPlayer();
    for (int side = 0; side < 2; ++side) {
        int held = after.stores()[at(side)];
        for (int i = 0; i < kPitsPerRow; ++i)
            held += after.pits()[at(firstPit(side) + i)];
        // What the side holds now, in store and refilled pits, less its store when the round
        // began. With 10 in store at the start and now 12 in store and 35 in the pits, it gathered
        // 47 - 10 = 37.
        summary.gathered[at(side)] = held - first.stores()[at(side)];
    }
    _roundSummary = summary;
    // The one timer of the card; a member, so it never outlives `this`.
    _roundCardTimer = _scheduler->singleShot(roundCardMs, [this] { dismissRoundSummary(); });
}

// The timer goes with the card; left running, it could dismiss the card of a later round too soon.
void GameController::_clearRoundSummary()
{
    _roundSummary.reset();
    _roundCardTimer.reset();
}

void GameController::dismissRoundSummary()
{
    if (!_roundSummary)
        return;
    _clearRoundSummary();
    notifyListeners();
    // While the card was up, _checkAndTriggerAIMove returned without scheduling anything. It has
    // to be asked again, after the card is cleared, or a computer that starts the round would
    // never move.
    _checkAndTriggerAIMove();
}

} // namespace orvanti
