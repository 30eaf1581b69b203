#pragma once

#include <QString>

#include <array>

namespace orvanti {

// Phase of the computer's turn.
enum class AiAttitudePhase {
    idleWatching,        // no computer turn under way
    transitioningToMove, // the turn is scheduled; the reaction delay runs
    executingMove,       // the computer's move is being played back
};

// "AiAttitudePhase.idleWatching"
QString toString(AiAttitudePhase phase);

// The computer opponent's mood, derived from its lead in seeds.
enum class AiAttitudeState { beachRelaxed, nervousFocus, casualBalanced, Count };

inline constexpr auto kAiAttitudeStates = std::to_array({
    AiAttitudeState::beachRelaxed,
    AiAttitudeState::nervousFocus,
    AiAttitudeState::casualBalanced,
});
static_assert(kAiAttitudeStates.size() == static_cast<std::size_t>(AiAttitudeState::Count));

QString label(AiAttitudeState state);
QString idleLine(AiAttitudeState state);
QString moveLine(AiAttitudeState state);
// "AiAttitudeState.beachRelaxed"
QString toString(AiAttitudeState state);

} // namespace orvanti
