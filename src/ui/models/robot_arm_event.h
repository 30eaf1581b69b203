#pragma once

#include <cstdint>

namespace orvanti {

// Immutable request for one robot-arm snatch of a Pasu at `pit`. The timestamp
// (milliseconds since the epoch) tells consecutive events apart on the screen.
class RobotArmEvent
{
  public:
    // Stamped with the wall clock's current milliseconds.
    explicit RobotArmEvent(int pit);
    RobotArmEvent(int pit, std::int64_t timestamp) : _pit(pit), _timestamp(timestamp) {}

    int pit() const { return _pit; }
    std::int64_t timestamp() const { return _timestamp; }

    bool operator==(const RobotArmEvent&) const = default;

  private:
    int _pit;
    std::int64_t _timestamp;
};

} // namespace orvanti
