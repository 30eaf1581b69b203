#pragma once

#include <iosfwd>
#include <string>

namespace orvanti {

// Who receives the four seeds of a Pasu claim.
enum class PasuRule {
    pitOwner,   // the owner of the row the pit lies in
    activeMover // the player who is sowing
};

// "PasuRule.pitOwner" / "PasuRule.activeMover".
std::string toString(PasuRule rule);
std::ostream& operator<<(std::ostream& os, PasuRule rule);

// Rules of one match; fixed for the whole match. initialSeeds must be at least 1.
struct GameConfig
{
    int initialSeeds = 5;
    PasuRule pasuRule = PasuRule::pitOwner;

    bool operator==(const GameConfig&) const = default;
};

} // namespace orvanti
