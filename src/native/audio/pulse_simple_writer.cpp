#include "native/audio/pulse_simple_writer.h"

#include "native/audio/audio_output.h"
#include "native/audio/sound_server_probe.h"

#include <QAudioFormat>

#include <dlfcn.h>

#include <cstdint>
#include <vector>

namespace orvanti::native_audio {

namespace {

// The client library's stable ABI, declared here because its headers need not be installed.
struct SampleSpec
{
    int format;
    std::uint32_t rate;
    std::uint8_t channels;
};
struct BufferAttr
{
    std::uint32_t maxlength, tlength, prebuf, minreq, fragsize;
};
constexpr int kSampleS16le = 3;
constexpr int kStreamPlayback = 1;
constexpr std::uint32_t kDefault = static_cast<std::uint32_t>(-1);

struct SimpleApi
{
    void* (*simpleNew)(const char*, const char*, int, const char*, const char*, const SampleSpec*,
                       const void*, const BufferAttr*, int*) = nullptr;
    int (*simpleWrite)(void*, const void*, std::size_t, int*) = nullptr;
    void (*simpleFree)(void*) = nullptr;
    bool ok = false;
};

const SimpleApi& simpleApi()
{
    static const SimpleApi api = [] {
        SimpleApi a;
        void* lib = dlopen("libpulse-simple.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return a;
        a.simpleNew = reinterpret_cast<decltype(a.simpleNew)>(dlsym(lib, "pa_simple_new"));
        a.simpleWrite = reinterpret_cast<decltype(a.simpleWrite)>(dlsym(lib, "pa_simple_write"));
        a.simpleFree = reinterpret_cast<decltype(a.simpleFree)>(dlsym(lib, "pa_simple_free"));
        a.ok = a.simpleNew && a.simpleWrite && a.simpleFree;
        return a; // stays loaded for the life of the process
    }();
    return api;
}

constexpr int kChannels = 2;
constexpr int kBytesPerFrame = 2 * kChannels;
// Each write carries 10 ms; the server holds about 60 ms, close to the QAudioSink path.
constexpr int kPeriodFrames = PulseSimpleWriter::kSampleRate / 100;
constexpr int kTargetFrames = PulseSimpleWriter::kSampleRate * 60 / 1000;
// No server that does not answer within this is waited for.
constexpr int kProbeTimeoutMs = 500;

} // namespace

bool PulseSimpleWriter::available()
{
    return simpleApi().ok;
}

PulseSimpleWriter::PulseSimpleWriter(AudioMixer& mixer) : _mixer(mixer)
{
    _thread = std::thread([this] { run(); });
}

PulseSimpleWriter::~PulseSimpleWriter()
{
    _stop = true;
    if (_thread.joinable())
        _thread.join();
}

void PulseSimpleWriter::fail()
{
    _failed = true;
    // What was playing is lost with the server; a writer already told to stop leaves
    // the mixer to whichever output followed it.
    if (!_stop)
        _mixer.clear();
}

void PulseSimpleWriter::run()
{
    const SimpleApi& pa = simpleApi();
    // Probed first, with autospawn off, so a missing server is never started by us.
    if (!pa.ok || _stop || !soundServerReachable(kProbeTimeoutMs)) {
        if (!_stop)
            fail();
        _finished = true;
        return;
    }
    const SampleSpec sampleSpec{kSampleS16le, static_cast<std::uint32_t>(kSampleRate),
                                static_cast<std::uint8_t>(kChannels)};
    const BufferAttr attr{kDefault, static_cast<std::uint32_t>(kTargetFrames * kBytesPerFrame), kDefault,
                          static_cast<std::uint32_t>(kPeriodFrames * kBytesPerFrame), kDefault};
    int error = 0;
    void* stream = pa.simpleNew(nullptr, "Orvanti", kStreamPlayback, nullptr, "Game sounds", &sampleSpec,
                                nullptr, &attr, &error);
    if (!stream) {
        fail();
        _finished = true;
        return;
    }

    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(kChannels);
    format.setSampleFormat(QAudioFormat::Int16);
    std::vector<float> scratch;
    std::vector<char> bytes(static_cast<std::size_t>(kPeriodFrames * kBytesPerFrame));
    while (!_stop) {
        const qint64 n =
            renderMixer(_mixer, format, scratch, bytes.data(), static_cast<qint64>(bytes.size()));
        if (n <= 0 || pa.simpleWrite(stream, bytes.data(), static_cast<std::size_t>(n), &error) < 0) {
            fail();
            break;
        }
    }
    pa.simpleFree(stream);
    _finished = true;
}

} // namespace orvanti::native_audio
