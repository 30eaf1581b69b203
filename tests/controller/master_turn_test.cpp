// The master strength thinks on a worker thread during the reaction delay. Its search is held at a
// gate until the test releases it, so every interleaving below is exact.
#include "controller_fixture.h"

#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace orvanti::testing {
namespace {

// A master search that waits at a gate, then searches four plies deep (honouring `stop`).
class GatedSearch
{
  public:
    GatedSearch() = default;
    // A search still at the gate must not outlive it.
    ~GatedSearch() { releaseAndSettle(); }

    // The returned function holds a pointer to this object and runs on a worker thread, so the
    // object has to outlive each search started through it.
    GameController::AiMoveSearch function()
    {
        return [this](const BoardState& board, AIDifficulty difficulty, const SearchBudget& budget) {
            {
                // The budget is recorded under the lock before the wait. Waiting gives the lock
                // up, so the test can read the values while the search is held.
                std::unique_lock lock(_mutex);
                ++_started;
                _timeMs = budget.timeMs;
                _askedAt = budget.askedAt;
                _arrived.notify_all();
                // The condition is checked before sleeping and after each wake-up, so a search
                // that arrives at an open gate passes straight through.
                _gate.wait(lock, [this] { return _open; });
            }
            // Read after the gate, so it tells whether the stop was requested while the search was
            // held. The budget may carry no stop flag, hence the null check first.
            _sawStop = budget.stop && budget.stop->load();
            // A fixed depth replaces the time limit, so the chosen move does not depend on the
            // machine's speed and a test can compute the same one.
            SearchBudget fixed = SearchBudget::depth(4);
            fixed.stop = budget.stop;
            return OrvantiAI::chooseMove(board, difficulty, fixed);
        };
    }
    // Lets every search through, waits for the workers and delivers their ends on this thread.
    void releaseAndSettle()
    {
        {
            // Set under the lock, so a worker that has just found the gate closed cannot miss the
            // notification that follows.
            std::lock_guard lock(_mutex);
            _open = true;
        }
        _gate.notify_all();
        // By now no search is held, so the workers can finish; waiting with the gate closed would
        // never return.
        QThreadPool::globalInstance()->waitForDone();
        // Handling one event may post another, so a single round might not deliver everything.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Waits (on the worker, not on a clock) until `count` searches have reached the gate.
    bool waitUntilStarted(int count)
    {
        std::unique_lock lock(_mutex);
        // The 30 seconds are only a limit for failure: if no search arrives, the result is false
        // and the test does not hang.
        return _arrived.wait_for(lock, std::chrono::seconds(30), [&] { return _started >= count; });
    }
    int started()
    {
        std::lock_guard lock(_mutex);
        return _started;
    }
    int timeMs()
    {
        std::lock_guard lock(_mutex);
        return _timeMs;
    }
    std::chrono::steady_clock::time_point askedAt()
    {
        std::lock_guard lock(_mutex);
        return _askedAt;
    }
    // Also false when no search has passed the gate yet, so a false answer says something only
    // after the release.
    bool sawStop() const { return _sawStop; }

  private:
    std::mutex _mutex;
    std::condition_variable _gate;
    std::condition_variable _arrived;
    // Once open, the gate is never closed again; a test that needs a closed one makes a new
    // object.
    bool _open = false;
    int _started = 0;
    int _timeMs = -1;
    std::chrono::steady_clock::time_point _askedAt{};
    // Written by the worker outside the lock, hence atomic.
    std::atomic<bool> _sawStop{false};
};

class MasterTurn : public ControllerTest
{
  protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        // Installed before a turn is played, so the first search already goes through the gate.
        controller->setAiMoveSearchForTesting(gate.function());
        controller->setAIDifficulty(AIDifficulty::master);
    }
    void TearDown() override
    {
        // Frees held searches before the base class tears down what they may still report to.
        gate.releaseAndSettle();
        ControllerTest::TearDown();
    }
    // Player 1 plays pit 0 of `state`; the computer's turn is then scheduled.
    void playerMoves(const BoardState& state, int pit)
    {
        load(state);
        tap(pit);
        // Ends with the player's playback, which leaves the clock at the start of the computer's
        // reaction delay.
        while (controller->isAnimating() && clock->step()) {
        }
    }
    // 30 seeds in the pits and 40 in the stores make 70. Pit 0 holds one seed, so the player's
    // move is short.
    static BoardState position() { return makeState({1, 0, 0, 0, 5, 5, 5, 2, 1, 6, 0, 3, 1, 1}, {20, 20}); }
    // The board the computer has to think about, used to compute the expected choice.
    static BoardState afterPlayer() { return GameEngine::simulateMove(position(), 0); }

