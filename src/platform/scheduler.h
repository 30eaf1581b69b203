#pragma once

#include <QCoroTask>

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace orvanti {

class Scheduler;

// A one-shot signal: completed at most once; any number of coroutines may co_await it.
// Awaiting a completed signal resumes at once. Completing it never runs a waiter inside the
// completing call: the waiters resume afterwards, in the order they started waiting, on a later
// turn of the scheduler's event loop (fake time in tests). So a command that completes a signal
// finishes all of its own work before the sequence it released takes another step. Shared
// ownership lets a waiter keep the signal alive even if its owner drops it.
class OneShotSignal : public std::enable_shared_from_this<OneShotSignal>
{
  public:
    // Waiters resume on the default scheduler.
    static std::shared_ptr<OneShotSignal> create()
    {
        return std::shared_ptr<OneShotSignal>(new OneShotSignal);
    }
    // Waiters resume on `scheduler`; should it be gone by then, they resume within complete().
    static std::shared_ptr<OneShotSignal> create(std::weak_ptr<Scheduler> scheduler);

    bool isCompleted() const { return _completed; }
    void complete();
    // Completes it and resumes the waiters within this call. Only for teardown: once the owner is
    // gone no later turn may come (the event loop may have stopped), and a waiter left suspended
    // would never free its frame.
    void completeNow() { _completeFromTimer(); }

    struct Awaiter
    {
        std::shared_ptr<OneShotSignal> signal;
        bool await_ready() const noexcept { return signal->_completed; }
        void await_suspend(std::coroutine_handle<> h) { signal->_waiters.push_back(h); }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() { return Awaiter{shared_from_this()}; }

  private:
    OneShotSignal() = default;
    // Completes and resumes the waiters now: only for the scheduler's own timers, whose callback
    // is already a turn of its own.
    void _completeFromTimer();
    static void _resume(std::vector<std::coroutine_handle<>> waiters);

    bool _completed = false;
    bool _usesDefaultScheduler = true;
    std::weak_ptr<Scheduler> _scheduler;
    std::vector<std::coroutine_handle<>> _waiters;

    friend class RealScheduler;
    friend class FakeScheduler;
};

// Completes `signal` if it exists and is still pending.
inline void completeIfPending(const std::shared_ptr<OneShotSignal>& signal)
{
    if (signal && !signal->isCompleted())
        signal->complete();
}

// Empties `slot`, then completes the signal it held if that is still pending: whatever the
// completion sets off finds the slot free for a new signal.
inline void takeAndComplete(std::shared_ptr<OneShotSignal>& slot)
{
    const auto signal = std::move(slot);
    slot.reset();
    completeIfPending(signal);
}

// A cancelable pending one-shot timer. Destroying or cancelling it stops the callback.
class TimerHandle
{
  public:
    virtual ~TimerHandle() = default;
    virtual void cancel() = 0;
    virtual bool isActive() const = 0;
};

// Source of time for pauses and one-shot timers. The real one runs on QTimer; the fake one
// (tests) moves only when told and records every pause, so tests never sleep.
class Scheduler : public std::enable_shared_from_this<Scheduler>
{
  public:
    virtual ~Scheduler() = default;
    // A pause of `ms` milliseconds; co_await it inside a QCoro::Task<>.
    virtual std::shared_ptr<OneShotSignal> pause(int ms) = 0;
    // Runs `callback` once after `ms` milliseconds unless the handle is cancelled/destroyed.
    virtual std::unique_ptr<TimerHandle> singleShot(int ms, std::function<void()> callback) = 0;
    // Runs `callback` on a later turn of the event loop, after everything that runs now; posts run
    // in the order they were made. Cannot be cancelled.
    virtual void post(std::function<void()> callback) = 0;
    // Milliseconds since this scheduler started.
    virtual std::int64_t elapsedMs() const = 0;

    // The scheduler used by default (the real one unless replaced).
    static std::shared_ptr<Scheduler> defaultScheduler();
    static void setDefaultScheduler(std::shared_ptr<Scheduler> scheduler);
};

// Real time on QTimer (GUI thread). Pauses complete from a single-shot timer; timers run
// their callback unless cancelled first.
class RealScheduler : public Scheduler
{
  public:
    RealScheduler();
    std::shared_ptr<OneShotSignal> pause(int ms) override;
    std::unique_ptr<TimerHandle> singleShot(int ms, std::function<void()> callback) override;
    void post(std::function<void()> callback) override;
    std::int64_t elapsedMs() const override;

  private:
    std::int64_t _startMs;
};

// Test time: nothing fires until advance()/runUntilIdle() is called.
class FakeScheduler : public Scheduler
{
  public:
    std::shared_ptr<OneShotSignal> pause(int ms) override;
    std::unique_ptr<TimerHandle> singleShot(int ms, std::function<void()> callback) override;
    // Due at the current time: the next step() or advance() (even of 0 ms) runs it.
    void post(std::function<void()> callback) override;
    std::int64_t elapsedMs() const override { return _now; }

    // Moves time forward by `ms`, firing everything due, in time order (equal times in the
    // order they were scheduled), including what fired callbacks schedule meanwhile.
    void advance(std::int64_t ms);
    // Moves to the next pending deadline and fires it; false when nothing is pending.
    bool step();
    // Steps until nothing is pending or `maxSteps` were taken; returns the steps taken.
    int runUntilIdle(int maxSteps = 100000);
    // Every pause length requested so far, in order (timers are not listed).
    const std::vector<int>& pauses() const { return _pauses; }
    void clearPauses() { _pauses.clear(); }
    int pendingCount() const;

  private:
    struct Entry;
    // Queues `fire` `ms` from now (0 and below: due now).
    std::shared_ptr<Entry> _schedule(int ms, std::function<void()> fire);
    // Fires the earliest live entry due at or before `limit`; false when there is none.
    bool _fireNext(std::int64_t limit);

    std::int64_t _now = 0;
    std::uint64_t _seq = 0;
    std::vector<int> _pauses;
    std::vector<std::shared_ptr<Entry>> _entries;
    friend class FakeTimerHandle;
};

} // namespace orvanti
