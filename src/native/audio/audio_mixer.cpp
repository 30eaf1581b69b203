#include "native/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace orvanti::native_audio {

namespace {
// Master gain moves by at most this per sample: a full swing takes about 6 ms, short
// enough to feel instant and long enough not to click.
constexpr float kMasterSlewPerSample = 1.0f / 256.0f;
// Limiter release: the gain recovers towards 1 with a time constant of about 80 ms.
constexpr double kReleaseSeconds = 0.08;
} // namespace

AudioMixer::AudioMixer(int sourceRate, int outputRate)
    : _sourceRate(std::max(1, sourceRate)), _outputRate(std::max(1, outputRate))
{
}

void AudioMixer::setOutputRate(int outputRate)
{
    std::lock_guard lock(_mutex);
    const double factor = static_cast<double>(_outputRate) / std::max(1, outputRate);
    for (Voice& v : _voices)
        v.step *= factor;
    _outputRate = std::max(1, outputRate);
}

int AudioMixer::outputRate() const
{
    std::lock_guard lock(_mutex);
    return _outputRate;
}

bool AudioMixer::play(Samples samples, double gain, double rate)
{
    if (!samples || samples->empty() || !std::isfinite(gain) || !std::isfinite(rate) || rate <= 0 || gain < 0)
        return false;
    std::lock_guard lock(_mutex);
    if (_muted || static_cast<int>(_voices.size()) >= kMaxVoices)
        return false;
    Voice v;
    v.samples = std::move(samples);
    v.step = rate * _sourceRate / _outputRate;
    v.gain = static_cast<float>(gain);
    _voices.push_back(std::move(v));
    return true;
}

void AudioMixer::setVolume(double volume)
{
    if (std::isnan(volume))
        return;
    std::lock_guard lock(_mutex);
    _volume = std::clamp(volume, 0.0, 1.0);
}

double AudioMixer::volume() const
{
    std::lock_guard lock(_mutex);
    return _volume;
}

void AudioMixer::setMuted(bool muted)
{
    std::lock_guard lock(_mutex);
    _muted = muted;
}

bool AudioMixer::muted() const
{
    std::lock_guard lock(_mutex);
    return _muted;
}

int AudioMixer::activeVoices() const
{
    std::lock_guard lock(_mutex);
    return static_cast<int>(_voices.size());
}

void AudioMixer::clear()
{
    std::lock_guard lock(_mutex);
    _voices.clear();
}

void AudioMixer::render(float* out, int frames)
{
    if (frames <= 0)
        return;
    std::lock_guard lock(_mutex);
    std::fill(out, out + frames, 0.0f);

    for (Voice& v : _voices) {
        const std::vector<float>& s = *v.samples;
        const double last = static_cast<double>(s.size() - 1);
        for (int i = 0; i < frames && v.position <= last; ++i) {
            // Linear interpolation between neighbouring source samples.
            const auto k = static_cast<std::size_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(k));
            const float a = s[k];
            const float b = k + 1 < s.size() ? s[k + 1] : 0.0f;
            out[i] += v.gain * (a + (b - a) * frac);
            v.position += v.step;
        }
    }
    std::erase_if(_voices,
                  [](const Voice& v) { return v.position > static_cast<double>(v.samples->size() - 1); });

    const float target = _muted ? 0.0f : static_cast<float>(_volume);
    const float release = static_cast<float>(1.0 - std::exp(-1.0 / (kReleaseSeconds * _outputRate)));
    for (int i = 0; i < frames; ++i) {
        if (_master < target)
            _master = std::min(target, _master + kMasterSlewPerSample);
        else if (_master > target)
            _master = std::max(target, _master - kMasterSlewPerSample);
        const float x = out[i] * _master;
        // Peak limiter: instant attack keeps every sample within the ceiling; the gain
        // then recovers slowly so the pile-up of many voices does not pump audibly.
        const float mag = std::abs(x);
        if (mag * _limiterGain > kCeiling)
            _limiterGain = kCeiling / mag;
        out[i] = x * _limiterGain;
        _limiterGain += (1.0f - _limiterGain) * release;
    }
    // Once muted output has reached silence, the voices are not resumed later.
    if (_muted && _master == 0.0f)
        _voices.clear();
}

} // namespace orvanti::native_audio
