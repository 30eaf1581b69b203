/*
 * Gives the texts of a manual step: a label, an emoji, a tap hint and a code-like name. The four
 * functions are separate switches over one enum with no shared state, so a new action needs a case
 * in each. Count, or a value outside the enum, ends in an empty string.
 */
#include "ui/models/manual_step_action.h"

namespace orvanti {

QString label(ManualStepAction action)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point to
    // an action left out here.
    switch (action) {
    case ManualStepAction::drop:
        return QStringLiteral("Drop Choli");
    case ManualStepAction::chainScoop:
        return QStringLiteral("Rainbow Scoop");
    case ManualStepAction::pasuClaim:
        return QStringLiteral("Cow Claim (Pasu)");
    case ManualStepAction::capture:
        return QStringLiteral("Capture Cholis");
    case ManualStepAction::Count:
        break;
    }
    return {};
}

// These emoji lie beyond 16 bits, so each takes two QChars: size() is 2, and cutting the string
// after the first breaks the character.
QString emoji(ManualStepAction action)
{
    switch (action) {
    case ManualStepAction::drop:
        return QStringLiteral("🐚");
    case ManualStepAction::chainScoop:
        return QStringLiteral("🌈");
    case ManualStepAction::pasuClaim:
        return QStringLiteral("🐄");
    case ManualStepAction::capture:
        return QStringLiteral("🎉");
    case ManualStepAction::Count:
        break;
    }
    return {};
}

QString hint(ManualStepAction action)
{
    switch (action) {
    case ManualStepAction::drop:
        return QStringLiteral("Tap to drop choli");
    case ManualStepAction::chainScoop:
        return QStringLiteral("Tap to scoop with Rainbow Wheel");
    case ManualStepAction::pasuClaim:
        return QStringLiteral("Tap to claim Cow (Pasu)");
    case ManualStepAction::capture:
        return QStringLiteral("Tap to sweep captured cholis");
    case ManualStepAction::Count:
        break;
    }
    return {};
}

QString toString(ManualStepAction action)
{
    switch (action) {
    case ManualStepAction::drop:
        return QStringLiteral("ManualStepAction.drop");
    case ManualStepAction::chainScoop:
        return QStringLiteral("ManualStepAction.chainScoop");
    case ManualStepAction::pasuClaim:
        return QStringLiteral("ManualStepAction.pasuClaim");
    case ManualStepAction::capture:
        return QStringLiteral("ManualStepAction.capture");
    case ManualStepAction::Count:
        break;
    }
    return {};
}

} // namespace orvanti
