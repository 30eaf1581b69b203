#pragma once

#include "engine/ai/orvanti_ai.h"
#include "engine/models/board_state.h"
#include "engine/models/game_config.h"
#include "engine/models/move_step.h"
#include "platform/scheduler.h"
#include "ui/models/ai_attitude.h"
#include "ui/models/celebration_event.h"
#include "ui/models/manual_step_action.h"
#include "ui/models/robot_arm_event.h"
#include "ui/theme/game_theme.h"

#include <QCoroTask>
#include <QFuture>
#include <QObject>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace orvanti {

class AudioService;

// Who plays player 2: a second person on the same device, or the computer.
enum class GameMode { passAndPlay, vsAI, Count };

inline constexpr auto kGameModes = std::to_array({GameMode::passAndPlay, GameMode::vsAI});
static_assert(kGameModes.size() == static_cast<std::size_t>(GameMode::Count));

// "2 Players (Pass & Play)" / "Single Player (vs AI)".
QString label(GameMode mode);
// "GameMode.passAndPlay" / "GameMode.vsAI".
QString toString(GameMode mode);

// Every setting of the run at one moment, as the settings dialog edits it: taken whole with
// GameController::settings() and handed back whole with applySettings(). The controller holds
// the defaults; a value of this type is always a copy of its state.
struct GameSettings
{
    GameMode mode{};
    AIDifficulty aiDifficulty{};
    int initialSeeds = 0;
    PasuRule pasuRule{};
    FirstMove firstMove{};
    ThemeVariant theme{};
    TokenStyle tokenStyle{};
    bool enableCelebrations = false;
    int celebrationLoops = 0;
    double celebrationSpeed = 0;
    int seedDropDelayMs = 0;
    double figurineScaleFactor = 0;
    std::optional<AvatarCharacter> celebrationCharacter; // none: chosen for each dance
    int aiReactionDelayMs = 0;
    bool isManualMode = false;
    bool isSoundEnabled = false;
    double soundVolume = 0;
    bool showPitNumbers = false;
};

// The one observable object between the game screen and the rules engine: the authoritative match
// state, every setting of the run, a displayed copy of the board that the move playback changes seed
// by seed, the computer's turn, and the celebration and robot-arm events the overlays show.
//
// Threading: GUI thread only, except the master strength's search, which runs on a worker thread
// on a copy of the board from the start of the computer's reaction delay; a new match, a change of
// strength, dispose() or destruction stops it and drops its result. The playback, the early round
// close and the computer's turn are coroutines that suspend on the injected scheduler's pauses and
// on one-shot signals. Every such sequence belongs to one match: a new match, dispose() or
// destruction abandons it (its waits are released and it writes nothing afterwards), so no
// coroutine frame outlives the controller and none stays suspended for ever.
class GameController : public QObject
{
    Q_OBJECT

  public:
    explicit GameController(std::shared_ptr<Scheduler> scheduler = Scheduler::defaultScheduler(),
                            QObject* parent = nullptr);
    ~GameController() override;

    GameController(const GameController&) = delete;
    GameController& operator=(const GameController&) = delete;

