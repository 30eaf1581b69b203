#pragma once

namespace orvanti::kit {

// A measure that has one value in the compact layout and one in the regular; read as
// `measure(compact)`.
template <class T> struct ByLayout
{
    T compact;
    T regular;
    constexpr T operator()(bool isCompact) const { return isCompact ? compact : regular; }
};

} // namespace orvanti::kit
