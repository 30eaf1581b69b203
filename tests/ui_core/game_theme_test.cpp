/*
 * Checks the board theme records and the texts and fonts that go with them. BoardThemeData::of
 * combines a skin with a token style, and the tests loop over both lists to show which properties
 * depend on the skin alone. A second group covers when two records count as the same look, which
 * decides whether the board is painted again. The remaining tests compare names, Tamil labels and
 * the font family list, where wrong text encoding or a changed order would show.
 */
#include "ui/theme/game_fonts.h"
#include "ui/theme/game_theme.h"

#include <gtest/gtest.h>

#include <set>

namespace orvanti {
namespace {

using V = ThemeVariant;
using T = TokenStyle;

// Colours are QRgb values laid out as 0xAARRGGBB, so 0xFFF59E0B is opaque with red 245, green 158
// and blue 11. The rows are filled by position and the colours share one type, so a swapped pair
// compiles and shows up only as a failing check.
struct PaletteCase
{
    V variant;
    QRgb background, board, trim, pitDeep, pitRim, accent, tokenBase, tokenShade, tokenHighlight, text,
        secondaryAccent;
};

// Brass is the only row whose accent and secondary accent differ (0xFFEAB308 and 0xFFFBBF24). It
// is therefore the one that tells those two accessors apart.
const PaletteCase kPalettes[] = {
    {V::heirloomPhoto, 0xFF100804, 0xFF4A2511, 0xFFC89A3E, 0xFF220D04, 0xFF7A481F, 0xFFF59E0B, 0xFFFFFDF8,
     0xFFE5D2AB, 0xFFFFFFFF, 0xFFFDE68A, 0xFFF59E0B},
    {V::traditional, 0xFF140B05, 0xFF4A2511, 0xFFD4AF37, 0xFF261208, 0xFF8B5A2B, 0xFFF59E0B, 0xFFFFFDF8,
     0xFFE5D2AB, 0xFFFFFFFF, 0xFFFDE68A, 0xFFF59E0B},
    {V::teakwood, 0xFF1E130B, 0xFF3B2213, 0xFF6B4021, 0xFF22130A, 0xFF55321B, 0xFFF59E0B, 0xFF5C2612,
     0xFF381507, 0xFF9E472A, 0xFFFDE68A, 0xFFF59E0B},
    {V::brass, 0xFF191712, 0xFF4A3B24, 0xFFC5A059, 0xFF2B2215, 0xFF8C6F3B, 0xFFEAB308, 0xFFF5EEDB, 0xFFDCD1B8,
     0xFFFFFFFF, 0xFFFEF3C7, 0xFFFBBF24},
    {V::granite, 0xFF0F172A, 0xFF242A38, 0xFF4B5563, 0xFF151922, 0xFF374151, 0xFF38BDF8, 0xFF94A3B8,
     0xFF64748B, 0xFFCBD5E1, 0xFFE2E8F0, 0xFF38BDF8},
};

// The palette belongs to the skin: every token style gets the same colours.
TEST(BoardThemeData, ColoursOfEverySkinAndTokenStyle)
{
    for (const PaletteCase& c : kPalettes) {
        for (T style : kTokenStyles) {
            SCOPED_TRACE(toString(c.variant).toStdString() + " " + toString(style).toStdString());
            const BoardThemeData d = BoardThemeData::of(c.variant, style);
            EXPECT_EQ(d.variant(), c.variant);
            EXPECT_EQ(d.tokenStyle(), style);
            EXPECT_EQ(d.backgroundColor().rgba(), c.background);
            EXPECT_EQ(d.boardColor().rgba(), c.board);
            EXPECT_EQ(d.boardTrimColor().rgba(), c.trim);
            EXPECT_EQ(d.pitDeepColor().rgba(), c.pitDeep);
            EXPECT_EQ(d.pitRimColor().rgba(), c.pitRim);
            EXPECT_EQ(d.accentColor().rgba(), c.accent);
            EXPECT_EQ(d.tokenBaseColor().rgba(), c.tokenBase);
            EXPECT_EQ(d.tokenShadeColor().rgba(), c.tokenShade);
            EXPECT_EQ(d.tokenHighlightColor().rgba(), c.tokenHighlight);
            EXPECT_EQ(d.textColor().rgba(), c.text);
            EXPECT_EQ(d.secondaryAccentColor().rgba(), c.secondaryAccent);
        }
    }
}

TEST(BoardThemeData, OnlyTheHeirloomSkinIsAPhotoBoard)
{
    for (V v : kThemeVariants) {
        for (T style : kTokenStyles) {
            SCOPED_TRACE(toString(v).toStdString() + " " + toString(style).toStdString());
            const BoardThemeData d = BoardThemeData::of(v, style);
            if (v == V::heirloomPhoto) {
                // The optional is dereferenced on the next line, so the test has to stop here if
                // it is empty.
                ASSERT_TRUE(d.boardImageAsset().has_value());
                EXPECT_EQ(*d.boardImageAsset(), QStringLiteral("assets/images/antique_wood_board_main.jpg"));
                EXPECT_TRUE(d.isPhotoBoard());
                // This equals 1190.565 / 300, the size at which the geometry tests lay out the
                // photo board.
                EXPECT_DOUBLE_EQ(d.boardAspectRatio(), 3.96855);
            } else {
                // A skin without an image asset must also deny being a photo board and use the
                // common drawn ratio, so the three properties change together.
                EXPECT_FALSE(d.boardImageAsset().has_value());
                EXPECT_FALSE(d.isPhotoBoard());
                EXPECT_DOUBLE_EQ(d.boardAspectRatio(), 2.15);
            }
        }
    }
    // Pebbles on the photo board are drawn in its ivory.
    const BoardThemeData pebbles = BoardThemeData::of(V::heirloomPhoto, T::pebbles);
    EXPECT_TRUE(pebbles.isPhotoBoard());
    EXPECT_EQ(pebbles.tokenBaseColor().rgba(), 0xFFFFFDF8u);
    EXPECT_EQ(pebbles.tokenShadeColor().rgba(), 0xFFE5D2ABu);
}

TEST(BoardThemeData, WoodFamily)
{
    // A skin missing from this set, such as brass or granite, is expected to be outside the
    // family. A new wooden skin has to be added here too.
    const std::set<V> wood = {V::heirloomPhoto, V::traditional, V::teakwood};
    for (V v : kThemeVariants) {
        SCOPED_TRACE(toString(v).toStdString());
        // The free function and the member are checked against the same set, so the two cannot
        // drift apart.
        EXPECT_EQ(isWoodFamily(v), wood.count(v) == 1);
        EXPECT_EQ(BoardThemeData::of(v, T::choli).isWoodFamily(), wood.count(v) == 1);
    }
}

TEST(BoardThemeData, SameLookComparesVariantTokenStyleAndImage)
{
    struct Case
    {
        const char* name;
        BoardThemeData a, b;
        bool same;
    };
    const Case cases[] = {
        {"identical", BoardThemeData::of(V::brass, T::tamarind), BoardThemeData::of(V::brass, T::tamarind),
         true},
        {"other token style", BoardThemeData::of(V::brass, T::tamarind),
         BoardThemeData::of(V::brass, T::pebbles), false},
        {"other drawn skin", BoardThemeData::of(V::brass, T::choli), BoardThemeData::of(V::granite, T::choli),
         false},
        // Same colours, but one is a photograph: the painter must redraw.
        {"photo against drawn wood", BoardThemeData::of(V::heirloomPhoto, T::choli),
         BoardThemeData::of(V::traditional, T::choli), false},
        {"default is the start-up look", BoardThemeData(), BoardThemeData::of(V::heirloomPhoto, T::choli),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a.hasSameLook(c.b), c.same);
        // The comparison is repeated with the sides exchanged, because the result must not depend
        // on which record is the old one.
        EXPECT_EQ(c.b.hasSameLook(c.a), c.same);
    }
    // Records are values: an assigned copy describes the same look.
    BoardThemeData held = BoardThemeData::of(V::granite, T::pebbles);
    // Assigning over an existing record must replace skin and token style together. It also
    // requires the type to stay assignable, which const members would prevent.
    held = BoardThemeData::of(V::teakwood, T::tamarind);
    EXPECT_TRUE(held.hasSameLook(BoardThemeData::of(V::teakwood, T::tamarind)));
    EXPECT_EQ(held, BoardThemeData::of(V::teakwood, T::tamarind));
}

TEST(ThemeTexts, NamesAndTamilLabels)
{
    EXPECT_EQ(toString(V::heirloomPhoto), QStringLiteral("ThemeVariant.heirloomPhoto"));
    EXPECT_EQ(toString(T::pebbles), QStringLiteral("TokenStyle.pebbles"));
    EXPECT_EQ(label(V::heirloomPhoto), QStringLiteral("Antique Wood Board"));
    // The Tamil subtitle arrives as Tamil code points (U+0B80-U+0BFF), not mojibake.
    const QString choli = label(T::choli);
    const qsizetype open = choli.indexOf(QStringLiteral("/ "));
    // indexOf gives -1 when the separator is missing, and the next check would then read from
    // position 1 and compare unrelated characters.
    ASSERT_GE(open, 0);
    // Adding 2 skips the slash and the space. The four Tamil code points each take one UTF-16
    // unit, so a length of 4 covers them exactly.
    EXPECT_EQ(choli.mid(open + 2, 4), QString::fromUcs4(U"\u0B9A\u0BCB\u0BB4\u0BBF"));
    for (T s : kTokenStyles) {
        EXPECT_FALSE(description(s).isEmpty());
        // Each label must contain at least one of these two Tamil letters, a light check that the
        // subtitle is there for the other styles as well.
        EXPECT_TRUE(label(s).contains(QChar(0x0B95)) || label(s).contains(QChar(0x0B9A)));
    }
    for (V v : kThemeVariants)
        EXPECT_FALSE(description(v).isEmpty());
}

TEST(ThemeTexts, FontsNameTheEmojiAndTamilFamilies)
{
    // Qt needs a GUI application object before fonts are used; the test program's main creates one
    // before running the tests.
    const QFont f = orvantiFont(13, 900);
    // The order matters, since Qt tries the families from first to last. The list holds the
    // requested names, so the check passes even where these fonts are not installed.
    EXPECT_EQ(f.families(), (QStringList{"Noto Sans", "Noto Sans Tamil", "Noto Color Emoji"}));
    EXPECT_EQ(f.pixelSize(), 13);
    EXPECT_EQ(f.weight(), 900);
}

} // namespace
} // namespace orvanti
