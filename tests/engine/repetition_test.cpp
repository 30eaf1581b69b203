#include "engine/game_engine.h"
#include "engine/repetition.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

namespace orvanti {
namespace {

using testing::makeState;
constexpr auto P1 = PlayerIndex::player1;
constexpr auto P2 = PlayerIndex::player2;

// A round start that Hard against Hard reaches after the opening 0, 9 and then plays for ever: player
// 1 sows pit 0, player 2 pit 9, player 1 pit 3, and the round ends with the same refill, one round on.
BoardState cyclingRoundStart(int round)
{
    return makeState({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 0, 0, 0}, {17, 3}, P1, {10, 11, 12, 13}, {}, round);
}
constexpr int kCycle[] = {0, 9, 3};

TEST(RepetitionTest, ACyclingMatchEndsAtTheThirdOccurrenceOfItsPosition)
{
    BoardState s = cyclingRoundStart(2);
    RepetitionCounter seen;
    EXPECT_EQ(seen.record(s), 1); // where the match stands when the cycle begins
    int ended = 0;
    for (int lap = 1; lap <= 2; ++lap) {
        for (int pit : kCycle) {
            s = GameEngine::executeMove(s, pit).newState;
            const int count = seen.record(s);
            if (count >= RepetitionCounter::kLimit) {
                ++ended;
                EXPECT_EQ(lap, 2);
                EXPECT_EQ(pit, kCycle[2]);
            }
        }
        // The round number goes on, yet the position is the same.
        EXPECT_EQ(s.roundNumber(), 2 + lap);
        EXPECT_EQ(seen.count(cyclingRoundStart(2)), lap + 1);
    }
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(seen.count(cyclingRoundStart(7)), RepetitionCounter::kLimit);

    const BoardState over = GameEngine::endByRepetition(s);
    EXPECT_TRUE(over.isGameOver());
    EXPECT_EQ(over.winner(), P1); // 17 + 50 seeds held against 3 + 20
    EXPECT_TRUE(over.getLegalMoves().empty());
    EXPECT_EQ(over.pits(), s.pits());
    EXPECT_EQ(over.stores(), s.stores());

    seen.clear();
    EXPECT_EQ(seen.count(s), 0);
}

TEST(RepetitionTest, APositionIsItsPitsStoresRubbishAndPlayerToMove)
{
    const BoardState base =
        makeState({5, 5, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 0}, {6, 9}, P1, {12, 13}, {}, 3);
    RepetitionCounter seen;
    seen.record(base);
    struct Case
    {
        const char* name;
        BoardState state;
        int count;
    };
    const Case cases[] = {
        {"the same", base, 1},
        {"a later round", makeState(base.pits(), base.stores(), P1, {12, 13}, {}, 9), 1},
        {"other pits", makeState({5, 5, 5, 0, 5, 5, 5, 5, 5, 5, 5, 5, 0, 0}, {6, 9}, P1, {12, 13}, {}, 3), 0},
        {"other stores", makeState(base.pits(), {9, 6}, P1, {12, 13}, {}, 3), 0},
        {"other rubbish pits", makeState(base.pits(), base.stores(), P1, {2, 12, 13}, {}, 3), 0},
        {"the other player to move", makeState(base.pits(), base.stores(), P2, {12, 13}, {}, 3), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seen.count(c.state), c.count);
    }
}

TEST(RepetitionTest, TheSeedsHeldDecide)
{
    struct Case
    {
        const char* name;
        BoardState state;
        std::optional<PlayerIndex> winner;
    };
    const Case cases[] = {
        // A bigger store alone does not win: the seeds still in each row count too.
        {"player 2 holds more in its row", makeState({1, 0, 0, 0, 0, 0, 0, 9, 9, 0, 0, 0, 0, 0}, {20, 11}),
         P2},
        {"player 1 ahead, player 2 to move",
         makeState({5, 5, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0}, {30, 25}, P2), P1},
        {"as many seeds each is a draw", makeState({5, 5, 5, 0, 0, 0, 0, 5, 5, 0, 0, 0, 0, 0}, {20, 25}),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoardState over = GameEngine::endByRepetition(c.state);
        EXPECT_TRUE(over.isGameOver());
        EXPECT_EQ(over.winner(), c.winner);
        EXPECT_EQ(over.currentPlayer(), c.state.currentPlayer());
    }
}

} // namespace
} // namespace orvanti