    // ---- Fields -------------------------------------------------------------------------------
    const BoardState& boardState() const { return _boardState; }
    GameMode gameMode() const { return _gameMode; }
    AIDifficulty aiDifficulty() const { return _aiDifficulty; }
    ThemeVariant themeVariant() const { return _themeVariant; }
    TokenStyle tokenStyle() const { return _tokenStyle; }
    bool isManualMode() const { return _isManualMode; }
    std::optional<int> manualTargetPit() const { return _manualTargetPit; }
    std::optional<ManualStepAction> manualAction() const { return _manualAction; }
    bool enableCelebrations() const { return _enableCelebrations; }
    int celebrationLoops() const { return _celebrationLoops; }
    double celebrationSpeed() const { return _celebrationSpeed; }
    int seedDropDelayMs() const { return _seedDropDelayMs; }
    double figurineScaleFactor() const { return _figurineScaleFactor; }
    std::optional<AvatarCharacter> celebrationCharacter() const { return _celebrationCharacter; }
    int aiReactionDelayMs() const { return _aiReactionDelayMs; }
    // The board shows each pit's number (index + 1) beside it, as the texts name pits.
    bool showPitNumbers() const { return _showPitNumbers; }
    AiAttitudePhase aiAttitudePhase() const { return _aiAttitudePhase; }
    bool isAiThinking() const { return _isAiThinking; }
    bool isAnimating() const { return _isAnimating; }
    std::optional<int> highlightPit() const { return _highlightPit; }
    std::optional<int> captureTargetPit() const { return _captureTargetPit; }
    bool isPasuClaimActive() const { return _isPasuClaimActive; }
    std::optional<StepType> currentStepType() const { return _currentStepType; }
    // The next step of the move being played, if any (a view may make its pictures ready
    // before it plays).
    std::optional<MoveStep> nextStep() const;
    const QString& statusMessage() const { return _statusMessage; }
    const std::optional<CelebrationEvent>& activeCelebration() const { return _activeCelebration; }
    const std::optional<RobotArmEvent>& activeRobotArmEvent() const { return _activeRobotArmEvent; }

    // ---- Derived getters ----------------------------------------------------------------------
    BoardState::Pits visualPits() const { return _visualPits; }
    BoardState::Stores visualStores() const { return _visualStores; }
    int seedsInHand() const { return _seedsInHand; }
    int player1SideSeedCount() const;
    int player2SideSeedCount() const;
    int totalSeedsOnBoard() const;
    // Not animating, the match is running and at least one seed lies in a pit.
    bool canCloseRound() const;
    bool isMuted() const;
    double soundVolume() const;
    BoardThemeData theme() const;
    // The computer's mood from its lead on the displayed board (moves with the playback).
    AiAttitudeState aiAttitudeState() const;
    // A manual step waits for its tap (the proceed control is meaningful).
    bool hasPendingManualStep() const;
    // A move has been played and the match is not over: a new match would throw it away.
    bool hasMatchProgress() const;
    // Whether applying `settings` would start a new match (a new mode or new rules).
    bool wouldRestartMatch(const GameSettings& settings) const;

    // ---- Round and match summaries ------------------------------------------------------------
    // What the round that just ended gave each side, while its card is up.
    struct RoundSummary
    {
        int endedRound = 0;
        // Seeds that reached each store during the round, the closing sweep included.
        std::array<int, 2> gathered{};
        // The stores after the refill.
        BoardState::Stores stores{};
        std::set<int> blockedPits;
        PlayerIndex nextStarter = PlayerIndex::player1;
    };
    // The round card stays this long unless dismissed; the next round's first move waits for it.
    static constexpr int roundCardMs = 4000;
    const std::optional<RoundSummary>& roundSummary() const { return _roundSummary; }
    // The card was dismissed (a click, a key or its time): the computer may open the new round.
    void dismissRoundSummary();

    // How the finished match went: none while it runs.
    struct MatchSummary
    {
        std::optional<PlayerIndex> winner;
        bool byRepetition = false;
        // Store plus own row, per side.
        std::array<int, 2> finalSeeds{};
        int roundsPlayed = 0;
        std::array<int, 2> captures{};
        std::array<int, 2> capturedSeeds{};
        std::array<int, 2> pasus{};
        // The move that brought its mover the most seeds (captures and own Pasus), the earliest of
        // equals; none when no move brought any.
        struct BiggestMove
        {
            PlayerIndex player = PlayerIndex::player1;
            int pit = 0;
            int round = 0;
            int seeds = 0;
        };
        std::optional<BiggestMove> biggestMove;
    };
    std::optional<MatchSummary> matchSummary() const;
    // "Winner: Player 1!" / "Winner: Nobody (Tie)!" after "Game Over! ", as the status says it.
    QString matchResultText() const;

