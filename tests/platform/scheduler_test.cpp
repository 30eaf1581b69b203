/*
 * Pins down the order and timing rules of timers, pauses and one-shot signals. Most tests drive a
 * FakeScheduler, whose clock moves only when the test turns it, so they wait for no real time; the
 * tests on the real event loop poll with spinUntil(). Completing a signal normally queues its
 * waiters on the scheduler, so a test first checks that nothing has run and then turns the
 * scheduler. A timer lives only as long as its handle, which is why handles are kept in locals.
 */
#include "platform/scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvanti {
namespace {

// Runs the event loop until `done` holds (bounded); zero-length timers need only a few turns.
template <typename Pred> bool spinUntil(Pred done)
{
    // The 2000 ms bound turns a callback that never comes into a failed check instead of a hung
    // run.
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Asked once more after the loop, so a condition met in the last turn before the limit still
    // counts. The predicate must therefore bear repeated calls.
    return done();
}

// The scheduler is taken by value, so the coroutine frame keeps its own owner across both waits.
// The log is a reference and must outlive the coroutine.
QCoro::Task<> pauseTwice(std::shared_ptr<Scheduler> scheduler, std::vector<std::string>& log)
{
    log.push_back("start");
    co_await *scheduler->pause(600);
    log.push_back("after 600");
    co_await *scheduler->pause(300);
    log.push_back("done");
}

TEST(OneShotSignal, ResumesWaitersInOrderAfterTheCompletingCallReturns)
{
    auto scheduler = std::make_shared<FakeScheduler>();
    auto signal = OneShotSignal::create(scheduler);
    std::vector<int> order;
    auto waiter = [](std::shared_ptr<OneShotSignal> s, std::vector<int>& out, int id) -> QCoro::Task<> {
        co_await *s;
        out.push_back(id);
    };
    auto a = waiter(signal, order, 1);
    auto b = waiter(signal, order, 2);
    EXPECT_TRUE(order.empty());
    completeIfPending(signal);
    EXPECT_TRUE(signal->isCompleted());
    EXPECT_TRUE(order.empty()) << "no waiter runs inside complete()";
    // One entry for two waiters: a completion is queued as a whole, not once for each waiter.
    EXPECT_EQ(scheduler->pendingCount(), 1);
    completeIfPending(signal); // a second completion resumes nobody again
    scheduler->advance(0);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(scheduler->elapsedMs(), 0) << "a released wait costs no time";
    EXPECT_TRUE(scheduler->pauses().empty());
    // Awaiting a completed signal goes straight through.
    auto c = waiter(signal, order, 3);
    EXPECT_EQ(order.back(), 3);
    completeIfPending(nullptr); // no signal: nothing happens
}

TEST(OneShotSignal, ReleasedWaitersRunAfterEverythingAlreadyDue)
{
    // A wait released early joins the queue behind what is due now, in completion order.
    auto scheduler = std::make_shared<FakeScheduler>();
    std::vector<std::string> log;
    auto first = OneShotSignal::create(scheduler);
    auto second = OneShotSignal::create(scheduler);
    auto waiter = [](std::shared_ptr<OneShotSignal> s, std::vector<std::string>& out,
                     std::string name) -> QCoro::Task<> {
        co_await *s;
        out.push_back(name);
    };
    auto a = waiter(first, log, "first");
    auto b = waiter(second, log, "second");
    scheduler->post([&] { log.push_back("posted"); });
    // Completed in the opposite order to the waits, so the final log tells completion order apart
    // from waiting order.
    second->complete();
    first->complete();
    EXPECT_TRUE(log.empty());
    // A single step runs one entry, which separates the posted callback from the two releases
    // behind it.
    EXPECT_TRUE(scheduler->step());
    EXPECT_EQ(log, (std::vector<std::string>{"posted"}));
    scheduler->runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"posted", "second", "first"}));
}

