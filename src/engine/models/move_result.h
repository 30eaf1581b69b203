#pragma once

#include "engine/models/board_state.h"
#include "engine/models/move_step.h"

#include <vector>

namespace orvanti {

// Outcome of one executed move: the state after it (after the refill when the round ended) and its steps.
struct MoveResult
{
    BoardState newState;
    std::vector<MoveStep> steps;
    bool roundEnded = false;
};

} // namespace orvanti
