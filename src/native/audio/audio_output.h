#pragma once

#include "native/audio/audio_mixer.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QElapsedTimer>
#include <QIODevice>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <vector>

namespace orvanti::native_audio {

class PulseSimpleWriter;

// Renders up to maxSize bytes of the mixer in `format`, every channel carrying the same
// mono signal; returns the bytes written (whole frames). Shared by both output paths.
qint64 renderMixer(AudioMixer& mixer, const QAudioFormat& format, std::vector<float>& scratch, char* data,
                   qint64 maxSize);

// Pull-mode source for QAudioSink: every read renders the mixer into the sink's format.
// Never runs dry, so the sink keeps streaming (silence between effects) while open.
class MixerDevice : public QIODevice
{
    Q_OBJECT
  public:
    explicit MixerDevice(AudioMixer& mixer, QObject* parent = nullptr);
    void setFormat(const QAudioFormat& format);
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

  protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    AudioMixer& _mixer;
    QAudioFormat _format;
    std::vector<float> _scratch;
};

// Owns the QAudioSink that plays the mixer. Opens the default output device when a
// sound is about to play, closes it after a few idle seconds, and when there is no
// device or the sink fails it drops the pending voices and tries afresh on the next
// sound. When a QAudioSink cannot be opened although Qt Multimedia did reach a server
// before (it stops reconnecting after a long outage), a PulseSimpleWriter plays instead,
// on the same terms. Lives on the audio thread; nothing here may run on the GUI thread.
class AudioOutput : public QObject
{
    Q_OBJECT
  public:
    explicit AudioOutput(AudioMixer& mixer, QObject* parent = nullptr);
    ~AudioOutput() override;

    // Makes sure a sink is streaming. Returns false (and clears the mixer) when no
    // device can be opened now.
    bool ensureStarted();
    bool isStreaming() const;

  private:
    bool startFallback();
    void stop();
    void reapRetired();
    void onIdleCheck();
    void onSinkStateChanged();

    AudioMixer& _mixer;
    MixerDevice _device;
    QPointer<QAudioSink> _sink;
    QTimer _idleTimer;
    int _idleTicks = 0;
    bool _multimediaReady = false; // Qt Multimedia has been allowed to reach the server
    QElapsedTimer _sinceProbe;
    std::unique_ptr<PulseSimpleWriter> _fallback;
    // Writers told to stop, kept until their thread has left, so stopping never waits.
    std::vector<std::unique_ptr<PulseSimpleWriter>> _retired;
    QElapsedTimer _sinceFallback;
};

} // namespace orvanti::native_audio
