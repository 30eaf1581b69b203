#include "controller_fixture.h"
#include "ui/models/lesson.h"

#include <algorithm>
#include <numeric>

namespace orvanti::testing {
namespace {

int seedsInAll(const BoardState& s)
{
    return std::accumulate(s.pits().begin(), s.pits().end(), 0) + s.stores()[0] + s.stores()[1];
}

// Every chapter's position is a legal one of a running match, and the move it asks for shows
// what the chapter teaches, under either Pasu rule; the chapters whose words name an outcome get
// that outcome.
TEST(LessonChapters, EachPositionIsLegalAndItsMoveShowsWhatItTeaches)
{
    struct Outcome
    {
        std::set<int> rubbishAfter;
        bool matchOver = false;
    };
    const std::vector<StepType> expectedOrder = {
        StepType::drop,         StepType::chainScoop, StepType::capture,   StepType::pasuClaimed,
        StepType::emptyTurnEnd, StepType::roundEnded, StepType::roundEnded};
    const auto& chapters = lessonChapters();
    ASSERT_EQ(chapters.size(), expectedOrder.size());
    for (const PasuRule rule : {PasuRule::pitOwner, PasuRule::activeMover}) {
        for (std::size_t i = 0; i < chapters.size(); ++i) {
            const LessonChapter& ch = chapters[i];
            SCOPED_TRACE(ch.title.toStdString() + " under " + toString(rule));
            EXPECT_EQ(ch.teaches, expectedOrder[i]);
            const BoardState state = ch.position(rule);
            EXPECT_EQ(state.config().pasuRule, rule);
            EXPECT_EQ(state.currentPlayer(), PlayerIndex::player1);
            EXPECT_EQ(seedsInAll(state), 14 * state.config().initialSeeds);
            EXPECT_TRUE(state.rubbishPits().empty());
            EXPECT_FALSE(state.isGameOver());
            EXPECT_FALSE(GameEngine::isRoundFinished(state));
            ASSERT_TRUE(state.isLegalMove(ch.pit));
            EXPECT_TRUE(ch.intro.contains(QStringLiteral("Pit %1").arg(ch.pit + 1)));

            const MoveResult result = GameEngine::executeMove(state, ch.pit);
            const auto taught = std::find_if(result.steps.begin(), result.steps.end(),
                                             [&](const MoveStep& s) { return s.type == ch.teaches; });
            ASSERT_NE(taught, result.steps.end());
            EXPECT_FALSE(ch.after(rule).isEmpty());
            switch (ch.teaches) {
            case StepType::drop: {
                // Counter-clockwise: the pits after the sown one, in turn.
                int expected = ch.pit + 1;
                for (const MoveStep& s : result.steps) {
                    if (s.type == StepType::drop) {
                        EXPECT_EQ(*s.pit, expected++);
                    }
                }
                break;
            }
            case StepType::pasuClaimed:
                // In the far row: the rule decides who gains it.
                EXPECT_GE(*taught->pit, 7);
                EXPECT_EQ(*taught->player,
                          rule == PasuRule::pitOwner ? PlayerIndex::player2 : PlayerIndex::player1);
                break;
            case StepType::roundEnded: {
                const Outcome outcome = i + 1 == chapters.size() ? Outcome{{0, 1, 2, 3, 4, 5, 6}, true}
                                                                 : Outcome{{11, 12, 13}, false};
                EXPECT_EQ(result.newState.isGameOver(), outcome.matchOver);
                if (outcome.matchOver)
                    EXPECT_EQ(result.newState.winner(), PlayerIndex::player1);
                else
                    EXPECT_EQ(result.newState.rubbishPits(), outcome.rubbishAfter);
                break;
            }
            default:
                break;
            }
        }
    }
}

class Lesson : public ControllerTest
{
};

// The lesson sets the match aside, even with the computer in its reaction delay, plays its
// position with the real playback (a wrong pit gets a word and no sound; the computer does
// not answer), and gives the match back exactly: board, history, status, manual mode; then the
// computer takes its turn.
TEST_F(Lesson, SetsTheMatchAsideAndGivesItBackExactly)
{
    controller->setManualMode(false);
    tap(2);
    // The player's move plays; the computer's turn is then waiting in its reaction delay.
    for (int i = 0; i < 500 && (controller->isAnimating() || !controller->isAiThinking()); ++i)
        clock->step();
    ASSERT_TRUE(controller->isAiThinking());
    const BoardState board = controller->boardState();
    const std::size_t historySize = controller->history().size();
    ASSERT_EQ(board.currentPlayer(), PlayerIndex::player2);

    ASSERT_TRUE(controller->beginLesson());
    EXPECT_FALSE(controller->beginLesson());
    EXPECT_FALSE(controller->isAiThinking());
    const LessonChapter& ch = lessonChapters()[2];
    const BoardState position = ch.position(board.config().pasuRule);
    controller->showLessonPosition(position, ch.pit, ch.intro, ch.wrongPit);
    EXPECT_EQ(controller->boardState(), position);
    EXPECT_EQ(controller->lessonPit(), ch.pit);
    takeSounds();

    tap(ch.pit + 1);
    settle();
    EXPECT_EQ(controller->statusMessage(), ch.wrongPit);
    EXPECT_TRUE(takeSounds().empty());
    EXPECT_FALSE(controller->isAnimating());

    tap(ch.pit);
    EXPECT_EQ(takeSoundNames().front(), QStringLiteral("wood_tap"));
    clock->runUntilIdle();
    const BoardState played = GameEngine::executeMove(position, ch.pit).newState;
    EXPECT_EQ(controller->boardState(), played) << "the computer must not answer in the lesson";
    EXPECT_FALSE(controller->lessonPit());
    tap(10);
    tap(ch.pit);
    clock->runUntilIdle();
    EXPECT_EQ(controller->boardState(), played);

    controller->endLesson();
    EXPECT_FALSE(controller->isInLesson());
    EXPECT_EQ(controller->boardState(), board);
    EXPECT_EQ(controller->history().size(), historySize);
    EXPECT_EQ(controller->history().back().after, board);
    EXPECT_FALSE(controller->isManualMode());
    EXPECT_TRUE(controller->isAiThinking());
    clock->runUntilIdle();
    EXPECT_EQ(controller->boardState().currentPlayer(), PlayerIndex::player1);
    EXPECT_EQ(controller->history().size(), historySize + 1);
}

// The lesson plays at the automatic pace; the match's manual mode and status come back.
TEST_F(Lesson, ManualModeAndStatusComeBack)
{
    passAndPlay();
    controller->setManualMode(true);
    const QString status = controller->statusMessage();
    ASSERT_TRUE(controller->beginLesson());
    EXPECT_FALSE(controller->isManualMode());
    const LessonChapter& ch = lessonChapters()[0];
    controller->showLessonPosition(ch.position(PasuRule::pitOwner), ch.pit, ch.intro, ch.wrongPit);
    tap(ch.pit);
    clock->runUntilIdle();
    EXPECT_FALSE(controller->hasPendingManualStep());
    EXPECT_EQ(controller->boardState().currentPlayer(), PlayerIndex::player2);
    controller->endLesson();
    EXPECT_TRUE(controller->isManualMode());
    EXPECT_EQ(controller->statusMessage(), status);
    EXPECT_EQ(controller->boardState(), BoardState::initial(controller->boardState().config()));
}

// Leaving while a lesson move is still playing abandons it and still gives the match back.
TEST_F(Lesson, LeavingMidMoveGivesTheMatchBack)
{
    passAndPlay();
    const BoardState board = controller->boardState();
    ASSERT_TRUE(controller->beginLesson());
    const LessonChapter& ch = lessonChapters()[1];
    controller->showLessonPosition(ch.position(PasuRule::pitOwner), ch.pit, ch.intro, ch.wrongPit);
    tap(ch.pit);
    clock->advance(700);
    ASSERT_TRUE(controller->isAnimating());
    controller->endLesson();
    clock->runUntilIdle();
    EXPECT_FALSE(controller->isAnimating());
    EXPECT_EQ(controller->boardState(), board);
    EXPECT_EQ(controller->visualPits(), board.pits());
    EXPECT_TRUE(controller->history().empty());
}

} // namespace
} // namespace orvanti::testing
