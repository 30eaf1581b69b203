/*
 * Pins single moves on hand-made boards: the exact steps, the resulting pits and stores, and who
 * moves next. The first test runs a table of ordinary moves through executeMove; the others each
 * take one special situation, namely a hand large enough to go round the board, the end of a
 * round, the end of the match, illegal pits, and a move that never finishes sowing. Expected
 * values are written out in full rather than worked out in the test, and for the ordinary moves
 * simulateMove must give the same state as executeMove.
 */
#include "engine/game_engine.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

namespace orvanti {
namespace {

using testing::makeState;
constexpr auto P1 = PlayerIndex::player1;
constexpr auto P2 = PlayerIndex::player2;

// One move with all it should produce. steps includes the closing step, and next checks in the
// state itself who that step hands the turn to.
struct SowCase
{
    const char* name;
    BoardState before;
    int pit;
    std::vector<MoveStep> steps;
    BoardState::Pits pits;
    BoardState::Stores stores;
    PlayerIndex next;
};

TEST(SowingTest, MovesProduceTheirStepsAndBoards)
{
    // Only the Pasu cases name a rule: the same board gives pit 7's four seeds to player 2 under
    // owner, stores {0, 4}, and to player 1 under mover, stores {4, 0}.
    const GameConfig owner{5, PasuRule::pitOwner};
    const GameConfig mover{5, PasuRule::activeMover};
    // After the last drop the next open pit decides. Seeds in it are scooped and sown on; if it is
    // empty, the open pit after it is captured, or the turn ends when that is empty as well. In
    // the third case one seed lands in pit 1, the 3 from pit 2 go to pits 3, 4 and 5, pit 6 is
    // empty, and the 5 in pit 7 are captured.
    const SowCase cases[] = {
        {"capture two pits ahead from the mover's own row",
         makeState({1, 0, 0, 5, 0, 0, 0, 5, 5, 5, 5, 5, 5, 5}, {0, 0}),
         0,
         {MoveStep::pickup(0, P1, 1), MoveStep::drop(1, 0), MoveStep::capture(2, 3, 5, P1),
          MoveStep::turnSwitched(P2)},
         {0, 1, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5, 5, 5},
         {5, 0},
         P2},
        {"two empty pits end the turn without capture",
         makeState({1, 0, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5, 5, 5}, {0, 0}),
         0,
         {MoveStep::pickup(0, P1, 1), MoveStep::drop(1, 0), MoveStep::emptyTurnEnd(2, 3),
          MoveStep::turnSwitched(P2)},
         {0, 1, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5, 5, 5},
         {0, 0},
         P2},
        {"chain scoop then capture from the opponent's row",
         makeState({1, 0, 3, 0, 0, 0, 0, 5, 5, 5, 5, 5, 5, 5}, {0, 0}),
         0,
         {MoveStep::pickup(0, P1, 1), MoveStep::drop(1, 0), MoveStep::chainScoop(2, 3), MoveStep::drop(3, 2),
          MoveStep::drop(4, 1), MoveStep::drop(5, 0), MoveStep::capture(6, 7, 5, P1),
          MoveStep::turnSwitched(P2)},
         {0, 1, 0, 1, 1, 1, 0, 0, 5, 5, 5, 5, 5, 5},
         {5, 0},
         P2},
        {"a pit reaching four in player 2's row goes to player 2 under pitOwner",
         makeState({5, 0, 0, 0, 0, 0, 1, 3, 0, 0, 5, 5, 5, 5}, {0, 0}, P1, {}, owner),
         6,
         {MoveStep::pickup(6, P1, 1), MoveStep::drop(7, 0), MoveStep::pasuClaimed(7, P2),
          MoveStep::emptyTurnEnd(8, 9), MoveStep::turnSwitched(P2)},
         {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 5, 5},
         {0, 4},
         P2},
        {"the same pit goes to the sower under activeMover",
         makeState({5, 0, 0, 0, 0, 0, 1, 3, 0, 0, 5, 5, 5, 5}, {0, 0}, P1, {}, mover),
         6,
         {MoveStep::pickup(6, P1, 1), MoveStep::drop(7, 0), MoveStep::pasuClaimed(7, P1),
          MoveStep::emptyTurnEnd(8, 9), MoveStep::turnSwitched(P2)},
         {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 5, 5},
         {4, 0},
         P2},
        {"a Pasu in the middle of the hand, then sowing goes on",
         makeState({2, 3, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5, 5, 5}, {0, 0}, P1, {}, owner),
         0,
         {MoveStep::pickup(0, P1, 2), MoveStep::drop(1, 1), MoveStep::pasuClaimed(1, P1),
          MoveStep::drop(2, 0), MoveStep::emptyTurnEnd(3, 4), MoveStep::turnSwitched(P2)},
         {0, 0, 1, 0, 0, 0, 0, 5, 5, 5, 5, 5, 5, 5},
         {4, 0},
         P2},
        {"a pit going from five to six claims nothing",
         makeState({1, 5, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5, 5, 5}, {0, 0}),
         0,
         {MoveStep::pickup(0, P1, 1), MoveStep::drop(1, 0), MoveStep::emptyTurnEnd(2, 3),
          MoveStep::turnSwitched(P2)},
         {0, 6, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5, 5, 5},
         {0, 0},
         P2},
        {"sowing from pit 4 skips rubbish pits 5 and 6",
         makeState({5, 5, 5, 5, 1, 0, 0, 0, 0, 5, 5, 5, 5, 5}, {0, 0}, P1, {5, 6}),
         4,
         {MoveStep::pickup(4, P1, 1), MoveStep::drop(7, 0), MoveStep::capture(8, 9, 5, P1),
          MoveStep::turnSwitched(P2)},
         {5, 5, 5, 5, 0, 0, 0, 1, 0, 0, 5, 5, 5, 5},
         {5, 0},
         P2},
        {"the capture test past pit 4 skips rubbish pits 5 and 6",
         makeState({5, 5, 1, 0, 0, 0, 0, 5, 0, 5, 5, 5, 5, 5}, {0, 0}, P1, {5, 6}),
         2,
         {MoveStep::pickup(2, P1, 1), MoveStep::drop(3, 0), MoveStep::capture(4, 7, 5, P1),
          MoveStep::turnSwitched(P2)},
         {5, 5, 0, 1, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5},
         {5, 0},
         P2},
        {"player 2 wraps from pit 13 to pit 0 and captures from player 1's row",
         makeState({0, 0, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 2}, {0, 0}, P2),
         13,
         {MoveStep::pickup(13, P2, 2), MoveStep::drop(0, 1), MoveStep::drop(1, 0),
          MoveStep::capture(2, 3, 5, P2), MoveStep::turnSwitched(P1)},
         {1, 1, 0, 0, 5, 5, 5, 5, 5, 5, 5, 5, 0, 0},
         {0, 5},
         P1},
    };
    for (const SowCase& c : cases) {
        SCOPED_TRACE(c.name);
        const BoardState copy = c.before;
        const MoveResult r = GameEngine::executeMove(c.before, c.pit);
        EXPECT_EQ(r.steps, c.steps);
        EXPECT_EQ(r.newState.pits(), c.pits);
        EXPECT_EQ(r.newState.stores(), c.stores);
        EXPECT_EQ(r.newState.currentPlayer(), c.next);
        // In each case the next player still has seeds in their row, so the round goes on, and its
        // number and the rubbish pits must stay as they were.
        EXPECT_FALSE(r.roundEnded);
        EXPECT_EQ(r.newState.roundNumber(), c.before.roundNumber());
        EXPECT_EQ(r.newState.rubbishPits(), c.before.rubbishPits());
        EXPECT_EQ(c.before, copy);
        EXPECT_EQ(GameEngine::simulateMove(c.before, c.pit), r.newState);
    }
}

TEST(SowingTest, ThirteenOrMoreSeedsPassTheOriginAgain)
{
    const BoardState s = makeState({14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 56});
    // The first 13 seeds go to pits 1 to 13 and the last one lands in pit 0 itself: the origin is
    // not skipped.
    const MoveResult r = GameEngine::executeMove(s, 0);
    std::vector<int> dropPits;
    for (const MoveStep& step : r.steps) {
        // Pit 1 then holds a seed, so the move chains on with more drops; only the first 14 belong
        // to the opening hand.
        if (step.type == StepType::drop && dropPits.size() < 14) {
            dropPits.push_back(*step.pit);
        }
    }
    EXPECT_EQ(dropPits, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0}));
}