    // ---- Settings commands (each notifies once) -----------------------------------------------
    GameSettings settings() const;
    // Applies every setting through the commands below; a changed mode or changed rules start a
    // new match.
    void applySettings(const GameSettings& settings);
    void setAIDifficulty(AIDifficulty difficulty);
    void setTheme(ThemeVariant variant, TokenStyle tokenStyle);
    // Clamped to the range the pace controls offer (kPaceMinMs ... kPaceMaxMs).
    void setSeedDropDelay(int ms);
    // Clamped to 600 ... 5000 ms.
    void setAiReactionDelay(int ms);
    // seedDropDelayMs is taken as given (the settings dialog offers only valid values). A missing
    // character leaves the current one unless useAutomaticCharacter clears it.
    void setCelebrationSettings(bool useAutomaticCharacter, bool enabled, int loops,
                                std::optional<AvatarCharacter> character, int seedDropDelayMs,
                                double figurineScaleFactor, double celebrationSpeed);
    void setSoundVolume(double volume);
    void setSoundMuted(bool muted);
    void toggleSoundMute();
    // No change, no notification; switching it off releases a waiting manual step.
    void setManualMode(bool on);
    void toggleManualMode();
    void setShowPitNumbers(bool on);

    // ---- Celebration and robot-arm events -----------------------------------------------------
    // Shows `event` (releasing a playback waiting for the dance it replaces) and plays its sound.
    void triggerCelebration(const CelebrationEvent& event);
    // Resumes when the dance on screen ends; at once when there is none.
    QCoro::Task<> waitForCelebration();
    // The dancer overlay reports the end of the dance (finished or tapped away).
    void clearCelebration();
    // Shows the robot arm at `pit` and resumes when the snatch completes.
    QCoro::Task<> triggerRobotArmSnatch(int pit);
    // The claw closes on the seeds: the pit empties on screen.
    void onRobotArmSnatchMoment();
    // The robot-arm animation ended.
    void completeRobotArmSnatch();

    // ---- Match commands -----------------------------------------------------------------------
    // A new match with the same rules; abandons a running playback or round close.
    void resetGame();
    void setGameMode(GameMode mode);
    // A new match with new rules; abandons a running playback or round close.
    void updateConfig(const GameConfig& config);
    // Silences notifications, cancels the computer's pending turn and ends every suspended sequence.
    void dispose();

    // ---- Take back, replay and hint (game_controller_history.cpp) -----------------------------
    // One move or early round close of the current match: the board before and after it.
    struct HistoryEntry
    {
        BoardState before;
        BoardState after;
        std::optional<int> pit; // none: an early round close
        bool endedByRepetition = false;
    };
    // What was played in this match, oldest first (a new match or new rules clear it).
    const std::vector<HistoryEntry>& history() const { return _history; }
    // Nothing plays back and there is something of the right kind to take back / to replay.
    bool canTakeBackMove() const;
    bool canReplayMove() const;
    // Against the computer: back to before the player's last own move (or early round close),
    // taking back the computer's replies; in pass-and-play: one move. Cancels a waiting computer
    // turn and starts it again if the restored position is the computer's to play.
    void takeBackMove();
    // Plays what the last take back removed, at once (no playback).
    void replayMove();
    // Nothing plays back and the history holds more than `entries` entries.
    bool canTakeBackTo(std::size_t entries) const;
    // One take back of everything after the first `entries` entries of the history (whoever played
    // them): the board returns to the position before entry `entries`, and replayMove() restores
    // what it removed. Cancels a waiting computer turn and starts it again if the position is the
    // computer's to play.
    void takeBackTo(std::size_t entries);
    // The person to move may ask for a hint: nothing plays back and it is not the computer's turn.
    bool canShowHint() const;
    // Marks the hard computer's choice for the side to move for 3 s (or until the next tap).
    void showHint();
    std::optional<int> hintPit() const { return _hintPit; }
    static constexpr int hintDurationMs = 3000;
    // A capture's or a Pasu's status line stays up at least this long: the lines of the steps
    // and turns that follow meanwhile wait for it (the latest of them is shown then).
    static constexpr int claimLineHoldMs = 2000;

