/*
 * Moves values between 0 and 1 in step with frames from a clock. A starting driver notes its value
 * and the clock's time, then registers; the first registration starts the frames and the last
 * departure stops them. On a frame, a driver works out its value from that noted start instead of
 * adding up steps, so a late frame does not slow it down. A one-way run unregisters on reaching
 * its end, then announces completion.
 */
#include "platform/animation.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace orvanti {

namespace {
// Both pointers turn null when their clock is destroyed, so a dead override gives way to the
// shared clock and a dead shared clock is replaced on next use.
QPointer<FrameClock> gOverride;
QPointer<FrameClock> gShared;
} // namespace

FrameClock::~FrameClock() = default;

FrameClock* FrameClock::shared()
{
    if (!gShared)
        gShared = new RealFrameClock(QCoreApplication::instance());
    return gShared;
}

FrameClock* FrameClock::defaultClock()
{
    return gOverride ? gOverride.data() : shared();
}

void FrameClock::setDefaultClock(FrameClock* clock)
{
    gOverride = clock;
}

void FrameClock::attach(AnimationDriver* driver)
{
    // Restarting a running driver comes through here again; a second entry would give it two calls
    // per frame and survive a single detach.
    if (std::find(_drivers.begin(), _drivers.end(), driver) != _drivers.end())
        return;
    _drivers.push_back(driver);
    if (_drivers.size() == 1)
        startFrames();
}

void FrameClock::detach(AnimationDriver* driver)
{
    const auto it = std::find(_drivers.begin(), _drivers.end(), driver);
    if (it == _drivers.end())
        return;
    _drivers.erase(it);
    if (_drivers.empty())
        stopFrames();
}

void FrameClock::deliverFrame()
{
    // Read once, so drivers started at the same time stay in step however long the slots take.
    const double now = nowMs();
    // Drivers may start, stop or delete drivers (themselves included) from their signals:
    // walk a copy and skip any that left meanwhile.
    const auto snapshot = _drivers;
    for (AnimationDriver* driver : snapshot) {
        // Compares addresses only, so a deleted driver, which detached in its destructor, is never
        // dereferenced. One added during the walk waits for the next frame.
        if (std::find(_drivers.begin(), _drivers.end(), driver) != _drivers.end())
            driver->onFrame(now);
    }
    emit frame(now);
}

// ---------------------------------------------------------------------------------------------

RealFrameClock::RealFrameClock(QObject* parent)
{
    setParent(parent);
    _elapsed.start();
    double rate = 60;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (auto* screen = app->primaryScreen())
            rate = screen->refreshRate();
    }
    // Replaces a non-finite rate before clamping, since NaN would pass through the clamp. The
    // interval stays within 8 to 17 ms: 144 Hz is held to 120, and 8.33 rounds to 8.
    rate = std::clamp(std::isfinite(rate) ? rate : 60.0, 60.0, 120.0);
    _timer.setTimerType(Qt::PreciseTimer);
    _timer.setInterval(static_cast<int>(std::lround(1000.0 / rate)));
    connect(&_timer, &QTimer::timeout, this, [this] { deliverFrame(); });
}

double RealFrameClock::nowMs() const
{
    return static_cast<double>(_elapsed.nsecsElapsed()) / 1e6;
}

void RealFrameClock::startFrames()
{
    _timer.start();
}

void RealFrameClock::stopFrames()
{
    _timer.stop();
}

// ---------------------------------------------------------------------------------------------

void FakeFrameClock::tick(double ms)
{
    _now += std::max(0.0, ms);
    deliverFrame();
}

void FakeFrameClock::advance(double totalMs, double frameMs)
{
    // A step of zero or less would never use up the remaining time, so the whole span becomes one
    // frame.
    if (frameMs <= 0)
        frameMs = totalMs;
    double left = totalMs;
    // The tolerance keeps rounding residue from causing an extra frame. 40 ms at 16 gives 16, 16
    // and 8.
    while (left > 1e-9) {
        const double step = std::min(frameMs, left);
        tick(step);
        left -= step;
    }
}

// ---------------------------------------------------------------------------------------------

AnimationDriver::AnimationDriver(int durationMs, FrameClock* clock, QObject* parent)
    : QObject(parent), _clock(clock ? clock : FrameClock::defaultClock()),
      _durationMs(std::max(0, durationMs))
{
}

AnimationDriver::~AnimationDriver()
{
    if (_clock)
        _clock->detach(this);
}

void AnimationDriver::setDuration(int ms)
{
    ms = std::max(0, ms);
    if (ms == _durationMs)
        return;
    _durationMs = ms;
    // Keep the value continuous: the new speed starts from here.
    if (isAnimating() && _clock) {
        // Halfway through 1000 ms, a change to 200 leaves 100 ms to run; with the old start,
        // progress would be 2.5 and the value would jump to the end.
        _startValue = _value;
        _startMs = _clock->nowMs();
    }
}

void AnimationDriver::setValue(double v)
{
    changeValue(std::clamp(v, 0.0, 1.0));
    if (isAnimating() && _clock) {
        _startValue = _value;
        _startMs = _clock->nowMs();
    }
}

void AnimationDriver::changeValue(double v)
{
    if (v == _value)
        return;
    _value = v;
    emit valueChanged(_value);
}

void AnimationDriver::forward()
{
    start(Mode::forward);
}

void AnimationDriver::forward(double from)
{
    // Must precede start(), which takes the current value as the run's origin.
    changeValue(std::clamp(from, 0.0, 1.0));
    start(Mode::forward);
}

void AnimationDriver::reverse()
{
    start(Mode::reverse);
}

void AnimationDriver::repeat()
{
    start(Mode::repeating);
}

void AnimationDriver::stop()
{
    _mode = Mode::idle;
    if (_clock)
        _clock->detach(this);
}

void AnimationDriver::reset()
{
    stop();
    changeValue(0);
}

void AnimationDriver::start(Mode mode)
{
    _mode = mode;
    _startValue = _value;
    if (!_clock)
        return; // its clock is gone: nothing can ever move it
    _startMs = _clock->nowMs();
    _clock->attach(this);
}

void AnimationDriver::onFrame(double nowMs)
{
    if (_mode == Mode::idle)
        return;
    // A fraction of the full 0 to 1 range, so a reverse from 0.25 takes a quarter of the duration.
    const double progress = _durationMs > 0 ? (nowMs - _startMs) / _durationMs : 1.0;
    if (_mode == Mode::repeating) {
        if (_durationMs <= 0)
            return; // a zero-length loop has no meaningful value; stay put
        // From 0.75, half a loop gives 1.25, which wraps to 0.25.
        const double v = _startValue + progress;
        // Every frame is announced, even when a whole loop brought the value back.
        _value = v - std::floor(v);
        emit valueChanged(_value);
        return;
    }
    const bool up = _mode == Mode::forward;
    const double end = up ? 1.0 : 0.0;
    const double v = up ? std::min(1.0, _startValue + progress) : std::max(0.0, _startValue - progress);
    if (v != end) {
        changeValue(v);
        return;
    }
    changeValue(end);
    // Stops before the signal, so a slot that starts the driver again is not undone here.
    stop();
    emit completed();
}

} // namespace orvanti
