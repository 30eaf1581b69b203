#pragma once

#include "engine/models/player_index.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace orvanti {

// What one step of an executed move did.
enum class StepType {
    pickup,
    drop,
    pasuClaimed,
    chainScoop,
    capture,
    emptyTurnEnd,
    turnSwitched,
    roundEnded
};

// "StepType.drop" etc.
std::string toString(StepType type);
std::ostream& operator<<(std::ostream& os, StepType type);

// Record of one step of a move, made by the factories below; fields a factory does not name stay empty.
struct MoveStep
{
    StepType type;
    std::optional<int> pit;
    std::optional<int> targetPit;
    std::optional<int> count;
    std::optional<PlayerIndex> player;
    std::string description;

    // count: seeds taken; player: the mover.
    static MoveStep pickup(int pit, PlayerIndex player, int count);
    // count: seeds still in hand after this drop.
    static MoveStep drop(int pit, int count);
    // count is always kPasuSize; player: the claimant.
    static MoveStep pasuClaimed(int pit, PlayerIndex player);
    static MoveStep chainScoop(int pit, int count);
    // pit: the empty pit; targetPit: the captured pit; player: the mover.
    static MoveStep capture(int pit, int targetPit, int count, PlayerIndex player);
    static MoveStep emptyTurnEnd(int pit, int targetPit);
    // player: the player to move next.
    static MoveStep turnSwitched(PlayerIndex player);
    static MoveStep roundEnded();

    // "MoveStep(StepType.drop, pit: 3, count: 2, desc: \"...\")", absent values as "null".
    std::string toString() const;

    bool operator==(const MoveStep&) const = default;
};

std::ostream& operator<<(std::ostream& os, const MoveStep& step);

} // namespace orvanti
