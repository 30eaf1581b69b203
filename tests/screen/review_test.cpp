#include "screen_fixture.h"

#include "engine/game_engine.h"
#include "platform/animation.h"
#include "platform/scheduler.h"
#include "ui/controllers/game_controller.h"
#include "ui/controllers/match_review.h"
#include "ui/kit/modal_overlay.h"
#include "ui/kit/palette.h"
#include "ui/screens/advantage_graph.h"
#include "ui/screens/game_screen.h"
#include "ui/screens/review_board.h"
#include "ui/screens/review_panel.h"
#include "ui/screens/top_bar.h"
#include "ui/services/audio_service.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace orvanti {
namespace {

// The game screen on fake time, a short seeded pass-and-play match played on it by taps.
class ReviewScreen : public ScreenOnFakeTime
{
  protected:
    void SetUp() override
    {
        ScreenOnFakeTime::SetUp();
        ctl().setGameMode(GameMode::passAndPlay);
        settle();
    }
    void settle()
    {
        scheduler->runUntilIdle();
        QCoreApplication::processEvents();
    }
    void playSeededMoves(unsigned seed, int count)
    {
        std::mt19937 rng(seed);
        for (int i = 0; i < count && !ctl().boardState().isGameOver(); ++i) {
            std::vector<int> playable;
            for (int pit : ctl().boardState().getLegalMoves())
                if (!GameEngine::isEndlessMove(ctl().boardState(), pit))
                    playable.push_back(pit);
            ctl().onPitTapped(playable[rng() % playable.size()]);
            settle();
        }
    }
    ReviewPanel* openByKey()
    {
        QTest::keyClick(screen.get(), Qt::Key_R);
        QCoreApplication::processEvents();
        return qobject_cast<ReviewPanel*>(kit::ModalOverlay::topmostIn(screen.get()));
    }
    // Waits for the fact the panel reports: Master has looked at every position.
    static void waitForAnalysis(ReviewPanel* panel)
    {
        QSignalSpy done(panel, &ReviewPanel::analysisFinished);
        if (panel->isAnalysing()) {
            ASSERT_TRUE(done.wait(120000));
        }
        QCoreApplication::processEvents();
    }
    static void key(ReviewPanel* panel, Qt::Key k)
    {
        QTest::keyClick(panel->moveList(), k);
        QCoreApplication::processEvents();
    }
    static QString spokenCurrent(ReviewPanel* panel)
    {
        QListWidgetItem* item = panel->moveList()->currentItem();
        return item ? item->data(Qt::AccessibleTextRole).toString() : QString();
    }
};

TEST_F(ReviewScreen, OpensByKeyAndStepsThroughTheMovesByKeys)
{
    playSeededMoves(5, 8);
    ASSERT_EQ(ctl().history().size(), 8u);
    ReviewPanel* panel = openByKey();
    ASSERT_NE(panel, nullptr);
    const MatchReview& review = panel->review();
    ASSERT_EQ(review.positions().size(), 9u);
    waitForAnalysis(panel);
    EXPECT_FALSE(panel->isAnalysing());

    // Opens on the last move.
    EXPECT_EQ(review.lines()[panel->selectedLine()].entry, 7u);
    key(panel, Qt::Key_Home);
    EXPECT_EQ(panel->selectedLine(), 0u);
    EXPECT_EQ(panel->board()->inputs().pitCounts, review.positions()[0].pits());
    ASSERT_TRUE(panel->board()->path());
    EXPECT_EQ(panel->board()->path()->pits.front(), *review.entries()[0].pit);
    // A screen reader hears the line and its judgement.
    ASSERT_TRUE(review.verdict(0));
    EXPECT_EQ(spokenCurrent(panel), review.lines()[0].text + QStringLiteral(". ") + review.verdict(0)->text);

    for (auto [k, expected] : {std::pair{Qt::Key_Down, 1u}, std::pair{Qt::Key_Right, 2u},
                               std::pair{Qt::Key_Left, 1u}, std::pair{Qt::Key_Up, 0u}}) {
        key(panel, k);
        EXPECT_EQ(panel->selectedLine(), expected);
        const ReviewLine& line = review.lines()[expected];
        EXPECT_EQ(panel->board()->inputs().pitCounts, review.positions()[line.position].pits());
        EXPECT_EQ(panel->graph()->inputs().selected, line.position);
    }
    key(panel, Qt::Key_End);
    EXPECT_EQ(panel->selectedLine(), review.lines().size() - 1);

    // The graph's points are the history's standings, Master's line beside them.
    const AdvantageGraphInputs& g = panel->graph()->inputs();
    EXPECT_EQ(g.standings, review.standings());
    for (std::size_t i = 0; i < review.positions().size(); ++i)
        EXPECT_EQ(g.evaluation[i], review.analysis(i)->score);

    // A click on the graph selects the move at that point.
    const QPoint at = panel->graph()->pointOf(3);
    QTest::mouseClick(panel->graph(), Qt::LeftButton, {}, at);
    EXPECT_EQ(review.lines()[panel->selectedLine()].position, 3u);

    QTest::keyClick(panel->moveList(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(kit::ModalOverlay::topmostIn(screen.get()), nullptr);
}

TEST_F(ReviewScreen, EnterReplaysTheMovesStepsAtTheChosenPace)
{
    playSeededMoves(9, 4);
    ctl().setSeedDropDelay(300);
    ReviewPanel* panel = openByKey();
    ASSERT_NE(panel, nullptr);
    key(panel, Qt::Key_Home);
    const MatchReview& review = panel->review();
    const BoardState& before = review.positions()[0];
    const auto steps = GameEngine::executeMove(before, *review.entries()[0].pit).steps;
    scheduler->clearPauses();
    key(panel, Qt::Key_Return);
    ASSERT_TRUE(panel->isReplaying());
    // The pickup shows at once: the pit played is empty.
    EXPECT_EQ(panel->board()->inputs().pitCounts[*review.entries()[0].pit], 0);
    int shown = 1;
    while (panel->isReplaying()) {
        scheduler->advance(299);
        ASSERT_TRUE(panel->isReplaying()) << "a step came before its pace";
        scheduler->advance(1);
        ++shown;
    }
    EXPECT_EQ(shown, static_cast<int>(steps.size()));
    EXPECT_EQ(panel->board()->inputs().pitCounts, review.positions()[1].pits());
    EXPECT_EQ(panel->board()->inputs().storeCounts, review.positions()[1].stores());
    panel->dismiss();
}

// "Play from here" leaves the match as a take back to that position would.
TEST_F(ReviewScreen, PlayFromHereTakesTheMatchBackToTheSelectedPosition)
{
    playSeededMoves(13, 6);
    const auto history = ctl().history();
    ReviewPanel* panel = openByKey();
    ASSERT_NE(panel, nullptr);
    key(panel, Qt::Key_Home);
    key(panel, Qt::Key_Down);
    key(panel, Qt::Key_Down);
    const ReviewLine line = panel->review().lines()[panel->selectedLine()];
    ASSERT_EQ(line.kind, ReviewLine::Kind::move);
    ASSERT_TRUE(panel->canPlayFromHere());
    QTest::mouseClick(panel->findChild<QWidget*>("reviewPlayFromHere"), Qt::LeftButton);
    settle();
    EXPECT_EQ(kit::ModalOverlay::topmostIn(screen.get()), nullptr);
    EXPECT_EQ(ctl().history().size(), line.position);
    EXPECT_EQ(ctl().boardState(), history[line.position].before);
    EXPECT_TRUE(ctl().canReplayMove());
    ctl().replayMove();
    EXPECT_EQ(ctl().boardState(), history.back().after);
}

// Closing stops the analysis; a review opened again goes on from what the first one found.
TEST_F(ReviewScreen, ClosingCancelsTheAnalysisAndReopeningKeepsWhatWasFound)
{
    playSeededMoves(21, 6);
    ReviewPanel* first = openByKey();
    ASSERT_NE(first, nullptr);
    QSignalSpy some(first, &ReviewPanel::analysisProgressed);
    ASSERT_TRUE(some.wait(60000));
    QTest::keyClick(first->moveList(), Qt::Key_Escape);
    EXPECT_FALSE(first->isAnalysing());
    QCoreApplication::processEvents();

    ReviewPanel* second = openByKey();
    ASSERT_NE(second, nullptr);
    EXPECT_GE(second->review().analysedCount(), 1u);
    waitForAnalysis(second);
    EXPECT_EQ(second->review().analysedCount(), second->review().positions().size());
    // Nothing is left running or scheduled once the analysis is done.
    EXPECT_FALSE(second->isAnalysing());
    EXPECT_FALSE(second->isReplaying());
    second->dismiss();
}

// The review's board numbers its pits as the game's board does (the lines name pits by number),
// and a judged move's verdict wears the same colour however its line was reached.
TEST_F(ReviewScreen, BoardNumbersPitsAsTheSettingSaysAndTheVerdictKeepsItsColour)
{
    playSeededMoves(17, 6);
    for (const bool numbers : {true, false}) {
        SCOPED_TRACE(numbers);
        ctl().setShowPitNumbers(numbers);
        settle();
        ReviewPanel* panel = openByKey();
        ASSERT_NE(panel, nullptr);
        waitForAnalysis(panel);
        EXPECT_EQ(panel->board()->inputs().showPitNumbers, numbers);
        panel->dismiss();
        QCoreApplication::processEvents();
    }
    // Opened again, every judgement is known at once: the verdict of the line it opens on.
    ReviewPanel* panel = openByKey();
    ASSERT_NE(panel, nullptr);
    const auto* verdict = panel->findChild<QLabel*>("reviewVerdict");
    ASSERT_NE(verdict, nullptr);
    ASSERT_TRUE(panel->review().verdict(panel->review().lines()[panel->selectedLine()].entry));
    const QString opened = verdict->styleSheet();
    key(panel, Qt::Key_Up);
    key(panel, Qt::Key_Down);
    EXPECT_EQ(verdict->styleSheet(), opened);
    panel->dismiss();
}

// Opened before the first move, the review lists no moves and its board shows the match's start.
TEST_F(ReviewScreen, BeforeTheFirstMoveTheBoardShowsTheStart)
{
    ASSERT_TRUE(ctl().history().empty());
    ReviewPanel* panel = openByKey();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->review().lines().empty());
    EXPECT_EQ(panel->board()->inputs().pitCounts, ctl().boardState().pits());
    EXPECT_EQ(panel->board()->inputs().storeCounts, ctl().boardState().stores());
    EXPECT_TRUE(panel->board()->inputs().showPitNumbers);
    EXPECT_FALSE(panel->board()->path());
    panel->dismiss();
}

// The opening frame leaves the board's place to the card; the board follows in the next turns of
// the event loop, without waiting for any of Master's results.
TEST_F(ReviewScreen, TheBoardFollowsTheOpeningFrameWithoutWaitingForTheAnalysis)
{
    playSeededMoves(7, 6);
    // A budget no position's search ends within the test: no result can arrive.
    ReviewPanel* panel =
        ReviewPanel::open(screen.get(), ctl(), scheduler, nullptr, SearchBudget::nodes(1'000'000'000));
    QCoreApplication::processEvents();
    const QRect r(panel->board()->mapTo(screen.get(), QPoint(0, 0)), panel->board()->size());
    const QImage held = screen->grab(r).toImage();
    for (int turn = 0; turn < 10 && panel->holdsParts(); ++turn)
        QCoreApplication::processEvents();
    EXPECT_FALSE(panel->holdsParts());
    EXPECT_EQ(panel->review().analysedCount(), 0u);
    const QImage drawn = screen->grab(r).toImage();
    ASSERT_EQ(drawn.size(), held.size());
    int changed = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            changed += drawn.pixel(x, y) != held.pixel(x, y);
    EXPECT_GT(changed, drawn.width() * drawn.height() / 4);
    panel->dismiss();
}

// The panel fits the window and shows its parts at the smallest window size.
TEST_F(ReviewScreen, PanelFitsASmallWindow)
{
    playSeededMoves(3, 10);
    for (const QSize size : {QSize(1280, 720), QSize(640, 360)}) {
        SCOPED_TRACE(size.width());
        screen->resize(size);
        QCoreApplication::processEvents();
        ReviewPanel* panel = openByKey();
        ASSERT_NE(panel, nullptr);
        waitForAnalysis(panel);
        for (QWidget* part :
             {static_cast<QWidget*>(panel->graph()), static_cast<QWidget*>(panel->board()),
              static_cast<QWidget*>(panel->moveList()), panel->findChild<QWidget*>("reviewPlayFromHere")}) {
            ASSERT_NE(part, nullptr);
            const QRect r(part->mapTo(screen.get(), QPoint(0, 0)), part->size());
            EXPECT_TRUE(screen->rect().contains(r)) << part->objectName().toStdString();
            EXPECT_GT(r.height(), 14) << part->objectName().toStdString();
        }
        // Master's evaluation is drawn in amber in the graph as the window shows it.
        const QRect g(panel->graph()->mapTo(screen.get(), QPoint(0, 0)), panel->graph()->size());
        const QImage shot = screen->grab(g).toImage();
        int amber = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                amber += std::abs(c.red() - 245) < 20 && std::abs(c.green() - 158) < 25 && c.blue() < 60;
            }
        EXPECT_GT(amber, 30);
        panel->dismiss();
        QCoreApplication::processEvents();
    }
}

} // namespace
} // namespace orvanti
