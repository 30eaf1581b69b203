/*
 * Keeps what the board shows during a match apart from what the rules say, and carries the
 * settings and match commands that change either. The visual pits, stores and hand follow the
 * animations, while the board state holds the position; commands alter these members and then emit
 * one change signal. Playback coroutines suspend on one-shot signals for taps, dances, the robot
 * arm and pauses. Starting a new match raises the generation number before releasing those
 * signals, so a resumed sequence can tell that it is stale. Teardown marks the shared lifetime
 * dead first and releases the waiters within the call, as no later turn may come.
 */
#include "ui/controllers/game_controller.h"
#include "ui/controllers/spoken_texts.h"

#include "platform/clock.h"
#include "ui/models/sowing_pace.h"
#include "ui/services/audio_service.h"

#include <QStringList>
#include <QThread>

#include <algorithm>
#include <numeric>

namespace orvanti {

// Count is no mode to display: it breaks out of the switch and yields a null string, as does a
// value outside the cases.
QString label(GameMode mode)
{
    switch (mode) {
    case GameMode::passAndPlay:
        return QStringLiteral("2 Players (Pass & Play)");
    case GameMode::vsAI:
        return QStringLiteral("Single Player (vs AI)");
    case GameMode::Count:
        break;
    }
    return {};
}

QString toString(GameMode mode)
{
    switch (mode) {
    case GameMode::passAndPlay:
        return QStringLiteral("GameMode.passAndPlay");
    case GameMode::vsAI:
        return QStringLiteral("GameMode.vsAI");
    case GameMode::Count:
        break;
    }
    return {};
}

GameController::GameController(std::shared_ptr<Scheduler> scheduler, QObject* parent)
    : QObject(parent), _scheduler(scheduler ? std::move(scheduler) : Scheduler::defaultScheduler()),
      _boardState(BoardState::initial(GameConfig{})),
      _statusMessage(
          QStringLiteral("Welcome to Orvanti! Tap a pit on your side, or press L to Learn to Play."))
{
    // The seed totals read the visual pits, not the board, so these must be filled before anyone
    // asks.
    _syncVisualState();
}

GameController::~GameController()
{
    if (!_isDisposed)
        dispose();
    // Anything raised after dispose() (a stray command) must not leave a frame suspended either.
    _lifetime->alive = false;
    // Waiters have to run inside this call, while the members still exist; a posted resumption
    // would come after the controller is gone.
    _releaseAllWaits(Release::now);
    _aiTimer.reset();
}

// ---- Derived getters --------------------------------------------------------------------------

int GameController::player1SideSeedCount() const
{
    // The first kPitsPerRow entries are player 1's side, the rest player 2's. These are the seeds
    // on screen, so the sum moves with the sowing.
    return std::accumulate(_visualPits.begin(), _visualPits.begin() + kPitsPerRow, 0);
}

int GameController::player2SideSeedCount() const
{
    return std::accumulate(_visualPits.begin() + kPitsPerRow, _visualPits.end(), 0);
}

// Counts pits only: seeds in the stores or in the hand are left out.
int GameController::totalSeedsOnBoard() const
{
    return std::accumulate(_visualPits.begin(), _visualPits.end(), 0);
}

bool GameController::canCloseRound() const
{
    return !_isAnimating && !isInLesson() && !_boardState.isGameOver() && totalSeedsOnBoard() >= 1;
}

bool GameController::isMuted() const
{
    return AudioService::instance().muted();
}

double GameController::soundVolume() const
{
    return AudioService::instance().volume();
}

BoardThemeData GameController::theme() const
{
    return BoardThemeData::of(_themeVariant, _tokenStyle);
}

AiAttitudeState GameController::aiAttitudeState() const
{
    // Positive when player 2 is ahead, counting store and side together. With stores 10 and 6 and
    // sides 20 and 27 the lead is 33 - 30 = 3, still balanced; one more seed changing sides makes
    // it 34 - 29 = 5, which is relaxed.
    const int lead =
        (_visualStores[1] + player2SideSeedCount()) - (_visualStores[0] + player1SideSeedCount());
    if (lead >= 4)
        return AiAttitudeState::beachRelaxed;
    if (lead <= -4)
        return AiAttitudeState::nervousFocus;
    return AiAttitudeState::casualBalanced;
}

// A completed signal may still sit in the slot, so its presence alone does not mean a step is
// waiting.
bool GameController::hasPendingManualStep() const
{
    return _pitTapCompleter && !_pitTapCompleter->isCompleted();
}

// ---- State helpers ----------------------------------------------------------------------------

void GameController::_syncVisualState()
{
    // Overwrites whatever an animation had reached. Call it after replacing the board state, or
    // the screen keeps the old position.
    _visualPits = _boardState.pits();
    _visualStores = _boardState.stores();
    _seedsInHand = 0;
}

void GameController::_holdStatus(const QString& text)
{
    // Claims that come in quick succession share the line: each stays up its full time.
    const std::int64_t now = _scheduler->elapsedMs();
    // False once something else has written the status line; the earlier claims are then dropped
    // instead of being joined to a line nobody sees.
    const bool held = _heldStatus && _statusMessage == *_heldStatus;
    // With a hold of 3000 ms, a claim made at 0 is gone when the next arrives at 3000, but is
    // still joined to one arriving at 2999.
    std::erase_if(_heldClaims,
                  [&](const auto& claim) { return !held || claim.second + claimLineHoldMs <= now; });
    _heldClaims.emplace_back(text, now);
    QStringList lines;
    for (const auto& claim : _heldClaims)
        lines << claim.first;
    _statusMessage = lines.join(QStringLiteral("  ·  "));
    _heldStatus = _statusMessage;
    // The newest claim sets the deadline for the whole line.
    _statusHeldUntilMs = now + claimLineHoldMs;
    _queuedStatus.reset();
    // A running timer was set for the earlier deadline. _showStatus starts another when a text has
    // to wait; with nothing queued, the claim stays up past its deadline until the next status.
    _statusTimer.reset();
}

void GameController::_showStatus(const QString& text)
{
    const std::int64_t now = _scheduler->elapsedMs();
    // A held line gives way early only if it was overwritten directly. Held until 5000 and asked
    // at 4200, the new text waits 800 ms.
    if (_heldStatus && _statusMessage == *_heldStatus && now < _statusHeldUntilMs) {
        // Only the latest waiting text survives; a timer already running shows whichever is queued
        // when it fires.
        _queuedStatus = text;
        // The timer is a member: it dies with the controller, so the callback never outlives `this`.
        if (!_statusTimer || !_statusTimer->isActive())
            _statusTimer = _scheduler->singleShot(static_cast<int>(_statusHeldUntilMs - now),
                                                  [this] { _endStatusHold(); });
        return;
    }
    _heldStatus.reset();
    _heldClaims.clear();
    _queuedStatus.reset();
    _statusMessage = text;
}

// Leaves the status text itself in place, so the caller can write a new one directly without it
// being queued. Resetting the handle also cancels the pending callback.
void GameController::_dropStatusHold()
{
    _heldStatus.reset();
    _heldClaims.clear();
    _queuedStatus.reset();
    _statusTimer.reset();
}

void GameController::_endStatusHold()
{
    // Has to be read before the hold is cleared. If another text took the line meanwhile, the
    // queued one is older and is discarded.
    const bool stillShown = _heldStatus && _statusMessage == *_heldStatus;
    const auto queued = std::exchange(_queuedStatus, std::nullopt);
    _heldStatus.reset();
    _heldClaims.clear();
    if (stillShown && queued) {
        _statusMessage = *queued;
        notifyListeners();
    }
}

void GameController::_assertOnGuiThread() const
{
    // Qt compiles this check out of ordinary release builds, so it guards development only.
    Q_ASSERT_X(QThread::currentThread() == thread(), "GameController", "a command off the GUI thread");
}

void GameController::notifyListeners()
{
    _assertOnGuiThread();
    // Commands may still arrive after dispose(); they change members but reach no listener.
    if (!_isDisposed)
        emit changed();
}

// Does not stop running sequences or a pending computer move, so load a state only while none is
// in progress.
void GameController::loadStateForTesting(const BoardState& state)
{
    _clearHistory();
    _clearHint();
    _clearRoundSummary();
    _boardState = state;
    _syncVisualState();
    notifyListeners();
}

// ---- Settings ---------------------------------------------------------------------------------

GameSettings GameController::settings() const
{
    GameSettings s;
    s.mode = _gameMode;
    s.aiDifficulty = _aiDifficulty;
    s.initialSeeds = _boardState.config().initialSeeds;
    s.pasuRule = _boardState.config().pasuRule;
    s.firstMove = _boardState.config().firstMove;
    s.theme = _themeVariant;
    s.tokenStyle = _tokenStyle;
    s.enableCelebrations = _enableCelebrations;
    s.celebrationLoops = _celebrationLoops;
    s.celebrationSpeed = _celebrationSpeed;
    s.seedDropDelayMs = _seedDropDelayMs;
    s.figurineScaleFactor = _figurineScaleFactor;
    s.celebrationCharacter = _celebrationCharacter;
    s.aiReactionDelayMs = _aiReactionDelayMs;
    s.isManualMode = _isManualMode;
    // The sound values come from the audio service, which holds the only copy; the controller
    // stores none.
    s.isSoundEnabled = !isMuted();
    s.soundVolume = soundVolume();
    s.showPitNumbers = _showPitNumbers;
    return s;
}

void GameController::applySettings(const GameSettings& s)
{
    // Settings that leave the match alone go first, so that a restart below, which may set the
    // computer moving, already runs with them. Each setter notifies, so listeners see the steps in
    // between.
    setTheme(s.theme, s.tokenStyle);
    setAIDifficulty(s.aiDifficulty);
    setAiReactionDelay(s.aiReactionDelayMs);
    setManualMode(s.isManualMode);
    setSeedDropDelay(s.seedDropDelayMs);
    setSoundMuted(!s.isSoundEnabled);
    setSoundVolume(s.soundVolume);
    setShowPitNumbers(s.showPitNumbers);
    // A missing character stands for the automatic choice.
    setCelebrationSettings(!s.celebrationCharacter.has_value(), s.enableCelebrations, s.celebrationLoops,
                           s.celebrationCharacter, s.seedDropDelayMs, s.figurineScaleFactor,
                           s.celebrationSpeed);
    const GameConfig wanted{.initialSeeds = s.initialSeeds, .pasuRule = s.pasuRule, .firstMove = s.firstMove};
    const bool rulesChanged = !(wanted == _boardState.config());
    // The mode change restarts under the current rules. If the rules differ too, updateConfig then
    // abandons that start and sets up the board with the wanted ones, so it must come second.
    if (s.mode != _gameMode)
        setGameMode(s.mode);
    if (rulesChanged)
        updateConfig(wanted);
}

// Makes the same two comparisons as applySettings; a new setting that restarts the match has to be
// added to both.
bool GameController::wouldRestartMatch(const GameSettings& s) const
{
    const GameConfig wanted{.initialSeeds = s.initialSeeds, .pasuRule = s.pasuRule, .firstMove = s.firstMove};
    return s.mode != _gameMode || !(wanted == _boardState.config());
}

void GameController::setAIDifficulty(AIDifficulty difficulty)
{
    // A search for the strength being left is of no use any more.
    if (difficulty != _aiDifficulty)
        _cancelAiSearch();
    _aiDifficulty = difficulty;
    notifyListeners();
}

void GameController::setTheme(ThemeVariant variant, TokenStyle tokenStyle)
{
    _themeVariant = variant;
    _tokenStyle = tokenStyle;
    notifyListeners();
}

void GameController::setSeedDropDelay(int ms)
{
    _seedDropDelayMs = std::clamp(ms, kPaceMinMs, kPaceMaxMs);
    notifyListeners();
}

void GameController::setAiReactionDelay(int ms)
{
    // A request for 200 ms becomes 600, one for 9000 becomes 5000.
    _aiReactionDelayMs = std::clamp(ms, 600, 5000);
    notifyListeners();
}

void GameController::setCelebrationSettings(bool useAutomaticCharacter, bool enabled, int loops,
                                            std::optional<AvatarCharacter> character, int seedDropDelayMs,
                                            double figurineScaleFactor, double celebrationSpeed)
{
    _enableCelebrations = enabled;
    _celebrationLoops = loops;
    _seedDropDelayMs = seedDropDelayMs;
    _figurineScaleFactor = figurineScaleFactor;
    _celebrationSpeed = celebrationSpeed;
    // Three cases: automatic clears the choice, a given character replaces it, and neither keeps
    // the one already chosen.
    if (useAutomaticCharacter)
        _celebrationCharacter.reset();
    else if (character)
        _celebrationCharacter = character;
    notifyListeners();
}

void GameController::setSoundVolume(double volume)
{
    AudioService::instance().setVolume(volume);
    notifyListeners();
}

void GameController::setSoundMuted(bool muted)
{
    AudioService::instance().setMuted(muted);
    notifyListeners();
}

void GameController::toggleSoundMute()
{
    AudioService::instance().toggleMute();
    notifyListeners();
}

void GameController::setManualMode(bool on)
{
    if (on == _isManualMode)
        return;
    _isManualMode = on;
    // The flag is already off here, so whatever the released step sets off sees automatic play.
    if (!on)
        proceedManualStep();
    notifyListeners();
}

void GameController::setShowPitNumbers(bool on)
{
    _showPitNumbers = on;
    notifyListeners();
}

void GameController::toggleManualMode()
{
    setManualMode(!_isManualMode);
}

// ---- Celebration and robot-arm events ---------------------------------------------------------

void GameController::triggerCelebration(const CelebrationEvent& event)
{
    // The playback waiting for the dance being replaced resumes; the new dance stays on screen.
    takeAndComplete(_celebrationCompleter);
    // The old waiters were only posted to a later turn, so this signal is in the slot before they
    // resume.
    _celebrationCompleter = OneShotSignal::create(_scheduler);
    _activeCelebration = event;
    AudioService::instance().playCelebration(event.character(), event.move());
    notifyListeners();
}

QCoro::Task<> GameController::waitForCelebration()
{
    // The copy ties the waiter to the dance it found: a dance started later fills the slot with
    // another signal and does not prolong this wait.
    auto signal = _celebrationCompleter;
    if (!signal || signal->isCompleted())
        co_return;
    co_await *signal;
}

void GameController::clearCelebration()
{
    _activeCelebration.reset();
    takeAndComplete(_celebrationCompleter);
    notifyListeners();
}

QCoro::Task<> GameController::triggerRobotArmSnatch(int pit)
{
    auto signal = OneShotSignal::create(_scheduler);
    // Stored before listeners are told: one that finishes the snatch within the notification
    // completes this signal, and the co_await below then goes straight on.
    _robotArmCompleter = signal;
    _activeRobotArmEvent = RobotArmEvent(pit, wall_clock::nowMs());
    notifyListeners();
    co_await *signal;
    // `this` may be gone by now: touch nothing.
}

void GameController::onRobotArmSnatchMoment()
{
    // A late call from an arm already taken down, say by a restart, must not empty a pit of the
    // new board.
    if (!_activeRobotArmEvent)
        return;
    const int pit = _activeRobotArmEvent->pit();
    // Only the picture changes; the board state is left alone.
    if (isPit(pit))
        _visualPits[static_cast<std::size_t>(pit)] = 0;
    notifyListeners();
}

void GameController::completeRobotArmSnatch()
{
    // Empties the pit again in case the snatch moment was never reported.
    if (_activeRobotArmEvent) {
        const int pit = _activeRobotArmEvent->pit();
        if (isPit(pit))
            _visualPits[static_cast<std::size_t>(pit)] = 0;
    }
    _activeRobotArmEvent.reset();
    takeAndComplete(_robotArmCompleter);
    notifyListeners();
}

// ---- Match commands ---------------------------------------------------------------------------

void GameController::_releaseAllWaits(Release when)
{
    // The waiters find their sequence abandoned and end: on a later turn while the controller
    // lives, at once when it is going away.
    auto tap = std::move(_pitTapCompleter);
    _pitTapCompleter.reset();
    auto celebration = std::move(_celebrationCompleter);
    _celebrationCompleter.reset();
    auto arm = std::move(_robotArmCompleter);
    _robotArmCompleter.reset();
    auto pauses = std::move(_pendingPauses);
    _pendingPauses.clear();
    // Every slot is emptied before the first release: with Release::now a waiter runs inside the
    // loop and may fill a slot or add a pause, which would upset iteration over the member list.
    const auto release = [when](const std::shared_ptr<OneShotSignal>& signal) {
        if (!signal || signal->isCompleted())
            return;
        if (when == Release::now)
            signal->completeNow();
        else
            signal->complete();
    };
    release(tap);
    release(celebration);
    release(arm);
    for (const auto& pause : pauses)
        release(pause);
}

void GameController::_abandonRunningSequences()
{
    const bool wasPlaying = _isAnimating || _isAiTurnPending;
    // Must precede the release, so that a sequence begun under generation 4 finds 5 when it
    // resumes.
    ++_lifetime->generation;
    _cancelAiSearch();
    _releaseAllWaits();
    _awaitedPit.reset();
    _manualTargetPit.reset();
    _manualAction.reset();
    if (wasPlaying) {
        // The abandoned sequence will not clean up after itself; leave nothing of it on screen.
        _isAnimating = false;
        _isAiTurnPending = false;
        _clearSequenceLeftovers(Overlays::takeDown);
    }
}

void GameController::_clearSequenceLeftovers(Overlays overlays)
{
    _highlightPit.reset();
    _captureTargetPit.reset();
    _currentStepType.reset();
    _isPasuClaimActive = false;
    _isAiThinking = false;
    _aiAttitudePhase = AiAttitudePhase::idleWatching;
    // Only the events are removed here; coroutines waiting on them are released separately through
    // their signals.
    if (overlays == Overlays::takeDown) {
        _activeRobotArmEvent.reset();
        _activeCelebration.reset();
    }
}

void GameController::resetGame()
{
    // Comes before the board is replaced, so no old sequence is still current when the new
    // position appears.
    _abandonRunningSequences();
    _clearHistory();
    _clearHint();
    _clearRoundSummary();
    _aiTimer.reset();
    _dropStatusHold();
    _boardState = BoardState::initial(_boardState.config());
    _syncVisualState();
    // Repeated because _abandonRunningSequences clears only when something was playing; a dance
    // shown outside play would otherwise stay up.
    _clearSequenceLeftovers(Overlays::takeDown);
    _statusMessage =
        QStringLiteral("%1's turn to move.").arg(QString::fromStdString(label(_boardState.currentPlayer())));
    notifyListeners();
    // The computer may open the match.
    _checkAndTriggerAIMove();
    announce(QStringLiteral("New match. ") + spoken::whoseTurn(_gameMode, _boardState.currentPlayer()));
}

void GameController::setGameMode(GameMode mode)
{
    // Set first, since the restart's announcement reads it. Choosing the current mode again also
    // restarts.
    _gameMode = mode;
    resetGame();
}

void GameController::updateConfig(const GameConfig& config)
{
    _abandonRunningSequences();
    _clearHistory();
    _clearHint();
    _clearRoundSummary();
    _aiTimer.reset();
    // Without the hold, the message below can be written at once; a claim's queued text can no
    // longer replace it.
    _dropStatusHold();
    _boardState = BoardState::initial(config);
    _syncVisualState();
    _statusMessage = QStringLiteral("Rules updated. Starting new match!");
    notifyListeners();
    _checkAndTriggerAIMove();
    announce(_statusMessage + QLatin1Char(' ') + spoken::whoseTurn(_gameMode, _boardState.currentPlayer()));
}

void GameController::announce(const QString& text)
{
    _assertOnGuiThread();
    if (!_isDisposed && !text.isEmpty())
        emit announced(text);
}

QString GameController::standing() const
{
    QStringList parts;
    if (_boardState.isGameOver()) {
        parts << spoken::matchOver(_gameMode, _boardState);
    } else {
        // Turn and round come from the board, the stores from the screen, so in mid-sowing the
        // spoken figures match what is shown.
        parts << spoken::whoseTurn(_gameMode, _boardState.currentPlayer())
              << QStringLiteral("Round %1.").arg(_boardState.roundNumber())
              << spoken::storesLine(_gameMode, _visualStores);
    }
    parts << QStringLiteral("%1 in hand.").arg(spoken::seeds(_seedsInHand))
          << spoken::blockedPits(_boardState);
    return parts.join(QLatin1Char(' '));
}

void GameController::dispose()
{
    // Set before the waiters run, so anything they raise stays silent.
    _isDisposed = true;
    _aiTimer.reset();
    _hintTimer.reset();
    _roundCardTimer.reset();
    _cancelAiSearch();
    // A disposed controller is about to go away: no sequence resumes into it.
    _lifetime->alive = false;
    _releaseAllWaits(Release::now);
    // Drops only the change signal's connections; announce() is kept quiet by the disposed flag.
    disconnect(this, &GameController::changed, nullptr, nullptr);
}

void GameController::_endPromptDance()
{
    // Does what clearCelebration does but without notifying, so the caller has to.
    _activeCelebration.reset();
    takeAndComplete(_celebrationCompleter);
}

} // namespace orvanti
