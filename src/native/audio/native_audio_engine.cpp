/*
 * Decodes audio channel messages and turns them into played effects and mixer settings. A play
 * request fetches the effect's samples, gets the output streaming and only then adds a voice to
 * the mixer. Samples are synthesised once per name and cached, ahead of time by prepareEffects or
 * on first use. The cache is used without a lock, so everything except cancelPreparation belongs
 * on one thread.
 */
#include "native/audio/native_audio_engine.h"

#include "native/audio/audio_output.h"
#include "native/audio/effect_synth.h"
#include "platform/method_channel.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace orvanti::native_audio {

namespace {

// Rates outside this range would make an effect unrecognisable or absurdly long.
constexpr double kMinRate = 0.25;
constexpr double kMaxRate = 4.0;

// A numeric argument: absent gives the fallback, a non-number or a non-finite value
// makes the whole message invalid.
std::optional<double> numberArg(const QVariantMap& args, const QString& key, double fallback)
{
    const auto it = args.constFind(key);
    if (it == args.constEnd())
        return fallback;
    switch (it->typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        const double v = it->toDouble();
        return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

NativeAudioEngine::NativeAudioEngine(OutputMode mode, QObject* parent)
    : QObject(parent), _mixer(kSampleRate, kSampleRate)
{
    if (mode == OutputMode::device)
        _output = new AudioOutput(_mixer, this);
}

// As a child object the output would otherwise be deleted by the QObject base destructor, which
// runs after the members are gone.
NativeAudioEngine::~NativeAudioEngine()
{
    // The output pulls from the mixer: it must go before the mixer does.
    delete _output;
}

void NativeAudioEngine::prepareEffects()
{
    for (const QString& name : effectNames()) {
        // Checked between effects, so a cancel waits for at most one synthesis.
        if (_preparationCancelled.load(std::memory_order_relaxed))
            return; // the rest is made on first use, if the engine lives that long
        effect(name);
    }
}

void NativeAudioEngine::cancelPreparation()
{
    // Relaxed order is enough: the flag publishes no other data.
    _preparationCancelled.store(true, std::memory_order_relaxed);
}

AudioMixer::Samples NativeAudioEngine::effect(const QString& name)
{
    const auto it = _effects.constFind(name);
    if (it != _effects.constEnd())
        return *it;
    // Unknown names are never cached, so stray messages cannot grow the cache.
    if (!isEffectName(name))
        return nullptr;
    auto samples = std::make_shared<const std::vector<float>>(synthesizeEffect(name));
    _effects.insert(name, samples);
    return samples;
}

bool NativeAudioEngine::play(const QString& name, double volScale, double rate)
{
    if (!std::isfinite(volScale) || !std::isfinite(rate) || rate <= 0 || volScale < 0)
        return false;
    if (_mixer.muted())
        return false;
    AudioMixer::Samples samples = effect(name);
    if (!samples)
        return false;
    // Must precede the mixer's play, since a failed start clears the mixer. Without an output the
    // voice goes straight to the mixer.
    if (_output && !_output->ensureStarted())
        return false;
    // Out-of-range values are limited, not refused: rate 10 plays at 4, volScale 1.5 at 1.
    return _mixer.play(std::move(samples), std::min(volScale, 1.0), std::clamp(rate, kMinRate, kMaxRate));
}

void NativeAudioEngine::handleMessage(const QByteArray& bytes)
{
    const std::optional<MethodCall> call = channel_codec::decodeMethodCall(bytes);
    if (!call)
        return;
    const QVariantMap& args = call->arguments;

    if (call->method == QLatin1String("play")) {
        const auto name = args.constFind(QStringLiteral("name"));
        if (name == args.constEnd() || name->typeId() != QMetaType::QString)
            return;
        const std::optional<double> volScale = numberArg(args, QStringLiteral("volScale"), 1.0);
        const std::optional<double> rate = numberArg(args, QStringLiteral("rate"), 1.0);
        if (!volScale || !rate)
            return;
        play(name->toString(), *volScale, *rate);
    } else if (call->method == QLatin1String("setVolume")) {
        const auto it = args.constFind(QStringLiteral("volume"));
        // A missing volume must stop here, or the 0.0 fallback below would silence everything.
        if (it == args.constEnd())
            return;
        if (const std::optional<double> v = numberArg(args, QStringLiteral("volume"), 0.0))
            _mixer.setVolume(*v);
    } else if (call->method == QLatin1String("setMuted")) {
        const auto it = args.constFind(QStringLiteral("muted"));
        if (it == args.constEnd() || it->typeId() != QMetaType::Bool)
            return;
        _mixer.setMuted(it->toBool());
    }
}

} // namespace orvanti::native_audio
