// The match's flow as a player meets it in the composed window: the round card, the match card
// at the end of a match that cycles, "New Match" asking first, the computer opening the match, and
// finishing a move at once.
#include "screen_fixture.h"

#include "engine/game_engine.h"
#include "platform/animation.h"
#include "platform/method_channel.h"
#include "platform/scheduler.h"
#include "ui/controllers/game_controller.h"
#include "ui/kit/clickable.h"
#include "ui/kit/modal_overlay.h"
#include "ui/kit/palette.h"
#include "ui/kit/radio_row.h"
#include "ui/screens/bottom_bar.h"
#include "ui/screens/game_screen.h"
#include "ui/screens/player_side_bar.h"
#include "ui/screens/top_bar.h"
#include "ui/services/audio_service.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace orvanti {
namespace {

class MatchCardsTest : public ScreenOnFakeTime
{
  protected:
    kit::ModalOverlay* topmost() { return kit::ModalOverlay::topmostIn(screen.get()); }
    // In the open dialog if there is one (closed ones linger until deleted), else in the window.
    template <typename T = QWidget> T* find(const char* name)
    {
        QWidget* in = topmost() ? static_cast<QWidget*>(topmost()) : screen->window();
        if (in->objectName() == QLatin1String(name))
            return qobject_cast<T*>(in);
        return in->findChild<T*>(QString::fromLatin1(name));
    }
    static void click(QWidget* w)
    {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        QCoreApplication::processEvents();
    }
    void clickPit(int pit)
    {
        const QPoint centre = screen->pitCentreInWindow(pit);
        QWidget* target = screen->childAt(centre);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(screen.get(), centre));
        QCoreApplication::processEvents();
    }
    // The close-round button, then the dialog's confirmation, then the sweep to its end.
    void closeRoundByHand()
    {
        click(screen->sideBar()->closeRoundButton());
        click(find("confirmCloseRound"));
        ASSERT_TRUE(stepUntil([&] { return !ctl().isAnimating(); }));
    }
    QImage window() { return screen->window()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The card's colour shows at its middle in the composed window: it is on top of everything.
    void expectCardOnTop(QWidget* overlay, const QColor& cardColor)
    {
        const QWidget* card = overlay->findChild<QWidget*>(QStringLiteral("modalCard"));
        ASSERT_NE(card, nullptr);
        const QRect r(card->mapTo(screen->window(), QPoint(0, 0)), card->size());
        const QImage shot = window();
        // Inside the card's padding, left of its content: the card's own paint.
        const QPoint probe(r.left() + 6, r.center().y());
        EXPECT_EQ(shot.pixelColor(probe), cardColor) << probe.x() << "," << probe.y();
    }
    static QAccessibleInterface* accessible(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }
};

// A player who closes two rounds before any move sees the opening position come back twice: the
// third time the match ends, with its card (before, the rounds went on for ever).
TEST_F(MatchCardsTest, AMatchThatCyclesEndsWithTheMatchCard)
{
    ctl().setGameMode(GameMode::passAndPlay);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        closeRoundByHand();
        if (round == 1) {
            // The round card goes with a key.
            ASSERT_TRUE(find("roundCard"));
            QTest::keyClick(topmost(), Qt::Key_Space);
            QCoreApplication::processEvents();
            EXPECT_FALSE(ctl().roundSummary());
        }
    }
    ASSERT_TRUE(ctl().boardState().isGameOver());
    EXPECT_EQ(ctl().statusMessage(),
              QStringLiteral("The rounds repeat — the match ends. Game Over! Winner: Nobody (Tie)!"));
    kit::ModalOverlay* card = topmost();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->objectName(), QStringLiteral("matchCard"));
    EXPECT_EQ(find<QLabel>("matchCardTitle")->text(), QStringLiteral("A draw!"));
    EXPECT_EQ(find<QLabel>("matchCardReason")->text(), QStringLiteral("The rounds repeat — the match ends."));
    EXPECT_EQ(find<QLabel>("matchCardRounds")->text(), QStringLiteral("Rounds played: 2"));
    QAccessibleInterface* spoken = accessible(card);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::Dialog);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("A draw!"));
    EXPECT_TRUE(spoken->text(QAccessible::Description).contains(QStringLiteral("Rounds played: 2")));
    EXPECT_EQ(QApplication::focusWidget(), find("matchCardPlayAgain"));
    expectCardOnTop(card, kit::colors::dialogBrown);
    // Still once the screen's own fades have run: no timer, no frame.
    frames.advance(1000);
    EXPECT_EQ(scheduler->pendingCount(), 0);
    EXPECT_FALSE(frames.isRunning());

    // Enter plays again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ctl().boardState().isGameOver());
    EXPECT_TRUE(ctl().history().empty());
    EXPECT_EQ(topmost(), nullptr);
}