    // ---- Lesson (game_controller_lesson.cpp) ----------------------------------------------------
    // The lesson plays prepared positions on this board with the real playback, then gives the
    // match back as it was set aside: board, history, status and the computer's turn. Settings
    // are not touched (the screen lets none change meanwhile).
    bool isInLesson() const { return _savedMatch.has_value(); }
    // Nothing plays back (a computer turn still in its reaction delay may be set aside).
    bool canStartLesson() const { return !_isAnimating && !isInLesson(); }
    // Sets the match aside; false, changing nothing, when canStartLesson() is false.
    bool beginLesson();
    // Shows `state` (player 1 to move) for a tap on `pit`, any lesson move still playing
    // abandoned; a tap on another pit is answered with `wrongPitLine` and no sound. After the
    // move the board takes no taps until the next position.
    void showLessonPosition(const BoardState& state, int pit, const QString& status,
                            const QString& wrongPitLine);
    // The status line during the lesson (what the coach says).
    void setLessonStatus(const QString& status);
    // The pit the lesson asks for, while it waits for it.
    std::optional<int> lessonPit() const { return _lessonPit; }
    // The match comes back as it was set aside; the computer takes its turn again if it is due.
    void endLesson();

    // ---- Playback (fire-and-forget from the screen) ---------------------------------------------
    // A tap on `pit` (any int; outside 0-13 it is an illegal tap). Finishes when the move it starts
    // has been played back.
    QCoro::Task<> onPitTapped(int pit);
    // Releases the pending manual step as if its pit had been tapped.
    void proceedManualStep();
    // Sweeps both rows into their owners' stores and starts the next round (or ends the match).
    QCoro::Task<> closeRoundEarly();
    // A move (or early round close) is playing back and can be finished at once.
    bool canFinishMove() const;
    // Applies the rest of the playing move without its pauses, sounds or dances: the displayed
    // board becomes the authoritative one at once. Does nothing when no move plays.
    void finishMove();
    // The computer's pause before a move it cannot choose (a single legal pit).
    static constexpr int forcedMoveDelayMs = 500;

    // Emits changed() unless disposed.
    void notifyListeners();
    // Says `text` to a screen reader (emits announced() unless disposed). The controller says
    // what a move did once it has come to rest, the round's and match's end, refusals, hints,
    // take back and replay, manual prompts and a new match; anyone may add to it.
    void announce(const QString& text);
    // The whole standing in words: whose turn, the round, stores, seeds in hand, blocked pits.
    QString standing() const;

    // How the computer's move is searched off the GUI thread (the master strength): the board, the
    // strength and a budget whose `stop` is set when the result is no longer wanted. The default is
    // OrvantiAI::chooseMove. Test hook; set it only while no computer turn is under way.
    using AiMoveSearch = std::function<int(const BoardState&, AIDifficulty, const SearchBudget&)>;
    void setAiMoveSearchForTesting(AiMoveSearch search);

    // Test hook: puts `state` on the board as the authoritative and displayed state, with a fresh
    // history and no hint. Nothing else changes and no playback is touched; call it only while idle.
    void loadStateForTesting(const BoardState& state);

  signals:
    void changed();
    // A sentence for the player's screen reader.
    void announced(const QString& text);

  private:
    // The controller, its playback, timers and every screen that reads it live on the GUI thread;
    // every command that changes or announces anything checks it is called there.
    void _assertOnGuiThread() const;
    // What a suspended sequence needs to know when it resumes: whether the controller still exists
    // and whether its match is still the current one. Shared with every coroutine frame.
    struct Lifetime
    {
        bool alive = true;
        std::uint64_t generation = 0;
        bool isCurrent(std::uint64_t gen) const { return alive && generation == gen; }
    };

