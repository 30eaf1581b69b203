/*
 * Checks taking moves back, replaying them and asking for a hint, all through the controller's
 * public commands on fake time. The tests play moves or round closes, let the clock run so that
 * the computer answers, then compare board, displayed seeds, status text and history size with
 * copies saved on the way. Against the computer, one take back undoes the player's last action
 * together with the reply that followed it. The last test mixes the commands at random and checks
 * after every action that no seed is lost.
 */
#include "controller_fixture.h"

#include "engine/ai/orvanti_ai.h"

#include <functional>
#include <numeric>
#include <random>

namespace orvanti::testing {
namespace {

using History = ControllerTest;

// Both markers are negative, so they cannot be mistaken for a pit index, which runs from 0 to 13.
constexpr int kAnyPit = -1; // the first pit the player to move can play
constexpr int kClose = -2;  // an early round close

const QString kTakenBack = QStringLiteral("Move taken back.");
const QString kReplayed = QStringLiteral("Move replayed.");

// The legal moves can include pits that would sow for ever, which the controller refuses to play,
// so those are skipped here. Gives -1 if nothing is left.
int firstPlayablePit(const BoardState& s)
{
    for (int pit : s.getLegalMoves()) {
        if (!GameEngine::isEndlessMove(s, pit))
            return pit;
    }
    return -1;
}

// Sowing, captures and refills only move seeds about, so this sum must stay the same through a
// whole match.
int seedsOf(const BoardState::Pits& pits, const BoardState::Stores& stores)
{
    return std::accumulate(pits.begin(), pits.end(), 0) + stores[0] + stores[1];
}

// Player 1's only seed ends the round; player 2's store cannot fill a pit, so the match ends.
BoardState lastMoveOfMatch()
{
    // 1 seed on the board and 68 + 1 in the stores make 70, as many as 14 pits of 5.
    return makeState({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {68, 1});
}

// Round 4 with rubbish pits 12 and 13; pit 5 sows for ever.
BoardState endlessAndRubbish()
{
    // The pits hold 24 seeds and the stores 46, again 70 in all. Pits 12 and 13 are empty, as
    // rubbish pits must be.
    return makeState({0, 0, 3, 0, 3, 1, 0, 1, 0, 1, 0, 15, 0, 0}, {32, 14}, PlayerIndex::player1, {12, 13},
                     {}, 4);
}

// One scripted game. The last action is the one taken back first; those before it only build up
// history.
struct HistoryCase
{
    const char* name;
    GameMode mode;
    BoardState start;
    std::vector<int> actions; // pits, kAnyPit or kClose; against the computer its replies follow each
};

// The cases cover a reply, a longer history, an early close, the end of a match and a later round
// with rubbish pits, since each changes other parts of the state that a take back must restore.
const HistoryCase kHistories[] = {
    {"move and computer reply", GameMode::vsAI, BoardState::initial(), {2}},
    {"two moves with replies", GameMode::vsAI, BoardState::initial(), {2, kAnyPit}},
    {"early close after a reply", GameMode::vsAI, BoardState::initial(), {2, kClose}},
    {"move that ends the match", GameMode::vsAI, lastMoveOfMatch(), {0}},
    {"rubbish pits and an endless pit", GameMode::vsAI, endlessAndRubbish(), {kAnyPit}},
    {"pass and play: one move each", GameMode::passAndPlay, BoardState::initial(), {2, kAnyPit}},
    {"pass and play: early close", GameMode::passAndPlay, BoardState::initial(), {2, kClose}},
};

// Runs each script, steps back once and forward once, then walks the whole history both ways.
// States are compared as a whole, so the player to move, the round and the rubbish pits count as
// well as the seeds.
TEST_F(History, TakeBackAndReplayRestoreExactStatesAndTexts)
{
    for (const HistoryCase& c : kHistories) {
        SCOPED_TRACE(c.name);
        controller->setGameMode(c.mode);
        controller->setAIDifficulty(AIDifficulty::easy);
        load(c.start);
        EXPECT_FALSE(controller->canTakeBackMove());

        BoardState beforeLast = c.start;
        std::size_t historyBeforeLast = 0;
        for (int action : c.actions) {
            // Overwritten before every action, so after the loop these two describe the moment
            // just before the last one.
            beforeLast = controller->boardState();
            historyBeforeLast = controller->history().size();
            if (action == kClose)
                controller->closeRoundEarly();
            else
                tap(action == kAnyPit ? firstPlayablePit(controller->boardState()) : action);
            // Also plays the computer's reply, so against the computer an action can add two
            // entries to the history.
            clock->runUntilIdle();
            ASSERT_FALSE(controller->isAnimating());
        }
        const BoardState final = controller->boardState();
        const std::size_t historyAtEnd = controller->history().size();
        // A refused tap would leave the history as it was, and the checks below would then prove
        // nothing.
        ASSERT_GT(historyAtEnd, historyBeforeLast);
        ASSERT_TRUE(controller->canTakeBackMove());
        EXPECT_FALSE(controller->canReplayMove());

        controller->takeBackMove();
        EXPECT_EQ(controller->boardState(), beforeLast);
        // The displayed seeds are kept apart from the board and must jump back with it, without a
        // playback.
        EXPECT_EQ(controller->visualPits(), beforeLast.pits());
        EXPECT_EQ(controller->visualStores(), beforeLast.stores());
        EXPECT_EQ(controller->statusMessage(), kTakenBack);
        EXPECT_EQ(controller->history().size(), historyBeforeLast);
        EXPECT_TRUE(controller->canReplayMove());
        EXPECT_FALSE(controller->isAiThinking());
        EXPECT_EQ(controller->aiAttitudePhase(), AiAttitudePhase::idleWatching);
        // Difficulty and mode are settings, not part of a move, so going back must leave them
        // alone.
        EXPECT_EQ(controller->aiDifficulty(), AIDifficulty::easy);
        EXPECT_EQ(controller->gameMode(), c.mode);

        controller->replayMove();
        EXPECT_EQ(controller->boardState(), final);
        EXPECT_EQ(controller->visualPits(), final.pits());
        EXPECT_EQ(controller->statusMessage(), kReplayed);
        EXPECT_EQ(controller->history().size(), historyAtEnd);
        EXPECT_FALSE(controller->canReplayMove());
        EXPECT_FALSE(controller->isAnimating()); // at once: no playback
        clock->runUntilIdle();
        EXPECT_EQ(controller->boardState(), final); // and no computer turn followed

        // Taking back everything returns to the start, and replaying everything to the end.
        while (controller->canTakeBackMove())
            controller->takeBackMove();
        // The clock stands still during these loops, so no computer turn can slip in between the
        // steps.
        EXPECT_EQ(controller->boardState(), c.start);
        while (controller->canReplayMove())
            controller->replayMove();
        EXPECT_EQ(controller->boardState(), final);
    }
}

// The end of a match is no barrier: after the take back pit 0 holds its seed again and the same
// move can be played a second time.
TEST_F(History, AFinishedMatchCanBeTakenBackIntoPlay)
{
    load(lastMoveOfMatch());
    tap(0);
    clock->runUntilIdle();
    ASSERT_TRUE(controller->boardState().isGameOver());
    controller->takeBackMove();
    EXPECT_FALSE(controller->boardState().isGameOver());
    EXPECT_TRUE(controller->canCloseRound());
    tap(0);
    EXPECT_TRUE(controller->isAnimating());
}

// Stops in each of the two parts of the computer's pause. With the default delay of 2500 ms the
// choice comes after 1750 ms and the playback at 2500, so 1000 falls before the choice and 2000
// between choice and playback.
TEST_F(History, TakeBackInTheComputersReactionDelayCancelsItsTurn)
{
    struct Moment
    {
        const char* name;
        int waitMs; // after player 1's move has been played back
    };
    for (const Moment m : {Moment{"before the choice", 1000}, Moment{"after the choice", 2000}}) {
        SCOPED_TRACE(m.name);
        controller->resetGame();
        const BoardState start = controller->boardState();
        tap(2);
        // Stops as soon as the player's playback ends; running until idle would play the
        // computer's reply too.
        while (controller->isAnimating() && clock->step()) {
        }
        const BoardState afterMove = controller->boardState();
        clock->advance(m.waitMs);
        // Makes sure that the computer's turn is really pending, otherwise there would be nothing
        // to cancel.
        ASSERT_TRUE(controller->isAiThinking() || controller->highlightPit());

        controller->takeBackMove();
        EXPECT_EQ(controller->boardState(), start);
        EXPECT_FALSE(controller->isAiThinking());
        EXPECT_EQ(controller->aiAttitudePhase(), AiAttitudePhase::idleWatching);
        EXPECT_EQ(controller->highlightPit(), std::nullopt);
        // Lets all the remaining time pass: a timer left over from the cancelled turn must not
        // play a move on the restored board.
        clock->runUntilIdle();
        EXPECT_EQ(controller->boardState(), start);
        EXPECT_EQ(controller->statusMessage(), kTakenBack);
        EXPECT_FALSE(controller->isAnimating());

        // Replaying the move gives the computer its turn again, from the start of its delay.
        controller->replayMove();
        EXPECT_EQ(controller->boardState(), afterMove);
        EXPECT_TRUE(controller->isAiThinking());
        EXPECT_EQ(controller->aiAttitudePhase(), AiAttitudePhase::transitioningToMove);
        clock->runUntilIdle();
        EXPECT_EQ(controller->boardState().currentPlayer(), PlayerIndex::player1);
        // One entry for the player's move and one for the reply. A third would mean that the
        // cancelled turn had played as well.
        EXPECT_EQ(controller->history().size(), 2u);
    }
}

TEST_F(History, TakingBackToTheComputersTurnStartsItAgain)
{
    // The player closes the round while the computer waits to reply: taking the close back
    // returns to the computer's turn, which then runs afresh and plays once.
    tap(2);
    while (controller->isAnimating() && clock->step()) {
    }
    // The position the computer must answer; the take back has to return to exactly this one.
    const BoardState computerToMove = controller->boardState();
    ASSERT_TRUE(controller->isAiThinking());
    controller->closeRoundEarly();
    clock->runUntilIdle();
    ASSERT_EQ(controller->boardState().roundNumber(), 2);
    // The move and the close. The computer never replied, so its turn left no entry.
    ASSERT_EQ(controller->history().size(), 2u);

    controller->takeBackMove();
    EXPECT_EQ(controller->boardState(), computerToMove);
    EXPECT_TRUE(controller->isAiThinking());
    EXPECT_EQ(controller->aiAttitudePhase(), AiAttitudePhase::transitioningToMove);
    // The computer's own line replaces the take back text, because its turn starts again at once.
    EXPECT_EQ(controller->statusMessage(), moveLine(controller->aiAttitudeState()));
    clock->runUntilIdle();
    EXPECT_EQ(controller->history().size(), 2u);
    // The close is gone from the history and the new reply stands in its place, played from the
    // same position.
    EXPECT_EQ(controller->history().back().before, computerToMove);
    EXPECT_EQ(controller->boardState().currentPlayer(), PlayerIndex::player1);
    EXPECT_FALSE(controller->canReplayMove()) << "the computer's new reply replaced what was taken back";
}

// While a move or a round close is being played back, both commands must do nothing. Each pass
// first leaves a move to replay, so a refusal comes from the playback or the new action and not
// from a history that was empty all along.
TEST_F(History, NothingIsTakenBackOrReplayedWhilePlayingBack)
{
    const BoardState start = BoardState::initial();
    const auto starts = std::vector<std::function<void()>>{
        [&] { tap(3); },
        [&] { controller->closeRoundEarly(); },
    };
    for (const auto& begin : starts) {
        controller->loadStateForTesting(start);
        tap(2);
        clock->runUntilIdle();
        controller->takeBackMove();
        ASSERT_TRUE(controller->canReplayMove());
        begin();
        ASSERT_TRUE(controller->isAnimating());
        EXPECT_FALSE(controller->canTakeBackMove());
        EXPECT_FALSE(controller->canReplayMove());
        const auto history = controller->history().size();
        // Called although the queries say no: the commands must refuse by themselves and not rely
        // on a disabled button.
        controller->takeBackMove();
        controller->replayMove();
        EXPECT_EQ(controller->history().size(), history);
        EXPECT_TRUE(controller->isAnimating());
        clock->runUntilIdle();
        // The texts would give away a command that was put off until the playback ended instead of
        // being dropped.
        EXPECT_NE(controller->statusMessage(), kTakenBack);
        EXPECT_NE(controller->statusMessage(), kReplayed);
        // Something new was played: what was taken back is gone.
        EXPECT_FALSE(controller->canReplayMove());
        EXPECT_TRUE(controller->canTakeBackMove());
    }
}

// Positions from another match or other rules cannot be returned to, so each of these commands
// must empty both directions.
TEST_F(History, ANewMatchOrNewRulesClearIt)
{
    const std::pair<const char*, std::function<void(GameController&)>> kCommands[] = {
        {"new match", [](GameController& c) { c.resetGame(); }},
        {"mode change", [](GameController& c) { c.setGameMode(GameMode::passAndPlay); }},
        {"seeds per pit",
         [](GameController& c) {
             c.updateConfig(GameConfig{6, PasuRule::pitOwner});
         }},
        {"Pasu rule",
         [](GameController& c) {
             c.updateConfig(GameConfig{5, PasuRule::activeMover});
         }},
    };
    for (const auto& [name, command] : kCommands) {
        SCOPED_TRACE(name);
        // The mode change case leaves pass-and-play behind, and the passes after it need the
        // computer again.
        controller->setGameMode(GameMode::vsAI);
        tap(2);
        clock->runUntilIdle();
        // The computer's reply decides which pits can be played now, so the pit is looked up
        // instead of fixed.
        tap(firstPlayablePit(controller->boardState()));
        clock->runUntilIdle();
        // Two exchanges with one taken back leave something on both sides, so the checks after the
        // command can fail.
        controller->takeBackMove();
        ASSERT_TRUE(controller->canTakeBackMove());
        ASSERT_TRUE(controller->canReplayMove());
        command(*controller);
        EXPECT_TRUE(controller->history().empty());
        EXPECT_FALSE(controller->canTakeBackMove());
        EXPECT_FALSE(controller->canReplayMove());
    }
}

// The refusal depends on the whole position, so the take back must bring back the rubbish pits and
// the round number along with the seeds.
TEST_F(History, EndlessPitStillRefusedAfterARoundTrip)
{
    load(endlessAndRubbish());
    tap(2);
    clock->runUntilIdle();
    controller->takeBackMove();
    EXPECT_EQ(controller->boardState().rubbishPits(), (std::set<int>{12, 13}));
    EXPECT_EQ(controller->boardState().roundNumber(), 4);
    takeSounds();
    tap(5);
    EXPECT_FALSE(controller->isAnimating());
    // Texts count pits from 1, so index 5 is shown as pit 6.
    EXPECT_EQ(controller->statusMessage(), QStringLiteral("Pit 6 would sow forever. Pick another pit!"));
}

// ---- Hint ---------------------------------------------------------------------------------------

TEST_F(History, HintShowsTheHardChoiceForThreeSecondsWithoutPlayingIt)
{
    struct HintCase
    {
        const char* name;
        GameMode mode;
        BoardState state;
    };
    // One case for each side. In pass-and-play player 2 is a person and gets hints too.
    const HintCase kCases[] = {
        {"player 1 against the computer", GameMode::vsAI, endlessAndRubbish()},
        {"player 2 in pass-and-play", GameMode::passAndPlay,
         makeState({1, 3, 2, 4, 1, 2, 3, 2, 3, 1, 2, 4, 3, 1}, {14, 14}, PlayerIndex::player2, {}, {}, 2)},
    };
    for (const HintCase& c : kCases) {
        SCOPED_TRACE(c.name);
        controller->setGameMode(c.mode);
        load(c.state);
        // The expected pit is always searched at hard, while the controller keeps whatever
        // difficulty it has. The comparison needs the search to give the same pit twice for the
        // same position.
        const int best = OrvantiAI::chooseMove(c.state, AIDifficulty::hard);
        ASSERT_TRUE(controller->canShowHint());
        const int before = notifications;
        controller->showHint();
        EXPECT_EQ(controller->hintPit(), best);
        EXPECT_FALSE(GameEngine::isEndlessMove(c.state, best));
        EXPECT_EQ(controller->statusMessage(), QStringLiteral("Hint: pit %1 looks strongest.").arg(best + 1));
        // One notification for showing the hint and, further down, one for its end; the listeners
        // need both to redraw.
        EXPECT_EQ(notifications, before + 1);
        EXPECT_EQ(controller->boardState(), c.state);
        EXPECT_FALSE(controller->isAnimating());

        // One millisecond short of the end the hint still stands, and the next one removes it.
        clock->advance(GameController::hintDurationMs - 1);
        EXPECT_EQ(controller->hintPit(), best);
        clock->advance(1);
        EXPECT_EQ(controller->hintPit(), std::nullopt);
        EXPECT_EQ(notifications, before + 2);
        EXPECT_EQ(controller->boardState(), c.state);
        EXPECT_EQ(clock->pendingCount(), 0);
    }
}

// On the initial board player 1 is to move, so pit 9 in the other row is refused and pit 2 is
// played. The hint must go in both cases, at once and not when its time is up.
TEST_F(History, HintEndsWithTheNextTapWhateverItDoes)
{
    for (int pit : {9, 2}) { // refused and played
        SCOPED_TRACE(pit);
        controller->resetGame();
        controller->showHint();
        ASSERT_TRUE(controller->hintPit());
        tap(pit);
        EXPECT_EQ(controller->hintPit(), std::nullopt);
        clock->runUntilIdle();
    }
}

TEST_F(History, HintIsNeverOfferedOnTheComputersTurnOrDuringPlayback)
{
    // Player 2 is to move and the mode is still against the computer, so this is the computer's
    // turn.
    load(makeState({1, 3, 2, 4, 1, 2, 3, 2, 3, 1, 2, 4, 3, 1}, {14, 14}, PlayerIndex::player2, {}, {}, 2));
    EXPECT_FALSE(controller->canShowHint());
    // Asked for directly as well, since the command has to hold the same rule as the query.
    controller->showHint();
    EXPECT_EQ(controller->hintPit(), std::nullopt);

    controller->resetGame();
    tap(2);
    EXPECT_FALSE(controller->canShowHint());
    controller->showHint();
    EXPECT_EQ(controller->hintPit(), std::nullopt);
    clock->runUntilIdle();
    EXPECT_TRUE(controller->canShowHint());
}

// ---- A long match -------------------------------------------------------------------------------

TEST_F(History, LongRandomMatchWithTakeBacksAndReplaysKeepsTheSeedsAndEnds)
{
    // The fixed seed gives the same run each time, so a failure can be repeated by its action
    // number.
    std::mt19937 random(20261215);
    controller->setAIDifficulty(AIDifficulty::easy);
    // At 600 ms the computer chooses after 420 and plays at 600, so the random stops of 0 to 1499
    // ms below can fall in either part of its pause or beyond it.
    controller->setAiReactionDelay(600);
    controller->setSeedDropDelay(120);
    const int total = 14 * controller->boardState().config().initialSeeds;
    int takeBacks = 0;
    int replays = 0;
    int actions = 0;
    // A match may end early (a position back a third time); it is then taken back across its end
    // and goes on, until enough take backs and replays have been mixed in.
    const auto enough = [&] { return takeBacks > 10 && replays > 5; };
    // Ends when the match is over and enough has been mixed in; the limit of 4000 keeps a match
    // that never ends from hanging the test.
    for (; actions < 4000 && !(controller->boardState().isGameOver() && enough()); ++actions) {
        const int roll = static_cast<int>(random() % 100);
        // A roll whose command is not available falls through to the next branch: 5 with nothing
        // to take back tries a replay, and with nothing to replay either it asks for an early
        // close.
        if (roll < 14 && controller->canTakeBackMove()) {
            controller->takeBackMove();
            ++takeBacks;
        } else if (roll < 34 && controller->canReplayMove()) {
            controller->replayMove();
            ++replays;
        } else if (roll < 37) {
            controller->closeRoundEarly();
        } else if (roll < 40) {
            controller->showHint();
        } else {
            // Endless pits are not filtered out, and a tap may come during a playback or on the
            // computer's turn. Such taps must leave the seeds alone too.
            const auto legal = controller->boardState().getLegalMoves();
            if (!legal.empty())
                tap(legal[random() % legal.size()]);
        }
        // Sometimes act again in the middle of what the last action started.
        if (random() % 4 == 0)
            clock->advance(static_cast<int>(random() % 1500));
        else
            clock->runUntilIdle();
        const BoardState& s = controller->boardState();
        // Holds even in the middle of a playback.
        ASSERT_EQ(seedsOf(s.pits(), s.stores()), total) << "after action " << actions;
        // During a playback, picked up seeds can be missing from the displayed pits and stores, so
        // the display is counted only at rest.
        if (!controller->isAnimating()) {
            ASSERT_EQ(seedsOf(controller->visualPits(), controller->visualStores()), total)
                << "after action " << actions;
        }
        for (int pit : s.rubbishPits())
            ASSERT_EQ(s.pits()[static_cast<std::size_t>(pit)], 0);
    }
    clock->runUntilIdle();
    // Fails if the loop stopped at its limit instead of at the end of a match.
    EXPECT_TRUE(controller->boardState().isGameOver()) << actions << " actions";
    EXPECT_GT(takeBacks, 10);
    EXPECT_GT(replays, 5);
    // The whole match can still be walked back to its start.
    while (controller->canTakeBackMove())
        controller->takeBackMove();
    // No step was dropped, however long the match was and however often it went back and forth.
    EXPECT_EQ(controller->boardState(), BoardState::initial());
}

} // namespace
} // namespace orvanti::testing
