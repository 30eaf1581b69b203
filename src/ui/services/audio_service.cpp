/*
 * Holds the game's single sound service: named effects pass the mute check here and go on to one
 * platform backend, whose exceptions stop in _forward. Mute and volume are stored here and also
 * sent on, so the backend keeps its own copy and tests it again before a play. Until a setter is
 * called, both sides rely on their matching defaults, unmuted and 0.85.
 */
#include "ui/services/audio_service.h"

#include <algorithm>
#include <cmath>

namespace orvanti {

AudioService& AudioService::instance()
{
    static AudioService service;
    return service;
}

AudioService::AudioService() : _platform(createPlatformAudioService()) {}

void AudioService::init()
{
    // The backend exists since construction; the native side hears of volume and mute
    // only when they are set.
}

// The template can be defined here because its callers are all in this file.
template <typename Op> void AudioService::_forward(Op op)
{
    // Sound is never worth a failure of the game.
    try {
        op(*_platform);
    } catch (...) {
    }
}

void AudioService::_play(SoundEffect effect, double rate)
{
    if (_muted)
        return;
    _forward([effect, rate](PlatformAudioService& p) { p._play(effect, rate); });
}

void AudioService::playCelebration(AvatarCharacter character, DanceMove move)
{
    // Character and move are tested together in each row, so a cow dancing elephantTrumpet
    // trumpets.
    if (_muted)
        return;
    using C = AvatarCharacter;
    using M = DanceMove;
    // First matching row decides; exactly one effect per celebration.
    if (character == C::elephant || move == M::elephantTrumpet)
        playElephantTrumpet();
    else if (character == C::cow || move == M::cowMoo)
        playCowMoo();
    else if (character == C::puppy || move == M::puppyTailChase)
        playPuppyBark();
    else if (character == C::kitten || move == M::catPitJump)
        playKittenMeow();
    else if (character == C::meena || move == M::meenaFolkDance)
        playGhungrooJingle();
    else if (character == C::roboChitti || move == M::robotBreakdance || move == M::robotPopLock ||
             move == M::robotShimmy)
        playRobotBeep();
    else if (move == M::cartwheel)
        playRoundClose();
    else
        playPasuWin();
}

void AudioService::setMuted(bool value)
{
    // Stored before sending, so the flag holds even if the backend throws.
    _muted = value;
    _forward([value](PlatformAudioService& p) { p.setMuted(value); });
}

bool AudioService::toggleMute()
{
    setMuted(!_muted);
    return _muted;
}

void AudioService::setVolume(double value)
{
    // std::clamp would let NaN through, as its comparisons are all false.
    if (!std::isnan(value))
        _volume = std::clamp(value, 0.0, 1.0);
    const double stored = _volume;
    _forward([stored](PlatformAudioService& p) { p.setVolume(stored); });
}

} // namespace orvanti
