#pragma once

#include <QString>

#include <array>

namespace orvanti {

// Kind of step that a manual-mode wait of the playback expects the player to tap.
enum class ManualStepAction { drop, chainScoop, pasuClaim, capture, Count };

inline constexpr auto kManualStepActions = std::to_array({
    ManualStepAction::drop,
    ManualStepAction::chainScoop,
    ManualStepAction::pasuClaim,
    ManualStepAction::capture,
});
static_assert(kManualStepActions.size() == static_cast<std::size_t>(ManualStepAction::Count));

QString label(ManualStepAction action);
QString emoji(ManualStepAction action);
QString hint(ManualStepAction action);
// "ManualStepAction.drop"
QString toString(ManualStepAction action);

} // namespace orvanti
