// What the game says to a screen reader: one sentence per move once it has come to rest, pits
// counted 1–14 in every text a player reads or hears.
#include "controller_fixture.h"

#include "engine/game_engine.h"
#include "ui/controllers/spoken_texts.h"

#include <QSignalSpy>

namespace orvanti::testing {
namespace {

// Collects announced texts in the order they arrive, so a test can compare the exact list: an
// extra, missing or repeated sentence fails as surely as a wrong one.
class Spoken : public ControllerTest
{
  protected:
    void SetUp() override
    {
        // Must run before the connect, which needs controller to exist. Passing context as
        // receiver drops the connection when context is destroyed, so the lambda cannot outlive
        // it.
        ControllerTest::SetUp();
        QObject::connect(controller.get(), &GameController::announced, &context,
                         [this](const QString& text) { said.push_back(text); });
    }
    // std::exchange hands back the list and leaves said empty, so each call yields just what was
    // announced since the one before.
    std::vector<QString> takeSaid() { return std::exchange(said, {}); }
    std::vector<QString> said;
};

// Player 1 sows one seed from pit 1 into pit 2, then captures the 5 seeds of pit 4.
BoardState captureBoard()
{
    // Indices start at 0. The seed of index 0 lands in index 1, index 2 is empty, so the 5 seeds
    // of index 3 join the 4 already in store 0: the 9 that the summaries expect.
    return makeState({1, 0, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {4, 0});
}

TEST_F(Spoken, AMoveIsOneSentenceOnceItHasComeToRest)
{
    // A long delay keeps the computer's reply out of the sentences checked here.
    controller->setAiReactionDelay(5000);
    load(captureBoard());
    // Starts from an empty list, so whatever is found below comes from the tap alone.
    takeSaid();
    tap(0);
    // Seed by seed nothing is said; the status line counts pits as the board does.
    settle();
    EXPECT_EQ(controller->statusMessage(), QStringLiteral("Player 1 picked up 1 seed from pit 1"));
    EXPECT_TRUE(said.empty());
    while (controller->isAnimating()) {
        clock->step();
        // Checked after each step: a sentence may appear only in the step that also ends the
        // animation.
        EXPECT_TRUE(said.empty() || !controller->isAnimating());
    }
    EXPECT_EQ(takeSaid(),
              (std::vector<QString>{QStringLiteral(
                  "You sowed pit 1: captured 5 from pit 4. Computer's turn. You 9, computer 0 in stores.")}));
}

TEST_F(Spoken, TheComputersMoveIsSummedUpToo)
{
    load(makeState({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {0, 0}));
    tap(2);
    // Plays both the player's move and the computer's answer to its end.
    clock->runUntilIdle();
    const std::vector<QString> heard = takeSaid();
    // Must be an ASSERT, since heard[0] and heard[1] are read next and a shorter list would be
    // indexed past its end.
    ASSERT_EQ(heard.size(), 2u) << "the player's move, then the computer's: nothing in between";
    EXPECT_TRUE(heard[0].startsWith(QStringLiteral("You sowed pit 3"))) << heard[0].toStdString();
    EXPECT_TRUE(heard[0].contains(QStringLiteral("Computer's turn."))) << heard[0].toStdString();
    // Which pit the computer picks is left open, so only the fixed parts of its sentence are
    // compared.
    EXPECT_TRUE(heard[1].startsWith(QStringLiteral("Computer sowed pit "))) << heard[1].toStdString();
    EXPECT_TRUE(heard[1].contains(QStringLiteral(". Your turn. You "))) << heard[1].toStdString();
}

TEST_F(Spoken, RefusalsCountPitsAsTheBoardDoes)
{
    passAndPlay();
    struct Case
    {
        BoardState board;
        int pit;
        const char* text;
    };
    // Two reasons for the same refusal: index 1 is on the mover's side but empty, while index 9
    // holds 5 seeds but lies in the other row. Each text shows the index plus one.
    const Case cases[] = {
        {captureBoard(), 1, "Cannot select pit 2. Pick a pit with seeds on your side!"},
        {captureBoard(), 9, "Cannot select pit 10. Pick a pit with seeds on your side!"},
    };
    for (const Case& c : cases) {
        load(c.board);
        takeSaid();
        tap(c.pit);
        settle();
        EXPECT_EQ(controller->statusMessage(), QString::fromUtf8(c.text));
        EXPECT_EQ(takeSaid(), (std::vector<QString>{QString::fromUtf8(c.text)}));
    }
}

TEST_F(Spoken, HintTakeBackAndANewMatchAreSaid)
{
    controller->setAiReactionDelay(5000);
    load(captureBoard());
    takeSaid();
    // The hint is announced inside the call, so no settle is needed before said is read.
    controller->showHint();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], controller->statusMessage());
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("Hint: pit ")));
    takeSaid();
    tap(0);
    // 3000 ms is below the 5000 ms reaction delay, so the move is taken back before the computer
    // has answered.
    clock->advance(3000);
    takeSaid();
    controller->takeBackMove();
    EXPECT_EQ(takeSaid(), (std::vector<QString>{QStringLiteral("Move taken back. Your turn.")}));
    controller->resetGame();
    EXPECT_EQ(takeSaid(), (std::vector<QString>{QStringLiteral("New match. Your turn.")}));
}

