#pragma once

// Internals of the controller that its tests check directly.

namespace orvanti::detail {

// round(percent / 100 * ms), halves away from zero. In integers, so that an exact half is never a
// binary fraction just below it.
constexpr int percentOfMs(int percent, int ms)
{
    const long long product = static_cast<long long>(percent) * ms;
    return static_cast<int>(product >= 0 ? (product + 50) / 100 : -((-product + 50) / 100));
}

} // namespace orvanti::detail
