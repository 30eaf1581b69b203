/*
 * Builds the records that describe a move step by step and turns them into text. Each factory
 * hands make() the fields that apply to its step, std::nullopt for the others, and an English
 * sentence composed from the same values. Printing goes through MoveStep::toString(), which
 * includes that sentence.
 */
#include "engine/models/move_step.h"

#include "engine/models/board_geometry.h"

#include <ostream>

namespace orvanti {

namespace {

// The braces fill MoveStep by position, so the values must keep the order of its field
// declarations. pit and targetPit share a type, so swapping them would still compile.
MoveStep make(StepType type, std::optional<int> pit, std::optional<int> targetPit, std::optional<int> count,
              std::optional<PlayerIndex> player, std::string description)
{
    return MoveStep{type, pit, targetPit, count, player, std::move(description)};
}

std::string str(int v)
{
    return std::to_string(v);
}

// Keeps a missing value apart from a real 0, such as the count when the last seed in hand is
// dropped.
std::string orNull(const std::optional<int>& v)
{
    return v ? std::to_string(*v) : "null";
}

} // namespace

std::string toString(StepType type)
{
    switch (type) {
    case StepType::pickup:
        return "StepType.pickup";
    case StepType::drop:
        return "StepType.drop";
    case StepType::pasuClaimed:
        return "StepType.pasuClaimed";
    case StepType::chainScoop:
        return "StepType.chainScoop";
    case StepType::capture:
        return "StepType.capture";
    case StepType::emptyTurnEnd:
        return "StepType.emptyTurnEnd";
    case StepType::turnSwitched:
        return "StepType.turnSwitched";
    case StepType::roundEnded:
        return "StepType.roundEnded";
    }
    return "StepType.unknown";
}

std::ostream& operator<<(std::ostream& os, StepType type)
{
    return os << toString(type);
}

MoveStep MoveStep::pickup(int pit, PlayerIndex player, int count)
{
    return make(StepType::pickup, pit, std::nullopt, count, player,
                label(player) + " picked up " + str(count) + " seeds from pit " + str(pit));
}

// One call stands for one seed, so sowing several takes several steps: drop(3, 2) reads "Dropped 1
// seed into pit 3 (2 left in hand)".
MoveStep MoveStep::drop(int pit, int count)
{
    return make(StepType::drop, pit, std::nullopt, count, std::nullopt,
                "Dropped 1 seed into pit " + str(pit) + " (" + str(count) + " left in hand)");
}

MoveStep MoveStep::pasuClaimed(int pit, PlayerIndex player)
{
    const int count = kPasuSize;
    return make(StepType::pasuClaimed, pit, std::nullopt, count, player,
                "Pasu! " + str(count) + " seeds claimed from pit " + str(pit) + " by " + label(player));
}

MoveStep MoveStep::chainScoop(int pit, int count)
{
    return make(StepType::chainScoop, pit, std::nullopt, count, std::nullopt,
                "Chaining! Scooped " + str(count) + " seeds from pit " + str(pit));
}

// The sentence names the pits in the reverse of the parameter order: capture(3, 4, 6, player1)
// reads "Player 1 captured 6 seeds from pit 4 after empty pit 3".
MoveStep MoveStep::capture(int pit, int targetPit, int count, PlayerIndex player)
{
    return make(StepType::capture, pit, targetPit, count, player,
                label(player) + " captured " + str(count) + " seeds from pit " + str(targetPit) +
                    " after empty pit " + str(pit));
}

MoveStep MoveStep::emptyTurnEnd(int pit, int targetPit)
{
    return make(StepType::emptyTurnEnd, pit, targetPit, std::nullopt, std::nullopt,
                "Turn ended with no capture: consecutive empty pits " + str(pit) + " and " + str(targetPit));
}

MoveStep MoveStep::turnSwitched(PlayerIndex player)
{
    return make(StepType::turnSwitched, std::nullopt, std::nullopt, std::nullopt, player,
                "Turn switched to " + label(player));
}

MoveStep MoveStep::roundEnded()
{
    return make(StepType::roundEnded, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                "Round ended: One or both players have no remaining playable seeds");
}

std::string MoveStep::toString() const
{
    // The orvanti:: qualifier is needed because the member toString() hides the namespace
    // functions. targetPit and player are not printed as fields and show only where the
    // description mentions them.
    return "MoveStep(" + orvanti::toString(type) + ", pit: " + orNull(pit) + ", count: " + orNull(count) +
           ", desc: \"" + description + "\")";
}

std::ostream& operator<<(std::ostream& os, const MoveStep& step)
{
    return os << step.toString();
}

} // namespace orvanti
