/*
 * Delegates to the two-argument constructor, reading the wall clock at construction.
 */
#include "ui/models/robot_arm_event.h"

#include "platform/clock.h"

namespace orvanti {

RobotArmEvent::RobotArmEvent(int pit) : RobotArmEvent(pit, wall_clock::nowMs()) {}

} // namespace orvanti
