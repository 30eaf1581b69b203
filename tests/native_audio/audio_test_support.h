#pragma once

#include "native/audio/audio_mixer.h"
#include "native/audio/effect_synth.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvanti::native_audio::testing {

// -1 dBFS: no sample of the mixed output may go above this.
inline constexpr float kMinus1dBFS = 0.891251f;

inline AudioMixer::Samples effectSamples(const QString& name)
{
    return std::make_shared<const std::vector<float>>(synthesizeEffect(name));
}

// Pulls the mixer until every voice has ended (bounded by maxSeconds).
inline std::vector<float> renderUntilSilent(AudioMixer& mixer, double maxSeconds = 20.0)
{
    std::vector<float> out;
    std::vector<float> block(512);
    const auto limit = static_cast<std::size_t>(maxSeconds * mixer.outputRate());
    while (mixer.activeVoices() > 0 && out.size() < limit) {
        mixer.render(block.data(), static_cast<int>(block.size()));
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

inline std::vector<float> renderFrames(AudioMixer& mixer, int frames)
{
    std::vector<float> out(static_cast<std::size_t>(frames));
    mixer.render(out.data(), frames);
    return out;
}

// Plays one effect alone through a fresh mixer (limiter included).
inline std::vector<float> renderEffect(const QString& name, double rate = 1.0)
{
    AudioMixer mixer(kSampleRate, kSampleRate);
    mixer.play(effectSamples(name), 1.0, rate);
    return renderUntilSilent(mixer);
}

inline float peakOf(const std::vector<float>& s)
{
    float m = 0;
    for (float v : s)
        m = std::max(m, std::abs(v));
    return m;
}

inline double rmsOf(const std::vector<float>& s)
{
    double acc = 0;
    for (float v : s)
        acc += static_cast<double>(v) * v;
    return s.empty() ? 0.0 : std::sqrt(acc / static_cast<double>(s.size()));
}

// Seconds up to the last sample louder than -70 dBFS.
inline double audibleSeconds(const std::vector<float>& s)
{
    std::size_t end = s.size();
    while (end > 0 && std::abs(s[end - 1]) < 3.2e-4f)
        --end;
    return static_cast<double>(end) / kSampleRate;
}

} // namespace orvanti::native_audio::testing
