/*
 * Checks the written review of a match: the lines made for a history entry, the judgement of a
 * move, the standings, going back to a chosen position and the background analysis. The entries
 * come from the engine through small builders, so the expected texts rest on moves really played.
 * A review of n entries has n + 1 positions: position k is the board before entry k, and the last
 * is the board after the final entry. The verdict on move k therefore needs the scores of
 * positions k and k + 1, both in hundredths of a seed from player 1's side.
 */
#include "controller_fixture.h"

#include "engine/ai/master_search.h"
#include "ui/controllers/match_review.h"
#include "ui/controllers/review_analyser.h"

#include <QSignalSpy>

#include <algorithm>
#include <numeric>
#include <random>

namespace orvanti::testing {
namespace {

using Entry = GameController::HistoryEntry;
using PlayFromHere = ControllerTest;

// The board after the move is the engine's own result. The pit is the board index from 0, while
// the texts count pits from 1.
Entry played(const BoardState& before, int pit)
{
    return {before, GameEngine::executeMove(before, pit).newState, pit};
}

// A missing pit is what tells an early close from a move, so code reading the pit has to check for
// it first.
Entry closedEarly(const BoardState& before)
{
    return {before, GameEngine::endRoundAndReplenish(before), std::nullopt};
}

struct LineCase
{
    const char* name;
    GameMode mode;
    Entry entry;
    // Two lines are expected when the move also ends the round or the match.
    std::vector<QString> lines;
};

const BoardState::Pits kPlayer2Row = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0};

// The boards use one sowing rule: after the last seed, a filled next pit is scooped for another
// lap, while an empty one gives up the pit beyond it. In {1, 0, 2, 0, 0, 0, 3} the seed of pit 0
// lands in pit 1, the 2 of pit 2 go into 3 and 4, pit 5 is empty and pit 6 gives its 3: two laps,
// captured 3.
TEST(MatchReviewLines, SayRoundSidePitAndWhatTheMoveDid)
{
    // A Pasu comes when a drop makes a pit hold four: in {1, 0, 2, 3, 0, 0, 6} the second lap
    // brings pit 3 from 3 to 4. Play runs on round the board: from pit 11 the seed lands in 12, 13
    // is empty and the 4 in pit 0 are captured. End lines count stores and rows together, as in 30
    // + 2 + 3 = 35 against 33 + 2 = 35.
    const LineCase cases[] = {
        {"a single lap that takes nothing",
         GameMode::vsAI,
         played(makeState({1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0}, {30, 30}), 0),
         {QStringLiteral("R1 · You · Pit 1 — nothing captured")}},
        {"a capture",
         GameMode::vsAI,
         played(makeState({1, 0, 0, 7, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}, {30, 30}), 0),
         {QStringLiteral("R1 · You · Pit 1 — captured 7")}},
        {"a scoop makes two laps, then a capture",
         GameMode::vsAI,
         played(makeState({1, 0, 2, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0}, {30, 30}), 0),
         {QStringLiteral("R1 · You · Pit 1 — 2 laps, captured 3")}},
        {"a Pasu alone",
         GameMode::vsAI,
         played(makeState({1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}, {30, 30}), 0),
         {QStringLiteral("R1 · You · Pit 1 — Pasu ×1")}},
        {"laps, a capture and a Pasu",
         GameMode::vsAI,
         played(makeState({1, 0, 2, 3, 0, 0, 6, 0, 0, 0, 2, 0, 0, 0}, {30, 30}), 0),
         {QStringLiteral("R1 · You · Pit 1 — 2 laps, captured 6, Pasu ×1")}},
        {"the computer counts its pits on from 8",
         GameMode::vsAI,
         played(
             makeState({4, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}, {30, 30}, PlayerIndex::player2, {}, {}, 2),
             11),
         {QStringLiteral("R2 · Computer · Pit 12 — captured 4")}},
        {"pass-and-play names the players",
         GameMode::passAndPlay,
         played(makeState({4, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}, {30, 30}, PlayerIndex::player2), 11),
         {QStringLiteral("R1 · Player 2 · Pit 12 — captured 4")}},
        {"a move that ends the round has its own round-end line",
         GameMode::vsAI,
         played(makeState({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {34, 35}), 0),
         {QStringLiteral("R1 · You · Pit 1 — nothing captured"),
          QStringLiteral("R1 · Round ended — You 35, Computer 35")}},
        {"a move that ends the match",
         GameMode::vsAI,
         played(makeState({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {68, 1}), 0),
         {QStringLiteral("R1 · You · Pit 1 — nothing captured"),
          QStringLiteral("R1 · Match over — You 69, Computer 1")}},
        {"an early close",
         GameMode::passAndPlay,
         closedEarly(makeState({2, 0, 0, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0}, {30, 33}, PlayerIndex::player1, {},
                               {}, 3)),
         {QStringLiteral("R3 · Round closed early — Player 1 35, Player 2 35")}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A single entry makes the whole review, so the round number in the text has to come from
        // the entry's boards and not from its place in a match.
        const MatchReview review({c.entry}, c.mode);
        std::vector<QString> texts;
        for (const ReviewLine& line : review.lines())
            texts.push_back(line.text);
        // Whole lists are compared, so a surplus line fails just as a wrong one does.
        EXPECT_EQ(texts, c.lines);
    }
}

TEST(MatchReviewJudgement, ThresholdsInSeedsGivenAway)
{
    struct Case
    {
        // Negative when the board after the move scores better for the mover than the board before
        // it.
        int lost;
        // Set when the move is the search's own choice. It outweighs the loss: 9 is best with it
        // and would be a mistake without it.
        bool playedTheBest;
        MoveJudgement expected;
    };
    // Both ends of the middle bands are listed (1–2, 3–5, 6–10) with the first value beyond them,
    // 11, so a comparison off by one shows.
    const Case cases[] = {
        {0, false, MoveJudgement::best},       {-3, false, MoveJudgement::best},
        {9, true, MoveJudgement::best},        {1, false, MoveJudgement::good},
        {2, false, MoveJudgement::good},       {3, false, MoveJudgement::inaccuracy},
        {5, false, MoveJudgement::inaccuracy}, {6, false, MoveJudgement::mistake},
        {10, false, MoveJudgement::mistake},   {11, false, MoveJudgement::blunder},
        {70, false, MoveJudgement::blunder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lost);
        EXPECT_EQ(judge(c.lost, c.playedTheBest), c.expected);
    }
    // The legend spells out the same bounds as text, so it has to change together with the
    // thresholds.
    EXPECT_EQ(judgementLegend(), QStringLiteral("Seeds given away against the best move: Best 0 · Good 1–2 · "
                                                "Inaccuracy 3–5 · Mistake 6–10 · Blunder 11+"));
}

// A move's verdict compares the score before it with the score after it, each for the mover.
TEST(MatchReviewJudgement, VerdictNamesTheStrongerPitAndSummarisesEachSide)
{
    const BoardState start = BoardState::initial();
    const Entry first = played(start, 2);
    const Entry second = played(first.after, 9);
    // Read from the board instead of fixed, so the expected summary below puts in thirdPit + 1.
    const int thirdPit = second.after.getLegalMoves().front();
    const Entry third = played(second.after, thirdPit);
    MatchReview review({first, second, third}, GameMode::vsAI);
    // Without scores there is no verdict, rather than a default one.
    EXPECT_FALSE(review.verdict(0));
    // Player 1 could have held +4, played to +4 (the best move), player 2 then gave 7 away
    // (+4 → +11 for player 1), player 1 then fell from +11 to +9 with a pit that was not Master's.
    review.setAnalysis(0, {2, 400});
    // The first value is Master's pit, the second the score. From 400 here to 1100 at the next
    // position player 2 gives away (1100 − 400) / 100 = 7 seeds.
    review.setAnalysis(1, {8, 400});
    review.setAnalysis(2, {4, 1100});
    // No move starts from position 3. Its score is needed as the one after the third move: (1100 −
    // 900) / 100 = 2 seeds given away.
    review.setAnalysis(3, {7, 900});
    ASSERT_TRUE(review.verdict(0));
    EXPECT_EQ(review.verdict(0)->text, QStringLiteral("Best"));
    EXPECT_EQ(review.verdict(1)->judgement, MoveJudgement::mistake);
    EXPECT_EQ(review.verdict(1)->text, QStringLiteral("Mistake — Pit 9 was stronger: +7"));
    EXPECT_EQ(review.verdict(2)->text, QStringLiteral("Good — Pit 5 was stronger: +2"));
    EXPECT_EQ(review.spokenLine(1),
              review.lines()[1].text + QStringLiteral(". Mistake — Pit 9 was stronger: +7"));
    // The third move, a Good, adds to neither count but still sets the biggest swing.
    EXPECT_EQ(review.summaryText(PlayerIndex::player1),
              QStringLiteral("You: 1 best · 0 mistakes · biggest swing −2 (R1 · Pit %1)").arg(thirdPit + 1));
    EXPECT_EQ(review.summaryText(PlayerIndex::player2),
              QStringLiteral("Computer: 0 best · 1 mistake · biggest swing −7 (R1 · Pit 10)"));
}

// A proven win counts its margin, so the move that wins it gives nothing away.
TEST(MatchReviewJudgement, ProvenResultsScoreTheirMargin)
{
    const BoardState p1ToMove = BoardState::initial();
    const BoardState p2ToMove =
        makeState({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {0, 0}, PlayerIndex::player2);
    // A search score is for the side to move. The win constant is taken off and the rest kept,
    // 2500 − 3 = 2497, with the sign turned when player 2 is to move. The ordinary 700 only has
    // its sign turned.
    EXPECT_EQ(scoreForPlayer1(p1ToMove, MasterSearch::kMatchWon - 3 + 2500), 2500 - 3);
    EXPECT_EQ(scoreForPlayer1(p2ToMove, MasterSearch::kMatchWon - 3 + 2500), -(2500 - 3));
    EXPECT_EQ(scoreForPlayer1(p2ToMove, 700), -700);
}

// A match played out by seeded random moves, every history entry as the controller records it.
std::vector<Entry> randomMatch(unsigned seed, std::size_t maxPlies)
{
    // The standard fixes the numbers this generator yields for a seed, and the plain remainder
    // below keeps the choice equal across standard libraries, which a library distribution does
    // not promise.
    std::mt19937 rng(seed);
    std::vector<Entry> entries;
    BoardState s = BoardState::initial();
    while (!s.isGameOver() && entries.size() < maxPlies) {
        std::vector<int> playable;
        for (int pit : s.getLegalMoves())
            if (!GameEngine::isEndlessMove(s, pit))
                playable.push_back(pit);
        // Endless moves are legal but left out above, so a match can stop here before it is over
        // and before maxPlies.
        if (playable.empty())
            break;
        const int pit = playable[rng() % playable.size()];
        entries.push_back(played(s, pit));
        // The next move starts from the last entry's result, so neighbouring entries join without
        // a gap.
        s = entries.back().after;
    }
    return entries;
}

TEST(MatchReviewStandings, GraphPointsAreTheSeedsEachSideHoldsAtEveryPosition)
{
    const auto entries = randomMatch(7, 400);
    // A match that stopped early would leave too few positions for the comparison to mean much.
    ASSERT_GT(entries.size(), 20u);
    const MatchReview review(entries, GameMode::vsAI);
    ASSERT_EQ(review.positions().size(), entries.size() + 1);
    ASSERT_EQ(review.standings().size(), entries.size() + 1);
    std::vector<std::size_t> roundStarts;
    for (std::size_t k = 0; k <= entries.size(); ++k) {
        // The last position has no entry starting from it, so it is read from the final result.
        const BoardState& s = k < entries.size() ? entries[k].before : entries.back().after;
        EXPECT_EQ(review.positions()[k], s);
        int p1 = s.stores()[0], p2 = s.stores()[1];
        for (int pit = 0; pit < 7; ++pit) {
            p1 += s.pits()[pit];
            p2 += s.pits()[pit + 7];
        }
        // Rows count along with stores: the opening board stands at 35 − 35 = 0 although both
        // stores are empty.
        EXPECT_EQ(review.standings()[k], p1 - p2) << k;
        // A round starts at the first position whose round number differs from the one before.
        // Position 0 is not listed as a start.
        if (k > 0 && s.roundNumber() != review.positions()[k - 1].roundNumber())
            roundStarts.push_back(k);
    }
    EXPECT_EQ(review.roundStarts(), roundStarts);
    // Every move has its line, and each line shows the position its move was played from.
    std::size_t moves = 0;
    for (const ReviewLine& line : review.lines()) {
        // Round-end lines stand between the moves and are passed over. The running count shows
        // that no move is missing, doubled or out of order.
        if (line.kind == ReviewLine::Kind::move) {
            EXPECT_EQ(line.position, line.entry);
            EXPECT_EQ(line.entry, moves++);
        }
    }
    EXPECT_EQ(moves, entries.size());
}

// "Play from here" is one take back to the chosen position: the same board, history and replay as
// taking back move by move would leave.
TEST_F(PlayFromHere, TakeBackToAPositionEqualsTakingBackMoveByMove)
{
    // The targets are the very start, a place in the middle and the last move alone, so the match
    // needs more than five entries.
    const auto entries = randomMatch(11, 12);
    for (std::size_t target : {std::size_t{0}, std::size_t{5}, entries.size() - 1}) {
        SCOPED_TRACE(target);
        GameController stepwise(clock);
        // In this mode the taps make both sides' moves and no computer adds its own.
        stepwise.setGameMode(GameMode::passAndPlay);
        for (const Entry& e : entries) {
            stepwise.onPitTapped(*e.pit);
            // A tap during a playback is ignored, so the move has to run out before the next tap.
            clock->runUntilIdle();
        }
        while (stepwise.history().size() > target)
            stepwise.takeBackMove();

        GameController jumped(clock);
        jumped.setGameMode(GameMode::passAndPlay);
        for (const Entry& e : entries) {
            jumped.onPitTapped(*e.pit);
            clock->runUntilIdle();
        }
        ASSERT_EQ(jumped.history().size(), entries.size());
        // Shows that the tapped match reached the engine's board; otherwise both controllers could
        // agree on a wrong one.
        ASSERT_EQ(jumped.boardState(), entries.back().after);
        ASSERT_TRUE(jumped.canTakeBackTo(target));
        jumped.takeBackTo(target);
        EXPECT_EQ(jumped.boardState(), stepwise.boardState());
        EXPECT_EQ(jumped.boardState(), entries[target].before);
        EXPECT_EQ(jumped.history().size(), target);
        EXPECT_EQ(jumped.statusMessage(), stepwise.statusMessage());
        // What was taken back comes back whole.
        jumped.replayMove();
        // One replay brings back all that the one jump removed: from target 0 that is the whole
        // match, not just its first move.
        EXPECT_EQ(jumped.boardState(), entries.back().after);
        EXPECT_EQ(jumped.history().size(), entries.size());
        // A target equal to the history's length leaves nothing to take back and is refused.
        EXPECT_FALSE(jumped.canTakeBackTo(entries.size()));
    }
}

// Against the computer the position left may be the computer's to play: it answers from there.
TEST_F(PlayFromHere, TakeBackToTheComputersPositionLetsItPlay)
{
    tap(2);
    // Plays out player 1's move and the computer's reply, hence two entries.
    clock->runUntilIdle();
    ASSERT_EQ(controller->history().size(), 2u);
    // Keeps player 1's move and drops the reply, so the computer is to move again.
    controller->takeBackTo(1);
    EXPECT_EQ(controller->boardState(), controller->history().back().after);
    EXPECT_TRUE(controller->isAiThinking());
    clock->runUntilIdle();
    EXPECT_EQ(controller->history().size(), 2u);
    EXPECT_EQ(controller->boardState().currentPlayer(), PlayerIndex::player1);
}

// The background analysis gives every position Master's verdict once, each as one search of the
// budget would, whichever of its workers took it, and a cancelled analysis reports nothing more.
TEST(ReviewAnalysis, AnalysesEveryPositionOnceAndStopsWhenCancelled)
{
    const auto entries = randomMatch(3, 24);
    MatchReview review(entries, GameMode::vsAI);
    // A budget in nodes, not in time, makes a search repeatable, and the comparison with a single
    // search below depends on that.
    ReviewAnalyser analyser(review.positions(), SearchBudget::nodes(3000), 2);
    QSignalSpy finished(&analyser, &ReviewAnalyser::finished);
    std::vector<std::size_t> order;
    // With the analyser as context, Qt runs this in the thread the analyser lives in, so the list
    // and the review need no lock.
    QObject::connect(&analyser, &ReviewAnalyser::analysed, &analyser, [&](std::size_t i, PositionAnalysis a) {
        EXPECT_FALSE(review.analysis(i)) << "position " << i << " reported twice";
        order.push_back(i);
        review.setAnalysis(i, a);
    });
    analyser.start();
    // The wait runs an event loop, which lets reports queued from other threads come in.
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(finished.count(), 1);
    // Workers finish in no fixed order. Sorted, the list still shows a missing or doubled
    // position.
    std::sort(order.begin(), order.end());
    std::vector<std::size_t> expected(review.positions().size());
    std::iota(expected.begin(), expected.end(), std::size_t{0});
    EXPECT_EQ(order, expected);
    EXPECT_EQ(analyser.done(), review.positions().size());
    EXPECT_FALSE(analyser.isRunning());
    EXPECT_GT(analyser.nodes(), 0);

    MasterSearch search;
    std::vector<BoardState> earlier;
    for (std::size_t i = 0; i < review.positions().size(); ++i) {
        // The boards before this one go in as history, and this one is added only afterwards, so
        // it does not count as its own predecessor.
        const auto again =
            ReviewAnalyser::analyse(search, review.positions()[i], earlier, SearchBudget::nodes(3000));
        earlier.push_back(review.positions()[i]);
        EXPECT_EQ(*review.analysis(i), again) << i;
    }
    for (std::size_t k = 0; k < entries.size(); ++k)
        EXPECT_TRUE(review.verdict(k)) << k;

    // Asked for some positions only (a review opened again knows the others), it analyses those,
    // each as its place in the match gives it, and finishes.
    ReviewAnalyser some(review.positions(), SearchBudget::nodes(3000), 2);
    QSignalSpy someFinished(&some, &ReviewAnalyser::finished);
    // Kept ascending, because the arrivals are sorted before the two lists are compared.
    std::vector<std::size_t> asked{1, 4, 5}, got;
    QObject::connect(&some, &ReviewAnalyser::analysed, &some, [&](std::size_t i, PositionAnalysis a) {
        got.push_back(i);
        EXPECT_EQ(*review.analysis(i), a) << i;
    });
    some.start(asked);
    ASSERT_TRUE(someFinished.wait(60000));
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, asked);
    // Progress covers the whole match: positions not asked for count as done, so three searches
    // end at the full number.
    EXPECT_EQ(some.done(), review.positions().size());

    ReviewAnalyser stopped(review.positions(), SearchBudget::nodes(3000));
    int reported = 0;
    QObject::connect(&stopped, &ReviewAnalyser::analysed, &stopped, [&] { ++reported; });
    stopped.start();
    stopped.cancel();
    EXPECT_FALSE(stopped.isRunning());
    // Lets reports already queued come in. Some may have been made before the cancel, so the check
    // asks for fewer than all, not for none.
    QCoreApplication::processEvents();
    EXPECT_LT(static_cast<std::size_t>(reported), review.positions().size());
}

} // namespace
} // namespace orvanti::testing
