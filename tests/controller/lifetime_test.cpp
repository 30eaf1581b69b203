/*
 * Brings a controller to one suspended moment after another, then destroys it, disposes it or
 * starts a new match there, and checks that whatever is still queued on the fake clock has no
 * effect. The three tests share one table of small functions, and for each row they build a new
 * clock and controller and load the same capture board before running the row. A separate last
 * test covers a sowing that would not end: the tap is refused before playback begins, and the turn
 * stays with the player.
 */
#include "controller_fixture.h"

namespace orvanti::testing {
namespace {

using Lifetime = ControllerTest;

// Player 1 sows one seed from pit 0 into pit 1, then captures the 5 seeds of pit 3.
BoardState captureBoard()
{
    // Pits 1 and 2 start empty: the seed lands in pit 1 and the capture reaches over pit 2 to pit
    // 3.
    return makeState({1, 0, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {4, 0});
}

// Each case brings the controller to one suspension point; the controller is then destroyed
// (or a new match started) there. Leaked or resumed frames show up under the sanitizers.
struct SuspensionPoint
{
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; what they need comes
    // in through the two parameters.
    void (*reach)(GameController&, FakeScheduler&);
};

const SuspensionPoint kPoints[] = {
    {"pause", [](GameController& c, FakeScheduler&) { c.onPitTapped(0); }},
    {"manual wait",
     [](GameController& c, FakeScheduler& t) {
         // A manual wait is ended by a tap or a command, not by the clock, so runUntilIdle returns
         // with the move still suspended.
         c.setManualMode(true);
         c.onPitTapped(0);
         t.runUntilIdle();
     }},
    {"dance wait",
     [](GameController& c, FakeScheduler& t) {
         c.setCelebrationSettings(true, true, 1, std::nullopt, 600, 0.6, 1.0);
         c.onPitTapped(0);
         t.runUntilIdle();
     }},
    {"manual capture prompt",
     [](GameController& c, FakeScheduler& t) {
         c.setManualMode(true);
         c.onPitTapped(0);
         t.runUntilIdle();
         // The first prompt is the drop into pit 1; releasing it carries the move on to the
         // capture prompt.
         c.proceedManualStep();
         t.runUntilIdle();
     }},
    {"robot arm",
     [](GameController& c, FakeScheduler& t) {
         c.setManualMode(true);
         // Replaces the shared board. Pit 6's seed raises pit 7 from 3 to 4, and the tap on pit 7
         // releases that drop, after which the robot arm claims the four.
         c.loadStateForTesting(makeState({0, 0, 0, 0, 0, 0, 1, 3, 0, 2, 5, 5, 5, 5}, {22, 22}));
         c.onPitTapped(6);
         t.runUntilIdle();
         c.onPitTapped(7);
         t.runUntilIdle();
     }},
    {"computer's reaction delay",
     [](GameController& c, FakeScheduler& t) {
         c.onPitTapped(0);
         // Steps only until the player's own playback ends. Running until idle would carry on
         // through the computer's turn and miss its delay.
         while (c.isAnimating() && t.step()) {
         }
     }},
    {"computer's second pause",
     [](GameController& c, FakeScheduler& t) {
         c.onPitTapped(0);
         while (c.isAnimating() && t.step()) {
         }
         // 1750 ms is the first part of the reaction delay; another 750 ms pass before the
         // computer's move plays.
         t.advance(1750);
     }},
    {"computer's playback",
     [](GameController& c, FakeScheduler& t) {
         c.onPitTapped(0);
         while (c.isAnimating() && t.step()) {
         }
         // 1750 + 750 ms, the whole reaction delay, so the computer's move has just begun.
         t.advance(2500);
     }},
    {"early round close", [](GameController& c, FakeScheduler&) { c.closeRoundEarly(); }},
    {"match-win dance",
     [](GameController& c, FakeScheduler& t) {
         c.setCelebrationSettings(true, true, 1, std::nullopt, 600, 0.6, 1.0);
         // Stores of 68 and 1 leave a single seed of the 70 on the board, and playing it decides
         // the match.
         c.loadStateForTesting(makeState({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {68, 1}));
         c.onPitTapped(0);
         t.runUntilIdle();
     }},
};

// The test keeps its own reference to the clock, so callbacks queued by the controller can still
// fire after it is gone.
TEST_F(Lifetime, DestroyedAtAnySuspensionNothingTouchesItAgain)
{
    for (const auto& point : kPoints) {
        SCOPED_TRACE(point.name);
        clock = std::make_shared<FakeScheduler>();
        controller = std::make_unique<GameController>(clock);
        controller->loadStateForTesting(captureBoard());
        point.reach(*controller, *clock);
        // The rows stop in different phases, so one sign of unfinished work is enough. Without
        // this check a row that had already finished would prove nothing.
        ASSERT_TRUE(controller->isAnimating() || controller->isAiThinking() || controller->highlightPit());
        controller.reset();
        // Drops what was played before the destruction, so the checks below see only later output.
        takeSounds();
        takeHaptics();
        clock->runUntilIdle();
        EXPECT_TRUE(takeSounds().empty());
        EXPECT_TRUE(takeHaptics().empty());
    }
}

TEST_F(Lifetime, DisposedAtAnySuspensionNothingMoreHappens)
{
    for (const auto& point : kPoints) {
        SCOPED_TRACE(point.name);
        clock = std::make_shared<FakeScheduler>();
        controller = std::make_unique<GameController>(clock);
        controller->loadStateForTesting(captureBoard());
        point.reach(*controller, *clock);
        // Unlike the test above, the object stays alive while the clock runs on, so silence here
        // comes from dispose and not from the destructor.
        controller->dispose();
        takeSounds();
        clock->runUntilIdle();
        EXPECT_TRUE(takeSounds().empty());
        controller.reset();
    }
}

// Ten suspension points with three commands each, thirty runs in total.
TEST_F(Lifetime, ANewMatchEndsTheRunningPlaybackAtOnce)
{
    for (const auto& point : kPoints) {
        for (int command = 0; command < 3; ++command) {
            SCOPED_TRACE(std::string(point.name) + " / command " + std::to_string(command));
            clock = std::make_shared<FakeScheduler>();
            controller = std::make_unique<GameController>(clock);
            controller->loadStateForTesting(captureBoard());
            point.reach(*controller, *clock);
            if (command == 0)
                controller->resetGame();
            else if (command == 1)
                controller->setGameMode(GameMode::passAndPlay);
            else
                controller->updateConfig(GameConfig{6, PasuRule::activeMover});
            // Read before the clock moves, so the checks that follow require the command itself to
            // have cleared the old move.
            const auto fresh = controller->boardState();
            EXPECT_EQ(fresh, BoardState::initial(fresh.config()));
            EXPECT_FALSE(controller->isAnimating());
            EXPECT_FALSE(controller->hasPendingManualStep());
            EXPECT_FALSE(controller->activeRobotArmEvent());
            EXPECT_FALSE(controller->manualTargetPit());
            EXPECT_FALSE(controller->currentStepType());
            // Kept so that a late message from the abandoned move would show up as a difference.
            const auto status = controller->statusMessage();
            takeSounds();
            clock->runUntilIdle();
            EXPECT_EQ(controller->boardState(), fresh) << "the abandoned move wrote nothing";
            EXPECT_EQ(controller->visualPits(), fresh.pits());
            EXPECT_EQ(controller->statusMessage(), status);
            EXPECT_FALSE(controller->isAiThinking());
            EXPECT_TRUE(takeSounds().empty());
            // The new match plays normally.
            controller->setManualMode(false);
            // Some rows turned on manual mode or the dances. A move suspended by either would
            // still be unfinished when the clock ran out of steps.
            controller->setCelebrationSettings(true, false, 1, std::nullopt, 600, 0.6, 1.0);
            controller->onPitTapped(0);
            EXPECT_TRUE(controller->isAnimating());
            // Stops before the computer replies, as the expected board holds the player's move
            // alone.
            while (controller->isAnimating() && clock->step()) {
            }
            EXPECT_EQ(controller->boardState(), GameEngine::executeMove(fresh, 0).newState);
        }
    }
}

// ---- Moves that never end ----------------------------------------------------------------------

TEST_F(Lifetime, APitThatWouldSowForeverIsRefusedAndAnotherCanBeChosen)
{
    // 24 seeds in the pits and 46 in the stores make the full 70.
    const BoardState fixture({0, 0, 3, 0, 3, 1, 0, 1, 0, 1, 0, 15, 0, 0}, {32, 14}, PlayerIndex::player1,
                             {12, 13}, GameConfig{}, 4, false, std::nullopt);
    load(fixture);
    takeSounds();
    tap(5);
    EXPECT_EQ(takeSoundNames(), (std::vector<QString>{"invalid_move"}));
    // Messages count pits from one, so index 5 is Pit 6.
    EXPECT_EQ(controller->statusMessage(), QStringLiteral("Pit 6 would sow forever. Pick another pit!"));
    EXPECT_EQ(controller->boardState(), fixture);
    EXPECT_EQ(controller->visualPits(), fixture.pits());
    EXPECT_FALSE(controller->isAnimating());
    EXPECT_TRUE(controller->canCloseRound());
    // The refusal must leave no timer behind, or it could act on the next move.
    EXPECT_EQ(clock->pendingCount(), 0);

    // The refused tap did not use up the turn: the same player's pit 2 is accepted and plays to
    // its end.
    tap(2);
    EXPECT_TRUE(controller->isAnimating());
    EXPECT_EQ(takeSoundNames().front(), QStringLiteral("wood_tap"));
    while (controller->isAnimating() && clock->step()) {
    }
    EXPECT_EQ(controller->boardState(), GameEngine::executeMove(fixture, 2).newState);
}

} // namespace
} // namespace orvanti::testing