TEST(SowingTest, MoveThatEmptiesTheNextRowEndsTheRound)
{
    // Player 2 has nothing left to sow after player 1's move: sweep, refill, next round.
    const BoardState s = makeState({1, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}, {30, 34}, P1, {13}, {}, 2);
    // Player 1's seed moves to pit 1, and the empty pits 2 and 3 end the turn with player 2's row
    // bare.
    const MoveResult r = GameEngine::executeMove(s, 0);
    EXPECT_TRUE(r.roundEnded);
    EXPECT_EQ(r.steps, (std::vector<MoveStep>{MoveStep::pickup(0, P1, 1), MoveStep::drop(1, 0),
                                              MoveStep::emptyTurnEnd(2, 3), MoveStep::roundEnded()}));
    const BoardState& n = r.newState;
    // Player 1 has 30 + 1 + 5 = 36 seeds and fills seven pits of 5, keeping 1. Player 2 has 34,
    // enough for six pits, and keeps 4, so pit 13 stays rubbish.
    EXPECT_EQ(n.pits(), (BoardState::Pits{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0}));
    EXPECT_EQ(n.stores(), (BoardState::Stores{1, 4}));
    EXPECT_EQ(n.rubbishPits(), (std::set<int>{13}));
    EXPECT_EQ(n.roundNumber(), 3);
    EXPECT_EQ(n.currentPlayer(), P1);
    EXPECT_FALSE(n.isGameOver());
    EXPECT_EQ(GameEngine::simulateMove(s, 0), n);
}

