#pragma once

// What the game's audio service and the native audio receiver agree on: the channel's name and
// the effects it may ask for. Both sides read this one table, so a name cannot drift between them.

#include <QLatin1StringView>

#include <array>
#include <cstddef>

namespace orvanti {

// Name of the native audio channel.
inline constexpr char kAudioChannelName[] = "orvanti/audio";

enum class SoundEffect {
    woodTap,
    choliDrop,
    wheelPickup,
    pitCapture,
    pasuWin,
    roundClose,
    invalidMove,
    robotBeep,
    robotCalculate,
    robotStretch,
    ghungrooJingle,
    kittenMeow,
    puppyBark,
    cowMoo,
    elephantTrumpet,
    Count
};

inline constexpr std::size_t kSoundEffectCount = static_cast<std::size_t>(SoundEffect::Count);

// Every effect in the order of SoundEffect.
inline constexpr auto kSoundEffects = std::to_array({
    SoundEffect::woodTap,
    SoundEffect::choliDrop,
    SoundEffect::wheelPickup,
    SoundEffect::pitCapture,
    SoundEffect::pasuWin,
    SoundEffect::roundClose,
    SoundEffect::invalidMove,
    SoundEffect::robotBeep,
    SoundEffect::robotCalculate,
    SoundEffect::robotStretch,
    SoundEffect::ghungrooJingle,
    SoundEffect::kittenMeow,
    SoundEffect::puppyBark,
    SoundEffect::cowMoo,
    SoundEffect::elephantTrumpet,
});
static_assert(kSoundEffects.size() == static_cast<std::size_t>(SoundEffect::Count));

// The name a "play" message carries for an effect.
constexpr QLatin1StringView soundEffectName(SoundEffect effect)
{
    constexpr auto kNames = std::to_array<const char*>({
        "wood_tap",
        "choli_drop",
        "wheel_pickup",
        "pit_capture",
        "pasu_win",
        "round_close",
        "invalid_move",
        "robot_beep",
        "robot_calculate",
        "robot_stretch",
        "ghungroo_jingle",
        "kitten_meow",
        "puppy_bark",
        "cow_moo",
        "elephant_trumpet",
    });
    static_assert(kNames.size() == kSoundEffectCount);
    return QLatin1StringView(kNames[static_cast<std::size_t>(effect)]);
}

} // namespace orvanti