// The match card leads on to the review of the match that just ended, which stays over.
TEST_F(MatchCardsTest, TheMatchCardOpensTheReview)
{
    ctl().setGameMode(GameMode::passAndPlay);
    for (int round = 1; round <= 2; ++round) {
        closeRoundByHand();
        if (round == 1) {
            QTest::keyClick(topmost(), Qt::Key_Space);
            QCoreApplication::processEvents();
        }
    }
    ASSERT_TRUE(ctl().boardState().isGameOver());
    ASSERT_NE(find("matchCardReview"), nullptr);
    click(find("matchCardReview"));
    QCoreApplication::processEvents();
    kit::ModalOverlay* panel = topmost();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->objectName(), QStringLiteral("reviewPanel"));
    EXPECT_TRUE(ctl().boardState().isGameOver());
}

TEST_F(MatchCardsTest, TheRoundCardSaysWhatTheRoundGaveAndWhoStarts)
{
    // Player 1's last seed ends the round: the computer has nothing left to sow.
    ctl().loadStateForTesting(BoardState({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {40, 29},
                                         PlayerIndex::player1, {}, GameConfig{}, 1, false, std::nullopt));
    clickPit(0);
    ASSERT_TRUE(stepUntil([&] { return ctl().roundSummary().has_value(); }));
    kit::ModalOverlay* card = topmost();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->objectName(), QStringLiteral("roundCard"));
    EXPECT_EQ(find<QLabel>("roundCardTitle")->text(), QStringLiteral("Round 1 is over"));
    EXPECT_EQ(find<QLabel>("roundCardStarter")->text(), QStringLiteral("Round 2: you start"));
    QAccessibleInterface* spoken = accessible(card);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::Dialog);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("Round 1 is over"));
    EXPECT_TRUE(spoken->text(QAccessible::Description).endsWith(QStringLiteral("Round 2: you start")));
    // Each text is heard once: a line the description says is not read again among the loose
    // texts, one it does not say is.
    EXPECT_TRUE(accessible(find<QLabel>("roundCardStarter"))->state().invisible);
    bool hintRead = false;
    for (QLabel* label : card->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Click or press a key to go on"))
            hintRead = !accessible(label)->state().invisible;
    EXPECT_TRUE(hintRead);
    expectCardOnTop(card, kit::colors::cardBrown);
    // Still but for its own dismissal, once the screen's own fades have run.
    frames.advance(1000);
    EXPECT_EQ(scheduler->pendingCount(), 1);
    EXPECT_FALSE(frames.isRunning());

    // A click anywhere takes it away; the board has the keys again.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(10, 10));
    QCoreApplication::processEvents();
    EXPECT_FALSE(ctl().roundSummary());
    EXPECT_EQ(topmost(), nullptr);
    EXPECT_EQ(scheduler->pendingCount(), 0);

    // The next one goes by itself after about four seconds.
    closeRoundByHand();
    ASSERT_NE(topmost(), nullptr);
    scheduler->advance(GameController::roundCardMs);
    QCoreApplication::processEvents();
    EXPECT_EQ(topmost(), nullptr);
}

