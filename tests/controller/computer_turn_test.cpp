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
