// How a match flows from round to round and to its end: repetition, the round and match
// summaries, who opens each round, the computer's forced moves and finishing a move at once.

#include "controller_fixture.h"

#include "engine/repetition.h"

#include <algorithm>

namespace orvanti::testing {
namespace {

class MatchFlow : public ControllerTest
{
  protected:
    // Closes the round at once and plays its sweep to the end.
    void closeRound()
    {
        controller->closeRoundEarly();
        while (controller->isAnimating() && clock->step()) {
        }
    }
    void playToEnd()
    {
        while (controller->isAnimating() && clock->step()) {
        }
    }
    bool displayedIsAuthoritative() const
    {
        return controller->visualPits() == controller->boardState().pits() &&
               controller->visualStores() == controller->boardState().stores() &&
               controller->seedsInHand() == 0;
    }
};

const QString kRepeatDraw =
    QStringLiteral("The rounds repeat — the match ends. Game Over! Winner: Nobody (Tie)!");

// Closing two rounds before any move brings the opening position back a second and a third time:
// the third return ends the match, a draw as both hold 35.
TEST_F(MatchFlow, TheThirdReturnOfATurnsStartEndsTheMatchAndATakeBackUndoesIt)
{
    passAndPlay();
    closeRound();
    EXPECT_FALSE(controller->boardState().isGameOver()) << "a second occurrence plays on";
    controller->dismissRoundSummary();
    closeRound();
    ASSERT_TRUE(controller->boardState().isGameOver());
    EXPECT_EQ(controller->boardState().winner(), std::nullopt);
    EXPECT_EQ(controller->statusMessage(), kRepeatDraw);
    EXPECT_FALSE(controller->roundSummary()) << "the match card, not a round card";
    const auto summary = controller->matchSummary();
    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->byRepetition);
    EXPECT_EQ(summary->finalSeeds, (std::array<int, 2>{35, 35}));
    EXPECT_EQ(summary->roundsPlayed, 2);
    EXPECT_FALSE(controller->hasMatchProgress()) << "nothing is lost by a new match now";

