#pragma once

#include "engine/models/player_index.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace orvanti {

// The miniature dancers of a celebration.
enum class AvatarCharacter { veera, meena, roboChitti, elephant, cow, puppy, kitten, Count };

inline constexpr auto kAvatarCharacters = std::to_array({
    AvatarCharacter::veera,
    AvatarCharacter::meena,
    AvatarCharacter::roboChitti,
    AvatarCharacter::elephant,
    AvatarCharacter::cow,
    AvatarCharacter::puppy,
    AvatarCharacter::kitten,
});
static_assert(kAvatarCharacters.size() == static_cast<std::size_t>(AvatarCharacter::Count));

QString label(AvatarCharacter character);
// "AvatarCharacter.cow"
QString toString(AvatarCharacter character);

// The dances a character can perform.
enum class DanceMove {
    pitRimInvertedOrbit,
    zorvask,
    meenaFolkDance,
    pitHop,
    elephantTrumpet,
    cowMoo,
    puppyTailChase,
    catPitJump,
    robotBreakdance,
    robotPopLock,
    robotShimmy,
    cartwheel,
    Count
};

inline constexpr auto kDanceMoves = std::to_array({
    DanceMove::pitRimInvertedOrbit,
    DanceMove::zorvask,
    DanceMove::meenaFolkDance,
    DanceMove::pitHop,
    DanceMove::elephantTrumpet,
    DanceMove::cowMoo,
    DanceMove::puppyTailChase,
    DanceMove::catPitJump,
    DanceMove::robotBreakdance,
    DanceMove::robotPopLock,
    DanceMove::robotShimmy,
    DanceMove::cartwheel,
});
static_assert(kDanceMoves.size() == static_cast<std::size_t>(DanceMove::Count));

QString label(DanceMove move);
// Same text as the label.
QString description(DanceMove move);
// "DanceMove.cartwheel"
QString toString(DanceMove move);

// Named optional arguments of CelebrationEvent::autoEvent (use designated initialisers:
// `{.isPasu = true, .loopUntilDismissed = true}`).
struct CelebrationAutoOptions
{
    bool isMatchWin = false;
    bool isPasu = false;
    bool loopUntilDismissed = false;
    std::optional<int> totalLoops = std::nullopt; // none means 1
};

// Immutable request for one dance at a pit. The timestamp (microseconds since the epoch)
// tells events apart: within one process it strictly increases from event to event, even
// when the clock reports the same microsecond twice, so a new event always starts a fresh
// overlay.
class CelebrationEvent
{
  public:
    CelebrationEvent(AvatarCharacter character, DanceMove move, int pit, QString bannerText, int totalLoops,
                     bool loopUntilDismissed = false);

    using AutoOptions = CelebrationAutoOptions;

    // Chooses dancer, dance and banner for a celebration of `player` at `pit`.
    // Player 2 always gets roboChitti; a match win is judged before a Pasu.
    static CelebrationEvent autoEvent(int pit, PlayerIndex player,
                                      std::optional<AvatarCharacter> preferredCharacter, int seedCount,
                                      AutoOptions options = {});

    AvatarCharacter character() const { return _character; }
    int pit() const { return _pit; }
    DanceMove move() const { return _move; }
    const QString& bannerText() const { return _bannerText; }
    int totalLoops() const { return _totalLoops; }
    bool loopUntilDismissed() const { return _loopUntilDismissed; }
    // Wall-clock time of construction, microseconds since the epoch.
    std::int64_t timestamp() const { return _timestamp; }

    // Same request made at the same moment (timestamps are unique per event).
    bool operator==(const CelebrationEvent&) const = default;

  private:
    AvatarCharacter _character;
    int _pit;
    DanceMove _move;
    QString _bannerText;
    int _totalLoops;
    bool _loopUntilDismissed;
    std::int64_t _timestamp;
};

} // namespace orvanti
