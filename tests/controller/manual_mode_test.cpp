/*
 * Checks manual play, where a player's move stops at a prompt and goes on after a tap on the named
 * pit or a proceed command. The tests load a board, tap a starting pit and run the clock until it
 * is idle, which is where a prompt holds the move; they then compare status, sounds, displayed
 * counts and the recorded pauses. Releasing a prompt only resumes the move, so settle has to run
 * before the displayed counts are read. A Pasu is claimed in two ways: by the player's tap, or by
 * the robot arm when it belongs to the computer.
 */
#include "controller_fixture.h"

namespace orvanti::testing {
namespace {

class Manual : public ControllerTest
{
  protected:
    void SetUp() override
    {
        // The base set-up goes first because the next two calls already use the fixture's
        // controller. Pass-and-play keeps the computer from replying while the clock runs until
        // idle.
        ControllerTest::SetUp();
        passAndPlay();
        controller->setManualMode(true);
    }
};

// Player 1 sows one seed from pit 0 into pit 1, then captures the 5 seeds of pit 3.
BoardState captureBoard()
{
    // The capture adds 5 to a store of 4, which gives the 9 expected below.
    return makeState({1, 0, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {4, 0});
}

TEST_F(Manual, EachDropWaitsForItsPitAndWrongTapsAreRefused)
{
    load(captureBoard());
    takeSounds();
    // The pause list keeps growing, so it is emptied here to make the expected lists start at this
    // move.
    clock->clearPauses();
    tap(0);
    clock->runUntilIdle();
    // One pause of 150 ms comes between the opening tap and the first prompt.
    EXPECT_EQ(clock->pauses(), (std::vector<int>{150}));
    EXPECT_EQ(controller->manualTargetPit(), 1);
    EXPECT_EQ(controller->manualAction(), ManualStepAction::drop);
    EXPECT_EQ(controller->statusMessage(), QStringLiteral("👇 Tap Pit 2 to drop choli (1 in hand)"));
    EXPECT_EQ(controller->visualPits()[1], 0) << "not dropped before the tap";
    takeSounds();
    takeHaptics();

    // A wrong tap gives a sound, a light haptic and a hint, but leaves the step pending, so the
    // right pit still works afterwards.
    tap(4);
    EXPECT_EQ(takeSoundNames(), (std::vector<QString>{"invalid_move"}));
    EXPECT_EQ(takeHaptics(), (std::vector<HapticKind>{HapticKind::lightImpact}));
    EXPECT_EQ(controller->statusMessage(), QStringLiteral("👉 Tap highlighted Pit 2 to proceed!"));
    EXPECT_TRUE(controller->hasPendingManualStep());

    tap(1);
    // The drop sounds inside the tap itself, while the pit's count changes only once the move has
    // resumed.
    EXPECT_EQ(takeSounds(), (std::vector<Sound>{drop(1)}));
    settle();
    EXPECT_EQ(controller->visualPits()[1], 1);
    EXPECT_FALSE(controller->manualTargetPit());
    clock->runUntilIdle();
    // A manual drop is followed by 120 ms, against 600 ms for an automatic one.
    EXPECT_EQ(clock->pauses(), (std::vector<int>{150, 120}));

    // The capture prompt shows a dancer even with celebrations off and waits for pit 3.
    EXPECT_EQ(controller->manualAction(), ManualStepAction::capture);
    EXPECT_EQ(controller->manualTargetPit(), 3);
    EXPECT_EQ(controller->captureTargetPit(), 3);
    EXPECT_EQ(controller->statusMessage(),
              QStringLiteral("🎉 Capture! Tap Pit 4 to sweep 5 captured cholis!"));
    ASSERT_TRUE(controller->activeCelebration());
    // The player may take any time to answer, so the dancer loops until the tap on pit 3 dismisses
    // it.
    EXPECT_TRUE(controller->activeCelebration()->loopUntilDismissed());
    takeSounds();
    tap(3);
    settle();
    EXPECT_FALSE(controller->activeCelebration());
    EXPECT_EQ(controller->visualStores()[0], 9);
    // The tap's own capture sound, then the step's.
    EXPECT_EQ(takeSoundNames(), (std::vector<QString>{"pit_capture", "pit_capture"}));
    clock->runUntilIdle();
    EXPECT_EQ(clock->pauses(), (std::vector<int>{150, 120, 420})) << "no capture pause in manual play";
    EXPECT_FALSE(controller->isAnimating());
}

// The proceed command stands in for the tap on the highlighted pit and makes the same drop sound.
TEST_F(Manual, ProceedReleasesTheWaitWithTheStepsSound)
{
    load(captureBoard());
    tap(0);
    clock->runUntilIdle();
    takeSounds();
    controller->proceedManualStep();
    EXPECT_EQ(takeSounds(), (std::vector<Sound>{drop(1)}));
    EXPECT_EQ(controller->visualPits()[1], 0) << "the step plays after the command, not inside it";
    EXPECT_FALSE(controller->hasPendingManualStep());
    settle();
    EXPECT_EQ(controller->visualPits()[1], 1);
    controller->proceedManualStep(); // nothing pending: nothing happens
    EXPECT_TRUE(takeSounds().empty());
}

TEST_F(Manual, SwitchingManualOffMidWaitPlaysTheRestAutomatically)
{
    // Pit 4's five seeds: five drops, the last into pit 9.
    load(BoardState::initial());
    clock->clearPauses();
    tap(4);
    clock->runUntilIdle();
    ASSERT_TRUE(controller->hasPendingManualStep());
    takeSounds();
    // Turning the mode off also releases the step that is waiting; otherwise the move would stay
    // stuck at a prompt.
    controller->setManualMode(false);
    settle();
    // The release's own sound, then the drop itself, which is now automatic.
    EXPECT_EQ(takeSounds(), (std::vector<Sound>{drop(5), drop(5)}));
    EXPECT_FALSE(controller->hasPendingManualStep());
    clock->runUntilIdle();
    EXPECT_FALSE(controller->isAnimating());
    // Manual mode is read afresh after the wait: the released drop already pauses automatically.
    ASSERT_GE(clock->pauses().size(), 3u);
    EXPECT_EQ(clock->pauses()[0], 150);
    // With the mode remembered from before the wait, this pause would be the manual 120 ms.
    EXPECT_EQ(clock->pauses()[1], 600) << "manual was read afresh after the wait";
    EXPECT_EQ(clock->pauses()[2], 600);
    // Changing the mode in the middle alters the pace only; the final board is the one the engine
    // computes.
    EXPECT_EQ(controller->boardState(), GameEngine::executeMove(BoardState::initial(), 4).newState);
}

TEST_F(Manual, PlayerTwosMovesInPassAndPlayAreAutomatic)
{
    load(makeState({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {0, 0}, PlayerIndex::player2));
    clock->clearPauses();
    tap(7);
    clock->runUntilIdle();
    EXPECT_FALSE(controller->isAnimating());
    EXPECT_FALSE(controller->hasPendingManualStep());
    // The first pause is 690 ms where a manual move has 150 ms.
    EXPECT_EQ(clock->pauses().front(), 690);
}

TEST_F(Manual, PasuOfThePlayerWaitsForItsClaimWithACow)
{
    // Pit 2's seed makes pit 3 hold four: player 1's own Pasu.
    load(makeState({0, 0, 1, 3, 0, 0, 2, 5, 5, 5, 5, 5, 5, 5}, {23, 1}));
    tap(2);
    clock->runUntilIdle();
    controller->proceedManualStep(); // the drop into pit 3
    // Clears the drop's sound, so the two moos below belong to the claim prompt alone.
    takeSounds();
    clock->runUntilIdle();
    EXPECT_EQ(controller->manualAction(), ManualStepAction::pasuClaim);
    EXPECT_TRUE(controller->isPasuClaimActive());
    EXPECT_EQ(controller->statusMessage(),
              QStringLiteral("🐄 Cow Claim! Tap Pit 4 to claim Pasu (4 cholis)!"));
    ASSERT_TRUE(controller->activeCelebration());
    EXPECT_EQ(controller->activeCelebration()->character(), AvatarCharacter::cow);
    EXPECT_EQ(takeSoundNames(), (std::vector<QString>{"cow_moo", "cow_moo"})) << "dance sound, then the moo";
    tap(3);
    settle();
    EXPECT_EQ(takeSoundNames(), (std::vector<QString>{"cow_moo", "pasu_win"}));
    EXPECT_FALSE(controller->activeCelebration());
    // The four claimed seeds raise the store from 23 to 27.
    EXPECT_EQ(controller->visualStores()[0], 27);
    EXPECT_FALSE(controller->isPasuClaimActive());
}

TEST_F(Manual, TheComputersPasuIsSnatchedByTheRobotArm)
{
    // Against the computer, pit 7 lies in its row, so the arm claims the Pasu instead of a tap.
    controller->setGameMode(GameMode::vsAI);
    // Pit 6's seed makes pit 7 hold four: the computer's Pasu under the row-owner rule.
    load(makeState({0, 0, 0, 0, 0, 0, 1, 3, 0, 2, 5, 5, 5, 5}, {22, 22}));
    clock->clearPauses();
    tap(6);
    clock->runUntilIdle();
    tap(7);
    clock->runUntilIdle();
    ASSERT_TRUE(controller->activeRobotArmEvent());
    EXPECT_EQ(controller->activeRobotArmEvent()->pit(), 7);
    EXPECT_TRUE(controller->isPasuClaimActive());
    EXPECT_EQ(controller->statusMessage(),
              QStringLiteral("🤖 Robo-Chitti claims Pasu! Extending robotic arm..."));
    // The move is still suspended, but it now waits for the arm's calls and not for a tap.
    EXPECT_FALSE(controller->hasPendingManualStep());

    // The snatch has two stages: this call empties the pit on display, and the completion credits
    // the store, 22 + 4 = 26.
    controller->onRobotArmSnatchMoment();
    EXPECT_EQ(controller->visualPits()[7], 0);
    controller->completeRobotArmSnatch();
    settle();
    EXPECT_EQ(controller->visualStores()[1], 26);
    EXPECT_FALSE(controller->isPasuClaimActive());
    EXPECT_EQ(controller->statusMessage(),
              QStringLiteral("🤖 Robo-Chitti snatched the Cow (+4 cholis to AI)!"));
    clock->runUntilIdle();
    // 150 ms after the opening tap, 120 ms after the manual drop and 600 ms after the arm.
    EXPECT_EQ(clock->pauses(), (std::vector<int>{150, 120, 600}));

    // The robot arm's pause follows the pace within 600 ... 1100 ms.
    for (auto [pace, expected] : {std::pair{1200, 1080}, std::pair{800, 720}, std::pair{150, 600}}) {
        // The pause is nine tenths of the pace: 1200 gives 1080 and 800 gives 720, while 150 would
        // give 135 and is raised to 600.
        SCOPED_TRACE(pace);
        controller->resetGame();
        controller->setManualMode(true);
        controller->setSeedDropDelay(pace);
        load(makeState({0, 0, 0, 0, 0, 0, 1, 3, 0, 2, 5, 5, 5, 5}, {22, 22}));
        tap(6);
        clock->runUntilIdle();
        tap(7);
        clock->runUntilIdle();
        // Cleared just before the completion, and followed by settle without running the clock, so
        // only the arm's own pause is recorded.
        clock->clearPauses();
        controller->completeRobotArmSnatch();
        settle();
        EXPECT_EQ(clock->pauses(), (std::vector<int>{expected}));
    }
}

} // namespace
} // namespace orvanti::testing
