#include "native/audio/audio_output.h"

#include "native/audio/pulse_simple_writer.h"
#include "native/audio/sound_server_probe.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace orvanti::native_audio {

namespace {
// Sink buffer: short enough that a drop lands on its beat, long enough not to starve.
constexpr qint64 kBufferMicroseconds = 80'000;
// The device is released after this many idle seconds without a voice.
constexpr int kIdleSecondsBeforeClose = 3;
// While no sound server answers, ask again at most this often (sounds in between are
// dropped), and never wait longer than this for an answer.
constexpr qint64 kProbeIntervalMs = 300;
constexpr int kProbeTimeoutMs = 500;
} // namespace

MixerDevice::MixerDevice(AudioMixer& mixer, QObject* parent) : QIODevice(parent), _mixer(mixer) {}

void MixerDevice::setFormat(const QAudioFormat& format)
{
    _format = format;
}

qint64 MixerDevice::bytesAvailable() const
{
    // An endless stream: there is always another period of (possibly silent) samples.
    const qint64 period = _format.isValid() ? _format.bytesForFrames(4096) : 0;
    return period + QIODevice::bytesAvailable();
}

qint64 renderMixer(AudioMixer& mixer, const QAudioFormat& format, std::vector<float>& scratch, char* data,
                   qint64 maxSize)
{
    const int bytesPerFrame = format.bytesPerFrame();
    const int channels = format.channelCount();
    if (bytesPerFrame <= 0 || channels <= 0)
        return 0;
    const auto frames = static_cast<int>(std::min<qint64>(maxSize / bytesPerFrame, 1 << 16));
    if (frames <= 0)
        return 0;
    scratch.resize(static_cast<std::size_t>(frames));
    mixer.render(scratch.data(), frames);

    const int bytesPerSample = format.bytesPerSample();
    char* p = data;
    for (int i = 0; i < frames; ++i) {
        const float v = std::clamp(scratch[static_cast<std::size_t>(i)], -1.0f, 1.0f);
        for (int c = 0; c < channels; ++c) {
            switch (format.sampleFormat()) {
            case QAudioFormat::UInt8: {
                const auto s = static_cast<std::uint8_t>(std::lround(v * 127.0f) + 128);
                std::memcpy(p, &s, 1);
                break;
            }
            case QAudioFormat::Int16: {
                const auto s = static_cast<std::int16_t>(std::lround(v * 32767.0f));
                std::memcpy(p, &s, 2);
                break;
            }
            case QAudioFormat::Int32: {
                const auto s = static_cast<std::int32_t>(std::llround(static_cast<double>(v) * 2147483647.0));
                std::memcpy(p, &s, 4);
                break;
            }
            case QAudioFormat::Float:
                std::memcpy(p, &v, 4);
                break;
            default:
                std::memset(p, 0, static_cast<std::size_t>(bytesPerSample));
                break;
            }
            p += bytesPerSample;
        }
    }
    return static_cast<qint64>(frames) * bytesPerFrame;
}

qint64 MixerDevice::readData(char* data, qint64 maxSize)
{
    return renderMixer(_mixer, _format, _scratch, data, maxSize);
}

AudioOutput::AudioOutput(AudioMixer& mixer, QObject* parent)
    : QObject(parent), _mixer(mixer), _device(mixer, this), _idleTimer(this)
{
    _idleTimer.setInterval(1000);
    connect(&_idleTimer, &QTimer::timeout, this, &AudioOutput::onIdleCheck);
}

AudioOutput::~AudioOutput()
{
    if (_sink) {
        _sink->disconnect(this);
        _sink->stop();
        delete _sink.data();
    }
    // Their threads pull from the mixer: they are joined here, before it goes.
    if (_fallback)
        _fallback->requestStop();
    for (auto& writer : _retired)
        writer->requestStop();
    _fallback.reset();
    _retired.clear();
}

bool AudioOutput::isStreaming() const
{
    if (_fallback)
        return !_fallback->failed() && !_fallback->finished();
    return _sink && _sink->error() == QAudio::NoError &&
           (_sink->state() == QAudio::ActiveState || _sink->state() == QAudio::IdleState);
}

bool AudioOutput::ensureStarted()
{
    _idleTicks = 0;
    if (isStreaming())
        return true;
    stop();

    if (!_multimediaReady) {
        if (_sinceProbe.isValid() && _sinceProbe.elapsed() < kProbeIntervalMs) {
            _mixer.clear();
            return false;
        }
        _sinceProbe.start();
        if (!soundServerReachable(kProbeTimeoutMs)) {
            _mixer.clear();
            return false;
        }
        _multimediaReady = true;
    }

    // Asked afresh each time, so a device (or sound server) that appears later is used.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return startFallback();
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        format = device.preferredFormat();
    if (!format.isValid() || format.channelCount() <= 0)
        return startFallback();
    _mixer.setOutputRate(format.sampleRate());
    _device.setFormat(format);
    if (!_device.isOpen())
        _device.open(QIODevice::ReadOnly);

    auto* sink = new QAudioSink(device, format, this);
    sink->setBufferSize(format.bytesForDuration(kBufferMicroseconds));
    _sink = sink;
    connect(sink, &QAudioSink::stateChanged, this, &AudioOutput::onSinkStateChanged);
    sink->start(&_device);
    if (sink->error() != QAudio::NoError || sink->state() == QAudio::StoppedState) {
        stop();
        return startFallback();
    }
    _idleTimer.start();
    return true;
}

bool AudioOutput::startFallback()
{
    // Qt Multimedia reached a server before, so one may well answer again; the writer
    // finds out on its own thread. Tried at most every probe interval, as above.
    if (!PulseSimpleWriter::available() ||
        (_sinceFallback.isValid() && _sinceFallback.elapsed() < kProbeIntervalMs)) {
        _mixer.clear();
        return false;
    }
    _sinceFallback.start();
    reapRetired();
    _mixer.setOutputRate(PulseSimpleWriter::kSampleRate);
    _fallback = std::make_unique<PulseSimpleWriter>(_mixer);
    _idleTimer.start();
    return true;
}

void AudioOutput::reapRetired()
{
    std::erase_if(_retired, [](const std::unique_ptr<PulseSimpleWriter>& w) { return w->finished(); });
}

void AudioOutput::stop()
{
    _idleTimer.stop();
    if (_fallback) {
        _fallback->requestStop();
        _retired.push_back(std::move(_fallback));
    }
    reapRetired();
    if (!_sink)
        return;
    QAudioSink* sink = _sink.data();
    _sink = nullptr;
    sink->disconnect(this);
    sink->stop();
    // Deferred: stop() may be reached from the sink's own signal.
    sink->deleteLater();
}

void AudioOutput::onIdleCheck()
{
    reapRetired();
    if (_fallback && _fallback->failed()) {
        stop();
        return;
    }
    if (_mixer.activeVoices() > 0) {
        _idleTicks = 0;
        return;
    }
    if (++_idleTicks >= kIdleSecondsBeforeClose)
        stop();
}

void AudioOutput::onSinkStateChanged()
{
    if (!_sink)
        return;
    // The server went away or the device failed: drop what was playing and let the next
    // sound open a device again.
    if (_sink->state() == QAudio::StoppedState && _sink->error() != QAudio::NoError) {
        stop();
        _mixer.clear();
    }
}

} // namespace orvanti::native_audio
