/*
 * Drives a controller through its public calls and checks what can be read back afterwards:
 * settings, board, status text, attitude and running events. Two aliases of one fixture give the
 * tests two suite names, and the later group awaits coroutines. Playback moves on when a test runs
 * the clock, while settle lets queued work finish, which is when a waiting coroutine resumes. The
 * notifications counter is shared, so a test sets it to zero just before the calls it measures.
 */
#include "controller_fixture.h"

namespace orvanti::testing {
namespace {

using State = ControllerTest;

TEST_F(State, StartsWithTheDefaultsOfEveryRun)
{
    // Read through a const reference, so this compiles only while the getters used here stay
    // const.
    const auto& c = *controller;
    EXPECT_EQ(c.boardState(), BoardState::initial(GameConfig{5, PasuRule::pitOwner}));
    EXPECT_EQ(c.gameMode(), GameMode::vsAI);
    EXPECT_EQ(c.aiDifficulty(), AIDifficulty::medium);
    EXPECT_EQ(c.themeVariant(), ThemeVariant::heirloomPhoto);
    EXPECT_EQ(c.tokenStyle(), TokenStyle::choli);
    EXPECT_FALSE(c.isManualMode());
    EXPECT_FALSE(c.enableCelebrations());
    EXPECT_EQ(c.celebrationLoops(), 1);
    EXPECT_DOUBLE_EQ(c.celebrationSpeed(), 1.0);
    EXPECT_EQ(c.seedDropDelayMs(), 600);
    EXPECT_DOUBLE_EQ(c.figurineScaleFactor(), 0.6);
    EXPECT_FALSE(c.celebrationCharacter());
    EXPECT_EQ(c.aiReactionDelayMs(), 2500);
    EXPECT_EQ(c.aiAttitudePhase(), AiAttitudePhase::idleWatching);
    EXPECT_FALSE(c.isAiThinking());
    EXPECT_FALSE(c.isAnimating());
    EXPECT_FALSE(c.highlightPit());
    EXPECT_FALSE(c.manualTargetPit());
    // The welcome belongs to a new controller; resetGame later puts the plain turn message in its
    // place.
    EXPECT_EQ(c.statusMessage(),
              QStringLiteral("Welcome to Orvanti! Tap a pit on your side, or press L to Learn to Play."));
    // The displayed pits are kept apart from the board state, and the two agree while nothing is
    // moving.
    EXPECT_EQ(c.visualPits(), c.boardState().pits());
    EXPECT_EQ(c.seedsInHand(), 0);
    // 14 pits of 5 seeds make 70, which is 35 for each row of 7.
    EXPECT_EQ(c.totalSeedsOnBoard(), 70);
    EXPECT_EQ(c.player1SideSeedCount(), 35);
    EXPECT_EQ(c.player2SideSeedCount(), 35);
    EXPECT_TRUE(c.canCloseRound());
    // Both stores are empty, so the computer's lead is 0 and its attitude is the balanced one.
    EXPECT_EQ(c.aiAttitudeState(), AiAttitudeState::casualBalanced);
    EXPECT_EQ(label(GameMode::passAndPlay), QStringLiteral("2 Players (Pass & Play)"));
    EXPECT_EQ(label(GameMode::vsAI), QStringLiteral("Single Player (vs AI)"));
}

TEST_F(State, DelaysAreClampedToTheirRanges)
{
    struct Case
    {
        int seedIn, seedOut, aiIn, aiOut;
    };
    // The seed delay is held to 150–1200 and the reaction delay to 600–5000. The cases lie below,
    // above and inside each range, on both ends, and under zero: 50 becomes 150, 4000 becomes
    // 1200, and 700 stays.
    for (const Case c : {Case{50, 150, 100, 600}, Case{4000, 1200, 9000, 5000}, Case{700, 700, 3000, 3000},
                         Case{150, 150, 600, 600}, Case{1200, 1200, 5000, 5000}, Case{-5, 150, -5, 600}}) {
        SCOPED_TRACE(c.seedIn);
        controller->setSeedDropDelay(c.seedIn);
        controller->setAiReactionDelay(c.aiIn);
        EXPECT_EQ(controller->seedDropDelayMs(), c.seedOut);
        EXPECT_EQ(controller->aiReactionDelayMs(), c.aiOut);
    }
}

TEST_F(State, ManualModeNotifiesOnlyOnChange)
{
    notifications = 0;
    // Manual mode is off by default, so this sets the value it already has and must stay silent.
    controller->setManualMode(false);
    EXPECT_EQ(notifications, 0);
    controller->toggleManualMode();
    EXPECT_TRUE(controller->isManualMode());
    // At least one, because how often a real change notifies is not fixed here.
    EXPECT_GE(notifications, 1);
}

TEST_F(State, CelebrationSettingsKeepOrClearTheCharacter)
{
    // The first argument decides about the character: false keeps the stored one unless a new one
    // is given, true clears it.
    controller->setCelebrationSettings(false, true, 3, AvatarCharacter::puppy, 90, 0.8, 1.5);
    EXPECT_TRUE(controller->enableCelebrations());
    EXPECT_EQ(controller->celebrationLoops(), 3);
    // 90 is under the 150 floor of setSeedDropDelay: this path does not clamp.
    EXPECT_EQ(controller->seedDropDelayMs(), 90); // taken as given
    EXPECT_DOUBLE_EQ(controller->figurineScaleFactor(), 0.8);
    EXPECT_DOUBLE_EQ(controller->celebrationSpeed(), 1.5);
    EXPECT_EQ(controller->celebrationCharacter(), AvatarCharacter::puppy);

    // No character is given and clearing is off, so the puppy from the first call stays.
    controller->setCelebrationSettings(false, true, 1, std::nullopt, 600, 0.6, 1.0);
    EXPECT_EQ(controller->celebrationCharacter(), AvatarCharacter::puppy);
    // Clearing wins even though a cow is passed in the same call.
    controller->setCelebrationSettings(true, false, 1, AvatarCharacter::cow, 600, 0.6, 1.0);
    EXPECT_FALSE(controller->celebrationCharacter());
}

TEST_F(State, SoundSettingsGoToTheSharedAudioService)
{
    // Volume is capped at 1.0, so 1.7 is cut down to it.
    controller->setSoundVolume(1.7);
    EXPECT_DOUBLE_EQ(controller->soundVolume(), 1.0);
    // The toggle is expected to mute, so the sound has to be on before this line.
    controller->toggleSoundMute();
    EXPECT_TRUE(controller->isMuted());
    controller->setSoundMuted(false);
    EXPECT_FALSE(controller->isMuted());
}

TEST_F(State, ThemeFollowsTheChosenSkinAndTokens)
{
    controller->setTheme(ThemeVariant::granite, TokenStyle::pebbles);
    EXPECT_EQ(controller->theme().variant(), ThemeVariant::granite);
    EXPECT_EQ(controller->theme().tokenStyle(), TokenStyle::pebbles);
}

TEST_F(State, CanCloseRoundNeedsAnIdleRunningMatchWithSeeds)
{
    // With two human players no computer reply follows the tap, so the clock runs through this one
    // move only.
    passAndPlay();
    EXPECT_TRUE(controller->canCloseRound());
    tap(0);
    // Read straight after the tap, without settle: playback counts as running from inside the
    // command.
    EXPECT_FALSE(controller->canCloseRound()) << "during playback";
    clock->runUntilIdle();
    EXPECT_TRUE(controller->canCloseRound());

    // The empty list leaves all pits at 0, with the 70 seeds shared between the stores.
    load(makeState({}, {35, 35}));
    EXPECT_FALSE(controller->canCloseRound()) << "every pit empty";

    // The first row still holds 35 seeds, so empty pits cannot be the reason for the refusal; the
    // finished match is.
    load(BoardState({5, 5, 5, 5, 5, 5, 5, 0, 0, 0, 0, 0, 0, 0}, {35, 0}, PlayerIndex::player1,
                    {7, 8, 9, 10, 11, 12, 13}, GameConfig{}, 3, true, PlayerIndex::player1));
    EXPECT_FALSE(controller->canCloseRound()) << "match over";
}

// A lead of 3 either way still counts as balanced and 4 tips it: stores {0, 4} give +4 and
// beachRelaxed, {4, 0} give -4 and nervousFocus. The equal rows cannot sway the result.
TEST_F(State, AttitudeFollowsTheComputersLeadOnTheDisplayedBoard)
{
    struct Case
    {
        BoardState::Stores stores;
        AiAttitudeState expected;
    };
    // Rows hold 35 each; the lead is store 1 - store 0.
    for (const auto& c :
         {Case{{0, 4}, AiAttitudeState::beachRelaxed}, Case{{0, 3}, AiAttitudeState::casualBalanced},
          Case{{3, 0}, AiAttitudeState::casualBalanced}, Case{{4, 0}, AiAttitudeState::nervousFocus}}) {
        load(makeState({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, c.stores));
        EXPECT_EQ(controller->aiAttitudeState(), c.expected) << c.stores[0] << "/" << c.stores[1];
    }
}

TEST_F(State, ResetAfterAFinishedMatchStartsAFreshOne)
{
    // The rules differ from the defaults on purpose, to show that a reset keeps them while the
    // round, stores and blocked pits start over.
    load(BoardState({5, 5, 5, 5, 5, 5, 5, 0, 0, 0, 0, 0, 0, 0}, {35, 0}, PlayerIndex::player1,
                    {7, 8, 9, 10, 11, 12, 13}, GameConfig{6, PasuRule::activeMover}, 3, true,
                    PlayerIndex::player1));
    controller->resetGame();
    EXPECT_EQ(controller->boardState(), BoardState::initial(GameConfig{6, PasuRule::activeMover}));
    // The displayed stores must be reset as well, or the finished match's 35 would stay on screen.
    EXPECT_EQ(controller->visualStores(), (BoardState::Stores{0, 0}));
    EXPECT_EQ(controller->statusMessage(), QStringLiteral("Player 1's turn to move."));

    // Changing the rules starts a new match by itself, without a resetGame. The expected board
    // uses GameConfig{}, which equals the config passed here.
    controller->updateConfig(GameConfig{5, PasuRule::pitOwner});
    EXPECT_EQ(controller->boardState(), BoardState::initial(GameConfig{}));
    EXPECT_EQ(controller->statusMessage(), QStringLiteral("Rules updated. Starting new match!"));

    controller->setGameMode(GameMode::passAndPlay);
    EXPECT_EQ(controller->gameMode(), GameMode::passAndPlay);
    EXPECT_EQ(controller->statusMessage(), QStringLiteral("Player 1's turn to move."));
}

TEST_F(State, AfterDisposeCommandsChangeFieldsButNobodyIsNotified)
{
    controller->dispose();
    // Set to zero after dispose, so a notification sent by dispose itself is not counted.
    notifications = 0;
    controller->setSeedDropDelay(300);
    controller->resetGame();
    EXPECT_EQ(controller->seedDropDelayMs(), 300);
    EXPECT_EQ(notifications, 0);
}

// ---- Celebration and robot-arm events ----------------------------------------------------------

using Events = ControllerTest;

// Turns the end of a task into a flag. QCoro tasks start at once, so a task that is already
// finished sets done before this returns. done is held by reference and must outlive the wait; the
// task is taken by value so that it lives in the coroutine's own frame.
QCoro::Task<> awaitAndFlag(QCoro::Task<> task, bool& done)
{
    co_await std::move(task);
    done = true;
}

TEST_F(Events, WaitForCelebrationWithoutOneReturnsAtOnce)
{
    bool done = false;
    awaitAndFlag(controller->waitForCelebration(), done);
    // No settle before this check: with nothing to wait for, the coroutine never suspends.
    EXPECT_TRUE(done);
}

TEST_F(Events, ASecondCelebrationReleasesTheWaitForTheFirstAndStays)
{
    const CelebrationEvent first(AvatarCharacter::kitten, DanceMove::catPitJump, 4, "a", 1);
    const CelebrationEvent second(AvatarCharacter::elephant, DanceMove::elephantTrumpet, 5, "b", 1);
    controller->triggerCelebration(first);
    bool done = false;
    awaitAndFlag(controller->waitForCelebration(), done);
    EXPECT_FALSE(done);
    // Replacing the active event is what frees the first waiter; no clearCelebration is involved.
    controller->triggerCelebration(second);
    EXPECT_FALSE(done) << "released after the command, not inside it";
    settle();
    EXPECT_TRUE(done);
    // The resumed first wait must not clear the event that took its place.
    EXPECT_EQ(controller->activeCelebration(), second);
    EXPECT_EQ(takeSoundNames(), (std::vector<QString>{"kitten_meow", "elephant_trumpet"}));

    bool secondDone = false;
    // A new wait belongs to the second event and lasts until that one is cleared.
    awaitAndFlag(controller->waitForCelebration(), secondDone);
    controller->clearCelebration();
    settle();
    EXPECT_TRUE(secondDone);
    EXPECT_FALSE(controller->activeCelebration());
}

TEST_F(Events, RobotArmSnatchEmptiesThePitAndResumesWhenComplete)
{
    bool done = false;
    awaitAndFlag(controller->triggerRobotArmSnatch(9), done);
    ASSERT_TRUE(controller->activeRobotArmEvent());
    EXPECT_EQ(controller->activeRobotArmEvent()->pit(), 9);
    // The snatch moment empties only the displayed pit; the waiter stays suspended until the arm's
    // whole motion is reported complete.
    controller->onRobotArmSnatchMoment();
    EXPECT_EQ(controller->visualPits()[9], 0);
    EXPECT_FALSE(done);
    controller->completeRobotArmSnatch();
    // Completion queues the resumption, so the flag is still false until settle runs.
    EXPECT_FALSE(done);
    settle();
    EXPECT_TRUE(done);
    EXPECT_FALSE(controller->activeRobotArmEvent());

    notifications = 0;
    controller->completeRobotArmSnatch(); // nothing active: still notifies
    EXPECT_EQ(notifications, 1);
    // Without an active event this does nothing, so the count stays at the 1 left by the call
    // before.
    controller->onRobotArmSnatchMoment();
    EXPECT_EQ(notifications, 1);
}

} // namespace
} // namespace orvanti::testing
