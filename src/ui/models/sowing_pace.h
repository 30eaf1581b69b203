#pragma once

#include <QString>

namespace orvanti {

// The sowing pace, in ms a pit: the range and divisions the pace controls offer (slider, keys,
// presets), and the range the controller keeps to whatever it is handed.
inline constexpr int kPaceMinMs = 150;
inline constexpr int kPaceMaxMs = 1200;
inline constexpr int kPaceStepMs = 50;
static_assert(kPaceMinMs % kPaceStepMs == 0 && kPaceMaxMs % kPaceStepMs == 0);

// `delayMs` on the nearest division of the range (halves away from the start), within the range.
int snappedPace(int delayMs);

// The two dialogs that set the sowing pace name its bands in their own words: the speed dialog
// briefly ("Fast"), the settings dialog descriptively ("Swift / Fast Pace").
enum class PaceWording { brief, descriptive };

// The name of the pace band a delay falls in; the bands change at 350, 550, 750 and 1000 ms.
QString paceName(int delayMs, PaceWording wording);

// Whether a preset chip shows as selected for a delay (within 30 ms of the chip's value).
bool isPaceChipSelected(int chipMs, int delayMs);

} // namespace orvanti
