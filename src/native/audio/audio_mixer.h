#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace orvanti::native_audio {

// Mixes any number of overlapping effect voices into one mono stream. Each voice is
// resampled by its rate (a rate of 1.13 plays higher and shorter), scaled by its own
// gain and the master volume, and the sum passes a peak limiter so the output never
// exceeds kCeiling however many voices pile up. Mute ramps the output to silence and
// drops the voices. Thread-safe: messages arrive on one thread while the audio output
// pulls samples on another.
class AudioMixer
{
  public:
    using Samples = std::shared_ptr<const std::vector<float>>;

    // Largest magnitude the limiter lets through (about -1.9 dBFS).
    static constexpr float kCeiling = 0.8f;
    // Voices beyond this are not started, so a flood of requests cannot stall the output.
    static constexpr int kMaxVoices = 96;

    // sourceRate: sample rate of the effect buffers; outputRate: rate render() produces.
    explicit AudioMixer(int sourceRate, int outputRate);

    void setOutputRate(int outputRate);
    int outputRate() const;

    // Starts a voice. Ignored while muted, for empty buffers, and for a rate or gain that
    // is not a positive finite number. Returns whether the voice started.
    bool play(Samples samples, double gain, double rate);

    // Master volume, clamped to 0..1; changes glide over a few milliseconds.
    void setVolume(double volume);
    double volume() const;
    void setMuted(bool muted);
    bool muted() const;

    int activeVoices() const;
    // Drops every voice at once (the output device went away).
    void clear();

    // Writes `frames` mono samples; silence when nothing plays.
    void render(float* out, int frames);

  private:
    struct Voice
    {
        Samples samples;
        double position = 0;
        double step = 1;
        float gain = 1;
    };

    mutable std::mutex _mutex;
    int _sourceRate;
    int _outputRate;
    std::vector<Voice> _voices;
    double _volume = 1.0;
    bool _muted = false;
    float _master = 1.0f; // the master gain actually applied, gliding towards its target
    float _limiterGain = 1.0f;
};

} // namespace orvanti::native_audio
