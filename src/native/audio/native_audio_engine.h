#pragma once

#include "native/audio/audio_mixer.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <atomic>

namespace orvanti::native_audio {

class AudioOutput;

// The receiving end of the audio channel: decodes "play", "setVolume" and "setMuted"
// messages, keeps the synthesised effects and drives the mixer and the audio output.
// Malformed bytes, unknown methods or effect names and wrong-typed arguments are
// ignored without any effect. Starts at full volume, not muted. All its methods run on
// one thread (the audio thread in the game; the test's thread in tests).
class NativeAudioEngine : public QObject
{
    Q_OBJECT
  public:
    enum class OutputMode {
        none,   // mix only; the caller pulls samples from mixer() (tests, offline render)
        device, // play through the default audio device
    };

    explicit NativeAudioEngine(OutputMode mode, QObject* parent = nullptr);
    ~NativeAudioEngine() override;

    // Synthesises every effect now, so the first sounds start without delay.
    void prepareEffects();
    // Makes a prepareEffects running on the engine's thread stop after the effect in hand, so
    // a shutdown soon after the start need not wait for all of them. Callable from any thread.
    void cancelPreparation();

    // One raw channel message.
    void handleMessage(const QByteArray& bytes);

    // Starts a named effect; false when the name is unknown, the arguments are out of
    // range, the output is muted or no device can play it.
    bool play(const QString& name, double volScale, double rate);

    // The effect's buffer, synthesised on first use; null for unknown names.
    AudioMixer::Samples effect(const QString& name);

    AudioMixer& mixer() { return _mixer; }

  private:
    AudioMixer _mixer;
    AudioOutput* _output = nullptr; // child, so it moves to the engine's thread with it
    QHash<QString, AudioMixer::Samples> _effects;
    std::atomic<bool> _preparationCancelled{false};
};

} // namespace orvanti::native_audio
