/*
 * Turns effects, mute and volume into method calls on the native audio channel. The stored mute
 * and volume let a play that could not be heard be dropped before it is sent.
 */
#include "ui/services/audio_service_native.h"

#include <algorithm>
#include <cmath>

namespace orvanti {

namespace {

// NaN keeps the previous value: the volume must stay a number within 0.0-1.0.
double clampVolume(double value, double previous)
{
    if (std::isnan(value))
        return previous;
    return std::clamp(value, 0.0, 1.0);
}

} // namespace

PlatformAudioService::PlatformAudioService() : _channel(QString::fromLatin1(kAudioChannelName)) {}

std::unique_ptr<PlatformAudioService> createPlatformAudioService()
{
    return std::make_unique<PlatformAudioService>();
}

void PlatformAudioService::_play(SoundEffect effect, double rate)
{
    // Written as a negated comparison, so that a NaN volume would count as silent too.
    if (_muted || !(_volume > 0.0))
        return;
    // The scale stays 1.0 because the master volume travels separately, through setVolume.
    _channel.invokeMethod(QStringLiteral("play"),
                          QVariantMap{
                              {QStringLiteral("name"), QString(soundEffectName(effect))},
                              {QStringLiteral("volScale"), 1.0},
                              {QStringLiteral("rate"), rate},
                          });
}

void PlatformAudioService::setMuted(bool value)
{
    _muted = value;
    _channel.invokeMethod(QStringLiteral("setMuted"), QVariantMap{{QStringLiteral("muted"), value}});
}

void PlatformAudioService::setVolume(double value)
{
    // The clamped value is sent, not the raw one: 1.4 goes out as 1.0.
    _volume = clampVolume(value, _volume);
    _channel.invokeMethod(QStringLiteral("setVolume"), QVariantMap{{QStringLiteral("volume"), _volume}});
}

} // namespace orvanti
