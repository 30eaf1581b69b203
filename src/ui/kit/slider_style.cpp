/*
 * Assembles the Qt style sheet of a horizontal slider from a SliderLook, one rule each for the
 * groove, the filled part and the handle, with shared height and radius fragments.
 */
#include "ui/kit/slider_style.h"

#include "ui/kit/palette.h"

namespace orvanti::kit {

QString sliderStyle(const SliderLook& look)
{
    const QString height = QStringLiteral("height: %1px; ").arg(look.grooveHeight);
    // Integer division: a groove of 4 gives radius 2, one of 5 also gives 2.
    const QString radius = QStringLiteral("border-radius: %1px; ").arg(look.grooveHeight / 2);
    QString sheet;
    if (look.minHeight > 0)
        sheet += QStringLiteral("QSlider { min-height: %1px; }").arg(look.minHeight);
    sheet += QStringLiteral("QSlider::groove:horizontal { ") + height + QStringLiteral("background: ") +
             colors::css(look.groove) + QStringLiteral("; ") + radius + QStringLiteral("}");
    sheet += QStringLiteral("QSlider::sub-page:horizontal { ") + (look.fillSetsHeight ? height : QString()) +
             QStringLiteral("background: ") + colors::css(look.fill) + QStringLiteral("; ") + radius +
             QStringLiteral("}");
    // The negative margin lets the handle overhang the groove by 7 px above and below: 4 + 14
    // gives 18, matching its width.
    sheet += QStringLiteral("QSlider::handle:horizontal { background: ") + colors::css(look.handle) +
             QStringLiteral("; width: 18px; ") +
             (look.handleSetsHeight ? QStringLiteral("height: 18px; ") : QString()) +
             QStringLiteral("margin: -7px 0; border-radius: 9px; }");
    return sheet;
}

} // namespace orvanti::kit
