#pragma once

#include <QColor>
#include <QString>

namespace orvanti::kit {

// The look of a horizontal slider: a rounded groove, the part left of the handle filled, and a
// round handle 18 pixels wide.
struct SliderLook
{
    int grooveHeight = 4;
    QColor groove;
    QColor fill;
    QColor handle;
    int minHeight = 0;             // 0: the slider's own
    bool fillSetsHeight = false;   // the filled part names the groove's height too
    bool handleSetsHeight = false; // 18 high rather than the groove's height plus the margins
};

// The style sheet of a slider with that look.
QString sliderStyle(const SliderLook& look);

} // namespace orvanti::kit
