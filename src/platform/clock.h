#pragma once

#include <cstdint>
#include <functional>

namespace orvanti {

// Wall clock. Tests may replace the source of microseconds since the epoch.
namespace wall_clock {
std::int64_t nowMicros();
inline std::int64_t nowMs()
{
    return nowMicros() / 1000;
}
// nullptr restores the system clock.
void setSource(std::function<std::int64_t()> microsSinceEpoch);
} // namespace wall_clock

} // namespace orvanti
