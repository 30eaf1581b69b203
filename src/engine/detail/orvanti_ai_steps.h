#pragma once

// The steps of OrvantiAI::chooseMove on the public board type, so tests can pin each one. Not
// part of the engine's public interface; they keep the names of the AI's design.

#include "engine/models/board_state.h"

#include <vector>

namespace orvanti::detail {

// The pit of `legalMoves` that gains the mover most at once (ties: the first).
int _chooseEasyMove(const BoardState& state, const std::vector<int>& legalMoves);
// The best pit of `legalMoves` by a full-window search `depth` plies deep.
int _chooseMinimaxMove(const BoardState& state, const std::vector<int>& legalMoves, int depth);
double _alphaBeta(const BoardState& state, int depth, double alpha, double beta, PlayerIndex perspective);
double _evaluateBoard(const BoardState& state, PlayerIndex perspective);
// `moves` in search order: most seeds first, equal counts in their incoming order.
std::vector<int> _orderMoves(const BoardState& state, const std::vector<int>& moves);

} // namespace orvanti::detail
