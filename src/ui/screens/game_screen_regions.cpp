// The regions of the game screen live in one header; their code is split by region
// (top bar, panels, bottom bar, board view). Shared rules of the regions stand here.
#include "ui/screens/game_screen_regions.h"

#include <cstdlib>

namespace orvanti {

using namespace kit;

QString paceName(int d)
{
    if (d < 350)
        return QStringLiteral("Fast");
    if (d < 550)
        return QStringLiteral("Moderate");
    if (d < 750)
        return QStringLiteral("Clear & Observable (Default)");
    if (d < 1000)
        return QStringLiteral("Slow & Relaxed");
    return QStringLiteral("Detailed Study");
}

bool isPaceChipSelected(int chipMs, int delayMs)
{
    return std::abs(chipMs - delayMs) < 31;
}

} // namespace orvanti
