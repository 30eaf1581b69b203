/*
 * Checks how the controller plays a move on screen: the length of the pauses, the board shown
 * during them, and the status line, sounds and haptics that go along. A test loads a board, taps a
 * pit and moves a clock by hand that records the pauses. The engine works out the whole move; the
 * displayed pits and stores follow it step by step, while the controller's board state changes
 * when the playback ends. A celebration dance is not timed by that clock and holds the move until
 * it is cleared. Closing a round early plays one sweep instead of steps.
 */
#include "controller_fixture.h"
#include "ui/controllers/game_controller_detail.h"
#include "ui/controllers/spoken_texts.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace orvanti::testing {
namespace {

// Pause of each step kind as a percentage of the sowing pace.
const std::map<StepType, int> kPercent = {
    {StepType::pickup, 115},      {StepType::drop, 100},         {StepType::chainScoop, 110},
    {StepType::capture, 130},     {StepType::emptyTurnEnd, 130}, {StepType::pasuClaimed, 125},
    {StepType::turnSwitched, 70}, {StepType::roundEnded, 140},
};

// Rounds to the nearest millisecond for paces of zero or more: 115% of 600 is (69000 + 50) / 100 =
// 690. It is worked out apart from the controller's helper, so an error there cannot hide in the
// expected values.
int scaled(int percent, int d)
{
    return (percent * d + 50) / 100;
}

// A snapshot of what the board painter reads, taken at every notification.
struct Frame
{
    BoardState::Pits pits;
    BoardState::Stores stores;
    // Seeds picked up and not yet dropped. Without them the displayed total would fall short
    // during the sowing.
    int inHand;
    std::optional<int> highlight;
    std::optional<StepType> step;
    QString status;
};

class Playback : public ControllerTest
{
  protected:
    // The base set-up comes first, so the fixture is ready before its controller is watched.
    void SetUp() override
    {
        ControllerTest::SetUp();
        QObject::connect(controller.get(), &GameController::changed, &context, [this] {
            frames.push_back({controller->visualPits(), controller->visualStores(), controller->seedsInHand(),
                              controller->highlightPit(), controller->currentStepType(),
                              controller->statusMessage()});
        });
    }
    // Fills from the set-up on, so a test empties it just before the tap it studies.
    std::vector<Frame> frames;
};

// Player 1 sows one seed from pit 0 into pit 1, then captures the 5 seeds of pit 3.
BoardState captureBoard()
{
    // Pit 2 is empty on purpose: the last seed lands in pit 1, and the empty pit after it gives up
    // pit 3. The store goes from 4 to 9, and the steps are pickup, drop, capture and turn switch.
    return makeState({1, 0, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {4, 0});
}

// Adding 50 and dividing by 100 would do for positive paces alone: 50% of -3 would give (-150 +
// 50) / 100 = -1, where -2 is expected.
TEST(PauseRounding, ExactHalvesGoAwayFromZero)
{
    struct Case
    {
        int percent;
        int ms;
        int expected;
    };
    const Case cases[] = {
        {115, 130, 150},  // 149.5
        {70, 125, 88},    // 87.5
        {30, 2500, 750},  // exact
        {110, 121, 133},  // 133.1
        {90, 1499, 1349}, // 1349.1
        {130, 1500, 1950},
        {50, -3, -2},  // -1.5: a bad pace still rounds symmetrically
        {125, -1, -1}, // -1.25
        {0, 600, 0},
        // The product is taken in 64 bits: a pace near the int limit does not overflow on the way.
        {50, 2000000001, 1000000001},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detail::percentOfMs(c.percent, c.ms), c.expected) << c.percent << "% of " << c.ms;
}

// The default pace is 600 ms, so the pauses are 115%, 100%, 130% and 70% of it. Other tests here
// advance the clock by these same figures.
TEST_F(Playback, DefaultPaceGivesTheFixedPauseOfEveryStep)
{
    passAndPlay();
    load(captureBoard());
    // Forgets earlier pauses, so the list holds this move alone.
    clock->clearPauses();
    tap(0);
    clock->runUntilIdle();
    // pickup, drop, capture, turn switch.
    EXPECT_EQ(clock->pauses(), (std::vector<int>{690, 600, 780, 420}));
    EXPECT_EQ(controller->boardState().stores()[0], 9);
    EXPECT_EQ(controller->statusMessage(), QStringLiteral("Player 2's turn to move."));
    EXPECT_FALSE(controller->isAnimating());
}

TEST_F(Playback, EveryStepOfALongMovePausesByItsKindAtThePaceOfTheMoment)
{
    struct Case
    {
        const char* name;
        BoardState state;
        int pit;
    };
    // The opening move from pit 3 chains and laps; the second board ends the first round.
    const Case cases[] = {
        {"opening chain", BoardState::initial(), 3},
        {"round end", makeState({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {34, 35}), 0},
        {"pasu", makeState({0, 0, 0, 0, 0, 0, 1, 3, 0, 2, 5, 5, 5, 5}, {22, 22}), 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        controller->setGameMode(GameMode::passAndPlay);
        // The case before left the pace at 300, and the first pause is expected at 600.
        controller->setSeedDropDelay(600);
        load(c.state);
        // The engine's own steps give the expected pauses, so the cases need no steps counted by
        // hand.
        const MoveResult expected = GameEngine::executeMove(c.state, c.pit);
        clock->clearPauses();
        frames.clear();
        tap(c.pit);
        // The pace changes once the first pause has begun: every later pause uses the new one.
        controller->setSeedDropDelay(300);
        clock->runUntilIdle();

        std::vector<int> want;
        for (std::size_t i = 0; i < expected.steps.size(); ++i)
            want.push_back(scaled(kPercent.at(expected.steps[i].type), i == 0 ? 600 : 300));
        EXPECT_EQ(clock->pauses(), want);

        // Seeds are conserved on the displayed board at every notification.
        for (const auto& f : frames) {
            // Rows, stores and hand count together. The three boards hold 70 seeds, such as 1 + 34
            // + 35, so a step that notified with its seeds half moved would show another total.
            const int total =
                std::accumulate(f.pits.begin(), f.pits.end(), 0) + f.stores[0] + f.stores[1] + f.inHand;
            ASSERT_EQ(total, 70) << f.status.toStdString();
        }
        // The steps applied to the displayed board have to end where the engine did. This catches
        // a seed put in the wrong place, which the total above would miss.
        EXPECT_EQ(controller->visualPits(), expected.newState.pits());
        EXPECT_EQ(controller->visualStores(), expected.newState.stores());
        EXPECT_EQ(controller->boardState(), expected.newState);
    }
}

TEST_F(Playback, StepsAreShownSeedBySeedWithSoundsAndHaptics)
{
    passAndPlay();
    load(captureBoard());
    // Empties what the set-up may have queued, so the lists at the end belong to this tap.
    takeSounds();
    takeHaptics();
    frames.clear();
    // The pickup is shown within the tap itself, before the clock moves.
    tap(0);
    EXPECT_TRUE(controller->isAnimating());
    // After the pickup: the pit is empty, one seed in hand.
    EXPECT_EQ(controller->visualPits()[0], 0);
    EXPECT_EQ(controller->seedsInHand(), 1);
    EXPECT_EQ(controller->highlightPit(), 0);
    EXPECT_EQ(controller->statusMessage(), QStringLiteral("Player 1 picked up 1 seed from pit 1"));

    // Runs out the pickup's pause, which brings up the drop. The advances below likewise use the
    // length of the step then on screen.
    clock->advance(690);
    EXPECT_EQ(controller->visualPits()[1], 1);
    EXPECT_EQ(controller->seedsInHand(), 0);
    EXPECT_EQ(controller->highlightPit(), 1);
    EXPECT_EQ(controller->currentStepType(), StepType::drop);

    // Highlight and target differ during a capture: pit 2 is the empty pit that brings it about,
    // pit 3 the one that is emptied. The store has its 4 + 5 = 9 as soon as the step shows.
    clock->advance(600);
    EXPECT_EQ(controller->captureTargetPit(), 3);
    EXPECT_EQ(controller->highlightPit(), 2);
    EXPECT_EQ(controller->visualPits()[3], 0);
    EXPECT_EQ(controller->visualStores()[0], 9);
    EXPECT_EQ(controller->statusMessage(),
              QStringLiteral("Player 1 captured 5 seeds from pit 4 after empty pit 3"));

    // The turn switch comes up now, and the move still counts as playing for its 420 ms.
    clock->advance(780);
    EXPECT_FALSE(controller->captureTargetPit());
    EXPECT_FALSE(controller->highlightPit()) << "turn switch clears the highlight";
    clock->advance(420);
    EXPECT_FALSE(controller->isAnimating());
    EXPECT_FALSE(controller->currentStepType());

    // The turn switch has no sound of its own, so the list ends with the capture.
    EXPECT_EQ(takeSounds(),
              (std::vector<Sound>{S("wood_tap"), S("wheel_pickup"), drop(1), S("pit_capture")}));
    EXPECT_EQ(takeHaptics(), (std::vector<HapticKind>{HapticKind::lightImpact, HapticKind::selectionClick,
                                                      HapticKind::heavyImpact}));
}

TEST_F(Playback, IllegalTapsAnswerWithASoundAndTheirPit)
{
    passAndPlay();
    load(makeState({0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0}, {5, 0}, PlayerIndex::player1, {6}));
    // Pit 6 is a rubbish pit; it must hold no seed.
    load(makeState({0, 5, 5, 5, 5, 5, 0, 5, 5, 5, 5, 5, 5, 5}, {5, 0}, PlayerIndex::player1, {6}));
    takeSounds();
    // An own pit that is empty (0), the rubbish pit (6), the other side's pits (7, 13), just off
    // the board (-1, 14), far off it (99) and close to the lowest int. The range has to be checked
    // before such a value is used as an index.
    for (int pit : {0, 6, 7, 13, -1, 14, 99, -2147483647}) {
        SCOPED_TRACE(pit);
        tap(pit);
        EXPECT_EQ(takeSoundNames(), (std::vector<QString>{"invalid_move"}));
        // The text names the index plus one even off the board: -1 becomes pit 0 and 99 becomes
        // pit 100.
        EXPECT_EQ(
            controller->statusMessage(),
            QStringLiteral("Cannot select pit %1. Pick a pit with seeds on your side!").arg(qint64{pit} + 1));
        EXPECT_FALSE(controller->isAnimating());
        // A refused tap leaves nothing scheduled on the clock.
        EXPECT_EQ(clock->pendingCount(), 0);
    }
}

TEST_F(Playback, TapsAreIgnoredSilentlyWhileBusyOrOnTheComputersTurn)
{
    // During a running playback.
    passAndPlay();
    tap(0);
    takeSounds();
    // Read while the move plays, this is still the board before it, which is why playing pit 0 on
    // it below gives the finished board.
    const auto state = controller->boardState();
    // Pit 1 would be legal on this board, so the running playback is what stops it.
    tap(1);
    EXPECT_TRUE(takeSounds().empty());
    clock->runUntilIdle();
    EXPECT_EQ(controller->boardState(), GameEngine::executeMove(state, 0).newState);

    // The computer to move.
    controller->setGameMode(GameMode::vsAI);
    load(makeState({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {0, 0}, PlayerIndex::player2));
    takeSounds();
    // One pit of the computer's row and one of player 1's: on the computer's turn neither gets
    // even the sound of an illegal tap.
    tap(8);
    tap(0);
    EXPECT_TRUE(takeSounds().empty());
    EXPECT_FALSE(controller->isAnimating());

    // The match is over.
    load(BoardState({5, 5, 5, 5, 5, 5, 5, 0, 0, 0, 0, 0, 0, 0}, {35, 0}, PlayerIndex::player1,
                    {7, 8, 9, 10, 11, 12, 13}, GameConfig{}, 3, true, PlayerIndex::player1));
    // Pit 0 holds 5 and player 1 is to move, so the end of the match is what stops this tap.
    tap(0);
    EXPECT_TRUE(takeSounds().empty());
}

TEST_F(Playback, AMoveEndingTheRoundShowsTheRefilledBoardAfterTheRoundEndStep)
{
    passAndPlay();
    // The last seed goes to player 1, 34 + 1 = 35 against 35, so the next round can fill all
    // fourteen pits with 5.
    const auto state = makeState({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {34, 35});
    load(state);
    takeSounds();
    tap(0);
    // Pickup, drop and empty turn end: the seed lands in pit 1, and with pits 2 and 3 empty
    // nothing is captured. The round end shows after these three pauses.
    clock->advance(690 + 600 + 780);
    EXPECT_EQ(controller->currentStepType(), StepType::roundEnded);
    EXPECT_EQ(controller->visualPits()[1], 1) << "still the last position of the ending round";
    EXPECT_EQ(takeSounds().back(), S("round_close"));
    // 140% of 600. The refilled board comes up after this pause, not together with the round-end
    // step.
    clock->advance(840);
    EXPECT_FALSE(controller->isAnimating());
    EXPECT_EQ(controller->boardState().roundNumber(), 2);
    EXPECT_EQ(controller->visualPits(), (BoardState::Pits{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}));
    EXPECT_EQ(controller->statusMessage(), QStringLiteral("Round 1 finished! Pits replenished for Round 2."));
}

TEST_F(Playback, AMatchWinIsAnnouncedAndCelebratedWhenCelebrationsAreOn)
{
    struct Case
    {
        BoardState::Stores stores;
        bool celebrations;
        QString status;
        // The middle pit of the winner's row, 3 of 0–6 or 10 of 7–13. Empty when no dance is
        // expected.
        std::optional<int> dancePit;
    };
    // The loser keeps 1 seed, or 3 + 1 = 4 in the second case. That is short of the 5 that fill
    // one pit, so the match ends with the round.
    const Case cases[] = {
        {{68, 1}, true, "Game Over! Winner: Player 1!", 3},
        {{3, 66}, true, "Game Over! Winner: Player 2!", 10},
        {{68, 1}, false, "Game Over! Winner: Player 1!", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        controller->setGameMode(GameMode::passAndPlay);
        controller->setCelebrationSettings(true, c.celebrations, 2, std::nullopt, 600, 0.6, 1.0);
        load(makeState({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, c.stores));
        tap(0);
        // The clock runs idle with the dance still on, because the dance is not among its timers.
        clock->runUntilIdle();
        EXPECT_TRUE(controller->boardState().isGameOver());
        EXPECT_EQ(controller->statusMessage(), c.status);
        if (c.dancePit) {
            ASSERT_TRUE(controller->activeCelebration());
            EXPECT_EQ(controller->activeCelebration()->pit(), *c.dancePit);
            EXPECT_EQ(controller->activeCelebration()->totalLoops(), 2);
            EXPECT_TRUE(controller->isAnimating()) << "waits for the dance";
            // Ending the dance releases the move, which until then counts as playing.
            controller->clearCelebration();
            settle();
        }
        EXPECT_FALSE(controller->isAnimating());
        EXPECT_FALSE(controller->activeCelebration());
    }
}

TEST_F(Playback, CelebrationsOnWaitForTheDanceInsteadOfPausing)
{
    passAndPlay();
    controller->setCelebrationSettings(false, true, 2, AvatarCharacter::meena, 600, 0.6, 1.0);
    load(captureBoard());
    clock->clearPauses();
    tap(0);
    // Stops at the capture: pickup and drop have had their pauses, and the dance now holds the
    // move.
    clock->runUntilIdle();
    ASSERT_TRUE(controller->activeCelebration());
    EXPECT_EQ(controller->activeCelebration()->character(), AvatarCharacter::meena);
    EXPECT_EQ(controller->activeCelebration()->pit(), 3);
    EXPECT_EQ(controller->activeCelebration()->totalLoops(), 2);
    EXPECT_EQ(clock->pauses(), (std::vector<int>{690, 600})) << "no capture pause while dancing";
    EXPECT_TRUE(controller->isAnimating());
    controller->clearCelebration();
    // The move goes straight on to the turn switch. The capture's 780 ms are not made up for after
    // the dance.
    clock->runUntilIdle();
    EXPECT_EQ(clock->pauses(), (std::vector<int>{690, 600, 420}));
    EXPECT_FALSE(controller->isAnimating());
}

TEST_F(Playback, PasuIsClaimedForTheRowsOwnerAndPaused)
{
    passAndPlay();
    // Pit 6's seed makes pit 7 hold four: player 2's Pasu; then pit 9 is captured by player 1.
    load(makeState({0, 0, 0, 0, 0, 0, 1, 3, 0, 2, 5, 5, 5, 5}, {22, 22}));
    takeSounds();
    tap(6);
    // Runs out pickup and drop. The Pasu is a step of its own and pays player 2 during player 1's
    // move: 22 + 4 = 26.
    clock->advance(690 + 600);
    EXPECT_TRUE(controller->isPasuClaimActive());
    EXPECT_EQ(controller->visualPits()[7], 0);
    EXPECT_EQ(controller->visualStores()[1], 26);
    // 125% of 600. The claim ends as the next step, the capture, comes up.
    clock->advance(750);
    EXPECT_FALSE(controller->isPasuClaimActive());
    clock->runUntilIdle();
    EXPECT_EQ(takeSounds(), (std::vector<Sound>{S("wood_tap"), S("wheel_pickup"), drop(7), S("pasu_win"),
                                                S("pit_capture")}));
    // After the Pasu pit 8 is empty, so player 1 takes the 2 seeds of pit 9: 22 + 2 = 24.
    EXPECT_EQ(controller->boardState().stores(), (BoardState::Stores{24, 26}));
}

// A capture's or a Pasu's line stays readable for two seconds, whatever follows it in the move;
// the line that waited for it comes up then.
TEST_F(Playback, ClaimLinesStayUpForTwoSecondsAndTheWaitingLineFollows)
{
    struct Case
    {
        const char* name;
        BoardState state;
        int pit;
        // The kind of step whose line is timed; other steps follow it in the move.
        StepType claim;
    };
    // Under this rule the four seeds of pit 7 in the third case go to player 1, who is moving, and
    // not to the row's owner.
    const GameConfig activeMover{5, PasuRule::activeMover};
    const Case cases[] = {
        {"capture", captureBoard(), 0, StepType::capture},
        {"own Pasu, then an empty end", makeState({1, 3, 0, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {0, 0}), 0,
         StepType::pasuClaimed},
        {"Pasu in the other row to the mover, then a capture",
         makeState({0, 0, 0, 0, 0, 0, 1, 3, 0, 2, 5, 5, 5, 5}, {22, 22}, PlayerIndex::player1, {},
                   activeMover),
         6, StepType::pasuClaimed},
    };
    passAndPlay();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.state);
        QString claimLine;
        // The wording is built from the engine's step, so the test is about time and does not fix
        // the text. If several steps matched, the last would count.
        for (const MoveStep& step : GameEngine::executeMove(c.state, c.pit).steps)
            if (step.type == c.claim)
                claimLine = spoken::stepStatus(step);
        // Every string contains the empty one, so an empty line would make the search below
        // succeed at once.
        ASSERT_FALSE(claimLine.isEmpty());
        std::vector<std::pair<std::int64_t, QString>> shown;
        // Declared after the list, so it is destroyed first and takes the connection with it
        // before the list it writes to is gone.
        QObject watcher;
        QObject::connect(controller.get(), &GameController::changed, &watcher, [&] {
            // Notifications that repeat the same line are skipped, which leaves the time at which
            // a line first came up.
            if (shown.empty() || shown.back().second != controller->statusMessage())
                shown.emplace_back(clock->elapsedMs(), controller->statusMessage());
        });
        tap(c.pit);
        clock->runUntilIdle();
        // Tests for containment, so a status that carries more text around the claim still counts
        // as showing it.
        const auto shows = [&](const auto& s) { return s.second.contains(claimLine); };
        const auto line = std::find_if(shown.begin(), shown.end(), shows);
        ASSERT_NE(line, shown.end());
        // The first later line without the claim marks its end. In the capture case the pauses
        // left are 780 + 420 = 1200 ms, so the line has to outlast the playback itself.
        const auto gone = std::find_if_not(line, shown.end(), shows);
        ASSERT_NE(gone, shown.end());
        EXPECT_GE(gone->first - line->first, GameController::claimLineHoldMs);
        EXPECT_EQ(controller->statusMessage(), QStringLiteral("Player 2's turn to move."));
    }
}

// ---- Closing a round early ---------------------------------------------------------------------

TEST_F(Playback, ClosingARoundSweepsTheRowsAndStartsTheNextRound)
{
    // The sweep gives 33 + 3 = 36 and 33 + 1 = 34 seeds. 36 fill seven pits of 5 with 1 over; 34
    // fill six with 4 over, so pit 13 is rubbish in round 2.
    load(makeState({0, 3, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, {33, 33}));
    takeSounds();
    takeHaptics();
    clock->clearPauses();
    controller->closeRoundEarly();
    EXPECT_TRUE(controller->isAnimating());
    EXPECT_EQ(controller->statusMessage(),
              QStringLiteral("Closing round! P1 claims 3 cholis, AI claims 1 cholis."));
    // The rows are emptied and the stores paid at once, before the pause. The new round's board
    // waits for its end.
    EXPECT_EQ(controller->visualStores(), (BoardState::Stores{36, 34}));
    EXPECT_EQ(controller->totalSeedsOnBoard(), 0);
    EXPECT_EQ(takeSoundNames(), (std::vector<QString>{"round_close"}));
    EXPECT_EQ(takeHaptics(), (std::vector<HapticKind>{HapticKind::heavyImpact}));

    controller->closeRoundEarly(); // refused while it plays back
    clock->advance(700);
    // A single pause is listed, so the second call started no sweep of its own.
    EXPECT_EQ(clock->pauses(), (std::vector<int>{700}));
    EXPECT_FALSE(controller->isAnimating());
    EXPECT_EQ(controller->boardState().roundNumber(), 2);
    EXPECT_EQ(controller->statusMessage(), QStringLiteral("Round 2 begins! Pits replenished with 5 cholis."));
    EXPECT_EQ(controller->boardState().rubbishPits(), (std::set<int>{13}));
    EXPECT_EQ(controller->aiAttitudePhase(), AiAttitudePhase::idleWatching) << "player 1 opens every round";

    passAndPlay();
    // 63 + 3 = 66 against 3 + 1 = 4: player 2 cannot fill a single pit, so this close ends the
    // match instead of starting a round.
    load(makeState({0, 3, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, {63, 3}));
    controller->closeRoundEarly();
    // The mode decides how the second side is named: AI in the close above, Player 2 in
    // pass-and-play.
    EXPECT_EQ(controller->statusMessage(),
              QStringLiteral("Closing round! P1 claims 3 cholis, Player 2 claims 1 cholis."));
    clock->runUntilIdle();
    EXPECT_EQ(controller->statusMessage(), QStringLiteral("Game Over! Winner: Player 1!"));

    clock->clearPauses();
    controller->closeRoundEarly(); // the match is over
    EXPECT_TRUE(clock->pauses().empty());
    EXPECT_FALSE(controller->isAnimating());
}

} // namespace
} // namespace orvanti::testing
