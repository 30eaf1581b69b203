/*
 * Checks how the computer player values positions and picks moves, from the static evaluation and
 * move ordering up to the public chooser. The pruned search is held against a plain minimax
 * written here, on positions from seeded random play and on fixed ones that contain endless moves.
 * Both the reference and the sampling go through tryMove, which turns an endless move into an
 * empty result to be skipped. Several tests call the detail functions directly, so a wrong value
 * can be told apart from a wrong choice at the root.
 */
#include "engine/ai/orvanti_ai.h"
#include "engine/detail/orvanti_ai_steps.h"
#include "engine/game_engine.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

namespace orvanti {
namespace {

using testing::makeState;
constexpr auto P1 = PlayerIndex::player1;
constexpr auto P2 = PlayerIndex::player2;
constexpr double kInf = std::numeric_limits<double>::infinity();
// The loops over kAll cover these three levels; AIDifficulty::master appears only in the test of
// the texts.
constexpr AIDifficulty kAll[] = {AIDifficulty::easy, AIDifficulty::medium, AIDifficulty::hard};

// Returns nothing when sowing runs into the drop limit, which is how an endless move shows itself.
// Other exceptions pass through and fail the test.
std::optional<BoardState> tryMove(const BoardState& s, int pit)
{
    try {
        return GameEngine::simulateMove(s, pit);
    } catch (const DropLimitError&) {
        return std::nullopt;
    }
}

// Plain minimax without pruning, built only on the public engine: what the pruned search must equal.
double referenceMinimax(const BoardState& s, int depth, PlayerIndex p, int* endlessMet = nullptr)
{
    // The value is always seen from p, whoever is to move, so no sign changes on the way up the
    // tree.
    if (depth == 0 || s.isGameOver()) {
        return detail::_evaluateBoard(s, p);
    }
    // Tells a node without a playable move from one with a value. If every move is endless, the
    // node gets its static evaluation and not the infinite start value.
    bool any = false;
    // The side to move decides between maximum and minimum at each node, not the parity of the
    // depth.
    double best = s.currentPlayer() == p ? -kInf : kInf;
    for (int m : s.getLegalMoves()) {
        const auto child = tryMove(s, m);
        if (!child) {
            // The same counter goes down through the recursion, so it sums the endless moves met
            // in the whole unpruned tree.
            if (endlessMet) {
                ++*endlessMet;
            }
            continue;
        }
        any = true;
        const double v = referenceMinimax(*child, depth - 1, p, endlessMet);
        best = s.currentPlayer() == p ? std::max(best, v) : std::min(best, v);
    }
    return any ? best : detail::_evaluateBoard(s, p);
}

// Positions from seeded random play (both rules, 5 and 6 seeds), skipping finished matches.
std::vector<BoardState> sampledPositions(int count)
{
    std::vector<BoardState> out;
    // A fixed seed repeats the same positions on each run with the same standard library; the
    // result of std::shuffle may differ between libraries.
    std::mt19937 rng(1234);
    while (static_cast<int>(out.size()) < count) {
        // Braced initializers are evaluated left to right, so the seed count is drawn before the
        // rule and the sequence of random numbers stays fixed.
        const GameConfig config{rng() % 2 ? 5 : 6, rng() % 2 ? PasuRule::pitOwner : PasuRule::activeMover};
        BoardState s = BoardState::initial(config);
        // Plays 0 to 59 moves, so openings as well as late positions turn up.
        const int plies = static_cast<int>(rng() % 60);
        for (int i = 0; i < plies && !s.isGameOver(); ++i) {
            auto moves = s.getLegalMoves();
            std::shuffle(moves.begin(), moves.end(), rng);
            std::optional<BoardState> next;
            for (int m : moves) {
                // Takes the first move in shuffled order that ends, which gives a random playable
                // move without ever stepping into an endless one.
                if ((next = tryMove(s, m))) {
                    break;
                }
            }
            if (!next) {
                break;
            }
            s = *next;
        }
        // Finished matches and positions with fewer than two legal pits are dropped without
        // counting, so the outer loop goes on until enough real choices are found.
        if (!s.isGameOver() && s.getLegalMoves().size() >= 2) {
            out.push_back(s);
        }
    }
    return out;
}

TEST(AIDifficultyTest, Texts)
{
    EXPECT_EQ(label(AIDifficulty::easy), "Easy (Novice)");
    EXPECT_EQ(label(AIDifficulty::medium), "Medium (Tactician)");
    EXPECT_EQ(label(AIDifficulty::hard), "Hard (Grandmaster)");
    EXPECT_EQ(description(AIDifficulty::easy), "Selects immediate greedy captures");
    EXPECT_EQ(description(AIDifficulty::medium), "Minimax search at depth 3");
    EXPECT_EQ(description(AIDifficulty::hard), "Alpha-Beta search at depth 5 with tactical heuristics");
    EXPECT_EQ(toString(AIDifficulty::hard), "AIDifficulty.hard");
    EXPECT_EQ(label(AIDifficulty::master), "Master (Sage)");
    EXPECT_EQ(description(AIDifficulty::master), "Deep search that uses its full thinking time");
    EXPECT_EQ(toString(AIDifficulty::master), "AIDifficulty.master");
}

TEST(EvaluateBoardTest, Scores)
{
    // Five seeds in each pit make both rows 35, so the rows cancel out and the stores decide the
    // score.
    const BoardState::Pits pits{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
    struct Case
    {
        const char* name;
        BoardState state;
        PlayerIndex p;
        double score;
    };
    // A finished match has a flat value that ignores the seeds: player 1 wins 10000 with stores of
    // 0 to 60. The tie scores 0, though its stores of 1 to 0 would give 110 in a running match.
    const Case cases[] = {
        {"won by P whatever the board", makeState(pits, {0, 60}, P1, {}, {}, 4, true, P1), P1, 10000},
        {"won by O", makeState(pits, {60, 0}, P1, {}, {}, 4, true, P1), P2, -10000},
        {"tie", makeState(pits, {1, 0}, P1, {}, {}, 4, true), P1, 0},
        // 100 * ((7 + 35) - (3 + 35)) + 10 * (7 - 3)
        {"material and stores", makeState(pits, {7, 3}), P1, 440},
        {"same seen from player 2", makeState(pits, {7, 3}), P2, -440},
        // Rubbish pits change the rows too: pit 6 (P1) and 11, 12, 13 (P2) are empty.
        {"rubbish pits", makeState({5, 5, 5, 5, 5, 5, 0, 5, 5, 5, 5, 0, 0, 0}, {20, 30}, P1, {6, 11, 12, 13}),
         P1, 100 * ((20 + 30) - (30 + 20)) + 200 * (3 - 1) + 10 * (20 - 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(detail::_evaluateBoard(c.state, c.p), c.score);
    }
    // One rubbish pit against three scores 400 more than the same board without rubbish pits.
    const BoardState::Pits holes{5, 5, 5, 5, 5, 5, 0, 5, 5, 5, 5, 0, 0, 0};
    // Seeds and stores are equal on both boards, so only the rubbish term of 200 * (3 - 1) is left
    // in the difference.
    EXPECT_DOUBLE_EQ(detail::_evaluateBoard(makeState(holes, {20, 30}, P1, {6, 11, 12, 13}), P1) -
                         detail::_evaluateBoard(makeState(holes, {20, 30}), P1),
                     400);
}

TEST(OrderMovesTest, MostSeedsFirstStable)
{
    const BoardState s = makeState({3, 0, 7, 0, 0, 3, 0, 1, 1, 9, 1, 0, 0, 0}, {0, 0});
    // Pit 2 holds seven seeds and goes first; pits 0 and 5 hold three each and keep their given
    // order. The root keeps the first of equal moves, so an unstable sort could change the chosen
    // pit.
    EXPECT_EQ(detail::_orderMoves(s, {0, 2, 5}), (std::vector<int>{2, 0, 5}));
    EXPECT_EQ(detail::_orderMoves(s, {7, 8, 9, 10}), (std::vector<int>{9, 7, 8, 10}));
    EXPECT_EQ(detail::_orderMoves(s, {5}), (std::vector<int>{5}));
    EXPECT_TRUE(detail::_orderMoves(s, {}).empty());
}

TEST(ChooseMoveTest, NoLegalPitRaises)
{
    // The two ways to have no move: an empty row in a running match, and full pits in a finished
    // one.
    const BoardState cases[] = {
        makeState({0, 0, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5, 5, 5}, {35, 0}),
        makeState({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {0, 0}, P1, {}, {}, 3, true, P1),
    };
    for (const BoardState& s : cases) {
        for (AIDifficulty d : kAll) {
            SCOPED_TRACE(toString(d));
            try {
                OrvantiAI::chooseMove(s, d);
                // Reached only if chooseMove returns. The catch is written out because the message
                // is checked too, and an exception of another type still fails the test.
                ADD_FAILURE() << "no exception";
            } catch (const StateError& e) {
                EXPECT_STREQ(e.what(), "No legal moves available for AI");
            }
        }
    }
}

TEST(ChooseMoveTest, SingleLegalPitAtEveryStrength)
{
    const BoardState s = makeState({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, {30, 39}, P2);
    for (AIDifficulty d : kAll) {
        EXPECT_EQ(OrvantiAI::chooseMove(s, d), 10) << toString(d);
    }
}

// While the opponent's row is empty, a move that leaves it empty is preferred at all three levels,
// and the lowest such pit wins.
TEST(ChooseMoveTest, KeepsTheOpponentsRowEmpty)
{
    struct Case
    {
        const char* name;
        BoardState state;
        int pit;
    };
    // In the second case pits 0 and 5 both qualify and 0 is lower. In the third, the seed of pit
    // 11 stops in 12, while the nine seeds of pit 7 run past 13 into pits 0 to 2.
    const Case cases[] = {
        // Pit 5 ends in two empty pits before player 2's row; pit 3 chains into pit 6 and feeds player 2;
        // pit 6 sows into player 2's row.
        {"the only move that keeps it empty", makeState({0, 0, 0, 2, 0, 1, 9, 0, 0, 0, 0, 0, 0, 0}, {30, 28}),
         5},
        {"the lowest such move", makeState({1, 0, 0, 2, 0, 1, 9, 0, 0, 0, 0, 0, 0, 0}, {30, 27}), 0},
        {"player 2's side", makeState({0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 1, 0, 0}, {30, 30}, P2), 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (AIDifficulty d : kAll) {
            EXPECT_EQ(OrvantiAI::chooseMove(c.state, d), c.pit) << toString(d);
        }
    }
}

TEST(EasyMoveTest, GreatestImmediateGainLowerPitOnTies)
{
    struct Case
    {
        const char* name;
        BoardState state;
        int pit;
    };
    // In the tie, pit 0 ends in 1 before empty pits 2 and 3, and pit 4 ends in 5 before empty pits
    // 6 and 7. Both gain nothing, so pit 0 stays.
    const Case cases[] = {
        // Pit 4 lands in 5 and captures pit 7 past empty pit 6.
        {"capture beats nothing", makeState({1, 0, 0, 0, 1, 0, 0, 5, 5, 5, 5, 5, 5, 5}, {0, 0}), 4},
        {"equal gains keep the lower pit", makeState({1, 0, 0, 0, 1, 0, 0, 0, 0, 5, 5, 5, 5, 5}, {0, 0}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(detail::_chooseEasyMove(c.state, c.state.getLegalMoves()), c.pit);
        EXPECT_EQ(OrvantiAI::chooseMove(c.state, AIDifficulty::easy), c.pit);
    }
}

TEST(SearchTest, PrunedSearchEqualsPlainMinimax)
{
    for (const BoardState& s : sampledPositions(40)) {
        SCOPED_TRACE(s.toString());
        const PlayerIndex p = s.currentPlayer();
        for (int depth : {1, 2, 3}) {
            // With an infinite window at the root, pruning may save work but must not alter the
            // value.
            EXPECT_DOUBLE_EQ(detail::_alphaBeta(s, depth, -kInf, kInf, p), referenceMinimax(s, depth, p));
        }
        // The root picks the first move, in search order, of strictly best value.
        const auto legal = s.getLegalMoves();
        int expected = -1;
        double bestValue = -kInf;
        for (int m : detail::_orderMoves(s, legal)) {
            const auto child = tryMove(s, m);
            if (!child) {
                continue;
            }
            // The root move uses up one ply, so a search of depth 3 values each child at depth 2.
            const double v = referenceMinimax(*child, 2, p);
            // The strict comparison keeps the earlier of two equal moves, which makes the expected
            // pit depend on the search order.
            if (expected < 0 || v > bestValue) {
                expected = m;
                bestValue = v;
            }
        }
        EXPECT_EQ(detail::_chooseMinimaxMove(s, legal, 3), expected);
    }
}

TEST(SearchTest, DepthZeroAndFinishedStatesAreEvaluated)
{
    const BoardState s = makeState({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {3, 0}, P2);
    EXPECT_DOUBLE_EQ(detail::_alphaBeta(s, 0, -kInf, kInf, P1), detail::_evaluateBoard(s, P1));
    // Player 2 has won, so player 1's value is -10000 at once, although five plies of depth
    // remain.
    const BoardState over = makeState(s.pits(), {3, 0}, P2, {}, {}, 2, true, P2);
    EXPECT_DOUBLE_EQ(detail::_alphaBeta(over, 5, -kInf, kInf, P1), -10000);
}

TEST(EndlessMoveTest, NeverChosenAtAnyStrength)
{
    // The first fixture offers an endless move at the root, the other two only further down the
    // tree.
    const BoardState fixtures[] = {testing::endlessPitFixture(), testing::deepEndlessFixtureA(),
                                   testing::deepEndlessFixtureB()};
    for (const BoardState& s : fixtures) {
        SCOPED_TRACE(s.toString());
        for (AIDifficulty d : kAll) {
            SCOPED_TRACE(toString(d));
            // If the call throws, pit stays -1, which isLegalMove rejects.
            int pit = -1;
            EXPECT_NO_THROW(pit = OrvantiAI::chooseMove(s, d));
            EXPECT_TRUE(s.isLegalMove(pit));
            EXPECT_FALSE(GameEngine::isEndlessMove(s, pit));
        }
    }
}

TEST(EndlessMoveTest, EasyStartsFromTheFirstPlayablePit)
{
    // Pit 5 never ends; every other pit loses seeds or gains nothing, so the start value decides.
    const BoardState s = testing::endlessPitFixture();
    // The endless pit comes first in the list, so a start value taken blindly from the first entry
    // would show up here.
    const int pit = detail::_chooseEasyMove(s, {5, 2});
    EXPECT_EQ(pit, 2);
    // A list with nothing but endless pits is treated like having no legal move: both choosers
    // throw StateError.
    EXPECT_THROW(detail::_chooseEasyMove(s, {5}), StateError);
    EXPECT_THROW(detail::_chooseMinimaxMove(s, {5}, 3), StateError);
    EXPECT_EQ(detail::_chooseMinimaxMove(s, {5, 4}, 1), 4);
}

TEST(EndlessMoveTest, SearchSkipsEndlessMovesAtInnerNodes)
{
    // The deeper fixtures meet endless moves only below the root; the value must match a plain minimax
    // that skips them, and the root choice must be the first best move in search order.
    for (const BoardState& s : {testing::deepEndlessFixtureA(), testing::deepEndlessFixtureB()}) {
        SCOPED_TRACE(s.toString());
        const PlayerIndex p = s.currentPlayer();
        int endlessMet = 0;
        // The count comes from the reference, which visits every node; a pruned search may cut off
        // some endless moves before trying them.
        EXPECT_DOUBLE_EQ(detail::_alphaBeta(s, 5, -kInf, kInf, p), referenceMinimax(s, 5, p, &endlessMet));
        // Guards the fixtures: if no endless move were met, equal values would say nothing about
        // skipping them.
        EXPECT_GT(endlessMet, 0);
        int expected = -1;
        double bestValue = -kInf;
        for (int m : detail::_orderMoves(s, s.getLegalMoves())) {
            // Calls simulateMove without a catch because every root move of these fixtures ends.
            // Depth 4 is what remains of hard's five plies after the root move.
            const double v = referenceMinimax(GameEngine::simulateMove(s, m), 4, p);
            if (expected < 0 || v > bestValue) {
                expected = m;
                bestValue = v;
            }
        }
        EXPECT_EQ(OrvantiAI::chooseMove(s, AIDifficulty::hard), expected);
    }
}

} // namespace
} // namespace orvanti
