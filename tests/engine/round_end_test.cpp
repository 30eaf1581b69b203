/*
 * Checks how a finished round turns into the next one, or into the end of the match. Tests build a
 * position by hand, pass it to the refill and compare the returned board with whole-number
 * division of each side's seeds by the seeds per pit. The refill sweeps each row into its owner's
 * store, fills that owner's pits from the lowest index up and marks the pits left empty as
 * rubbish. A side that cannot fill one pit ends the match. The later tests cover when a round
 * counts as finished and who opens the next, including a round ended by a real move.
 */
#include "engine/game_engine.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

namespace orvanti {
namespace {

using testing::makeState;
constexpr auto P1 = PlayerIndex::player1;
constexpr auto P2 = PlayerIndex::player2;

// Player 1's refill for a store of `store` after the sweep (player 2 holds the rest of 70 seeds).
TEST(RoundEndTest, RefillFromTheStore)
{
    struct Case
    {
        int store;
        // The store divided by 5, at most 7: 34 fills six pits and leaves 4, while 48 would be
        // enough for nine but stops at seven and leaves 13.
        int filledPits;
        int storeLeft;
    };
    // 34 and 35 sit on either side of a full row, and 5 is the smallest store that still keeps the
    // match going. Player 2's share stays at 22 or more, so neither side runs out.
    const Case cases[] = {{34, 6, 4}, {35, 7, 0}, {48, 7, 13}, {5, 1, 0}, {9, 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store);
        // Player 2 to move with nothing to sow; the previous round blocked pits 2 and 9.
        const BoardState s = makeState({}, {c.store, 70 - c.store}, P2, {2, 9}, {}, 3);
        const BoardState n = GameEngine::endRoundAndReplenish(s);
        std::set<int> rubbish;
        for (int p = 0; p < 7; ++p) {
            EXPECT_EQ(n.pits()[p], p < c.filledPits ? 5 : 0) << p;
            if (p >= c.filledPits) {
                rubbish.insert(p);
            }
        }
        // Player 2 follows the same rule with the rest: a store of 48 leaves 22, which fills pits
        // 7 to 10 and blocks 11 to 13.
        const int p2Filled = std::min(7, (70 - c.store) / 5);
        for (int p = 7; p < 14; ++p) {
            EXPECT_EQ(n.pits()[p], p - 7 < p2Filled ? 5 : 0) << p;
            if (p - 7 >= p2Filled) {
                rubbish.insert(p);
            }
        }
        EXPECT_EQ(n.stores()[0], c.storeLeft);
        // Comparing the whole set also shows that old blocks are lifted: at 35 each side fills its
        // row, so pits 2 and 9, blocked on entry, must be gone from it.
        EXPECT_EQ(n.rubbishPits(), rubbish);
        EXPECT_EQ(n.currentPlayer(), P1);
        EXPECT_EQ(n.roundNumber(), 4);
        EXPECT_FALSE(n.isGameOver());
        EXPECT_EQ(n.winner(), std::nullopt);
        EXPECT_EQ(testing::totalSeeds(n), 70);
    }
}

TEST(RoundEndTest, SeedsOnTheBoardGoToTheirRowsOwner)
{
    // Player 1 ended the round, but player 1's row still holds seeds: they stay player 1's.
    const BoardState s = makeState({0, 0, 0, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 3}, {20, 35}, P2);
    const BoardState n = GameEngine::endRoundAndReplenish(s);
    // 20 + 12 = 32 fills six pits and keeps 2; 35 + 3 = 38 fills seven and keeps 3. Credited to
    // player 2, the 12 seeds would leave player 1 with only four pits.
    EXPECT_EQ(n.stores(), (BoardState::Stores{2, 3}));
    EXPECT_EQ(n.rubbishPits(), (std::set<int>{6}));
}

TEST(RoundEndTest, MatchEnds)
{
    struct Case
    {
        const char* name;
        BoardState::Stores stores;
        // Winner already set in the state passed in, although the match is not over there; the
        // refill must replace it, even with no winner on a tie.
        std::optional<PlayerIndex> previousWinner;
        std::optional<PlayerIndex> winner;
        // The side that can still fill pits pays for them even though the match is over: 66 - 35 =
        // 31. A side that cannot keeps its few seeds in the store.
        BoardState::Stores storesAfter;
    };
    const Case cases[] = {
        {"player 1 cannot fill a pit", {4, 66}, {}, P2, {4, 31}},
        {"player 2 cannot fill a pit", {67, 3}, {}, P1, {32, 3}},
        // Neither can fill (not reachable with conserved seeds): the larger store wins, equal is a tie.
        {"both empty, player 2 larger", {3, 4}, {}, P2, {3, 4}},
        {"both empty, tie clears an earlier winner", {4, 4}, P1, std::nullopt, {4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoardState s = makeState({}, c.stores, P2, {}, {}, 6, false, c.previousWinner);
        const BoardState n = GameEngine::endRoundAndReplenish(s);
        EXPECT_TRUE(n.isGameOver());
        EXPECT_EQ(n.winner(), c.winner);
        EXPECT_EQ(n.stores(), c.storesAfter);
        // The round number goes up on the final refill too, from 6 to 7.
        EXPECT_EQ(n.roundNumber(), 7);
        EXPECT_EQ(n.currentPlayer(), P1);
        EXPECT_TRUE(n.getLegalMoves().empty());
    }
    // The final board shows the winner's row refilled and the loser's row wholly blocked, so
    // evaluating a finished match has to count pits as well as stores.
    const BoardState n = GameEngine::endRoundAndReplenish(makeState({}, {4, 66}, P1));
    EXPECT_EQ(n.pits(), (BoardState::Pits{0, 0, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5, 5, 5}));
    EXPECT_EQ(n.rubbishPits(), (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(RoundEndTest, SixSeedRefill)
{
    // 84 seeds are in play with six per pit: 40 fills six pits and keeps 4, 44 fills seven and
    // keeps 2.
    const BoardState s = makeState({}, {40, 44}, P1, {}, {6, PasuRule::activeMover});
    const BoardState n = GameEngine::endRoundAndReplenish(s);
    EXPECT_EQ(n.pits(), (BoardState::Pits{6, 6, 6, 6, 6, 6, 0, 6, 6, 6, 6, 6, 6, 6}));
    EXPECT_EQ(n.stores(), (BoardState::Stores{4, 2}));
    // The rules must travel with the state, or later rounds would be refilled with another seed
    // count.
    EXPECT_EQ(n.config(), s.config());
}

TEST(RoundEndTest, ZeroSeedsPerPitIsRefused)
{
    const BoardState s = makeState({}, {0, 0}, P1, {}, {0, PasuRule::pitOwner});
    EXPECT_THROW(GameEngine::endRoundAndReplenish(s), std::invalid_argument);
    // Asking whether the round is finished needs no division, so it still answers for the same
    // state.
    EXPECT_TRUE(GameEngine::isRoundFinished(s));
}

TEST(RoundEndTest, OnlyThePlayerToMoveDecides)
{
    struct Case
    {
        const char* name;
        BoardState state;
        bool finished;
    };
    // Each case sets the mover's row against the other one, so a check that looked at both rows,
    // or counted seeds in rubbish pits as playable, would give the wrong answer. The last case has
    // a full board and is finished only because the match is over.
    const Case cases[] = {
        {"mover has a pit though the other row is empty",
         makeState({0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, {30, 39}), false},
        {"mover has only empty and rubbish pits",
         makeState({0, 0, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5, 5, 5}, {30, 5}, P1, {5, 6}), true},
        {"mover's seeds lie only in rubbish pits (never happens, still not playable)",
         makeState({0, 0, 0, 0, 0, 0, 3, 5, 5, 5, 5, 5, 5, 5}, {27, 5}, P1, {6}), true},
        {"match over", makeState({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {0, 0}, P1, {}, {}, 2, true),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GameEngine::isRoundFinished(c.state), c.finished);
    }
}

// Who starts each round, for every rule combination: the first round (the match's start), and the
// rounds that follow a round end, whether reached by the refill alone or by the move that ends a round.
TEST(RoundEndTest, EachRoundStartsWithItsFirstMover)
{
    for (const int seeds : {5, 6}) {
        for (const PasuRule pasu : {PasuRule::pitOwner, PasuRule::activeMover}) {
            for (const FirstMove first : {FirstMove::player1, FirstMove::player2, FirstMove::alternate}) {
                const GameConfig config{seeds, pasu, first};
                SCOPED_TRACE(std::to_string(seeds) + " " + toString(pasu) + " " + toString(first));
                // Round 1 .. 4 in order.
                const PlayerIndex expected[] = {
                    first == FirstMove::player2 ? P2 : P1,
                    first == FirstMove::player1 ? P1 : P2,
                    first == FirstMove::player2 ? P2 : P1,
                    first == FirstMove::player1 ? P1 : P2,
                };
                const BoardState start = BoardState::initial(config);
                EXPECT_EQ(start.currentPlayer(), expected[0]);
                EXPECT_EQ(start.roundNumber(), 1);
                for (int round = 1; round <= 4; ++round) {
                    // Entry 0 belongs to round 1, hence the index round - 1. With alternate the
                    // list reads P1, P2, P1, P2; with a fixed starter all four entries are the
                    // same.
                    EXPECT_EQ(roundStarter(config, round), expected[round - 1]) << round;
                }
                // Stops at 3 because expected[round] is the starter of the round after it, and
                // round 4 is the last one listed.
                for (int round = 1; round <= 3; ++round) {
                    // Whoever ended it, the next round opens with its own first mover.
                    for (const PlayerIndex ender : {P1, P2}) {
                        // 40 and 30 seeds fill at least one pit on each side with five or six per
                        // pit, so the match goes on and the starter means something.
                        const BoardState s = makeState({}, {40, 30}, ender, {}, config, round);
                        const BoardState next = GameEngine::endRoundAndReplenish(s);
                        EXPECT_FALSE(next.isGameOver());
                        EXPECT_EQ(next.roundNumber(), round + 1);
                        EXPECT_EQ(next.currentPlayer(), expected[round]) << round;
                    }
                }
                // Player 1's last seed captures nothing and leaves player 2 without a pit: the
                // move itself ends round 2.
                const BoardState last =
                    makeState({0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, {34, 35}, P1, {}, config, 2);
                // The move has to do the refill itself: the state it returns already stands at the
                // start of round 3, not at an empty row in round 2.
                const MoveResult played = GameEngine::executeMove(last, 5);
                EXPECT_TRUE(played.roundEnded);
                EXPECT_EQ(played.newState.roundNumber(), 3);
                EXPECT_EQ(played.newState.currentPlayer(), expected[2]);
            }
        }
    }
}

} // namespace
} // namespace orvanti