    // One sequence (a move's playback or an early round close), copied into the frame of each of its
    // coroutines: after a suspension `this` may be gone, and only `life` tells whether it may still
    // be touched.
    struct Playback
    {
        std::shared_ptr<const Lifetime> life;
        std::uint64_t generation = 0;
        bool isPlayer2Move = false;
        bool isCurrent() const { return life->isCurrent(generation); }
    };
    // A step that, in manual mode, waits for the player's tap on `targetPit`.
    struct ManualPrompt
    {
        int highlightPit = 0;
        int targetPit = 0;
        ManualStepAction action = ManualStepAction::drop;
        QString status;
        // A capture or Pasu dances until the tap.
        std::optional<CelebrationEvent> dance = std::nullopt;
        bool moo = false;
    };
    // What a Pasu claim and a capture share: in manual mode the prompt first; then, with the
    // prompt's highlight, `count` seeds leave its target pit for the claimant's store with a heavy
    // impact and `sound`; played automatically, `dancer`'s dance (or a pause of `pausePercent`)
    // shows the claim.
    struct SeedClaim
    {
        ManualPrompt prompt;
        PlayerIndex claimant = PlayerIndex::player1;
        int count = 0;
        void (AudioService::*sound)() = nullptr;
        AvatarCharacter dancer = AvatarCharacter::cow;
        CelebrationAutoOptions danceOptions;
        int pausePercent = 0;
    };

    // Plays the move at `pit` back step by step, then commits it. Each step coroutine below returns
    // whether its playback is still current; when it is not, nothing more may be touched.
    QCoro::Task<> _executeMoveWithAnimation(int pit);
    // Marks the board animating and runs `body` (made only then, as tasks start at once). Unless
    // the playback stopped being current: a failure shows the authoritative board again, `finish`
    // tidies up, the failure is rethrown, else the computer may take its turn.
    QCoro::Task<> _runPlayback(Playback run, const std::function<QCoro::Task<bool>()>& body,
                               const std::function<void(bool failed)>& finish);
    // The move's steps, then its commit.
    QCoro::Task<bool> _playMove(Playback run, int pit);
    QCoro::Task<bool> _playStep(Playback run, MoveStep step);
    QCoro::Task<bool> _playPickup(Playback run, MoveStep step);
    QCoro::Task<bool> _playDrop(Playback run, MoveStep step);
    QCoro::Task<bool> _playPasuClaim(Playback run, MoveStep step);
    // Manual mode against the computer: it takes its Pasu itself, with the robot arm.
    QCoro::Task<bool> _playRobotPasuClaim(Playback run, MoveStep step);
    QCoro::Task<bool> _playChainScoop(Playback run, MoveStep step);
    QCoro::Task<bool> _playCapture(Playback run, MoveStep step);
    QCoro::Task<bool> _playSeedClaim(Playback run, SeedClaim claim);
    QCoro::Task<bool> _playEmptyTurnEnd(Playback run, MoveStep step);
    QCoro::Task<bool> _playTurnSwitched(Playback run, MoveStep step);
    QCoro::Task<bool> _playRoundEnded(Playback run, MoveStep step);
    // Sweeps both rows into their owners' stores on screen, then starts the next round (or ends the
    // match).
    QCoro::Task<bool> _playRoundClose(Playback run);
    // The board after the move becomes the authoritative one; the status says what comes next.
    QCoro::Task<bool> _commitMove(Playback run, int pit, BoardState newState, bool roundEnded);
    // Sets the prompt up and waits for its tap (its dance ends with it).
    QCoro::Task<bool> _promptManualStep(Playback run, ManualPrompt prompt);
    // An automatic claim's dance, when celebrations are on: on the computer's own move it is
    // `computersDancer`'s, else the chosen character's (or one chosen for the moment).
    std::optional<CelebrationEvent> _claimDance(const Playback& run, AvatarCharacter computersDancer, int pit,
                                                PlayerIndex claimant, int count,
                                                CelebrationAutoOptions options) const;
    // An automatic claim stays on screen for its dance, or without one for `pausePercent` of the
    // seed delay.
    QCoro::Task<bool> _showClaim(Playback run, std::optional<CelebrationEvent> dance, int pausePercent);
    // The match is over: its status and, with celebrations on and a winner, its dance to the end.
    QCoro::Task<bool> _announceMatchEnd(Playback run);
    // A registered pause of `ms`, then whether `run` is still current.
    QCoro::Task<bool> _hold(Playback run, int ms);
    QCoro::Task<> _waitForUserPitTap(int pit);
    // Manual mode holds for the steps of player 1's own moves only; read afresh at every test, as
    // it can be switched during a wait.
    bool _isManualStep(const Playback& run) const { return _isManualMode && !run.isPlayer2Move; }
    void _syncVisualState();
    void _checkAndTriggerAIMove();
    // The computer's turn; `second` is the pause between its choice and its playback.
    QCoro::Task<> _runAiTurn(int second);
    // isAiThinking off and the phase back to idleWatching, notifying when that changes anything.
    void _returnAiToIdle();
    // The computer's pit for the board (the master strength waits for its worker); -1 when it has
    // none. The caller checks the match is still current before using it.
    QCoro::Task<int> _chooseAiMove();
    // Starts the master search for the current board on a worker thread, stopping any earlier one.
    void _startAiSearch(int budgetMs);
    void _cancelAiSearch();

