#pragma once

#include <QString>

namespace orvanti {

// The two dialogs that set the sowing pace name its bands in their own words: the speed dialog
// briefly ("Fast"), the settings dialog descriptively ("Swift / Fast Pace").
enum class PaceWording { brief, descriptive };

// The name of the pace band a delay falls in; the bands change at 350, 550, 750 and 1000 ms.
QString paceName(int delayMs, PaceWording wording);

// Whether a preset chip shows as selected for a delay (within 30 ms of the chip's value).
bool isPaceChipSelected(int chipMs, int delayMs);

} // namespace orvanti
