#include "platform/scheduler.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

#include <algorithm>
#include <mutex>

namespace orvanti {

std::shared_ptr<OneShotSignal> OneShotSignal::create(std::weak_ptr<Scheduler> scheduler)
{
    auto signal = create();
    signal->_usesDefaultScheduler = false;
    signal->_scheduler = std::move(scheduler);
    return signal;
}

void OneShotSignal::_resume(std::vector<std::coroutine_handle<>> waiters)
{
    for (auto handle : waiters)
        handle.resume();
}

void OneShotSignal::complete()
{
    if (_completed)
        return;
    _completed = true;
    auto waiters = std::move(_waiters);
    _waiters.clear();
    if (waiters.empty())
        return;
    const auto scheduler = _usesDefaultScheduler ? Scheduler::defaultScheduler() : _scheduler.lock();
    if (!scheduler) {
        // Nothing is left to run a later turn; resuming now is the only way to release them.
        _resume(std::move(waiters));
        return;
    }
    // The posted call owns the signal, so a resumed waiter may drop the last other owner.
    scheduler->post([keepAlive = shared_from_this(), waiters = std::move(waiters)]() mutable {
        _resume(std::move(waiters));
    });
}

void OneShotSignal::_completeFromTimer()
{
    if (_completed)
        return;
    _completed = true;
    // A resumed coroutine may drop the last owner of this signal or await it again; keep it
    // alive and resume from a private copy of the waiters.
    const auto keepAlive = shared_from_this();
    auto waiters = std::move(_waiters);
    _waiters.clear();
    _resume(std::move(waiters));
}

// ---------------------------------------------------------------------------------------------

namespace {

std::mutex gDefaultMutex;
std::shared_ptr<Scheduler> gDefaultScheduler;

// A QTimer owned by a handle. The handle may be destroyed from inside the timer's own callback;
// only then is the timer deleted later. Anywhere else it goes at once: a deleteLater() issued after
// the event loop has stopped (a window closed on quit) is never carried out, and the timer leaks.
class RealTimerHandle : public TimerHandle
{
  public:
    RealTimerHandle(int ms, std::function<void()> callback)
        : _timer(new QTimer), _firing(std::make_shared<bool>(false))
    {
        _timer->setSingleShot(true);
        _timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(_timer, &QTimer::timeout, _timer, [cb = std::move(callback), firing = _firing] {
            if (!cb)
                return;
            *firing = true;
            cb();
            *firing = false;
        });
        _timer->start(std::max(0, ms));
    }
    ~RealTimerHandle() override { cancel(); }

    void cancel() override
    {
        if (!_timer)
            return;
        _timer->stop();
        if (*_firing) {
            _timer->disconnect();
            _timer->deleteLater();
        } else {
            delete _timer;
        }
        _timer = nullptr;
    }
    bool isActive() const override { return _timer && _timer->isActive(); }

