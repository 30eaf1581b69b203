/*
 * Names a pace, snaps it to the step grid and matches it to a preset, each as a pure function of
 * its arguments.
 */
#include "ui/models/sowing_pace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orvanti {

QString paceName(int delayMs, PaceWording wording)
{
    struct Band
    {
        int below; // the band ends here
        const char* brief;
        const char* descriptive;
    };
    static constexpr Band kBands[] = {
        {350, "Fast", "Swift / Fast Pace"},
        {550, "Moderate", "Moderate Pace"},
        {750, "Clear & Observable (Default)", "Clear & Observable (Default)"},
        {1000, "Slow & Relaxed", "Relaxed Pacing (Slow)"},
    };
    const auto pick = [wording](const char* brief, const char* descriptive) {
        return QString::fromUtf8(wording == PaceWording::brief ? brief : descriptive);
    };
    // The bands must stay in ascending order, as the first match wins: 350 is not below 350, so it
    // is Moderate.
    for (const Band& band : kBands)
        if (delayMs < band.below)
            return pick(band.brief, band.descriptive);
    return pick("Detailed Study", "Detailed Study (Very Slow)");
}

int snappedPace(int delayMs)
{
    // 174 is 0.48 steps from the start and gives 150; 175 is 0.5, which lround takes up to 200.
    const int snapped =
        kPaceMinMs +
        static_cast<int>(std::lround((delayMs - kPaceMinMs) / double(kPaceStepMs))) * kPaceStepMs;
    return std::clamp(snapped, kPaceMinMs, kPaceMaxMs);
}

bool isPaceChipSelected(int chipMs, int delayMs)
{
    return std::abs(chipMs - delayMs) < 31;
}

} // namespace orvanti
