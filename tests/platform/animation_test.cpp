/*
 * AnimationDriver is tested against a clock that moves only when told to, so values can be checked
 * exactly without waiting. The clock feeds elapsed milliseconds to its running drivers, and each
 * driver turns them into a value between 0 and 1 and emits its signals. Several tests also check
 * that the clock itself stops once no driver is animating. Only the last test uses a
 * RealFrameClock, and it looks at the timer alone.
 */
#include "platform/animation.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace orvanti {
namespace {

struct DriverFixture : ::testing::Test
{
    // Drivers are locals of the test bodies, so this member outlives those that still point to it
    // when a test returns.
    FakeFrameClock clock;
};

TEST_F(DriverFixture, ForwardRunsOnceAndReportsCompletionOnce)
{
    AnimationDriver d(1000, &clock);
    QSignalSpy completed(&d, &AnimationDriver::completed);
    d.forward();
    EXPECT_TRUE(d.isAnimating());
    // 500 is not a multiple of 16, so reaching 0.5 this closely needs the leftover 4 ms as a
    // shorter last step.
    clock.advance(500, 16);
    EXPECT_NEAR(d.value(), 0.5, 1e-9);
    EXPECT_EQ(completed.count(), 0);
    clock.advance(600, 16);
    EXPECT_DOUBLE_EQ(d.value(), 1.0);
    EXPECT_EQ(completed.count(), 1);
    EXPECT_FALSE(d.isAnimating());
    clock.advance(1000, 16);
    EXPECT_EQ(completed.count(), 1);
    EXPECT_FALSE(clock.isRunning());
}

TEST_F(DriverFixture, ForwardFromAValueTakesTheRemainingShare)
{
    AnimationDriver d(1000, &clock);
    // A quarter of the way is left, which takes 250 ms: nothing completes after 240, and the next
    // 10 finish it.
    d.forward(0.75);
    EXPECT_DOUBLE_EQ(d.value(), 0.75);
    QSignalSpy completed(&d, &AnimationDriver::completed);
    clock.advance(240, 16);
    EXPECT_EQ(completed.count(), 0);
    clock.tick(10);
    EXPECT_EQ(completed.count(), 1);
}

TEST_F(DriverFixture, ForwardAtTheEndCompletesOnTheNextFrameNotInsideTheCall)
{
    AnimationDriver d(0, &clock);
    // The spy is attached before forward, so a signal sent from inside the call would be counted.
    QSignalSpy completed(&d, &AnimationDriver::completed);
    d.forward();
    EXPECT_EQ(completed.count(), 0);
    clock.tick(16);
    EXPECT_EQ(completed.count(), 1);
    EXPECT_DOUBLE_EQ(d.value(), 1.0);
}

TEST_F(DriverFixture, ReverseRunsBackFromTheCurrentValueAndStops)
{
    AnimationDriver d(200, &clock);
    d.forward();
    clock.advance(150, 10); // three quarters of the way up, then turned back
    ASSERT_NEAR(d.value(), 0.75, 1e-9);
    QSignalSpy completed(&d, &AnimationDriver::completed);
    d.reverse();
    EXPECT_NEAR(d.value(), 0.75, 1e-9) << "no jump when turning";
    clock.advance(100, 10);
    EXPECT_NEAR(d.value(), 0.25, 1e-9);
    EXPECT_EQ(completed.count(), 0);
    // Only 50 ms are needed from 0.25 down to 0; the surplus must not push the value below zero.
    clock.advance(100, 10);
    EXPECT_DOUBLE_EQ(d.value(), 0.0);
    EXPECT_EQ(completed.count(), 1);
    EXPECT_FALSE(clock.isRunning()) << "idle once back at 0";
}

TEST_F(DriverFixture, RepeatKeepsGoingFromTheCurrentValueAndWraps)
{
    AnimationDriver d(1200, &clock);
    QSignalSpy completed(&d, &AnimationDriver::completed);
    QSignalSpy changed(&d, &AnimationDriver::valueChanged);
    d.setValue(0.5);
    d.repeat();
    clock.tick(300);
    EXPECT_NEAR(d.value(), 0.75, 1e-9);
    clock.tick(600); // 0.75 + 0.5 wraps to 0.25
    EXPECT_NEAR(d.value(), 0.25, 1e-9);
    // Ten full cycles in 750 frames: wrapping never counts as completion.
    clock.advance(12000, 16);
    EXPECT_TRUE(d.isAnimating());
    EXPECT_EQ(completed.count(), 0);
    EXPECT_GT(changed.count(), 700); // every frame is announced
}

TEST_F(DriverFixture, StopFreezesAndResetReturnsToZero)
{
    AnimationDriver d(1000, &clock);
    d.repeat();
    clock.tick(400);
    d.stop();
    const double frozen = d.value();
    EXPECT_NEAR(frozen, 0.4, 1e-9);
    clock.advance(2000, 16);
    EXPECT_DOUBLE_EQ(d.value(), frozen);
    EXPECT_FALSE(d.isAnimating());
    d.reset();
    EXPECT_DOUBLE_EQ(d.value(), 0.0);
    EXPECT_FALSE(clock.isRunning());
}

TEST_F(DriverFixture, DriverDeletedFromAnotherDriversSignalIsSkipped)
{
    auto* a = new AnimationDriver(100, &clock);
    auto* b = new AnimationDriver(100, &clock);
    // The first signal deletes the other driver while the clock is still handing out the frame.
    // Later signals find a null pointer, and deleting null does nothing.
    QObject::connect(a, &AnimationDriver::valueChanged, [&] {
        delete b;
        b = nullptr;
    });
    a->repeat();
    b->repeat();
    clock.tick(10); // must not touch the deleted driver
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(clock.activeDriverCount(), 1);
    delete a;
    EXPECT_FALSE(clock.isRunning());
}

TEST_F(DriverFixture, DefaultClockCanBeInjected)
{
    FrameClock::setDefaultClock(&clock);
    AnimationDriver d(100);
    EXPECT_EQ(d.clock(), &clock);
    // The default clock is shared by the whole process, so it must be put back before the
    // fixture's clock is destroyed.
    FrameClock::setDefaultClock(nullptr);
    EXPECT_EQ(FrameClock::defaultClock(), FrameClock::shared());
}

TEST(RealFrameClock, RunsOnlyWhileADriverAnimates)
{
    RealFrameClock clock;
    EXPECT_GE(clock.intervalMs(), 8);
    EXPECT_LE(clock.intervalMs(), 17);
    EXPECT_FALSE(clock.timerActive());
    AnimationDriver a(1000, &clock);
    AnimationDriver b(1000, &clock);
    a.repeat();
    b.forward();
    EXPECT_TRUE(clock.timerActive());
    // One driver stopping must not halt the timer while the other still needs it.
    a.stop();
    EXPECT_TRUE(clock.timerActive());
    b.reset();
    EXPECT_FALSE(clock.timerActive());
}

} // namespace
} // namespace orvanti