TEST(OneShotSignal, SurvivesWaiterDroppingTheLastOwner)
{
    auto scheduler = std::make_shared<FakeScheduler>();
    // The signal's owner sits inside a second shared pointer, so the coroutine can clear the same
    // owner that the test holds.
    auto holder = std::make_shared<std::shared_ptr<OneShotSignal>>(OneShotSignal::create(scheduler));
    bool resumed = false;
    // This lambda is a temporary that is gone after the statement, while the coroutine is still
    // suspended. State goes in as parameters, which are kept in the coroutine frame; captures
    // would die with the lambda.
    auto task = [](std::shared_ptr<std::shared_ptr<OneShotSignal>> h, bool& flag) -> QCoro::Task<> {
        co_await **h;
        h->reset(); // drops what might be the last owner while the signal is still resuming it
        flag = true;
    }(holder, resumed);
    // Watches the signal without owning it. Once it has expired, no queue entry or coroutine still
    // holds the signal.
    std::weak_ptr<OneShotSignal> weak = *holder;
    (*holder)->complete();
    EXPECT_FALSE(resumed);
    scheduler->advance(0);
    EXPECT_TRUE(resumed);
    EXPECT_TRUE(weak.expired());
}

TEST(OneShotSignal, WithoutItsSchedulerWaitersResumeRatherThanHang)
{
    auto scheduler = std::make_shared<FakeScheduler>();
    auto signal = OneShotSignal::create(scheduler);
    bool resumed = false;
    auto task = [](std::shared_ptr<OneShotSignal> s, bool& flag) -> QCoro::Task<> {
        co_await *s;
        flag = true;
    }(signal, resumed);
    // The signal does not keep the scheduler alive, so complete() has no queue left and must
    // resume the waiter before it returns.
    scheduler.reset();
    signal->complete();
    EXPECT_TRUE(resumed);
}

TEST(OneShotSignal, DefaultSchedulerResumesOnTheEventLoop)
{
    auto signal = OneShotSignal::create();
    bool resumed = false;
    auto task = [](std::shared_ptr<OneShotSignal> s, bool& flag) -> QCoro::Task<> {
        co_await *s;
        flag = true;
    }(signal, resumed);
    signal->complete();
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(spinUntil([&] { return resumed; }));
}

TEST(FakeScheduler, CoroutineResumesOnlyWhenFakeTimeAdvances)
{
    auto scheduler = std::make_shared<FakeScheduler>();
    std::vector<std::string> log;
    pauseTwice(scheduler, log); // fire-and-forget: the task is not kept or awaited
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    // 599 + 1 = 600 tests both sides of the due time: one millisecond short must not resume the
    // coroutine.
    scheduler->advance(599);
    EXPECT_EQ(log.size(), 1u);
    scheduler->advance(1);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "after 600"}));
    // The second pause began at 600 and is due at 900, inside this advance. The clock still goes
    // the full distance, 600 + 10000 = 10600, rather than stopping at the last entry.
    scheduler->advance(10000);
    EXPECT_EQ(log.back(), "done");
    EXPECT_EQ(scheduler->pauses(), (std::vector<int>{600, 300}));
    EXPECT_EQ(scheduler->elapsedMs(), 10600);
    EXPECT_EQ(scheduler->pendingCount(), 0);
}

TEST(FakeScheduler, FiresInTimeOrderIncludingEntriesScheduledMeanwhile)
{
    FakeScheduler s;
    std::vector<std::string> fired;
    auto late = s.singleShot(300, [&] { fired.push_back("300@" + std::to_string(s.elapsedMs())); });
    std::unique_ptr<TimerHandle> chained;
    auto early = s.singleShot(100, [&] {
        fired.push_back("100@" + std::to_string(s.elapsedMs()));
        // Scheduled while advance() is running, at fake time 100, so it is due at 150 and must
        // fire before the entries at 300.
        chained = s.singleShot(50, [&] { fired.push_back("chained@" + std::to_string(s.elapsedMs())); });
    });
    auto sameTime1 = s.singleShot(300, [&] { fired.push_back("300b"); });
    // The two entries due at 300 fire in the order they were scheduled.
    s.advance(1000);
    EXPECT_EQ(fired, (std::vector<std::string>{"100@100", "chained@150", "300@300", "300b"}));
    EXPECT_FALSE(late->isActive());
}