    // A member of the derived class is destroyed before the base's members, so TearDown has to
    // finish the searches while both still exist.
    GatedSearch gate;
};

TEST_F(MasterTurn, ThinksDuringTheFirstPartOfTheDelayAndShowsItsMoveOnTime)
{
    const auto beforeTurn = std::chrono::steady_clock::now();
    playerMoves(position(), 0);
    ASSERT_TRUE(gate.waitUntilStarted(1)) << "the search starts with the delay";
    // The search gets 400 ms, well inside the 1750 ms that pass before its move is shown.
    EXPECT_EQ(gate.timeMs(), 400);
    // The thinking time counts from the request, not from whenever the worker thread starts.
    EXPECT_GE(gate.askedAt(), beforeTurn);
    EXPECT_LE(gate.askedAt(), std::chrono::steady_clock::now());
    gate.releaseAndSettle();
    EXPECT_FALSE(controller->highlightPit()) << "nothing shows before the first part of the delay ends";

    clock->advance(1750);
    // The same board, strength and depth as in the gated search, so the two choices must agree.
    const int expected = OrvantiAI::chooseMove(afterPlayer(), AIDifficulty::master, SearchBudget::depth(4));
    ASSERT_TRUE(controller->highlightPit());
    EXPECT_EQ(*controller->highlightPit(), expected);
    // 1750 + 750 = 2500 ms end the delay, and the highlighted move starts to play.
    clock->advance(750);
    EXPECT_TRUE(controller->isAnimating());
    EXPECT_FALSE(gate.sawStop());
}

TEST_F(MasterTurn, TheMoveWaitsForASearchStillRunningAtTheEndOfTheFirstPart)
{
    playerMoves(position(), 0);
    // The first part of the delay runs out with the gate still closed, so there is no move to show
    // yet.
    clock->advance(1750);
    EXPECT_FALSE(controller->highlightPit());
    EXPECT_TRUE(controller->isAiThinking());
    // The clock does not move again: the search's end, delivered through the event loop, is what
    // brings up the highlight.
    gate.releaseAndSettle();
    ASSERT_TRUE(controller->highlightPit());
    EXPECT_EQ(*controller->highlightPit(),
              OrvantiAI::chooseMove(afterPlayer(), AIDifficulty::master, SearchBudget::depth(4)));
}

TEST_F(MasterTurn, ANewMatchWhileItThinksPlaysNoStaleMove)
{
    struct Case
    {
        const char* name;
        bool atTheChoice; // the turn already waits for the search
        std::function<void(GameController&)> interrupt;
    };
    const Case cases[] = {
        {"new match", false, [](GameController& c) { c.resetGame(); }},
        {"new match at the choice", true, [](GameController& c) { c.resetGame(); }},
        {"new rules", true,
         [](GameController& c) {
             c.updateConfig(GameConfig{6, PasuRule::activeMover});
         }},
        {"new mode", false, [](GameController& c) { c.setGameMode(GameMode::vsAI); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new gate for each case, because an opened one would no longer hold the search and the
        // stop flag would keep its earlier value.
        GatedSearch local;
        controller->setAiMoveSearchForTesting(local.function());
        controller->setGameMode(GameMode::vsAI);
        playerMoves(position(), 0);
        // Some cases interrupt during the first part of the delay, the others once it has run out
        // and the turn depends on the result alone.
        if (c.atTheChoice)
            clock->advance(1750);
        ASSERT_TRUE(local.waitUntilStarted(1));
        c.interrupt(*controller);
        // Taken while the search is still held, so a move written by its late result would show as
        // a difference.
        const BoardState fresh = controller->boardState();
        local.releaseAndSettle();
        EXPECT_TRUE(local.sawStop()) << "the search is told to stop";
        clock->runUntilIdle();
        EXPECT_EQ(controller->boardState(), fresh) << "no move reaches the new board";
        EXPECT_EQ(controller->boardState().currentPlayer(), PlayerIndex::player1);
        EXPECT_FALSE(controller->highlightPit());
        EXPECT_FALSE(controller->isAnimating());
        EXPECT_FALSE(controller->isAiThinking());
        EXPECT_EQ(controller->aiAttitudePhase(), AiAttitudePhase::idleWatching);
    }
}

// The second call really changes the strength in the middle of a search: the master's result is
// dropped, and the new strength chooses within the same delay.
TEST_F(MasterTurn, AChangeOfStrengthStopsTheSearchAndTheNewStrengthMoves)
{
    playerMoves(position(), 0);
    ASSERT_TRUE(gate.waitUntilStarted(1));
    controller->setAIDifficulty(AIDifficulty::master); // settings applied without a change
    controller->setAIDifficulty(AIDifficulty::hard);
    gate.releaseAndSettle();
    EXPECT_TRUE(gate.sawStop());
    clock->advance(1750);
    ASSERT_TRUE(controller->highlightPit());
    EXPECT_EQ(*controller->highlightPit(), OrvantiAI::chooseMove(afterPlayer(), AIDifficulty::hard));
    clock->runUntilIdle();
    // The highlight alone would not prove which move was played, so the final board is compared as
    // well.
    EXPECT_EQ(
        controller->boardState(),
        GameEngine::simulateMove(afterPlayer(), OrvantiAI::chooseMove(afterPlayer(), AIDifficulty::hard)));
}

TEST_F(MasterTurn, ApplyingTheSameStrengthKeepsTheSearch)
{
    playerMoves(position(), 0);
    controller->setAIDifficulty(AIDifficulty::master);
    gate.releaseAndSettle();
    // Setting the strength it already has must neither stop the running search nor start another,
    // which would throw away the thinking done so far.
    EXPECT_FALSE(gate.sawStop());
    EXPECT_EQ(gate.started(), 1) << "no second search";
}

TEST_F(MasterTurn, ClosingTheWindowStopsTheSearch)
{
    for (bool atTheChoice : {false, true}) {
        SCOPED_TRACE(atTheChoice);
        // Declared before the controller, so it is destroyed after it and the stored function
        // never outlives its gate.
        GatedSearch local;
        auto owned = std::make_unique<GameController>(clock);
        owned->setAiMoveSearchForTesting(local.function());
        owned->setAIDifficulty(AIDifficulty::master);
        owned->loadStateForTesting(position());
        owned->onPitTapped(0);
        while (owned->isAnimating() && clock->step()) {
        }
        if (atTheChoice)
            clock->advance(1750);
        ASSERT_TRUE(local.waitUntilStarted(1));
        // The search is still held here, so the destructor has to request the stop and return;
        // waiting for the worker would hang the test.
        owned.reset();
        local.releaseAndSettle();
        EXPECT_TRUE(local.sawStop());
        // Runs the timers left on the shared clock, which must cope with the controller being
        // gone.
        clock->runUntilIdle();
    }
}

} // namespace
} // namespace orvanti::testing
