#pragma once

#include "ui/models/celebration_event.h"
#include "ui/services/audio_service_native.h"

#include <memory>

namespace orvanti {

// The one process-wide sound service: named effects, master volume and mute. Every request
// is forwarded to its backend (set once, never replaced); errors of the backend are
// swallowed, so callers never see a failure. GUI thread only.
class AudioService : public SoundEffectCalls<AudioService>
{
  public:
    // The shared instance, created on first use.
    static AudioService& instance();

    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

    bool muted() const { return _muted; }
    double volume() const { return _volume; }

    // Called once by the game screen at start; sends nothing.
    void init();

    // playWoodTap() … playElephantTrumpet(), playCholiDrop(pit): SoundEffectCalls, each
    // forwarded to the backend's play operation of the same name unless muted.

    // Plays the one effect that belongs to a celebration of `character` dancing `move`.
    void playCelebration(AvatarCharacter character, DanceMove move);

    void setMuted(bool value);
    // Inverts the mute flag and returns the new value.
    bool toggleMute();
    // Clamped to 0.0-1.0; NaN leaves the volume unchanged (the current value is resent).
    void setVolume(double value);

  private:
    friend class SoundEffectCalls<AudioService>;

    AudioService();

    void _play(SoundEffect effect, double rate);
    template <typename Op> void _forward(Op op);

    std::unique_ptr<PlatformAudioService> _platform;
    bool _muted = false;
    double _volume = 0.85;
};

} // namespace orvanti
