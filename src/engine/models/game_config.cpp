#include "engine/models/game_config.h"

#include <ostream>

namespace orvanti {

std::string toString(PasuRule rule)
{
    return rule == PasuRule::activeMover ? "PasuRule.activeMover" : "PasuRule.pitOwner";
}

std::ostream& operator<<(std::ostream& os, PasuRule rule)
{
    return os << toString(rule);
}

} // namespace orvanti
