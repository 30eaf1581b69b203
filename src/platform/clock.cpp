/*
 * Reads the time from a replaceable, mutex-guarded source, or the system clock when none is set.
 */
#include "platform/clock.h"

#include <chrono>
#include <mutex>

namespace orvanti::wall_clock {

namespace {
std::mutex gMutex;
std::function<std::int64_t()>& source()
{
    static std::function<std::int64_t()> s;
    return s;
}
} // namespace

std::int64_t nowMicros()
{
    // Copied under the lock but called outside it, so a source can call setSource() without
    // deadlocking.
    std::function<std::int64_t()> s;
    {
        std::lock_guard lock(gMutex);
        s = source();
    }
    if (s)
        return s();
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

void setSource(std::function<std::int64_t()> microsSinceEpoch)
{
    std::lock_guard lock(gMutex);
    // A nowMicros() that already took its copy may still run the old source.
    source() = std::move(microsSinceEpoch);
}

} // namespace orvanti::wall_clock
