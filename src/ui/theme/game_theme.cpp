/*
 * Supplies the texts of the board skins and seed looks and builds the theme record that painters
 * read. BoardThemeData::of() is where a record gets its values: the variant picks photo or drawn
 * board, the aspect ratio and a fixed colour palette, while the token style is stored beside them.
 * The default constructor goes through of() as well, so a record's image, ratio and colours follow
 * from its variant.
 */
#include "ui/theme/game_theme.h"

namespace orvanti {

QString label(ThemeVariant variant)
{
    // The switch has no default branch, so a compiler that warns about unhandled enumerators
    // points out a newly added skin. Count is a size marker, not a skin, and falls through to the
    // empty string.
    switch (variant) {
    case ThemeVariant::heirloomPhoto:
        return QStringLiteral("Antique Wood Board");
    case ThemeVariant::traditional:
        return QStringLiteral("Artisan Carved Teakwood");
    case ThemeVariant::teakwood:
        return QStringLiteral("Natural Teakwood");
    case ThemeVariant::brass:
        return QStringLiteral("Royal Brass");
    case ThemeVariant::granite:
        return QStringLiteral("Ancient Granite");
    case ThemeVariant::Count:
        break;
    }
    return {};
}

QString description(ThemeVariant variant)
{
    switch (variant) {
    case ThemeVariant::heirloomPhoto:
        return QStringLiteral(
            "Authentic antique teakwood board spanning the screen width with realistic wood depth");
    case ThemeVariant::traditional:
        return QStringLiteral("Masterpiece teakwood with brass elephant corners, carved lotus & choli");
    case ThemeVariant::teakwood:
        return QStringLiteral("Warm polished wood with glossy tamarind seeds");
    case ThemeVariant::brass:
        return QStringLiteral("Antiqued golden brass with polished cowrie shells");
    case ThemeVariant::granite:
        return QStringLiteral("Chiseled Dravidian stone with smooth river pebbles");
    case ThemeVariant::Count:
        break;
    }
    return {};
}

// These strings repeat the enumerator names by hand, unlike the display texts of label(), so
// renaming an enumerator means changing its string here too.
QString toString(ThemeVariant variant)
{
    switch (variant) {
    case ThemeVariant::heirloomPhoto:
        return QStringLiteral("ThemeVariant.heirloomPhoto");
    case ThemeVariant::traditional:
        return QStringLiteral("ThemeVariant.traditional");
    case ThemeVariant::teakwood:
        return QStringLiteral("ThemeVariant.teakwood");
    case ThemeVariant::brass:
        return QStringLiteral("ThemeVariant.brass");
    case ThemeVariant::granite:
        return QStringLiteral("ThemeVariant.granite");
    case ThemeVariant::Count:
        break;
    }
    return {};
}

bool isWoodFamily(ThemeVariant variant)
{
    return variant == ThemeVariant::heirloomPhoto || variant == ThemeVariant::traditional ||
           variant == ThemeVariant::teakwood;
}

// The labels mix Latin and Tamil script, which orvantiFontFamilies() covers by listing Noto Sans
// Tamil after Noto Sans.
QString label(TokenStyle style)
{
    switch (style) {
    case TokenStyle::choli:
        return QStringLiteral("Choli (Cowrie Shells / சோழி)");
    case TokenStyle::tamarind:
        return QStringLiteral("Tamarind Seeds (புளியங்கொட்டை)");
    case TokenStyle::pebbles:
        return QStringLiteral("River Pebbles (கூழாங்கல்)");
    case TokenStyle::Count:
        break;
    }
    return {};
}

QString description(TokenStyle style)
{
    switch (style) {
    case TokenStyle::choli:
        return QStringLiteral("Ivory porcelain cowrie shells with ribbed aperture");
    case TokenStyle::tamarind:
        return QStringLiteral("Glossy dark mahogany seeds");
    case TokenStyle::pebbles:
        return QStringLiteral("Smooth tumbled temple stones");
    case TokenStyle::Count:
        break;
    }
    return {};
}

QString toString(TokenStyle style)
{
    switch (style) {
    case TokenStyle::choli:
        return QStringLiteral("TokenStyle.choli");
    case TokenStyle::tamarind:
        return QStringLiteral("TokenStyle.tamarind");
    case TokenStyle::pebbles:
        return QStringLiteral("TokenStyle.pebbles");
    case TokenStyle::Count:
        break;
    }
    return {};
}

namespace {

// Colours of one skin as 0xAARRGGBB values, before of() turns them into QColor.
struct Palette
{
    // The palettes below are filled by position and the members share one type, so reordering this
    // list would swap colours without a compile error. In kHeirloom, for example, the third value,
    // 0xFFC89A3E, is the trim.
    QRgb background, board, trim, pitDeep, pitRim, accent, tokenBase, tokenShade, tokenHighlight, text,
        secondaryAccent;
};

// Returns a reference to a static table, which stays valid after the call, so of() can read it
// without a copy.
const Palette& paletteOf(ThemeVariant variant)
{
    static const Palette kHeirloom{0xFF100804, 0xFF4A2511, 0xFFC89A3E, 0xFF220D04, 0xFF7A481F, 0xFFF59E0B,
                                   0xFFFFFDF8, 0xFFE5D2AB, 0xFFFFFFFF, 0xFFFDE68A, 0xFFF59E0B};
    // Differs from kHeirloom only in background, trim and the two pit colours.
    static const Palette kTraditional{0xFF140B05, 0xFF4A2511, 0xFFD4AF37, 0xFF261208, 0xFF8B5A2B, 0xFFF59E0B,
                                      0xFFFFFDF8, 0xFFE5D2AB, 0xFFFFFFFF, 0xFFFDE68A, 0xFFF59E0B};
    static const Palette kTeakwood{0xFF1E130B, 0xFF3B2213, 0xFF6B4021, 0xFF22130A, 0xFF55321B, 0xFFF59E0B,
                                   0xFF5C2612, 0xFF381507, 0xFF9E472A, 0xFFFDE68A, 0xFFF59E0B};
    // The one palette whose secondary accent differs from its accent.
    static const Palette kBrass{0xFF191712, 0xFF4A3B24, 0xFFC5A059, 0xFF2B2215, 0xFF8C6F3B, 0xFFEAB308,
                                0xFFF5EEDB, 0xFFDCD1B8, 0xFFFFFFFF, 0xFFFEF3C7, 0xFFFBBF24};
    static const Palette kGranite{0xFF0F172A, 0xFF242A38, 0xFF4B5563, 0xFF151922, 0xFF374151, 0xFF38BDF8,
                                  0xFF94A3B8, 0xFF64748B, 0xFFCBD5E1, 0xFFE2E8F0, 0xFF38BDF8};
    switch (variant) {
    case ThemeVariant::heirloomPhoto:
        return kHeirloom;
    case ThemeVariant::traditional:
        return kTraditional;
    case ThemeVariant::teakwood:
        return kTeakwood;
    case ThemeVariant::brass:
        return kBrass;
    case ThemeVariant::granite:
        return kGranite;
    case ThemeVariant::Count:
        break;
    }
    // Reached for Count or a value outside the enum; the heirloom colours keep the reference
    // valid.
    return kHeirloom;
}

} // namespace

// Delegates to of(), which therefore must not default-construct a record itself, or the two would
// call each other without end.
BoardThemeData::BoardThemeData() : BoardThemeData(of(ThemeVariant::heirloomPhoto, TokenStyle::choli)) {}

BoardThemeData BoardThemeData::of(ThemeVariant variant, TokenStyle tokenStyle)
{
    // The tag picks the private constructor that leaves the fields at their initialisers, and the
    // lines below then fill them.
    BoardThemeData d(Uninitialised{});
    d._f.variant = variant;
    // Only recorded: the token colours come from the variant's palette, so teakwood with choli
    // still gets 0xFF5C2612 as its token base.
    d._f.tokenStyle = tokenStyle;
    // The image and the ratio are set together, because isPhotoBoard() looks only at whether an
    // image is present, and the pit layout follows that answer.
    if (variant == ThemeVariant::heirloomPhoto) {
        d._f.boardImageAsset = QString::fromLatin1(kHeirloomBoardImageAsset);
        d._f.boardAspectRatio = kPhotoBoardAspectRatio;
    } else {
        d._f.boardImageAsset.reset();
        d._f.boardAspectRatio = kDrawnBoardAspectRatio;
    }
    const Palette& p = paletteOf(variant);
    // fromRgba takes the alpha from the top byte, which is FF in every palette, so all skin
    // colours are opaque.
    d._f.backgroundColor = QColor::fromRgba(p.background);
    d._f.boardColor = QColor::fromRgba(p.board);
    d._f.boardTrimColor = QColor::fromRgba(p.trim);
    d._f.pitDeepColor = QColor::fromRgba(p.pitDeep);
    d._f.pitRimColor = QColor::fromRgba(p.pitRim);
    d._f.accentColor = QColor::fromRgba(p.accent);
    d._f.tokenBaseColor = QColor::fromRgba(p.tokenBase);
    d._f.tokenShadeColor = QColor::fromRgba(p.tokenShade);
    d._f.tokenHighlightColor = QColor::fromRgba(p.tokenHighlight);
    d._f.textColor = QColor::fromRgba(p.text);
    d._f.secondaryAccentColor = QColor::fromRgba(p.secondaryAccent);
    return d;
}

// Colours and aspect ratio need no comparison, since of() derives them from the variant. Two
// records that differ only in token style still count as different looks.
bool BoardThemeData::hasSameLook(const BoardThemeData& other) const
{
    return _f.variant == other._f.variant && _f.tokenStyle == other._f.tokenStyle &&
           _f.boardImageAsset == other._f.boardImageAsset;
}

} // namespace orvanti
