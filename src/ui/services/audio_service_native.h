#pragma once

#include "platform/audio_channel.h"
#include "platform/method_channel.h"

#include <QString>

#include <memory>

namespace orvanti {

// Backend of AudioService: turns requests into "play", "setVolume" and "setMuted"
// messages on the native audio channel. Sends never wait and read no reply, so a channel
// without a receiver leaves the game silent and running. Nothing is sent on creation.
class PlatformAudioService
{
  public:
    PlatformAudioService();
    virtual ~PlatformAudioService() = default;

    PlatformAudioService(const PlatformAudioService&) = delete;
    PlatformAudioService& operator=(const PlatformAudioService&) = delete;

    bool muted() const { return _muted; }
    double volume() const { return _volume; }

    void playWoodTap();
    void playInvalidMove();
    void playWheelPickup();
    // Rate rises along each row of seven pits: 0.95 + 0.03 * (pit mod 7).
    void playCholiDrop(int pit);
    void playPitCapture();
    void playPasuWin();
    void playRoundClose();
    void playRobotBeep();
    void playRobotCalculate();
    void playRobotStretch();
    void playGhungrooJingle();
    void playKittenMeow();
    void playPuppyBark();
    void playCowMoo();
    void playElephantTrumpet();

    // Stores and sends "setMuted", also when the value does not change.
    void setMuted(bool value);
    // Clamps to 0.0-1.0, stores and sends "setVolume", also when the value does not change.
    void setVolume(double value);

    // Playback rate of the choli drop at a pit (the remainder taken non-negative).
    static double choliDropRate(int pit);

  private:
    // Sends "play" unless muted or at volume 0.
    void _play(SoundEffect effect, double rate = 1.0);

    MethodChannel _channel;
    bool _muted = false;
    double _volume = 0.85;
};

std::unique_ptr<PlatformAudioService> createPlatformAudioService();

} // namespace orvanti
