#pragma once

#include "platform/audio_channel.h"
#include "platform/method_channel.h"
#include "ui/services/sound_effect_calls.h"

#include <QString>

#include <memory>

namespace orvanti {

// Backend of AudioService: turns requests into "play", "setVolume" and "setMuted"
// messages on the native audio channel. Sends never wait and read no reply, so a channel
// without a receiver leaves the game silent and running. Nothing is sent on creation.
class PlatformAudioService : public SoundEffectCalls<PlatformAudioService>
{
  public:
    PlatformAudioService();
    virtual ~PlatformAudioService() = default;

    PlatformAudioService(const PlatformAudioService&) = delete;
    PlatformAudioService& operator=(const PlatformAudioService&) = delete;

    bool muted() const { return _muted; }
    double volume() const { return _volume; }

    // playWoodTap() … playElephantTrumpet(), playCholiDrop(pit): SoundEffectCalls.

    // Stores and sends "setMuted", also when the value does not change.
    void setMuted(bool value);
    // Clamps to 0.0-1.0, stores and sends "setVolume", also when the value does not change.
    void setVolume(double value);

  private:
    friend class SoundEffectCalls<PlatformAudioService>;
    // Its one owner, which forwards each named request as the effect it stands for.
    friend class AudioService;

    // Sends "play" unless muted or at volume 0.
    void _play(SoundEffect effect, double rate = 1.0);

    MethodChannel _channel;
    bool _muted = false;
    double _volume = 0.85;
};

std::unique_ptr<PlatformAudioService> createPlatformAudioService();

} // namespace orvanti