    // Taken back across the end, the match runs again from the second occurrence.
    controller->takeBackMove();
    EXPECT_FALSE(controller->boardState().isGameOver());
    EXPECT_EQ(controller->boardState().roundNumber(), 2);
    EXPECT_FALSE(controller->matchSummary());
    // The count follows the history: the same close ends it again, a replay puts the end back.
    closeRound();
    EXPECT_TRUE(controller->boardState().isGameOver());
    EXPECT_EQ(controller->statusMessage(), kRepeatDraw);
    controller->takeBackMove();
    controller->replayMove();
    EXPECT_TRUE(controller->boardState().isGameOver());
    EXPECT_TRUE(controller->matchSummary()->byRepetition);
    // Taken back twice, only one occurrence is left before the board: closing once more plays on.
    controller->takeBackMove();
    controller->takeBackMove();
    closeRound();
    EXPECT_FALSE(controller->boardState().isGameOver());
}

// A cycle of moves: both sides always sow their lowest pit. Whatever the engine's sowing, the
// match must end, and the end must name the side holding more (store plus own row).
TEST_F(MatchFlow, AMatchPlayedTheSameWayEveryRoundEndsWithTheSideHoldingMore)
{
    passAndPlay();
    controller->setSeedDropDelay(120);
    int actions = 0;
    for (; actions < 3000 && !controller->boardState().isGameOver(); ++actions) {
        controller->dismissRoundSummary();
        const auto legal = controller->boardState().getLegalMoves();
        ASSERT_FALSE(legal.empty());
        tap(legal.front());
        clock->runUntilIdle();
    }
    ASSERT_TRUE(controller->boardState().isGameOver()) << actions << " moves";
    const auto summary = controller->matchSummary();
    ASSERT_TRUE(summary);
    const BoardState& end = controller->boardState();
    std::optional<PlayerIndex> expected;
    if (summary->finalSeeds[0] != summary->finalSeeds[1])
        expected =
            summary->finalSeeds[0] > summary->finalSeeds[1] ? PlayerIndex::player1 : PlayerIndex::player2;
    EXPECT_EQ(end.winner(), expected);
    EXPECT_EQ(summary->finalSeeds[0] + summary->finalSeeds[1], 70);
    if (summary->byRepetition) {
        EXPECT_TRUE(
            controller->statusMessage().startsWith(QStringLiteral("The rounds repeat — the match ends. ")));
        // The board it ended on is a turn's start that the history holds twice already.
        RepetitionCounter counter;
        for (const auto& entry : controller->history())
            counter.record(entry.before);
        EXPECT_EQ(counter.count(end), RepetitionCounter::kLimit - 1);
    }
}

TEST_F(MatchFlow, TheRoundSummaryTellsWhatTheRoundGaveAndWhoStartsNext)
{
    passAndPlay();
    // Player 1's single seed ends the round: player 2 has nothing left to sow.
    load(makeState({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {40, 29}));
    tap(0);
    playToEnd();
    const auto& summary = controller->roundSummary();
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->endedRound, 1);
    const BoardState& now = controller->boardState();
    EXPECT_EQ(summary->stores, now.stores());
    EXPECT_EQ(summary->blockedPits, now.rubbishPits());
    EXPECT_EQ(summary->nextStarter, now.currentPlayer());
    // What each side holds now, less its store when the round began.
    const auto held = [&](int side) {
        int sum = now.stores()[static_cast<std::size_t>(side)];
        for (int i = 0; i < 7; ++i)
            sum += now.pits()[static_cast<std::size_t>(side * 7 + i)];
        return sum;
    };
    EXPECT_EQ(summary->gathered, (std::array<int, 2>{held(0) - 40, held(1) - 29}));
    EXPECT_EQ(summary->gathered[0] + summary->gathered[1], 1);

    // The card goes by itself after its time, and with the next move at the latest.
    clock->advance(GameController::roundCardMs - 1);
    EXPECT_TRUE(controller->roundSummary());
    clock->advance(1);
    EXPECT_FALSE(controller->roundSummary());
    closeRound();
    ASSERT_TRUE(controller->roundSummary());
    tap(controller->boardState().getLegalMoves().front());
    EXPECT_FALSE(controller->roundSummary());
}

TEST_F(MatchFlow, FirstMoveDecidesWhoOpensEachRound)
{
    using P = PlayerIndex;
    struct Case
    {
        FirstMove rule;
        P round1, round2, round3;
    };
    const Case cases[] = {
        {FirstMove::player1, P::player1, P::player1, P::player1},
        {FirstMove::player2, P::player2, P::player2, P::player2},
        {FirstMove::alternate, P::player1, P::player2, P::player1},
    };
    passAndPlay();
    for (const Case& c : cases) {
        SCOPED_TRACE(label(c.rule));
        GameSettings s = controller->settings();
        s.firstMove = c.rule;
        EXPECT_EQ(controller->wouldRestartMatch(s), c.rule != controller->settings().firstMove);
        controller->applySettings(s);
        controller->resetGame();
        EXPECT_EQ(controller->boardState().currentPlayer(), c.round1);
        // A move in round 1, so that the next starts are not a repetition's end.
        tap(controller->boardState().getLegalMoves().front());
        playToEnd();
        closeRound();
        EXPECT_EQ(controller->boardState().currentPlayer(), c.round2);
        EXPECT_EQ(controller->roundSummary()->nextStarter, c.round2);
        controller->dismissRoundSummary();
        tap(controller->boardState().getLegalMoves().front());
        playToEnd();
        closeRound();
        if (!controller->boardState().isGameOver()) {
            EXPECT_EQ(controller->boardState().currentPlayer(), c.round3);
        }
    }
}

TEST_F(MatchFlow, TheComputerOpensTheMatchOnItsTimerWhenItMovesFirst)
{
    controller->setAiReactionDelay(1000);
    GameSettings s = controller->settings();
    s.firstMove = FirstMove::player2;
    controller->applySettings(s);
    EXPECT_EQ(controller->boardState().currentPlayer(), PlayerIndex::player2);
    EXPECT_TRUE(controller->isAiThinking()) << "its turn starts at once";
    clock->advance(999);
    EXPECT_FALSE(controller->isAnimating());
    clock->advance(1);
    EXPECT_TRUE(controller->isAnimating());
    playToEnd();
    ASSERT_EQ(controller->history().size(), 1u);
    EXPECT_EQ(controller->history().front().before.currentPlayer(), PlayerIndex::player2);

    // "New match" keeps the rule: the computer opens again.
    controller->resetGame();
    EXPECT_TRUE(controller->isAiThinking());
    // Back to the default, nothing is scheduled and player 1 opens.
    s.firstMove = FirstMove::player1;
    controller->applySettings(s);
    EXPECT_FALSE(controller->isAiThinking());
    EXPECT_EQ(controller->boardState().currentPlayer(), PlayerIndex::player1);
    EXPECT_EQ(clock->pendingCount(), 0);
}

TEST_F(MatchFlow, TheComputersFirstMoveOfARoundWaitsForTheRoundCard)
{
    controller->setAiReactionDelay(1000);
    GameSettings s = controller->settings();
    s.firstMove = FirstMove::alternate;
    controller->applySettings(s);
    ASSERT_EQ(controller->boardState().currentPlayer(), PlayerIndex::player1);
    tap(controller->boardState().getLegalMoves().front());
    playToEnd();
    clock->runUntilIdle(); // the computer's reply
    while (controller->boardState().currentPlayer() != PlayerIndex::player1 || controller->isAnimating())
        ASSERT_TRUE(clock->step());
    closeRound();
    ASSERT_TRUE(controller->roundSummary());
    ASSERT_EQ(controller->boardState().currentPlayer(), PlayerIndex::player2);
    EXPECT_FALSE(controller->isAiThinking()) << "the card is read first";
    clock->advance(GameController::roundCardMs - 1);
    EXPECT_FALSE(controller->isAiThinking());
    clock->advance(1);
    EXPECT_TRUE(controller->isAiThinking());
    clock->advance(1000);
    EXPECT_TRUE(controller->isAnimating());
}

TEST_F(MatchFlow, AComputerWithOneLegalPitMovesAfterAShortPause)
{
    struct Case
    {
        const char* name;
        BoardState::Pits pits;
        int delay; // until its playback starts
    };
    // Player 1's seed from pit 0 ends the turn; the computer then has one pit, or several.
    const Case cases[] = {
        {"one legal pit", {1, 0, 0, 0, 5, 5, 5, 0, 0, 0, 0, 0, 0, 2}, GameController::forcedMoveDelayMs},
        {"several", {1, 0, 0, 0, 5, 5, 5, 1, 1, 1, 1, 1, 1, 1}, 2500},
    };
    for (AIDifficulty strength : {AIDifficulty::easy, AIDifficulty::master}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            controller->resetGame();
            controller->setAIDifficulty(strength);
            controller->setAiReactionDelay(2500);
            load(makeState(c.pits, {25, 26}));
            tap(0);
            playToEnd();
            ASSERT_EQ(controller->boardState().currentPlayer(), PlayerIndex::player2);
            ASSERT_TRUE(controller->isAiThinking());
            if (strength == AIDifficulty::master && c.delay > 1000)
                continue; // the master's worker runs on real time
            const auto t0 = clock->elapsedMs();
            while (!controller->isAnimating())
                ASSERT_TRUE(clock->step());
            EXPECT_EQ(clock->elapsedMs() - t0, c.delay);
        }
    }
}

