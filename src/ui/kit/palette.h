#pragma once

#include "platform/canvas.h"

#include <QColor>
#include <QString>

// The game's colours, each once, by the name its look is described with. Widgets, dialogs and
// style sheets take them from here rather than spelling the numbers again.
namespace orvanti::kit::colors {

// Accents.
inline const QColor amber = argb(0xFFF59E0B);
inline const QColor gold = argb(0xFFFBBF24);
inline const QColor paleGold = argb(0xFFFDE68A);
inline const QColor brightGold = argb(0xFFFFD54F); // the "Manual" chip label, the robots' trims
inline const QColor cyan = argb(0xFF00E5FF);
inline const QColor emerald = argb(0xFF10B981);
inline const QColor skyBlue = argb(0xFF38BDF8);
inline const QColor rose = argb(0xFFFB7185); // a blunder in the review
// The keyboard's place, on controls and pits: white over a dark band, never the amber of a
// hint or a chosen chip.
inline const QColor focusWhite = argb(0xFFFFFFFF);

// Surfaces and the dark ink written on amber.
inline const QColor screenBackground = argb(0xFF1E130B);
inline const QColor ink = argb(0xFF1C1008);
inline const QColor dialogBrown = argb(0xFF24150B);
inline const QColor cardBrown = argb(0xFF2A1C12);
inline const QColor cardInner = argb(0xFF1A0F07);
inline const QColor cardOutline = argb(0xFF5A3A20);

// Choice chips: the unselected fills and outlines, and the ink on a cyan chip.
inline const QColor chipBrown = argb(0xFF3A2414);
inline const QColor chipBrownOutline = argb(0xFF7A4E2A);
inline const QColor chipSlate = argb(0xFF1E293B);
inline const QColor chipSlateOutline = argb(0xFF475569);
inline const QColor cyanInk = argb(0xFF06202A);
inline const QColor testOrange = argb(0xFFFB8C00);

// `color` at an alpha of 0–255 (the kit's translucent tints are written this way).
inline QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

// "rgba(r,g,b,a)" for a style sheet, alpha 0–255.
inline QString css(const QColor& color)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

} // namespace orvanti::kit::colors
