#include "engine/ai/master_search.h"
#include "engine/ai/orvanti_ai.h"
#include "engine/game_engine.h"
#include "engine/repetition.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <set>
#include <string>

namespace orvanti {
namespace {

using testing::makeState;
constexpr auto P1 = PlayerIndex::player1;
constexpr auto P2 = PlayerIndex::player2;

std::optional<BoardState> tryMove(const BoardState& s, int pit)
{
    try {
        return GameEngine::simulateMove(s, pit);
    } catch (const DropLimitError&) {
        return std::nullopt;
    }
}

// `s` was met before: the same pits, stores, rubbish pits and player to move, in any round.
bool comesBack(const std::vector<BoardState>& path, const BoardState& s)
{
    return std::any_of(path.begin(), path.end(), [&](const BoardState& earlier) {
        return earlier.pits() == s.pits() && earlier.stores() == s.stores() &&
               earlier.currentPlayer() == s.currentPlayer() && earlier.rubbishPits() == s.rubbishPits();
    });
}

// Plain negamax without pruning or table, built on the public engine: a finished match or the depth
// limit is evaluated, a position already met is a cycle, moves that never end are skipped.
int referenceNegamax(const BoardState& s, int depth, int ply, std::vector<BoardState>& path)
{
    if (s.isGameOver()) {
        return MasterSearch::evaluate(s, ply);
    }
    if (ply > 0 && comesBack(path, s)) {
        return MasterSearch::cycleValue(s);
    }
    if (depth == 0) {
        return MasterSearch::evaluate(s, ply);
    }
    std::optional<int> best;
    path.push_back(s);
    for (int m : s.getLegalMoves()) {
        const auto child = tryMove(s, m);
        if (!child) {
            continue;
        }
        const int v = child->currentPlayer() == s.currentPlayer()
                          ? referenceNegamax(*child, depth - 1, ply + 1, path)
                          : -referenceNegamax(*child, depth - 1, ply + 1, path);
        best = best ? std::max(*best, v) : v;
    }
    path.pop_back();
    return best ? *best : MasterSearch::evaluate(s, ply);
}

int referenceValue(const BoardState& s, int depth, std::vector<BoardState> history = {})
{
    return referenceNegamax(s, depth, 0, history);
}

// Positions from seeded random play over both rules and both seed counts, at least two moves each.
std::vector<BoardState> sampledPositions(int count, unsigned seed)
{
    std::vector<BoardState> out;
    std::mt19937 rng(seed);
    while (static_cast<int>(out.size()) < count) {
        const GameConfig config{rng() % 2 ? 5 : 6, rng() % 2 ? PasuRule::pitOwner : PasuRule::activeMover};
        BoardState s = BoardState::initial(config);
        const int plies = static_cast<int>(rng() % 80);
        for (int i = 0; i < plies && !s.isGameOver(); ++i) {
            auto moves = s.getLegalMoves();
            std::shuffle(moves.begin(), moves.end(), rng);
            std::optional<BoardState> next;
            for (int m : moves) {
                if ((next = tryMove(s, m))) {
                    break;
                }
            }
            if (!next) {
                break;
            }
            s = *next;
        }
        if (!s.isGameOver() && s.getLegalMoves().size() >= 2) {
            out.push_back(s);
        }
    }
    return out;
}

TEST(MasterSearchTest, RootValueEqualsPlainNegamaxAtFixedDepths)
{
    auto positions = sampledPositions(30, 77);
    positions.push_back(testing::deepEndlessFixtureA());
    positions.push_back(testing::deepEndlessFixtureB());
    positions.push_back(BoardState::initial(GameConfig{6, PasuRule::activeMover}));
    MasterSearch search;
    for (const BoardState& s : positions) {
        SCOPED_TRACE(s.toString());
        for (int depth = 1; depth <= 4; ++depth) {
            SCOPED_TRACE(depth);
            const SearchReport r = search.run(s, SearchBudget::depth(depth));
            if (r.depth == 0) {
                continue; // a single playable move is returned without a search
            }
            EXPECT_EQ(r.value, referenceValue(s, depth));
            EXPECT_FALSE(r.cancelled);
            if (!r.proven) {
                EXPECT_EQ(r.depth, depth);
            }
            // The chosen move is worth the root value.
            const auto child = tryMove(s, r.move);
            ASSERT_TRUE(child);
            std::vector<BoardState> path{s};
            const int v = child->currentPlayer() == s.currentPlayer()
                              ? referenceNegamax(*child, depth - 1, 1, path)
                              : -referenceNegamax(*child, depth - 1, 1, path);
            EXPECT_EQ(v, r.value);
        }
    }
}

TEST(MasterSearchTest, EvaluationScoresFinalSeedsOfAFinishedMatch)
{
    const BoardState::Pits refilled{0, 0, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5, 5, 5};
    struct Case
    {
        const char* name;
        BoardState state;
        int score;
    };
    const Case cases[] = {
        // Player 2 holds 35 + 31 seeds, player 1 4: a win by 62 seeds.
        {"won, seen by the winner", makeState(refilled, {4, 31}, P2, {0, 1, 2, 3, 4, 5, 6}, {}, 5, true, P2),
         MasterSearch::kMatchWon + 6200},
        {"lost, seen by the loser", makeState(refilled, {4, 31}, P1, {0, 1, 2, 3, 4, 5, 6}, {}, 5, true, P2),
         -MasterSearch::kMatchWon - 6200},
        {"tie", makeState(BoardState::Pits{}, {4, 4}, P1, {}, {}, 5, true), 0},
        // 100 * (42 - 38) + 10 * (7 - 3)
        {"running match", makeState({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {7, 3}), 440},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MasterSearch::evaluate(c.state), c.score);
    }
    // A cycle: each side keeps what it holds, the side ahead half a seed less (42 against 38 held).
    EXPECT_EQ(MasterSearch::cycleValue(cases[3].state), 350);
    EXPECT_EQ(MasterSearch::cycleValue(makeState(cases[3].state.pits(), {7, 3}, P2)), -350);
    EXPECT_EQ(MasterSearch::cycleValue(cases[2].state), 0);
    // A later win is worth a little less, a later loss a little more.
    EXPECT_EQ(MasterSearch::evaluate(cases[0].state, 3), cases[0].score - 3);
    EXPECT_EQ(MasterSearch::evaluate(cases[1].state, 3), cases[1].score + 3);
}

TEST(MasterSearchTest, HashTellsEveryPartOfThePositionApart)
{
    const BoardState base = makeState({5, 5, 5, 5, 5, 5, 0, 5, 5, 5, 5, 5, 5, 5}, {5, 0}, P1, {6});
    const BoardState variants[] = {
        makeState({5, 5, 5, 5, 5, 6, 0, 4, 5, 5, 5, 5, 5, 5}, {5, 0}, P1, {6}),        // pits
        makeState({5, 5, 5, 5, 5, 5, 0, 5, 5, 5, 5, 5, 5, 5}, {4, 1}, P1, {6}),        // stores
        makeState({5, 5, 5, 5, 5, 5, 0, 5, 5, 5, 5, 5, 5, 5}, {5, 0}, P2, {6}),        // player to move
        makeState({5, 5, 5, 5, 5, 5, 0, 5, 5, 5, 5, 5, 5, 5}, {5, 0}, P1, {}),         // rubbish pits
        makeState({5, 5, 5, 5, 5, 5, 0, 5, 5, 5, 5, 5, 5, 5}, {5, 0}, P1, {6}, {}, 2), // round
    };
    for (const BoardState& v : variants) {
        SCOPED_TRACE(v.toString());
        EXPECT_NE(MasterSearch::hashOf(v), MasterSearch::hashOf(base));
    }
    EXPECT_EQ(MasterSearch::hashOf(base),
              MasterSearch::hashOf(makeState(base.pits(), base.stores(), P1, {6})));
}

TEST(MasterSearchTest, FindsACaptureAtEveryFixedDepth)
{
    // Pit 5 drops into 6 and takes the 12 seeds of pit 8 past empty pit 7; nothing else gains.
    const BoardState s = makeState({0, 2, 0, 0, 0, 1, 0, 0, 12, 3, 3, 3, 3, 3}, {22, 18});
    for (int depth = 1; depth <= 6; ++depth) {
        SCOPED_TRACE(depth);
        EXPECT_EQ(OrvantiAI::chooseMove(s, AIDifficulty::master, SearchBudget::depth(depth)), 5);
    }
}

TEST(MasterSearchTest, NeverChoosesOrSearchesAnEndlessMove)
{
    const BoardState fixtures[] = {testing::endlessPitFixture(), testing::deepEndlessFixtureA(),
                                   testing::deepEndlessFixtureB()};
    for (const BoardState& s : fixtures) {
        SCOPED_TRACE(s.toString());
        for (int depth : {1, 3, 6}) {
            SCOPED_TRACE(depth);
            int pit = -1;
            EXPECT_NO_THROW(pit = OrvantiAI::chooseMove(s, AIDifficulty::master, SearchBudget::depth(depth)));
            EXPECT_TRUE(s.isLegalMove(pit));
            EXPECT_FALSE(GameEngine::isEndlessMove(s, pit));
        }
    }
}

TEST(MasterSearchTest, SharesTheRulesOfEveryStrength)
{
    const auto depth = SearchBudget::depth(4);
    EXPECT_THROW(OrvantiAI::chooseMove(makeState({0, 0, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5, 5, 5}, {35, 0}),
                                       AIDifficulty::master, depth),
                 StateError);
    EXPECT_EQ(OrvantiAI::chooseMove(makeState({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, {30, 39}, P2),
                                    AIDifficulty::master, depth),
              10);
    // With the opponent's row empty, the lowest move that keeps it so.
    EXPECT_EQ(OrvantiAI::chooseMove(makeState({1, 0, 0, 2, 0, 1, 9, 0, 0, 0, 0, 0, 0, 0}, {30, 27}),
                                    AIDifficulty::master, depth),
              0);
}

// For the first move of each position that `picks` accepts, Master's value with
// `historyOf(child)` as the match so far equals the plain reference's at depths 1 and 3. Returns
// how many positions had such a move.
template <class Picks, class HistoryOf>
int checkCycleValues(const std::vector<BoardState>& positions, Picks picks, HistoryOf historyOf)
{
    int checked = 0;
    MasterSearch search;
    for (const BoardState& s : positions) {
        for (int m : s.getLegalMoves()) {
            const auto child = tryMove(s, m);
            if (!child || !picks(s, *child)) {
                continue;
            }
            SCOPED_TRACE(s.toString());
            const std::vector<BoardState> history = historyOf(*child);
            for (int depth : {1, 3}) {
                const SearchReport r = search.run(s, SearchBudget::depth(depth), history);
                if (r.depth == 0) {
                    continue;
                }
                EXPECT_EQ(r.value, referenceValue(s, depth, history));
            }
            ++checked;
            break;
        }
    }
    return checked;
}

TEST(MasterSearchTest, APositionOfTheMatchThatComesBackIsACycle)
{
    // A quiet move (no seed reaches a store) whose result is already in the match's history.
    const int checked = checkCycleValues(
        sampledPositions(40, 5),
        [](const BoardState& s, const BoardState& child) {
            return child.roundNumber() == s.roundNumber() && child.stores() == s.stores();
        },
        [](const BoardState& child) { return std::vector<BoardState>{child}; });
    EXPECT_GT(checked, 5);
}

TEST(MasterSearchTest, APositionOfAnEarlierRoundThatComesBackIsACycle)
{
    // The round number is no part of a position: met in an earlier round, it still comes back.
    const int checked = checkCycleValues(
        sampledPositions(60, 21),
        [](const BoardState& s, const BoardState& child) {
            return s.roundNumber() > 1 && child.roundNumber() == s.roundNumber() &&
                   child.stores() == s.stores();
        },
        [](const BoardState& child) {
            return std::vector<BoardState>{makeState(child.pits(), child.stores(), child.currentPlayer(),
                                                     child.rubbishPits(), child.config(),
                                                     child.roundNumber() - 1)};
        });
    EXPECT_GT(checked, 3);
}

TEST(MasterSearchTest, ARoundThatStartsAsAnEarlierOneDidIsACycle)
{
    // A move that ends the round, where an earlier round of the match started just as the next will
    // (the same seeds held give the same start): the two rounds repeat.
    const int checked = checkCycleValues(
        sampledPositions(150, 11),
        [](const BoardState& s, const BoardState& child) {
            return !child.isGameOver() && child.roundNumber() != s.roundNumber();
        },
        [](const BoardState& child) {
            return std::vector<BoardState>{makeState(child.pits(), child.stores(), P1, child.rubbishPits(),
                                                     child.config(), child.roundNumber() - 1)};
        });
    EXPECT_GT(checked, 5);
}

TEST(MasterSearchTest, NodeBudgetIsDeterministicAndStopEndsTheSearch)
{
    const BoardState s = sampledPositions(1, 9).front();
    MasterSearch search;
    const SearchReport a = search.run(s, SearchBudget::nodes(20000));
    const SearchReport b = MasterSearch().run(s, SearchBudget::nodes(20000));
    EXPECT_EQ(a.move, b.move);
    EXPECT_EQ(a.value, b.value);
    EXPECT_EQ(a.depth, b.depth);
    EXPECT_LE(a.nodes, 20000);
    EXPECT_GT(a.depth, 2);
    EXPECT_TRUE(s.isLegalMove(a.move));

    // A search told to stop before it starts still names a legal move, and says it was cancelled.
    std::atomic<bool> stop{true};
    SearchBudget budget;
    budget.stop = &stop;
    const SearchReport c = search.run(s, budget);
    EXPECT_TRUE(c.cancelled);
    EXPECT_TRUE(s.isLegalMove(c.move));
    EXPECT_LE(c.nodes, 1);
}

// A node budget that ends a depth part way: asked to keep that depth, the search chooses a move that
// beat the last completed depth's best in the part it searched; one depth deeper, that move is worth
// what the search says and more than the move the completed depth chose.
TEST(MasterSearchTest, APartlySearchedDepthKeepsTheMoveThatBeatTheLastBest)
{
    int changed = 0;
    for (const BoardState& s : sampledPositions(40, 31)) {
        for (const std::int64_t nodes : {300, 1000, 3000}) {
            SCOPED_TRACE(s.toString() + " nodes " + std::to_string(nodes));
            SearchBudget partial = SearchBudget::nodes(nodes);
            partial.keepPartialDepth = true;
            const SearchReport plain = MasterSearch().run(s, SearchBudget::nodes(nodes));
            const SearchReport kept = MasterSearch().run(s, partial);
            EXPECT_EQ(kept.depth, plain.depth);
            if (kept.move == plain.move) {
                continue;
            }
            ++changed;
            const auto worth = [&](int move) {
                const auto child = tryMove(s, move);
                std::vector<BoardState> path{s};
                return child->currentPlayer() == s.currentPlayer()
                           ? referenceNegamax(*child, plain.depth, 1, path)
                           : -referenceNegamax(*child, plain.depth, 1, path);
            };
            EXPECT_EQ(worth(kept.move), kept.value);
            EXPECT_GT(worth(kept.move), worth(plain.move));
        }
    }
    EXPECT_GT(changed, 0);
}

TEST(MasterSearchTest, TheTimeLimitCountsFromWhenTheDecisionWasAskedFor)
{
    // A worker that starts only after the whole thinking time has passed answers at once.
    const BoardState s = sampledPositions(1, 9).front();
    SearchBudget late;
    late.askedAt = std::chrono::steady_clock::now() - std::chrono::milliseconds(late.timeMs);
    const SearchReport r = MasterSearch().run(s, late);
    EXPECT_LE(r.nodes, 1);
    EXPECT_EQ(r.depth, 0);
    EXPECT_FALSE(r.cancelled);
    EXPECT_TRUE(s.isLegalMove(r.move));
}

TEST(MasterSearchTest, StopsAtAProvenResult)
{
    // Player 2 cannot refill a pit whatever happens: player 1's every move ends the match won.
    const BoardState s = makeState({1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {66, 1});
    const SearchReport r = MasterSearch().run(s, SearchBudget::depth(30));
    EXPECT_TRUE(r.proven);
    EXPECT_GT(r.value, MasterSearch::kProvenBound);
    EXPECT_LT(r.depth, 30);
}

TEST(MasterSearchTest, FromALostPositionPlaysAMoveAGreedyReplyLetsGo)
{
    // Every move loses against perfect replies (proven six plies deep); after each listed move the
    // greedy player's reply leaves a game that a five-ply search no longer finds lost.
    struct Case
    {
        BoardState state;
        std::set<int> escapes;
    };
    const Case cases[] = {
        {makeState({16, 3, 1, 0, 1, 3, 0, 0, 3, 1, 3, 0, 0, 0}, {47, 6}, P2, {11, 12, 13},
                   {6, PasuRule::pitOwner}, 9),
         {8, 9, 10}},
        {makeState({13, 0, 2, 1, 0, 0, 3, 3, 3, 1, 0, 0, 0, 0}, {33, 11}, P2, {10, 11, 12, 13},
                   {5, PasuRule::activeMover}, 9),
         {7, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state.toString());
        const SearchReport r = MasterSearch().run(c.state, SearchBudget::depth(6));
        EXPECT_TRUE(r.proven);
        EXPECT_LT(r.value, -MasterSearch::kProvenBound);
        EXPECT_TRUE(c.escapes.count(r.move)) << r.move;
        EXPECT_EQ(MasterSearch().run(c.state, SearchBudget::nodes(50000)).move,
                  MasterSearch().run(c.state, SearchBudget::nodes(50000)).move);
    }
}

struct PlayedMatch
{
    BoardState end;
    bool byRepetition = false;
};

// A match of the rule set `config` opened by each side's first playable pit, then played by the
// strengths given for each seat (Master at `nodes` nodes, told the match so far) until it ends by the
// rules or by repetition.
PlayedMatch playMatch(const GameConfig& config, AIDifficulty one, AIDifficulty two, std::int64_t nodes)
{
    BoardState s = BoardState::initial(config);
    std::vector<BoardState> history;
    RepetitionCounter seen;
    MasterSearch search;
    seen.record(s);
    for (int ply = 0; !s.isGameOver(); ++ply) {
        int pit = -1;
        if (ply < 2) {
            for (int m : s.getLegalMoves()) {
                if (!GameEngine::isEndlessMove(s, m)) {
                    pit = m;
                    break;
                }
            }
        } else {
            const AIDifficulty strength = s.currentPlayer() == P1 ? one : two;
            pit = OrvantiAI::chooseMove(s, strength, SearchBudget::nodes(nodes), history, &search);
        }
        history.push_back(s);
        s = GameEngine::simulateMove(s, pit);
        if (!s.isGameOver() && seen.record(s) >= RepetitionCounter::kLimit) {
            return {GameEngine::endByRepetition(s), true};
        }
    }
    return {s, false};
}

TEST(MasterSearchTest, AgainstAGreedyPlayerItFinishesAWonMatchByTheRules)
{
    // With six seeds and Pasu to the owner, a search that takes every reply for perfect stays ahead
    // but goes round until the position comes back a third time; told by the match that player 1
    // takes the greedy reply, Master plays for its mistakes and empties its rows.
    const PlayedMatch m = playMatch({6, PasuRule::pitOwner}, AIDifficulty::easy, AIDifficulty::master, 20000);
    EXPECT_FALSE(m.byRepetition);
    EXPECT_TRUE(m.end.isGameOver());
    EXPECT_EQ(m.end.winner(), std::optional<PlayerIndex>{P2});
}

TEST(MasterSearchTest, AgainstASearchingOpponentItPlaysTheAnalysedMove)
{
    // Hard's replies are not the greedy ones: a match's move is the one an analysis of the same
    // position and history chooses, and the value is the same.
    BoardState s = BoardState::initial(GameConfig{5, PasuRule::activeMover});
    std::vector<BoardState> history;
    int compared = 0;
    for (int ply = 0; ply < 60 && !s.isGameOver(); ++ply) {
        int pit = -1;
        if (s.currentPlayer() == P1) {
            pit = OrvantiAI::chooseMove(s, AIDifficulty::hard);
        } else {
            SearchBudget play = SearchBudget::nodes(5000);
            play.playing = true;
            const SearchReport played = MasterSearch().run(s, play, history);
            const SearchReport analysed = MasterSearch().run(s, SearchBudget::nodes(5000), history);
            EXPECT_EQ(played.move, analysed.move);
            EXPECT_EQ(played.value, analysed.value);
            compared += analysed.depth > 0;
            pit = played.move;
        }
        history.push_back(s);
        s = GameEngine::simulateMove(s, pit);
    }
    EXPECT_GT(compared, 10);
}

} // namespace
} // namespace orvanti