// Finishing a move: whatever it waits on, the rest is applied at once and silently, and the board
// on screen is the engine's result.
TEST_F(MatchFlow, FinishingAMoveShowsTheEnginesResultAtOnceAndSilently)
{
    struct Case
    {
        const char* name;
        GameMode mode;
        bool manual;
        bool celebrations;
        BoardState start;
        int pit;
        // Moves time until the moment of the finish.
        std::function<void()> until;
    };
    const auto forMs = [this](int ms) { return [this, ms] { clock->advance(ms); }; };
    const auto untilDance = [this] {
        while (!controller->activeCelebration())
            ASSERT_TRUE(clock->step());
    };
    const auto untilIdle = [this] { clock->runUntilIdle(); };
    const auto untilCapturePrompt = [this] {
        clock->runUntilIdle();
        controller->proceedManualStep(); // the drop into pit 1
        clock->runUntilIdle();
        ASSERT_EQ(controller->manualAction(), ManualStepAction::capture);
    };
    const auto untilArm = [this] {
        clock->runUntilIdle();
        tap(7);
        clock->runUntilIdle();
        ASSERT_TRUE(controller->activeRobotArmEvent());
    };
    const Case cases[] = {
        {"mid-sowing", GameMode::passAndPlay, false, false, BoardState::initial(), 2, forMs(1500)},
        {"during a capture's dance", GameMode::passAndPlay, false, true,
         makeState({1, 0, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {4, 0}), 0, untilDance},
        {"waiting for a manual capture", GameMode::passAndPlay, true, false,
         makeState({1, 0, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {4, 0}), 0, untilCapturePrompt},
        {"waiting for a manual drop", GameMode::passAndPlay, true, false, BoardState::initial(), 4,
         untilIdle},
        {"with the robot arm out", GameMode::vsAI, true, false,
         makeState({0, 0, 0, 0, 0, 0, 1, 3, 0, 2, 5, 5, 5, 5}, {22, 22}), 6, untilArm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller->setGameMode(c.mode);
        controller->setManualMode(c.manual);
        controller->setCelebrationSettings(true, c.celebrations, 2, std::nullopt, 600, 0.6, 1.0);
        load(c.start);
        tap(c.pit);
        c.until();
        ASSERT_TRUE(controller->canFinishMove());
        takeSounds();
        controller->finishMove();
        settle();
        EXPECT_FALSE(controller->isAnimating());
        EXPECT_FALSE(controller->canFinishMove());
        EXPECT_EQ(controller->boardState(), GameEngine::executeMove(c.start, c.pit).newState);
        EXPECT_TRUE(displayedIsAuthoritative());
        EXPECT_FALSE(controller->activeCelebration());
        EXPECT_FALSE(controller->activeRobotArmEvent());
        EXPECT_FALSE(controller->hasPendingManualStep());
        // Only the computer's own turn may make itself heard now.
        for (const QString& name : takeSoundNames())
            EXPECT_TRUE(name.startsWith(QStringLiteral("robot_"))) << name.toStdString();
        clock->runUntilIdle();
        controller->resetGame();
        clock->runUntilIdle();
    }
}

TEST_F(MatchFlow, FinishIsRefusedWhenNoMovePlays)
{
    EXPECT_FALSE(controller->canFinishMove());
    controller->finishMove();
    EXPECT_FALSE(controller->isAnimating());
    EXPECT_EQ(notifications, 0);
}

} // namespace
} // namespace orvanti::testing
