#include "controller_fixture.h"

namespace orvanti::testing {
namespace {

// What the mascot and the panels read, stamped with fake time.
struct Moment
{
    std::int64_t at;
    AiAttitudePhase phase;
    bool thinking;
    bool animating;
    std::optional<int> highlight;
};

class ComputerTurn : public ControllerTest
{
  protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        QObject::connect(controller.get(), &GameController::changed, &context, [this] {
            moments.push_back({clock->elapsedMs(), controller->aiAttitudePhase(), controller->isAiThinking(),
                               controller->isAnimating(), controller->highlightPit()});
        });
    }
    // Plays player 1's move on `state` to its end; the computer's turn is then scheduled.
    void playerMoves(const BoardState& state, int pit)
    {
        load(state);
        tap(pit);
        while (controller->isAnimating() && clock->step()) {
        }
    }
    std::vector<Moment> moments;
};

// Player 1 moves pit 0's seed into pit 1 and the turn ends on two empty pits; the stores set the lead.
BoardState quietMove(BoardState::Stores stores)
{
    return makeState({1, 0, 0, 0, 5, 5, 5, 1, 1, 1, 1, 1, 1, 1}, stores);
}

TEST_F(ComputerTurn, ReactsAfterSeventyThenThirtyPercentOfTheDelay)
{
    struct Case
    {
        int delay, choose, start;
    };
    for (const auto c : {Case{2500, 1750, 750}, Case{600, 420, 180}, Case{1001, 701, 300}}) {
        SCOPED_TRACE(c.delay);
        controller->resetGame();
        controller->setAiReactionDelay(c.delay);
        playerMoves(quietMove({20, 27}), 0);
        const auto t0 = clock->elapsedMs();
        EXPECT_TRUE(controller->isAiThinking());
        EXPECT_EQ(controller->aiAttitudePhase(), AiAttitudePhase::transitioningToMove);
        moments.clear();

        clock->advance(c.choose - 1);
        EXPECT_FALSE(controller->highlightPit());
        clock->advance(1);
        ASSERT_TRUE(controller->highlightPit()) << "the chosen pit is shown";
        EXPECT_GE(*controller->highlightPit(), 7);
        EXPECT_FALSE(controller->isAnimating());
        clock->advance(c.start - 1);
        EXPECT_FALSE(controller->isAnimating());
        clock->advance(1);
        EXPECT_TRUE(controller->isAnimating());
        EXPECT_EQ(controller->aiAttitudePhase(), AiAttitudePhase::executingMove);
        EXPECT_FALSE(controller->isAiThinking());
        EXPECT_EQ(clock->elapsedMs() - t0, c.choose + c.start);

        while (controller->isAnimating() && clock->step()) {
        }
        EXPECT_EQ(controller->boardState().currentPlayer(), PlayerIndex::player1);
        EXPECT_EQ(controller->aiAttitudePhase(), AiAttitudePhase::idleWatching);
    }
}

TEST_F(ComputerTurn, ReturnsToIdleWithANotification)
{
    // What the listeners last heard must be what the getters say: the mascot animates on it.
    struct Case
    {
        const char* name;
        BoardState state;
        int pit;
        bool closeRound; // closes the round early while the computer is thinking
        bool matchOver;
    };
    const Case cases[] = {
        {"after the computer's move", quietMove({20, 27}), 0, false, false},
        // The computer's only seed ends the round; player 1 cannot refill a single pit.
        {"after a match-ending move", makeState({0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, {3, 66}), 6,
         false, true},
        {"after a round close", quietMove({20, 27}), 0, true, false},
        // The close leaves player 1 with 3 seeds: not one pit can be refilled.
        {"after a match-ending round close", makeState({1, 0, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5, 5, 5}, {2, 32}),
         0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        controller->resetGame();
        playerMoves(c.state, c.pit);
        ASSERT_TRUE(controller->isAiThinking());
        if (c.closeRound)
            controller->closeRoundEarly();
        clock->runUntilIdle();
        EXPECT_EQ(controller->boardState().isGameOver(), c.matchOver);
        EXPECT_EQ(controller->aiAttitudePhase(), AiAttitudePhase::idleWatching);
        ASSERT_FALSE(moments.empty());
        EXPECT_EQ(moments.back().phase, AiAttitudePhase::idleWatching) << "the listeners heard it";
        EXPECT_FALSE(moments.back().thinking);
        EXPECT_FALSE(moments.back().animating);
    }
}

TEST_F(ComputerTurn, TheSecondPauseIsFixedWhenTheTurnIsScheduled)
{
    // 2500 ms: the choice after 1750, the playback 750 later, whatever the delay becomes meanwhile.
    for (const int changedTo : {600, 5000}) {
        SCOPED_TRACE(changedTo);
        controller->resetGame();
        controller->setAiReactionDelay(2500);
        playerMoves(quietMove({20, 27}), 0);
        const auto t0 = clock->elapsedMs();
        clock->advance(1000);
        controller->setAiReactionDelay(changedTo);
        clock->advance(750);
        ASSERT_TRUE(controller->highlightPit());
        clock->advance(749);
        EXPECT_FALSE(controller->isAnimating());
        clock->advance(1);
        EXPECT_TRUE(controller->isAnimating());
        EXPECT_EQ(clock->elapsedMs() - t0, 2500);
        clock->runUntilIdle();
    }
}

TEST_F(ComputerTurn, StandingDownLeavesThePlayersHighlight)
{
    // The round is closed between the computer's choice and its playback; player 1 opens the
    // next round before the computer's pause ends.
    playerMoves(quietMove({20, 27}), 0);
    clock->advance(1750);
    ASSERT_TRUE(controller->highlightPit());
    controller->closeRoundEarly();
    clock->advance(700);
    ASSERT_EQ(controller->boardState().roundNumber(), 2);
    ASSERT_EQ(controller->boardState().currentPlayer(), PlayerIndex::player1);
    tap(2);
    ASSERT_TRUE(controller->isAnimating());
    ASSERT_EQ(controller->highlightPit(), 2);
    clock->advance(50); // the computer's pause ends: it stands down
    EXPECT_EQ(controller->highlightPit(), 2) << "the player's playback keeps its highlight";
    EXPECT_TRUE(controller->isAnimating());
    EXPECT_FALSE(controller->isAiThinking());
    EXPECT_EQ(controller->visualPits()[2], 0) << "the player's pickup, not the computer's move";
}

TEST_F(ComputerTurn, AttitudeSetsTheSoundAndTheLine)
{
    struct Case
    {
        BoardState::Stores stores;
        const char* sound;
        QString line;
    };
    // The rows hold 16 (player 1) and 7 (player 2) seeds.
    const Case cases[] = {
        {{0, 47}, "robot_stretch", "*yawns & stretches* Ahhh~ Time to make another winning move! 🌴😎"},
        {{47, 0},
         "robot_calculate",
         "*cracks knuckles* Overclocking CPU to 100%! Time for a comeback! ⚙️⚡"},
        {{20, 27}, "robot_beep", "*scans board* All right, optimal trajectory calculated! 🎯"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sound);
        controller->resetGame();
        playerMoves(quietMove(c.stores), 0);
        EXPECT_EQ(controller->statusMessage(), c.line);
        const auto sounds = takeSoundNames();
        ASSERT_FALSE(sounds.empty());
        EXPECT_EQ(sounds.back(), QString::fromUtf8(c.sound));
    }
}

TEST_F(ComputerTurn, NoComputerInPassAndPlay)
{
    passAndPlay();
    playerMoves(quietMove({20, 27}), 0);
    EXPECT_EQ(clock->pendingCount(), 0);
    EXPECT_FALSE(controller->isAiThinking());
    EXPECT_EQ(controller->aiAttitudePhase(), AiAttitudePhase::idleWatching);
    EXPECT_EQ(controller->statusMessage(), QStringLiteral("Player 2's turn to move."));
}

TEST_F(ComputerTurn, ARoundEndedByTheComputerHandsTheNextRoundToPlayerOne)
{
    // Player 1's last seed goes to pit 7; the computer's only move keeps it in its own row,
    // leaving player 1 with nothing to sow.
    load(makeState({0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, {35, 34}));
    tap(6);
    clock->runUntilIdle();
    EXPECT_EQ(controller->boardState().roundNumber(), 2);
    EXPECT_EQ(controller->boardState().currentPlayer(), PlayerIndex::player1);
    EXPECT_EQ(controller->aiAttitudePhase(), AiAttitudePhase::idleWatching);
    EXPECT_FALSE(controller->isAiThinking());
    EXPECT_EQ(clock->pendingCount(), 0) << "no computer turn follows";
    EXPECT_EQ(controller->statusMessage(), QStringLiteral("Round 1 finished! Pits replenished for Round 2."));
}

TEST_F(ComputerTurn, ANewMatchDuringTheDelayEndsTheTurnQuietly)
{
    for (bool inSecondPart : {false, true}) {
        SCOPED_TRACE(inSecondPart);
        controller->setGameMode(GameMode::vsAI);
        playerMoves(quietMove({20, 27}), 0);
        if (inSecondPart)
            clock->advance(1750);
        controller->resetGame();
        clock->runUntilIdle();
        EXPECT_EQ(controller->boardState(), BoardState::initial());
        EXPECT_EQ(controller->aiAttitudePhase(), AiAttitudePhase::idleWatching);
        EXPECT_FALSE(controller->isAiThinking());
        EXPECT_FALSE(controller->isAnimating());
        EXPECT_FALSE(controller->highlightPit());
    }
    // A mode change to pass-and-play during the delay: nobody moves for player 2.
    playerMoves(quietMove({20, 27}), 0);
    controller->setGameMode(GameMode::passAndPlay);
    clock->runUntilIdle();
    EXPECT_EQ(controller->boardState(), BoardState::initial());
}

TEST_F(ComputerTurn, ATurnWithoutAPlayablePitReportsIt)
{
    // The board changes under the scheduled turn to one where the computer cannot sow at all.
    const auto stuck = makeState({5, 5, 5, 5, 5, 5, 5, 0, 0, 0, 0, 0, 0, 0}, {20, 15}, PlayerIndex::player2);
    playerMoves(quietMove({20, 27}), 0);
    load(stuck);
    clock->runUntilIdle();
    EXPECT_EQ(controller->statusMessage(), QStringLiteral("AI has no legal moves."));
    EXPECT_FALSE(controller->isAiThinking());
    EXPECT_EQ(controller->aiAttitudePhase(), AiAttitudePhase::idleWatching);
    EXPECT_EQ(controller->boardState(), stuck);
    EXPECT_TRUE(controller->canCloseRound()) << "the round can still be closed";
}

TEST_F(ComputerTurn, PlaysAMoveWhereALiteralDeepSearchWouldMeetAnEndlessMove)
{
    // Player 1's every pit ends here; the computer searches the replies at full strength.
    const BoardState fixture({0, 0, 2, 2, 8, 1, 8, 8, 0, 8, 0, 9, 0, 0}, {16, 8}, PlayerIndex::player1,
                             {12, 13}, GameConfig{}, 4, false, std::nullopt);
    for (int pit : fixture.getLegalMoves()) {
        SCOPED_TRACE(pit);
        controller->resetGame();
        controller->setAIDifficulty(AIDifficulty::hard);
        playerMoves(fixture, pit);
        const auto before = controller->boardState();
        ASSERT_EQ(before.currentPlayer(), PlayerIndex::player2);
        while (controller->boardState() == before && clock->step()) {
        }
        while (controller->isAnimating() && clock->step()) {
        }
        EXPECT_NE(controller->boardState(), before) << "the computer moved";
        EXPECT_NE(controller->statusMessage(), QStringLiteral("AI has no legal moves."));
    }
}

} // namespace
} // namespace orvanti::testing
