#pragma once

#include <QString>

#include <array>

namespace orvanti {

// Kind of step that a manual-mode wait of the playback expects the player to tap.
enum class ManualStepAction { drop, chainScoop, pasuClaim, capture };

inline constexpr std::array<ManualStepAction, 4> kManualStepActions = {
    ManualStepAction::drop,
    ManualStepAction::chainScoop,
    ManualStepAction::pasuClaim,
    ManualStepAction::capture,
};

QString label(ManualStepAction action);
QString emoji(ManualStepAction action);
QString hint(ManualStepAction action);
// "ManualStepAction.drop"
QString toString(ManualStepAction action);

} // namespace orvanti