  private:
    QTimer* _timer;
    // Shared with the callback: true while it runs.
    std::shared_ptr<bool> _firing;
};

} // namespace

std::shared_ptr<Scheduler> Scheduler::defaultScheduler()
{
    std::lock_guard lock(gDefaultMutex);
    if (!gDefaultScheduler)
        gDefaultScheduler = std::make_shared<RealScheduler>();
    return gDefaultScheduler;
}

void Scheduler::setDefaultScheduler(std::shared_ptr<Scheduler> scheduler)
{
    std::lock_guard lock(gDefaultMutex);
    gDefaultScheduler = std::move(scheduler);
}

RealScheduler::RealScheduler() : _startMs(QDateTime::currentMSecsSinceEpoch()) {}

std::shared_ptr<OneShotSignal> RealScheduler::pause(int ms)
{
    auto signal = OneShotSignal::create(weak_from_this());
    auto* context = QCoreApplication::instance();
    if (!context) {
        // Without an event loop nothing could ever fire; do not leave the waiter hanging.
        signal->_completeFromTimer();
        return signal;
    }
    QTimer::singleShot(std::max(0, ms), Qt::PreciseTimer, context,
                       [signal] { signal->_completeFromTimer(); });
    return signal;
}

void RealScheduler::post(std::function<void()> callback)
{
    auto* context = QCoreApplication::instance();
    if (!context) {
        // No event loop will ever turn: run it now rather than never.
        if (callback)
            callback();
        return;
    }
    QMetaObject::invokeMethod(
        context,
        [cb = std::move(callback)] {
            if (cb)
                cb();
        },
        Qt::QueuedConnection);
}

std::unique_ptr<TimerHandle> RealScheduler::singleShot(int ms, std::function<void()> callback)
{
    return std::make_unique<RealTimerHandle>(ms, std::move(callback));
}

std::int64_t RealScheduler::elapsedMs() const
{
    return QDateTime::currentMSecsSinceEpoch() - _startMs;
}

// ---------------------------------------------------------------------------------------------

struct FakeScheduler::Entry
{
    std::int64_t due = 0;
    std::uint64_t seq = 0;
    std::function<void()> fire;
    bool cancelled = false;
    bool fired = false;
};

class FakeTimerHandle : public TimerHandle
{
  public:
    explicit FakeTimerHandle(std::weak_ptr<FakeScheduler::Entry> entry) : _entry(std::move(entry)) {}
    ~FakeTimerHandle() override { cancel(); }
    void cancel() override
    {
        if (auto e = _entry.lock()) {
            e->cancelled = true;
            e->fire = nullptr;
        }
    }
    bool isActive() const override
    {
        auto e = _entry.lock();
        return e && !e->cancelled && !e->fired;
    }

  private:
    std::weak_ptr<FakeScheduler::Entry> _entry;
};

std::shared_ptr<FakeScheduler::Entry> FakeScheduler::_schedule(int ms, std::function<void()> fire)
{
    auto entry = std::make_shared<Entry>();
    entry->due = _now + std::max(0, ms);
    entry->seq = _seq++;
    entry->fire = std::move(fire);
    _entries.push_back(entry);
    return entry;
}

std::shared_ptr<OneShotSignal> FakeScheduler::pause(int ms)
{
    _pauses.push_back(ms);
    auto signal = OneShotSignal::create(weak_from_this());
    _schedule(ms, [signal] { signal->_completeFromTimer(); });
    return signal;
}

void FakeScheduler::post(std::function<void()> callback)
{
    _schedule(0, std::move(callback));
}

std::unique_ptr<TimerHandle> FakeScheduler::singleShot(int ms, std::function<void()> callback)
{
    return std::make_unique<FakeTimerHandle>(_schedule(ms, std::move(callback)));
}

int FakeScheduler::pendingCount() const
{
    return static_cast<int>(
        std::count_if(_entries.begin(), _entries.end(), [](const auto& e) { return !e->cancelled; }));
}

namespace {
// Index of the earliest live entry due at or before `limit`, or -1.
template <typename Entries> int earliest(const Entries& entries, std::int64_t limit)
{
    int best = -1;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const auto& e = entries[static_cast<std::size_t>(i)];
        if (e->cancelled || e->due > limit)
            continue;
        if (best < 0) {
            best = i;
            continue;
        }
        const auto& b = entries[static_cast<std::size_t>(best)];
        if (e->due < b->due || (e->due == b->due && e->seq < b->seq))
            best = i;
    }
    return best;
}
} // namespace

bool FakeScheduler::_fireNext(std::int64_t limit)
{
    std::erase_if(_entries, [](const auto& e) { return e->cancelled; });
    const int i = earliest(_entries, limit);
    if (i < 0)
        return false;
    auto entry = _entries[static_cast<std::size_t>(i)];
    _entries.erase(_entries.begin() + i);
    _now = std::max(_now, entry->due);
    entry->fired = true;
    auto fire = std::move(entry->fire);
    if (fire)
        fire();
    return true;
}

void FakeScheduler::advance(std::int64_t ms)
{
    const std::int64_t target = _now + std::max<std::int64_t>(0, ms);
    while (_fireNext(target)) {
    }
    _now = std::max(_now, target);
}

bool FakeScheduler::step()
{
    return _fireNext(INT64_MAX);
}

int FakeScheduler::runUntilIdle(int maxSteps)
{
    int steps = 0;
    while (steps < maxSteps && step())
        ++steps;
    return steps;
}

} // namespace orvanti
