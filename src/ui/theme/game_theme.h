#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <optional>

namespace orvanti {

// Board skins. heirloomPhoto, traditional and teakwood form the wood family.
enum class ThemeVariant { heirloomPhoto, traditional, teakwood, brass, granite, Count };

inline constexpr auto kThemeVariants = std::to_array({
    ThemeVariant::heirloomPhoto,
    ThemeVariant::traditional,
    ThemeVariant::teakwood,
    ThemeVariant::brass,
    ThemeVariant::granite,
});
static_assert(kThemeVariants.size() == static_cast<std::size_t>(ThemeVariant::Count));

QString label(ThemeVariant variant);
QString description(ThemeVariant variant);
// "ThemeVariant.heirloomPhoto"
QString toString(ThemeVariant variant);
// heirloomPhoto, traditional and teakwood: the painters use their own wood and gold there.
bool isWoodFamily(ThemeVariant variant);

// Seed token looks.
enum class TokenStyle { choli, tamarind, pebbles, Count };

inline constexpr auto kTokenStyles = std::to_array({
    TokenStyle::choli,
    TokenStyle::tamarind,
    TokenStyle::pebbles,
});
static_assert(kTokenStyles.size() == static_cast<std::size_t>(TokenStyle::Count));

QString label(TokenStyle style);
QString description(TokenStyle style);
// "TokenStyle.choli"
QString toString(TokenStyle style);

// Asset path of the board photograph of the heirloomPhoto skin.
inline constexpr char kHeirloomBoardImageAsset[] = "assets/images/antique_wood_board_main.jpg";
inline constexpr double kPhotoBoardAspectRatio = 3.96855;
inline constexpr double kDrawnBoardAspectRatio = 2.15;

// Immutable record of everything a board skin decides: photo or drawn board, the board's
// aspect ratio and the colours that painters, panels and dialogs read. Made on demand by
// of(); nothing caches it.
class BoardThemeData
{
  public:
    // The start-up look: heirloomPhoto with cowrie shells.
    BoardThemeData();

    static BoardThemeData of(ThemeVariant variant, TokenStyle tokenStyle);

    ThemeVariant variant() const { return _f.variant; }
    TokenStyle tokenStyle() const { return _f.tokenStyle; }
    // Present only on a photo board.
    const std::optional<QString>& boardImageAsset() const { return _f.boardImageAsset; }
    double boardAspectRatio() const { return _f.boardAspectRatio; }
    QColor backgroundColor() const { return _f.backgroundColor; }
    QColor boardColor() const { return _f.boardColor; }
    QColor boardTrimColor() const { return _f.boardTrimColor; }
    QColor pitDeepColor() const { return _f.pitDeepColor; }
    QColor pitRimColor() const { return _f.pitRimColor; }
    QColor accentColor() const { return _f.accentColor; }
    QColor tokenBaseColor() const { return _f.tokenBaseColor; }
    QColor tokenShadeColor() const { return _f.tokenShadeColor; }
    QColor tokenHighlightColor() const { return _f.tokenHighlightColor; }
    QColor textColor() const { return _f.textColor; }
    QColor secondaryAccentColor() const { return _f.secondaryAccentColor; }

    // A photo board is one that carries a board image.
    bool isPhotoBoard() const { return _f.boardImageAsset.has_value(); }
    bool isWoodFamily() const { return orvanti::isWoodFamily(_f.variant); }

    // Same variant, token style and board image: what a painter's repaint test compares.
    bool hasSameLook(const BoardThemeData& other) const;

    // Every field of the record as one aggregate: what a cached picture's key digests, so that a
    // field added here reaches every key drawn from the theme by itself.
    struct Fields
    {
        ThemeVariant variant = ThemeVariant::heirloomPhoto;
        TokenStyle tokenStyle = TokenStyle::choli;
        std::optional<QString> boardImageAsset;
        double boardAspectRatio = kDrawnBoardAspectRatio;
        QColor backgroundColor;
        QColor boardColor;
        QColor boardTrimColor;
        QColor pitDeepColor;
        QColor pitRimColor;
        QColor accentColor;
        QColor tokenBaseColor;
        QColor tokenShadeColor;
        QColor tokenHighlightColor;
        QColor textColor;
        QColor secondaryAccentColor;
        bool operator==(const Fields&) const = default;
    };
    const Fields& fields() const { return _f; }

    // Field-by-field equality.
    bool operator==(const BoardThemeData&) const = default;

  private:
    struct Uninitialised
    {
    };
    explicit BoardThemeData(Uninitialised) {}

    Fields _f;
};

} // namespace orvanti
