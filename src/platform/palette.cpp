/*
 * Derives a complete dark palette from the hue and saturation of one seed colour. Each tone fixes
 * its own lightness and takes a share of the seed's saturation, so the seed's lightness has no
 * effect on the result. The tones are then assigned to the palette roles for the active, inactive
 * and disabled groups.
 */
#include "platform/palette.h"

#include <algorithm>

namespace orvanti {

namespace {

// The seed's hue at a given saturation and lightness (a tonal step of the scheme).
QColor tone(int hue, double saturation, double lightness)
{
    // A grey's hue of -1 becomes 0, which does not show because its saturation is 0 as well. Hue
    // 36 becomes 0.1. The clamps matter because fromHslF returns an invalid colour for values out
    // of range.
    return QColor::fromHslF(hue < 0 ? 0.0f : static_cast<float>(hue) / 360.0f,
                            static_cast<float>(std::clamp(saturation, 0.0, 1.0)),
                            static_cast<float>(std::clamp(lightness, 0.0, 1.0)));
}

} // namespace

QPalette darkPaletteFromSeed(const QColor& seed)
{
    const QColor s = seed.isValid() ? seed.toHsl() : QColor(0xF5, 0x9E, 0x0B).toHsl();
    const int hue = s.hslHue(); // −1 for greys: they give a neutral scheme
    // Pale seeds are raised to 0.35 so the tint stays noticeable: a saturation of 0.1 gives 0.35,
    // and the surface below then gets 0.105. Greys are exempt, or they would turn red through hue
    // 0.
    const double chroma = hue < 0 ? 0.0 : std::max(0.35, static_cast<double>(s.hslSaturationF()));

    const QColor primary = tone(hue, chroma, 0.72);
    const QColor onPrimary = tone(hue, chroma, 0.16);
    const QColor surface = tone(hue, chroma * 0.3, 0.07);
    const QColor surfaceHigh = tone(hue, chroma * 0.25, 0.14);
    const QColor surfaceHighest = tone(hue, chroma * 0.22, 0.20);
    const QColor onSurface = tone(hue, chroma * 0.2, 0.90);
    const QColor onSurfaceVariant = tone(hue, chroma * 0.15, 0.75);
    const QColor outline = tone(hue, chroma * 0.12, 0.45);

    QPalette p;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        // The colour is taken by value, so fading it for the disabled group leaves the shared tone
        // intact for the other roles.
        auto dim = [disabled](QColor c) {
            if (disabled)
                c.setAlphaF(0.38f);
            return c;
        };
        p.setColor(group, QPalette::Window, surface);
        p.setColor(group, QPalette::WindowText, dim(onSurface));
        p.setColor(group, QPalette::Base, surfaceHigh);
        p.setColor(group, QPalette::AlternateBase, surfaceHighest);
        p.setColor(group, QPalette::Text, dim(onSurface));
        p.setColor(group, QPalette::PlaceholderText, dim(onSurfaceVariant));
        p.setColor(group, QPalette::Button, surfaceHighest);
        p.setColor(group, QPalette::ButtonText, dim(primary));
        p.setColor(group, QPalette::BrightText, tone(hue, chroma, 0.95));
        // A disabled selection loses the accent and falls back to the muted outline tone.
        p.setColor(group, QPalette::Highlight, disabled ? outline : primary);
        p.setColor(group, QPalette::HighlightedText, onPrimary);
        p.setColor(group, QPalette::Link, primary);
        p.setColor(group, QPalette::LinkVisited, tone(hue, chroma * 0.8, 0.62));
        p.setColor(group, QPalette::ToolTipBase, surfaceHighest);
        p.setColor(group, QPalette::ToolTipText, onSurface);
        p.setColor(group, QPalette::Light, tone(hue, chroma * 0.2, 0.30));
        p.setColor(group, QPalette::Midlight, tone(hue, chroma * 0.2, 0.24));
        p.setColor(group, QPalette::Mid, outline);
        p.setColor(group, QPalette::Dark, tone(hue, chroma * 0.2, 0.04));
        p.setColor(group, QPalette::Shadow, Qt::black);
    }
    return p;
}

} // namespace orvanti
