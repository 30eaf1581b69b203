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

    ThemeVariant variant() const { return _variant; }
    TokenStyle tokenStyle() const { return _tokenStyle; }
    // Present only on a photo board.
    const std::optional<QString>& boardImageAsset() const { return _boardImageAsset; }
    double boardAspectRatio() const { return _boardAspectRatio; }
    QColor backgroundColor() const { return _backgroundColor; }
    QColor boardColor() const { return _boardColor; }
    QColor boardTrimColor() const { return _boardTrimColor; }
    QColor pitDeepColor() const { return _pitDeepColor; }
    QColor pitRimColor() const { return _pitRimColor; }
    QColor accentColor() const { return _accentColor; }
    QColor tokenBaseColor() const { return _tokenBaseColor; }
    QColor tokenShadeColor() const { return _tokenShadeColor; }
    QColor tokenHighlightColor() const { return _tokenHighlightColor; }
    QColor textColor() const { return _textColor; }
    QColor secondaryAccentColor() const { return _secondaryAccentColor; }

    // A photo board is one that carries a board image.
    bool isPhotoBoard() const { return _boardImageAsset.has_value(); }
    bool isWoodFamily() const { return orvanti::isWoodFamily(_variant); }

    // Same variant, token style and board image: what a painter's repaint test compares.
    bool hasSameLook(const BoardThemeData& other) const;

    // Field-by-field equality.
    bool operator==(const BoardThemeData&) const = default;

  private:
    struct Uninitialised
    {
    };
    explicit BoardThemeData(Uninitialised) {}

    ThemeVariant _variant = ThemeVariant::heirloomPhoto;
    TokenStyle _tokenStyle = TokenStyle::choli;
    std::optional<QString> _boardImageAsset;
    double _boardAspectRatio = kDrawnBoardAspectRatio;
    QColor _backgroundColor;
    QColor _boardColor;
    QColor _boardTrimColor;
    QColor _pitDeepColor;
    QColor _pitRimColor;
    QColor _accentColor;
    QColor _tokenBaseColor;
    QColor _tokenShadeColor;
    QColor _tokenHighlightColor;
    QColor _textColor;
    QColor _secondaryAccentColor;
};

} // namespace orvanti
