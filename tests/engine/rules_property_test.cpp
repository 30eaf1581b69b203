/*
 * Plays whole matches and checks the rules on each move played. playMatch takes a pit, drawn at
 * random or picked by the computer player, runs it through GameEngine, and hands the outcome to
 * checkSteps, which replays the steps on a copy of the old board, and to checkInvariants, which
 * looks at the new board alone. Matches that can go round for ever are recognised through
 * positionKey and roundAlwaysReturns and reported in MatchStats for the test to judge. Separately,
 * perft counts the positions reachable from the start and the last test compares them with fixed
 * figures.
 */
#include "engine/ai/orvanti_ai.h"
#include "engine/game_engine.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <tuple>

namespace orvanti {
namespace {

// Checks that the steps follow the move grammar and, replayed on the old board, give the new board.
void checkSteps(const BoardState& before, int pit, const MoveResult& r)
{
    const auto& steps = r.steps;
    ASSERT_GE(steps.size(), 4u);
    const PlayerIndex mover = before.currentPlayer();
    BoardState::Pits pits = before.pits();
    BoardState::Stores stores = before.stores();

    ASSERT_EQ(steps[0].type, StepType::pickup);
    EXPECT_EQ(steps[0].pit, pit);
    EXPECT_EQ(steps[0].player, mover);
    EXPECT_EQ(steps[0].count, pits[pit]);
    int hand = pits[pit];
    pits[pit] = 0;

    std::size_t i = 1;
    bool ended = false;
    // The increment still runs after the step that sets ended, so i leaves the loop on the closing
    // step: with pickup, drop, emptyTurnEnd and turnSwitched it stops at 3, and 3 + 1 is the size,
    // 4.
    for (; i < steps.size() && !ended; ++i) {
        const MoveStep& s = steps[i];
        const StepType prev = steps[i - 1].type;
        switch (s.type) {
        case StepType::drop:
            // A fatal check only leaves checkSteps; playMatch looks at HasFatalFailure before its
            // next move and stops there.
            ASSERT_GT(hand, 0) << "drop with an empty hand at step " << i;
            ASSERT_FALSE(before.isRubbishPit(*s.pit)) << "drop into a rubbish pit";
            --hand;
            // A drop's count is what stays in the hand after it, so a pickup of 2 is followed by
            // drops counting 1 and 0.
            EXPECT_EQ(s.count, hand);
            ++pits[*s.pit];
            break;
        case StepType::pasuClaimed: {
            ASSERT_EQ(prev, StepType::drop) << "a Pasu claim follows its drop";
            EXPECT_EQ(s.pit, steps[i - 1].pit);
            // The drop before has already been added in the replay, so a pit that held 3 stands at
            // 4 here.
            EXPECT_EQ(pits[*s.pit], 4);
            // Under activeMover the sower takes the seeds wherever the pit lies; otherwise pits 0
            // to 6 belong to player 1 and 7 to 13 to player 2.
            const PlayerIndex claimant = before.config().pasuRule == PasuRule::activeMover ? mover
                                         : *s.pit <= 6 ? PlayerIndex::player1
                                                       : PlayerIndex::player2;
            EXPECT_EQ(s.player, claimant);
            pits[*s.pit] = 0;
            stores[storeIndex(claimant)] += 4;
            break;
        }
        case StepType::chainScoop:
            ASSERT_EQ(hand, 0) << "chain with seeds in hand";
            ASSERT_TRUE(prev == StepType::drop || prev == StepType::pasuClaimed);
            EXPECT_EQ(s.count, pits[*s.pit]);
            EXPECT_GT(*s.count, 0);
            hand = *s.count;
            pits[*s.pit] = 0;
            break;
        case StepType::capture:
            ASSERT_EQ(hand, 0);
            EXPECT_EQ(s.player, mover);
            // s.pit is the empty pit the sowing ran up against, and targetPit the one whose seeds
            // go to the mover's store.
            EXPECT_EQ(pits[*s.pit], 0);
            EXPECT_EQ(s.count, pits[*s.targetPit]);
            EXPECT_GT(*s.count, 0);
            stores[storeIndex(mover)] += pits[*s.targetPit];
            pits[*s.targetPit] = 0;
            ended = true;
            break;
        case StepType::emptyTurnEnd:
            ASSERT_EQ(hand, 0);
            EXPECT_EQ(pits[*s.pit], 0);
            EXPECT_EQ(pits[*s.targetPit], 0);
            ended = true;
            break;
        default:
            FAIL() << "unexpected " << s << " at step " << i;
        }
    }
    ASSERT_TRUE(ended) << "no capture or empty end";
    ASSERT_EQ(i + 1, steps.size()) << "exactly one closing step after the capture or empty end";
    // The turn passes before the round is judged, so isRoundFinished looks at the board with the
    // opponent to move.
    const BoardState afterSowing = before.copyWith(opponent(mover), pits, stores);
    // This branch does not ask whether the round should have ended; checkInvariants does, since
    // playMatch gives it the same state.
    if (steps.back().type == StepType::turnSwitched) {
        EXPECT_EQ(steps.back().player, opponent(mover));
        EXPECT_FALSE(r.roundEnded);
        EXPECT_EQ(r.newState, afterSowing);
    } else {
        ASSERT_EQ(steps.back().type, StepType::roundEnded);
        EXPECT_TRUE(r.roundEnded);
        EXPECT_TRUE(GameEngine::isRoundFinished(afterSowing));
        EXPECT_EQ(r.newState, GameEngine::endRoundAndReplenish(afterSowing));
    }
}

// Holds for each state between moves, the first board included. The seed total is fixed for the
// match: with 5 seeds per pit, 14 * 5 = 70 must remain, whatever was captured, claimed or swept.
void checkInvariants(const BoardState& s)
{
    EXPECT_EQ(testing::totalSeeds(s), 14 * s.config().initialSeeds);
    for (int p = 0; p < 14; ++p) {
        EXPECT_GE(s.pits()[p], 0);
        if (s.isRubbishPit(p)) {
            EXPECT_EQ(s.pits()[p], 0) << "rubbish pit " << p << " holds seeds";
        }
    }
    EXPECT_GE(s.stores()[0], 0);
    EXPECT_GE(s.stores()[1], 0);
    if (!s.isGameOver()) {
        EXPECT_LT(s.rubbishPits().size(), 13u);
        for (int first : {0, 7}) {
            bool open = false;
            for (int p = first; p < first + 7; ++p) {
                open = open || !s.isRubbishPit(p);
            }
            EXPECT_TRUE(open) << "a row is fully blocked while the match runs";
        }
        EXPECT_FALSE(GameEngine::isRoundFinished(s)) << "a round starts or goes on with nothing to sow";
    } else {
        EXPECT_TRUE(s.getLegalMoves().empty());
    }
}

enum class Chooser { random, easy, medium, hard };

// forcedCycle and recurringRounds tell why playMatch stopped before the match was over; both stay
// false when the match reached its end.
struct MatchStats
{
    int moves = 0;
    int endlessRefused = 0;
    bool forcedCycle = false;
    bool recurringRounds = false;
};

// Everything but the round number, so that a round starting again from the same board is recognised.
std::string positionKey(const BoardState& s)
{
    std::string key = std::to_string(storeIndex(s.currentPlayer())) + ':' + std::to_string(s.rubbishMask()) +
                      ':' + std::to_string(s.stores()[0]) + ':' + std::to_string(s.stores()[1]);
    for (int p : s.pits()) {
        key += ',';
        key += std::to_string(p);
    }
    return key;
}

// True when every line of play through the round that starts at `start` leads to that same round start:
// the match can then never end. Gives up (false) on rounds too large to explore.
bool roundAlwaysReturns(const BoardState& start)
{
    // A depth-first walk with its own stack; seen keeps a position reached by two orders of moves
    // from being walked twice, and lets the walk end when moves loop inside the round.
    std::vector<BoardState> open{start};
    std::set<std::string> seen{positionKey(start)};
    while (!open.empty()) {
        const BoardState s = open.back();
        open.pop_back();
        for (int m : s.getLegalMoves()) {
            if (GameEngine::isEndlessMove(s, m)) {
                continue;
            }
            const BoardState next = GameEngine::simulateMove(s, m);
            // A changed round number means this move closed the round, so next is the following
            // round's start; one that differs from start is a way out and settles the answer.
            if (next.roundNumber() != s.roundNumber()) {
                if (next.isGameOver() || next.pits() != start.pits() || next.stores() != start.stores() ||
                    next.rubbishPits() != start.rubbishPits()) {
                    return false;
                }
            } else if (seen.insert(positionKey(next)).second) {
                // False here means not proven, so playMatch plays on and leaves the matter to its
                // count of round starts.
                if (seen.size() > 20000) {
                    return false;
                }
                open.push_back(next);
            }
        }
    }
    return true;
}

// Plays one match to its end; an endless pit is refused and another one chosen, like a player would.
// Stops early, with forcedCycle set, when a round starts again from a board that every line of play
// brings back, and with recurringRounds set when some round has started 100 times from the same board.
MatchStats playMatch(GameConfig config, Chooser chooser, std::mt19937& rng)
{
    MatchStats stats;
    BoardState s = BoardState::initial(config);
    checkInvariants(s);
    // The opening board is entered at once, so the first return to it already counts as a repeat
    // here, while roundStartCounts counts only starts reached by a move.
    std::set<std::string> roundStarts{positionKey(s)};
    std::map<std::string, int> roundStartCounts;
    while (!s.isGameOver()) {
        if (stats.moves > 20000 || ::testing::Test::HasFatalFailure()) {
            ADD_FAILURE() << "match does not end: " << s;
            return stats;
        }
        std::vector<int> legal = s.getLegalMoves();
        EXPECT_FALSE(legal.empty()) << s;
        int pit = -1;
        // The computer plays player 2 against random moves, as against a person: two deterministic
        // players can repeat a cycle of positions for ever.
        if (chooser == Chooser::random || s.currentPlayer() == PlayerIndex::player1) {
            // mt19937 gives the same numbers with every standard library, and a plain remainder
            // keeps it so; a failing match can be replayed from the test's seed.
            pit = legal[rng() % legal.size()];

        } else {
            const AIDifficulty d = chooser == Chooser::easy     ? AIDifficulty::easy
                                   : chooser == Chooser::medium ? AIDifficulty::medium
                                                                : AIDifficulty::hard;
            pit = OrvantiAI::chooseMove(s, d);
            if (legal.size() > 1) {
                EXPECT_FALSE(GameEngine::isEndlessMove(s, pit))
                    << "computer chose an endless pit " << pit << s;
            }
        }
        EXPECT_TRUE(s.isLegalMove(pit));
        std::optional<MoveResult> r;
        try {
            r = GameEngine::executeMove(s, pit);
        } catch (const DropLimitError&) {
            ++stats.endlessRefused;
            EXPECT_TRUE(GameEngine::isEndlessMove(s, pit));
            EXPECT_THROW(GameEngine::simulateMove(s, pit), DropLimitError);
            std::vector<int> playable;
            for (int m : legal) {
                if (!GameEngine::isEndlessMove(s, m)) {
                    playable.push_back(m);
                }
            }
            if (playable.empty()) {
                ADD_FAILURE() << "every legal pit is endless: " << s;
                return stats;
            }
            pit = playable[rng() % playable.size()];
            r = GameEngine::executeMove(s, pit);
        }
        // Together with the check in the handler this ties both sides: a pit that throws is
        // reported endless, and one that was played is not.
        EXPECT_FALSE(GameEngine::isEndlessMove(s, pit));
        checkSteps(s, pit, *r);
        EXPECT_EQ(GameEngine::simulateMove(s, pit), r->newState);
        checkInvariants(r->newState);
        s = r->newState;
        ++stats.moves;
        if (r->roundEnded && !s.isGameOver()) {
            const std::string key = positionKey(s);
            if (!roundStarts.insert(key).second && roundAlwaysReturns(s)) {
                stats.forcedCycle = true;
                return stats;
            }
            if (++roundStartCounts[key] >= 100) {
                stats.recurringRounds = true;
                return stats;
            }
        }
    }
    return stats;
}

// Without a failure this plays 9 seed counts * 2 rules * 12 games = 216 matches from one
// generator, so the pits drawn in a match depend on those before it.
TEST(RulesPropertyTest, RandomMatchesKeepTheInvariants)
{
    std::mt19937 rng(20240611);
    for (int seeds : {1, 2, 3, 4, 5, 6, 7, 9, 12}) {
        for (PasuRule rule : {PasuRule::pitOwner, PasuRule::activeMover}) {
            SCOPED_TRACE(::testing::Message() << seeds << " seeds, " << rule);
            for (int game = 0; game < 12; ++game) {
                const MatchStats stats = playMatch({seeds, rule}, Chooser::random, rng);
                // With 3 seeds per pit a round can restart from its own start position whatever is
                // played; such a match never ends. The offered settings (5 and 6) must always end.
                if (stats.forcedCycle) {
                    EXPECT_EQ(seeds, 3) << "a match that can never end";
                }
                EXPECT_FALSE(stats.recurringRounds) << "random play keeps returning to one round start";
                if (HasFailure()) {
                    return;
                }
            }
        }
    }
}

TEST(RulesPropertyTest, ComputerMatchesKeepTheInvariants)
{
    std::mt19937 rng(77);
    for (int seeds : {3, 5, 6}) {
        for (PasuRule rule : {PasuRule::pitOwner, PasuRule::activeMover}) {
            for (Chooser chooser : {Chooser::easy, Chooser::medium}) {
                SCOPED_TRACE(::testing::Message() << seeds << " seeds, " << rule << ", " << int(chooser));
                const MatchStats stats = playMatch({seeds, rule}, chooser, rng);
                if (stats.forcedCycle) {
                    EXPECT_EQ(seeds, 3) << "a match that can never end";
                }
                // The computer's fixed replies can hold a match in recurring rounds (the player's way
                // out is the early round close); recorded, not a rules fault.
                if (stats.recurringRounds) {
                    // A key recorded again replaces its old value, so the report shows only the
                    // last such match.
                    RecordProperty("recurringRounds",
                                   (::testing::Message() << seeds << " seeds, " << rule).GetString());
                }
                if (HasFailure()) {
                    return;
                }
            }
        }
    }
    SCOPED_TRACE("hard");
    EXPECT_FALSE(playMatch({5, PasuRule::pitOwner}, Chooser::hard, rng).forcedCycle);
    EXPECT_FALSE(playMatch({6, PasuRule::activeMover}, Chooser::hard, rng).forcedCycle);
}

// Counts leaves (positions after `depth` moves, or earlier match ends) and distinct positions on the
// way; endless moves are not moves. The figures were checked against an independent rewrite of the rules.
void perft(const BoardState& s, int depth, long& leaves, std::set<std::string>& seen)
{
    std::string key = s.toString();
    for (int p : s.pits()) {
        key += ',' + std::to_string(p);
    }
    // Entered before the depth is tested, so the start and the positions on the way count too;
    // that is how 4136 leaves can go with 5295 distinct positions.
    seen.insert(key);
    if (depth == 0 || s.isGameOver()) {
        // Two orders of moves that meet in one position add two leaves but one key, as in the case
        // with 8 leaves and 6 positions.
        ++leaves;
        return;
    }
    for (int m : s.getLegalMoves()) {
        if (!GameEngine::isEndlessMove(s, m)) {
            perft(GameEngine::simulateMove(s, m), depth - 1, leaves, seen);
        }
    }
}

TEST(RulesPropertyTest, ReachablePositionCountsPinTheRules)
{
    struct Case
    {
        GameConfig config;
        int depth;
        long leaves;
        std::size_t distinct;
    };
    // Leaves alone do not tell the Pasu rules apart: with 5 seeds and depth 5 both give 4136,
    // while the distinct positions are 5295 and 5298.
    const Case cases[] = {
        {{5, PasuRule::pitOwner}, 5, 4136, 5295}, {{5, PasuRule::activeMover}, 5, 4136, 5298},
        {{6, PasuRule::pitOwner}, 4, 1043, 1302}, {{6, PasuRule::activeMover}, 5, 4578, 5870},
        {{4, PasuRule::pitOwner}, 5, 2765, 3579}, {{2, PasuRule::pitOwner}, 6, 432, 634},
        {{3, PasuRule::activeMover}, 5, 8, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.config.initialSeeds << " " << c.config.pasuRule);
        long leaves = 0;
        std::set<std::string> seen;
        perft(BoardState::initial(c.config), c.depth, leaves, seen);
        EXPECT_EQ(leaves, c.leaves);
        EXPECT_EQ(seen.size(), c.distinct);
    }
}

} // namespace
} // namespace orvanti