TEST_F(MatchCardsTest, NewMatchAsksOnceAMoveHasBeenPlayed)
{
    // Nothing played yet: nothing to lose, no question.
    click(screen->topBar()->newMatchButton());
    EXPECT_EQ(topmost(), nullptr);

    ctl().setGameMode(GameMode::passAndPlay);
    clickPit(2);
    ASSERT_TRUE(stepUntil([&] { return !ctl().isAnimating(); }));
    const BoardState played = ctl().boardState();
    ASSERT_EQ(ctl().history().size(), 1u);

    struct Case
    {
        const char* name;
        std::function<void()> ask;
    };
    const Case asks[] = {
        {"the top bar's button", [&] { click(screen->topBar()->newMatchButton()); }},
        {"Ctrl+N", [&] { QTest::keyClick(screen.get(), Qt::Key_N, Qt::ControlModifier); }},
    };
    for (const Case& c : asks) {
        SCOPED_TRACE(c.name);
        c.ask();
        QCoreApplication::processEvents();
        kit::ModalOverlay* question = topmost();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->objectName(), QStringLiteral("confirmDialog"));
        EXPECT_EQ(find<QLabel>("confirmQuestion")->text(),
                  QStringLiteral("Start a new match? This one will be lost."));
        EXPECT_EQ(accessible(question)->role(), QAccessible::Dialog);
        EXPECT_EQ(accessible(question)->text(QAccessible::Name),
                  QStringLiteral("Start a new match? This one will be lost."));
        // Escape keeps the match.
        QTest::keyClick(question, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_EQ(topmost(), nullptr);
        EXPECT_EQ(ctl().boardState(), played);
    }
    // Enter confirms.
    click(screen->topBar()->newMatchButton());
    ASSERT_NE(topmost(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ctl().history().empty());
    EXPECT_EQ(ctl().boardState(), BoardState::initial());
}

// Against the computer, "Player 2" opens the match for it: its turn starts at once, on its timer.
TEST_F(MatchCardsTest, TheComputerStartsWhenChosenInTheSettings)
{
    const auto chooseFirstMove = [&](const char* text) {
        click(screen->topBar()->settingsButton());
        QWidget* section = find("firstMoveSection");
        ASSERT_NE(section, nullptr);
        kit::RadioRow* row = nullptr;
        for (auto* r : section->findChildren<kit::RadioRow*>())
            if (r->text() == QString::fromLatin1(text))
                row = r;
        ASSERT_NE(row, nullptr) << text;
        row->click();
        click(find("applyButton"));
    };
    chooseFirstMove("Player 2");
    EXPECT_EQ(topmost(), nullptr) << "no move played: nothing to ask";
    EXPECT_EQ(ctl().boardState().currentPlayer(), PlayerIndex::player2);
    EXPECT_TRUE(ctl().isAiThinking());
    ASSERT_TRUE(stepUntil([&] { return !ctl().history().empty() && !ctl().isAnimating(); }));
    EXPECT_EQ(ctl().history().front().before.currentPlayer(), PlayerIndex::player2);

    // With a move played, the change back asks first; "Keep Playing" keeps the match.
    chooseFirstMove("Player 1");
    ASSERT_NE(topmost(), nullptr);
    EXPECT_EQ(topmost()->objectName(), QStringLiteral("confirmDialog"));
    click(find("confirmCancel"));
    EXPECT_EQ(ctl().history().size(), 1u);
    EXPECT_EQ(ctl().settings().firstMove, FirstMove::player2);
}

TEST_F(MatchCardsTest, TheFinishButtonAndFKeyFinishTheMoveOnTheBoard)
{
    ctl().setGameMode(GameMode::passAndPlay);
    const BoardState start = ctl().boardState();
    struct Case
    {
        const char* name;
        std::function<void()> finish;
    };
    const Case cases[] = {
        {"button", [&] { click(screen->bottomBar()->finishButton()); }},
        {"F", [&] { QTest::keyClick(screen.get(), Qt::Key_F); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctl().resetGame();
        EXPECT_FALSE(screen->bottomBar()->finishButton()->isVisible());
        clickPit(2);
        scheduler->advance(700);
        QCoreApplication::processEvents();
        ASSERT_TRUE(ctl().isAnimating());
        EXPECT_TRUE(screen->bottomBar()->finishButton()->isVisible());
        c.finish();
        scheduler->advance(0);
        QCoreApplication::processEvents();
        EXPECT_FALSE(ctl().isAnimating());
        EXPECT_EQ(ctl().boardState(), GameEngine::executeMove(start, 2).newState);
        EXPECT_EQ(ctl().visualPits(), ctl().boardState().pits());
        EXPECT_FALSE(screen->bottomBar()->finishButton()->isVisible());
    }
}

} // namespace
} // namespace orvanti