TEST_F(Spoken, TheStandingOnDemand)
{
    // Indices 0 and 12 are the blocked ones and are spoken as pits 1 and 13; the last argument is
    // the round.
    load(
        makeState({0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 5}, {12, 7}, PlayerIndex::player1, {0, 12}, {}, 2));
    EXPECT_EQ(controller->standing(),
              QStringLiteral("Your turn. Round 2. You 12, computer 7 in stores. 0 seeds in "
                             "hand. Pits 1 and 13 are blocked."));
}

// The sentence for a whole move, built from the engine's own steps.
TEST(MoveSummary, NamesPasusCapturesAndWhatComesNext)
{
    struct Case
    {
        const char* name;
        GameMode mode;
        BoardState board;
        int pit;
        const char* text;
    };
    // The same board and pit in both modes, so the two texts differ only in how the players are
    // named.
    const Case cases[] = {
        {"capture against the computer", GameMode::vsAI, captureBoard(), 0,
         "You sowed pit 1: captured 5 from pit 4. Computer's turn. You 9, computer 0 in stores."},
        {"pass and play", GameMode::passAndPlay, captureBoard(), 0,
         "Player 1 sowed pit 1: captured 5 from pit 4. Player 2's turn. Player 1 9, player 2 0 in stores."},
    };
    for (const Case& c : cases) {
        const MoveResult result = GameEngine::executeMove(c.board, c.pit);
        // The mover is taken from the board before the move, because the new state may already
        // have passed the turn on. The stores come from the new state: 4 + 5 gives 9.
        EXPECT_EQ(spoken::moveSummary(c.mode, c.pit, c.board.currentPlayer(), result.steps, result.newState,
                                      result.roundEnded),
                  QString::fromUtf8(c.text))
            << c.name;
    }
}

TEST(StepStatus, CountsPitsFromOneAndSaysOneSeed)
{
    struct Case
    {
        MoveStep step;
        const char* text;
    };
    // Steps carry indices from 0 and the texts add one: capture(9, 10, 7) reads as 7 seeds from
    // pit 11 after empty pit 10. pasuClaimed is given no count, yet its text says 4 seeds.
    const Case cases[] = {
        {MoveStep::pickup(0, PlayerIndex::player1, 1), "Player 1 picked up 1 seed from pit 1"},
        {MoveStep::pickup(13, PlayerIndex::player2, 5), "Player 2 picked up 5 seeds from pit 14"},
        {MoveStep::drop(6, 3), "Dropped 1 seed into pit 7 (3 left in hand)"},
        {MoveStep::pasuClaimed(8, PlayerIndex::player1), "Pasu! 4 seeds claimed from pit 9 by Player 1"},
        {MoveStep::chainScoop(4, 6), "Chaining! Scooped 6 seeds from pit 5"},
        {MoveStep::capture(9, 10, 7, PlayerIndex::player2),
         "Player 2 captured 7 seeds from pit 11 after empty pit 10"},
        {MoveStep::emptyTurnEnd(2, 3), "Turn ended with no capture: consecutive empty pits 3 and 4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spoken::stepStatus(c.step), QString::fromUtf8(c.text));
}

} // namespace
} // namespace orvanti::testing