    // A registered pause of `ms`: released early when the sequence waiting on it is abandoned.
    std::shared_ptr<OneShotSignal> _pause(int ms);
    // round(percent / 100 * seedDropDelayMs), halves away from zero.
    int _scaledDelay(int percent) const;
    void _playManualActionSound(int dropPit);
    // The awaited tap came (or the proceed control stood in for it, at `tappedPit`): its sound, and
    // the waiting step goes on.
    void _releaseManualStep(int tappedPit);
    void _playbackCleanup();
    void _setMatchOverStatus();
    void _raiseMatchWinCelebration();
    // Takes down what a playback or computer turn leaves on screen: marks, the claim, the computer's
    // thinking, and with `Overlays::takeDown` the dance and the robot arm too.
    enum class Overlays { keep, takeDown };
    void _clearSequenceLeftovers(Overlays overlays);
    // Ends every running sequence of the current match: bumps the generation and releases its waits.
    void _abandonRunningSequences();
    // How released waiters resume: on a later turn (the controller goes on), or now (it is going
    // away and no later turn may come).
    enum class Release { later, now };
    void _releaseAllWaits(Release when = Release::later);
    // The dance of a manual prompt ends with its tap: clears it and releases its wait.
    void _endPromptDance();
    // A move or early round close has been committed to the board: it joins the history and
    // whatever was taken back can no longer be replayed.
    // Joins the history and returns the board to put up: `after`, or the match ended on it when
    // it is the third return of a turn's start.
    BoardState _recordPlayed(const BoardState& before, std::optional<int> pit, const BoardState& after);
    bool _endedByRepetition() const;
    // The round card for the round that `before` .. `after` closed (no card when the match ended).
    void _showRoundSummary(const BoardState& after);
    void _clearRoundSummary();
    void _clearHistory();
    // Puts `state` on the board after a take back or replay and restarts the computer if due.
    void _returnTo(const BoardState& state, const QString& status);
    // Removes the hint mark and its timer (no notification).
    void _clearHint();
    // Shows a claim's line (beside those of claims still within their time) and holds it for
    // claimLineHoldMs.
    void _holdStatus(const QString& text);
    // A new match or a swapped-in position: no claim line stays up, no timer waits to end one.
    void _dropStatusHold();
    // Shows `text`, or while a claim's line is held, queues it for the hold's end. A line written
    // directly to the status (a prompt, a refusal, a new match) ends the hold.
    void _showStatus(const QString& text);
    void _endStatusHold();

