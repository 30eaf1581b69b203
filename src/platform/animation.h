#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <vector>

namespace orvanti {

class AnimationDriver;

// Source of display frames for animation drivers. Drivers register while they animate; the
// clock delivers frames only while at least one is registered, so an idle screen costs nothing.
// Frame times are milliseconds on the clock's own time line.
class FrameClock : public QObject
{
    Q_OBJECT
  public:
    ~FrameClock() override;

    // Time of the current frame, milliseconds.
    virtual double nowMs() const = 0;
    // True while frames are being delivered (at least one driver animates).
    bool isRunning() const { return !_drivers.empty(); }
    int activeDriverCount() const { return static_cast<int>(_drivers.size()); }

    // The process-wide real clock (created on first use; needs a QCoreApplication).
    static FrameClock* shared();
    // The clock drivers use when none is given: the override if set, else shared().
    static FrameClock* defaultClock();
    // Overrides defaultClock() (tests); nullptr restores the real clock.
    static void setDefaultClock(FrameClock* clock);

  signals:
    // After every delivered frame.
    void frame(double nowMs);

  protected:
    // Delivers one frame at nowMs() to every registered driver (in registration order).
    void deliverFrame();
    // Called when the first driver registers / the last one leaves.
    virtual void startFrames() {}
    virtual void stopFrames() {}

  private:
    friend class AnimationDriver;
    void attach(AnimationDriver* driver);
    void detach(AnimationDriver* driver);
    std::vector<AnimationDriver*> _drivers;
};

// The display's frames on a QTimer at the screen's refresh rate (60–120 Hz), running only
// while a driver animates.
class RealFrameClock : public FrameClock
{
    Q_OBJECT
  public:
    explicit RealFrameClock(QObject* parent = nullptr);
    double nowMs() const override;
    int intervalMs() const { return _timer.interval(); }
    bool timerActive() const { return _timer.isActive(); }

  protected:
    void startFrames() override;
    void stopFrames() override;

  private:
    QTimer _timer;
    QElapsedTimer _elapsed;
};

// Test frames: time moves only when told.
class FakeFrameClock : public FrameClock
{
    Q_OBJECT
  public:
    explicit FakeFrameClock(QObject* parent = nullptr) : FrameClock() { setParent(parent); }
    double nowMs() const override { return _now; }
    // Moves time by `ms` and delivers one frame.
    void tick(double ms);
    // Delivers frames every `frameMs` until `totalMs` have passed (the last frame may be shorter).
    void advance(double totalMs, double frameMs = 16);

  private:
    double _now = 0;
};

// A value running 0..1 over `duration` milliseconds on a frame clock. forward() runs once up to
// 1 and then emits completed(), reverse() likewise down to 0; repeat() loops from the current value, wrapping
// 1 → 0, until stopped. The value moves only on frames (and on forward(from)/setValue/reset).
class AnimationDriver : public QObject
{
    Q_OBJECT
  public:
    // clock nullptr: FrameClock::defaultClock() at construction.
    explicit AnimationDriver(int durationMs, FrameClock* clock = nullptr, QObject* parent = nullptr);
    ~AnimationDriver() override;

    int duration() const { return _durationMs; }
    void setDuration(int ms);
    double value() const { return _value; }
    // Sets the value (clamped to 0..1) without changing whether it runs.
    void setValue(double v);
    bool isAnimating() const { return _mode != Mode::idle; }
    FrameClock* clock() const { return _clock; }

    // Runs once from the current value (or `from`) to 1, then emits completed(). At 1 already
    // (or a zero duration) it completes on the next frame, never inside this call.
    void forward();
    void forward(double from);
    // Runs once from the current value down to 0, then emits completed(). At 0 already it
    // completes on the next frame, never inside this call.
    void reverse();
    // Loops from the current value until stop()/reset(); one loop takes `duration`.
    void repeat();
    // Freezes the value where it is; no completion notice.
    void stop();
    // Value 0, stopped.
    void reset();

  signals:
    void valueChanged(double value);
    void completed();

  private:
    friend class FrameClock;
    enum class Mode { idle, forward, reverse, repeating };
    void start(Mode mode);
    void onFrame(double nowMs);
    void changeValue(double v);

    QPointer<FrameClock> _clock;
    int _durationMs;
    double _value = 0;
    Mode _mode = Mode::idle;
    double _startValue = 0;
    double _startMs = 0;
};

} // namespace orvanti
