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

double PlatformAudioService::choliDropRate(int pit)
{
    const int step = ((pit % 7) + 7) % 7;
    return 0.95 + 0.03 * step;
}

void PlatformAudioService::_play(SoundEffect effect, double rate)
{
    if (_muted || !(_volume > 0.0))
        return;
    _channel.invokeMethod(QStringLiteral("play"),
                          QVariantMap{
                              {QStringLiteral("name"), QString(soundEffectName(effect))},
                              {QStringLiteral("volScale"), 1.0},
                              {QStringLiteral("rate"), rate},
                          });
}

void PlatformAudioService::playWoodTap()
{
    _play(SoundEffect::woodTap);
}
void PlatformAudioService::playInvalidMove()
{
    _play(SoundEffect::invalidMove);
}
void PlatformAudioService::playWheelPickup()
{
    _play(SoundEffect::wheelPickup);
}
void PlatformAudioService::playCholiDrop(int pit)
{
    _play(SoundEffect::choliDrop, choliDropRate(pit));
}
void PlatformAudioService::playPitCapture()
{
    _play(SoundEffect::pitCapture);
}
void PlatformAudioService::playPasuWin()
{
    _play(SoundEffect::pasuWin);
}
void PlatformAudioService::playRoundClose()
{
    _play(SoundEffect::roundClose);
}
void PlatformAudioService::playRobotBeep()
{
    _play(SoundEffect::robotBeep);
}
void PlatformAudioService::playRobotCalculate()
{
    _play(SoundEffect::robotCalculate);
}
void PlatformAudioService::playRobotStretch()
{
    _play(SoundEffect::robotStretch);
}
void PlatformAudioService::playGhungrooJingle()
{
    _play(SoundEffect::ghungrooJingle);
}
void PlatformAudioService::playKittenMeow()
{
    _play(SoundEffect::kittenMeow);
}
void PlatformAudioService::playPuppyBark()
{
    _play(SoundEffect::puppyBark);
}
void PlatformAudioService::playCowMoo()
{
    _play(SoundEffect::cowMoo);
}
void PlatformAudioService::playElephantTrumpet()
{
    _play(SoundEffect::elephantTrumpet);
}

void PlatformAudioService::setMuted(bool value)
{
    _muted = value;
    _channel.invokeMethod(QStringLiteral("setMuted"), QVariantMap{{QStringLiteral("muted"), value}});
}

void PlatformAudioService::setVolume(double value)
{
    _volume = clampVolume(value, _volume);
    _channel.invokeMethod(QStringLiteral("setVolume"), QVariantMap{{QStringLiteral("volume"), _volume}});
}

} // namespace orvanti