TEST(SowingTest, MoveThatEndsTheMatch)
{
    // Player 1 captures everything but player 2 still fills; player 1 keeps only 3 seeds: player 2 wins.
    const BoardState s = makeState({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {2, 67}, P1, {}, {}, 5);
    const MoveResult r = GameEngine::executeMove(s, 0);
    EXPECT_TRUE(r.roundEnded);
    EXPECT_EQ(r.steps.back(), MoveStep::roundEnded());
    EXPECT_TRUE(r.newState.isGameOver());
    EXPECT_EQ(r.newState.winner(), P2);
    EXPECT_EQ(r.newState.roundNumber(), 6);
    // Player 1's 2 stored seeds and the one on the board make 3, too few for a single pit of 5;
    // player 2's 67 less seven pits of 5 leave 32.
    EXPECT_EQ(r.newState.stores(), (BoardState::Stores{3, 32}));
    EXPECT_TRUE(r.newState.getLegalMoves().empty());
}

TEST(SowingTest, IllegalMovesThrowAndLeaveTheStateUntouched)
{
    const BoardState s = makeState({5, 5, 5, 0, 5, 0, 0, 5, 5, 5, 5, 5, 5, 5}, {0, 0}, P1, {5, 6});
    const BoardState copy = s;
    struct Case
    {
        const char* name;
        int pit;
    };
    const Case cases[] = {{"below the board", -1},
                          {"past the board", 14},
                          {"empty pit", 3},
                          {"opponent's pit", 9},
                          {"rubbish pit", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Caught by hand because the text is compared; ADD_FAILURE is reached only when nothing
        // was thrown.
        try {
            GameEngine::executeMove(s, c.pit);
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Illegal move: pit " + std::to_string(c.pit) + " is not a valid move for Player 1");
        }
        EXPECT_EQ(s, copy);
    }
    // The same board with player 2 to move: pit 0 holds 5 seeds, so only its row makes it illegal,
    // and the message must name player 2.
    const BoardState p2 = s.copyWith(P2, s.pits(), s.stores());
    try {
        GameEngine::executeMove(p2, 0);
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Illegal move: pit 0 is not a valid move for Player 2");
    }
    EXPECT_THROW(GameEngine::simulateMove(s, 14), std::invalid_argument);
    EXPECT_THROW(GameEngine::simulateMove(s, -1), std::invalid_argument);
}

TEST(SowingTest, EndlessMoveHitsTheDropLimit)
{
    const BoardState s = testing::endlessPitFixture();
    const BoardState copy = s;
    try {
        // Sowing from pit 5 on this board runs into the limit of 10000 sowing steps, which turns a
        // move without end into an exception.
        GameEngine::executeMove(s, 5);
        ADD_FAILURE() << "no exception";
    } catch (const StateError& e) {
        EXPECT_STREQ(e.what(),
                     "Move exceeded maximum sowing steps (10000); aborting to avoid infinite loop.");
    }
    try {
        GameEngine::simulateMove(s, 5);
        ADD_FAILURE() << "no exception";
    } catch (const DropLimitError& e) {
        EXPECT_STREQ(e.what(),
                     "Simulation exceeded maximum sowing steps (10000); aborting to avoid infinite loop.");
    }
    EXPECT_EQ(s, copy);
    EXPECT_TRUE(GameEngine::isEndlessMove(s, 5));
    for (int pit : s.getLegalMoves()) {
        if (pit != 5) {
            EXPECT_FALSE(GameEngine::isEndlessMove(s, pit)) << pit;
            EXPECT_NO_THROW(GameEngine::executeMove(s, pit)) << pit;
        }
    }
    // For a pit that cannot be played isEndlessMove answers false, where executeMove would throw
    // std::invalid_argument.
    EXPECT_FALSE(GameEngine::isEndlessMove(s, 11)) << "an illegal pit is not endless";
}

} // namespace
} // namespace orvanti
