/*
 * Maps the computer's phase and mood to fixed texts. The toString overloads give the type and
 * enumerator name, while label, idleLine and moveLine give decorated wording for a mood. Each is a
 * plain switch with no state, and a value without a text yields an empty string.
 */
#include "ui/models/ai_attitude.h"

namespace orvanti {

QString toString(AiAttitudePhase phase)
{
    switch (phase) {
    case AiAttitudePhase::idleWatching:
        return QStringLiteral("AiAttitudePhase.idleWatching");
    case AiAttitudePhase::transitioningToMove:
        return QStringLiteral("AiAttitudePhase.transitioningToMove");
    case AiAttitudePhase::executingMove:
        return QStringLiteral("AiAttitudePhase.executingMove");
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return {};
}

QString label(AiAttitudeState state)
{
    switch (state) {
    case AiAttitudeState::beachRelaxed:
        return QStringLiteral("Beach Chill Mode 🌴😎");
    case AiAttitudeState::nervousFocus:
        return QStringLiteral("High-Alert Focus Mode 😰⚙️");
    case AiAttitudeState::casualBalanced:
        return QStringLiteral("Tactical Balance Mode 🤖⚡");
    // Count is the number of moods, not a mood. Naming it instead of using a default lets a
    // compiler that checks enum switches point out a mood added without a text.
    case AiAttitudeState::Count:
        break;
    }
    return {};
}

// Depends on the mood alone; the caller decides by phase whether this or moveLine applies.
QString idleLine(AiAttitudeState state)
{
    switch (state) {
    case AiAttitudeState::beachRelaxed:
        return QStringLiteral("Sipping coconut juice... without a care in the world! 🥥🏖️");
    // The figure in this line is fixed wording, not a measured count.
    case AiAttitudeState::nervousFocus:
        return QStringLiteral("Analyzing human strategy... 10,000 simulations running! 😰📈");
    case AiAttitudeState::casualBalanced:
        return QStringLiteral("Observing the board carefully... game on! 🤖🔍");
    case AiAttitudeState::Count:
        break;
    }
    return {};
}

QString moveLine(AiAttitudeState state)
{
    switch (state) {
    case AiAttitudeState::beachRelaxed:
        return QStringLiteral("*yawns & stretches* Ahhh~ Time to make another winning move! 🌴😎");
    case AiAttitudeState::nervousFocus:
        return QStringLiteral("*cracks knuckles* Overclocking CPU to 100%! Time for a comeback! ⚙️⚡");
    case AiAttitudeState::casualBalanced:
        return QStringLiteral("*scans board* All right, optimal trajectory calculated! 🎯");
    case AiAttitudeState::Count:
        break;
    }
    return {};
}

QString toString(AiAttitudeState state)
{
    switch (state) {
    case AiAttitudeState::beachRelaxed:
        return QStringLiteral("AiAttitudeState.beachRelaxed");
    case AiAttitudeState::nervousFocus:
        return QStringLiteral("AiAttitudeState.nervousFocus");
    case AiAttitudeState::casualBalanced:
        return QStringLiteral("AiAttitudeState.casualBalanced");
    case AiAttitudeState::Count:
        break;
    }
    return {};
}

} // namespace orvanti
