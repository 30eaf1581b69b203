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

void PlatformAudioService::_play(const QString& name, double rate)
{
    if (_muted || !(_volume > 0.0))
        return;
    _channel.invokeMethod(QStringLiteral("play"), QVariantMap{
                                                      {QStringLiteral("name"), name},
                                                      {QStringLiteral("volScale"), 1.0},
                                                      {QStringLiteral("rate"), rate},
                                                  });
}

void PlatformAudioService::playWoodTap()
{
    _play(QStringLiteral("wood_tap"));
}
void PlatformAudioService::playInvalidMove()
{
    _play(QStringLiteral("invalid_move"));
}
void PlatformAudioService::playWheelPickup()
{
    _play(QStringLiteral("wheel_pickup"));
}
void PlatformAudioService::playCholiDrop(int pit)
{
    _play(QStringLiteral("choli_drop"), choliDropRate(pit));
}
void PlatformAudioService::playPitCapture()
{
    _play(QStringLiteral("pit_capture"));
}
void PlatformAudioService::playPasuWin()
{
    _play(QStringLiteral("pasu_win"));
}
void PlatformAudioService::playRoundClose()
{
    _play(QStringLiteral("round_close"));
}
void PlatformAudioService::playRobotBeep()
{
    _play(QStringLiteral("robot_beep"));
}
void PlatformAudioService::playRobotCalculate()
{
    _play(QStringLiteral("robot_calculate"));
}
void PlatformAudioService::playRobotStretch()
{
    _play(QStringLiteral("robot_stretch"));
}
void PlatformAudioService::playGhungrooJingle()
{
    _play(QStringLiteral("ghungroo_jingle"));
}
void PlatformAudioService::playKittenMeow()
{
    _play(QStringLiteral("kitten_meow"));
}
void PlatformAudioService::playPuppyBark()
{
    _play(QStringLiteral("puppy_bark"));
}
void PlatformAudioService::playCowMoo()
{
    _play(QStringLiteral("cow_moo"));
}
void PlatformAudioService::playElephantTrumpet()
{
    _play(QStringLiteral("elephant_trumpet"));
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