TEST(FakeScheduler, CancelledOrDestroyedHandlesNeverFire)
{
    FakeScheduler s;
    int fired = 0;
    {
        auto dropped = s.singleShot(10, [&] { ++fired; });
    }
    auto cancelled = s.singleShot(10, [&] { ++fired; });
    EXPECT_TRUE(cancelled->isActive());
    cancelled->cancel();
    EXPECT_FALSE(cancelled->isActive());
    EXPECT_EQ(s.pendingCount(), 0);
    EXPECT_EQ(s.runUntilIdle(), 0);
    s.advance(100);
    EXPECT_EQ(fired, 0);
}

TEST(FakeScheduler, StepAndRunUntilIdle)
{
    FakeScheduler s;
    std::vector<std::string> log;
    // The deleter does nothing, so an object on the stack can be passed as a shared pointer. The
    // scheduler is declared first and so outlives the task.
    auto task = pauseTwice(std::shared_ptr<Scheduler>(&s, [](Scheduler*) {}), log);
    // A step jumps the clock to the next due entry, from 0 to 600. The second pause is then the
    // one entry left, due at 600 + 300 = 900.
    EXPECT_TRUE(s.step());
    EXPECT_EQ(s.elapsedMs(), 600);
    EXPECT_EQ(s.runUntilIdle(), 1);
    EXPECT_EQ(s.elapsedMs(), 900);
    EXPECT_FALSE(s.step());
    EXPECT_EQ(log.back(), "done");
    EXPECT_TRUE(task.isReady());
}

TEST(FakeScheduler, NegativeDurationsActAsZero)
{
    FakeScheduler s;
    bool fired = false;
    auto h = s.singleShot(-5, [&] { fired = true; });
    // An advance that moves the clock by nothing still runs what is already due, here the timer
    // whose -5 counts as 0.
    s.advance(-10); // time never runs backwards
    EXPECT_EQ(s.elapsedMs(), 0);
    EXPECT_TRUE(fired);
}

// The real scheduler runs on the event loop: nothing fires synchronously, and a destroyed
// handle stops its callback. Zero-length timers keep this free of real waiting.
TEST(RealScheduler, TimersNeedTheEventLoopAndDestroyedHandlesCancel)
{
    RealScheduler s;
    int fired = 0;
    auto kept = s.singleShot(0, [&] { ++fired; });
    // Adds 100 so that a wrong firing shows in the total: 101 instead of 1.
    auto dropped = s.singleShot(0, [&] { fired += 100; });
    dropped.reset();
    auto pause = s.pause(0);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(pause->isCompleted());
    ASSERT_TRUE(spinUntil([&] { return pause->isCompleted() && fired > 0; }));
    // One more turn gives a late or repeated callback the chance to show before the count is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(kept->isActive());
}

TEST(RealScheduler, HandleMayBeDestroyedInsideItsOwnCallback)
{
    RealScheduler s;
    std::unique_ptr<TimerHandle> handle;
    bool ran = false;
    // The reset destroys the handle while its own callback is still on the stack, so the timer
    // must cope with losing its handle before the call returns.
    handle = s.singleShot(0, [&] {
        ran = true;
        handle.reset();
    });
    ASSERT_TRUE(spinUntil([&] { return ran; }));
    EXPECT_EQ(handle, nullptr);
}

TEST(Scheduler, DefaultCanBeReplacedAndRestored)
{
    auto fake = std::make_shared<FakeScheduler>();
    Scheduler::setDefaultScheduler(fake);
    EXPECT_EQ(Scheduler::defaultScheduler(), fake);
    Scheduler::setDefaultScheduler(nullptr);
    // The cast gives null for another scheduler type, so this checks which kind of default came
    // back, not just that there is one.
    EXPECT_NE(dynamic_cast<RealScheduler*>(Scheduler::defaultScheduler().get()), nullptr);
}

} // namespace
} // namespace orvanti