    std::shared_ptr<Scheduler> _scheduler;
    std::shared_ptr<Lifetime> _lifetime = std::make_shared<Lifetime>();

    BoardState _boardState;
    GameMode _gameMode = GameMode::vsAI;
    AIDifficulty _aiDifficulty = AIDifficulty::medium;
    ThemeVariant _themeVariant = ThemeVariant::heirloomPhoto;
    TokenStyle _tokenStyle = TokenStyle::choli;
    bool _isManualMode = false;
    std::optional<int> _manualTargetPit;
    std::optional<ManualStepAction> _manualAction;
    std::shared_ptr<OneShotSignal> _pitTapCompleter;
    std::optional<int> _awaitedPit;
    bool _enableCelebrations = false;
    int _celebrationLoops = 1;
    double _celebrationSpeed = 1.0;
    int _seedDropDelayMs = 600;
    double _figurineScaleFactor = 0.6;
    std::optional<AvatarCharacter> _celebrationCharacter;
    int _aiReactionDelayMs = 2500;
    bool _showPitNumbers = true;
    AiAttitudePhase _aiAttitudePhase = AiAttitudePhase::idleWatching;
    bool _isAiThinking = false;
    bool _isAnimating = false;
    std::optional<int> _highlightPit;
    std::optional<int> _captureTargetPit;
    bool _isPasuClaimActive = false;
    std::optional<StepType> _currentStepType;
    // The steps of the move being played and the one playing now.
    std::vector<MoveStep> _moveSteps;
    std::size_t _moveStepIndex = 0;
    QString _statusMessage;
    std::optional<CelebrationEvent> _activeCelebration;
    std::optional<RobotArmEvent> _activeRobotArmEvent;
    BoardState::Pits _visualPits{};
    BoardState::Stores _visualStores{};
    int _seedsInHand = 0;
    bool _isDisposed = false;
    std::unique_ptr<TimerHandle> _aiTimer;
    std::shared_ptr<OneShotSignal> _celebrationCompleter;
    std::shared_ptr<OneShotSignal> _robotArmCompleter;

    // Pauses that a sequence may be suspended on.
    std::vector<std::shared_ptr<OneShotSignal>> _pendingPauses;
    // The computer's turn has fired and has not yet started its playback (it may be waiting for
    // the master's worker or for the second part of the delay).
    bool _isAiTurnPending = false;

    std::vector<HistoryEntry> _history;
    // Each take back's entries (oldest first), the latest take back last.
    std::vector<std::vector<HistoryEntry>> _takenBack;
    std::optional<int> _hintPit;
    std::unique_ptr<TimerHandle> _hintTimer;

    std::optional<RoundSummary> _roundSummary;
    std::unique_ptr<TimerHandle> _roundCardTimer;
    // The playing move is being finished at once: no more pauses, sounds or dances.
    bool _finishingMove = false;
    // The pause the playback waits on now (a finish releases it).
    std::shared_ptr<OneShotSignal> _playbackPause;
    // The match set aside while the lesson runs.
    struct SavedMatch
    {
        BoardState board;
        std::vector<HistoryEntry> history;
        std::vector<std::vector<HistoryEntry>> takenBack;
        QString status;
        bool isManualMode = false;
    };
    std::optional<SavedMatch> _savedMatch;
    std::optional<int> _lessonPit;
    QString _lessonWrongPitLine;

    std::optional<QString> _heldStatus;
    // The claims' lines on show and when each came up.
    std::vector<std::pair<QString, std::int64_t>> _heldClaims;
    std::int64_t _statusHeldUntilMs = 0;
    std::optional<QString> _queuedStatus;
    std::unique_ptr<TimerHandle> _statusTimer;

    // A master search on a worker thread, for `board`.
    struct AiSearch
    {
        BoardState board;
        std::shared_ptr<std::atomic<bool>> stop;
        QFuture<int> result;
    };
    std::optional<AiSearch> _aiSearch;
    AiMoveSearch _aiMoveSearch;
};

} // namespace orvanti
