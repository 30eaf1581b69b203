#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

// Small building blocks of the effect synthesiser. Header-only so every effect can
// inline them; nothing here allocates per sample.
namespace orvanti::native_audio::dsp {

using Buffer = std::vector<float>;

// Deterministic white noise (xorshift32): buffers are reproducible run to run.
class Noise
{
  public:
    explicit Noise(std::uint32_t seed) : _s(seed != 0 ? seed : 0x9E3779B9u) {}
    // Uniform in [-1, 1).
    float next()
    {
        _s ^= _s << 13;
        _s ^= _s >> 17;
        _s ^= _s << 5;
        return static_cast<float>(static_cast<double>(_s) / 2147483648.0 - 1.0);
    }
    double uniform(double lo, double hi) { return lo + (hi - lo) * (next() * 0.5 + 0.5); }

  private:
    std::uint32_t _s;
};

// Second-order filter (RBJ cookbook), transposed direct form II. Coefficients may be
// changed while running, which the formant filters do to glide between vowels.
class Biquad
{
  public:
    void lowpass(double sampleRate, double freq, double q)
    {
        const Prep p = prep(sampleRate, freq, q);
        set((1 - p.cs) / 2, 1 - p.cs, (1 - p.cs) / 2, 1 + p.alpha, -2 * p.cs, 1 - p.alpha);
    }
    void highpass(double sampleRate, double freq, double q)
    {
        const Prep p = prep(sampleRate, freq, q);
        set((1 + p.cs) / 2, -(1 + p.cs), (1 + p.cs) / 2, 1 + p.alpha, -2 * p.cs, 1 - p.alpha);
    }
    // Band-pass with 0 dB gain at the centre.
    void bandpass(double sampleRate, double freq, double q)
    {
        const Prep p = prep(sampleRate, freq, q);
        set(p.alpha, 0, -p.alpha, 1 + p.alpha, -2 * p.cs, 1 - p.alpha);
    }
    float process(float x)
    {
        const double y = _b0 * x + _z1;
        _z1 = _b1 * x - _a1 * y + _z2;
        _z2 = _b2 * x - _a2 * y;
        return static_cast<float>(y);
    }

  private:
    struct Prep
    {
        double cs;
        double alpha;
    };
    static Prep prep(double sampleRate, double freq, double q)
    {
        const double f = std::clamp(freq, 10.0, sampleRate * 0.45);
        const double w0 = 2 * std::numbers::pi * f / sampleRate;
        return {std::cos(w0), std::sin(w0) / (2 * std::max(q, 0.05))};
    }
    void set(double b0, double b1, double b2, double a0, double a1, double a2)
    {
        _b0 = b0 / a0;
        _b1 = b1 / a0;
        _b2 = b2 / a0;
        _a1 = a1 / a0;
        _a2 = a2 / a0;
    }
    double _b0 = 1, _b1 = 0, _b2 = 0, _a1 = 0, _a2 = 0;
    double _z1 = 0, _z2 = 0;
};

// Band-limited sawtooth (PolyBLEP), so glottal and brass sources do not alias.
class Saw
{
  public:
    float next(double freq, double sampleRate)
    {
        const double dt = std::clamp(freq / sampleRate, 1e-6, 0.45);
        double v = 2 * _phase - 1;
        v -= blep(_phase, dt);
        _phase += dt;
        if (_phase >= 1)
            _phase -= 1;
        return static_cast<float>(v);
    }

  private:
    static double blep(double t, double dt)
    {
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1;
        }
        if (t > 1 - dt) {
            t = (t - 1) / dt;
            return t * t + t + t + 1;
        }
        return 0;
    }
    double _phase = 0;
};

inline double smoothstep(double e0, double e1, double x)
{
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Adds one exponentially damped vibrating mode (a struck resonance) starting at t0.
inline void addMode(Buffer& b, double sampleRate, double t0, double freq, double amp, double decaySeconds,
                    double phase = 0)
{
    if (freq >= sampleRate * 0.48 || amp == 0)
        return;
    const auto start = static_cast<std::size_t>(std::max(0.0, t0) * sampleRate);
    const double w = 2 * std::numbers::pi * freq / sampleRate;
    const double k = std::exp(-1.0 / (decaySeconds * sampleRate));
    // Recursive oscillator: cheaper than sin() per sample and exact enough for a few seconds.
    double env = amp;
    double c = std::cos(phase), s = std::sin(phase);
    const double cw = std::cos(w), sw = std::sin(w);
    for (std::size_t i = start; i < b.size() && env > amp * 1e-5; ++i) {
        b[i] += static_cast<float>(env * s);
        const double nc = c * cw - s * sw;
        s = s * cw + c * sw;
        c = nc;
        env *= k;
    }
}

// Adds a burst of band-passed noise with an exponential decay, starting at t0.
inline void addNoiseBurst(Buffer& b, double sampleRate, Noise& noise, double t0, double duration,
                          double centre, double q, double amp, double decaySeconds)
{
    Biquad f;
    f.bandpass(sampleRate, centre, q);
    const auto start = static_cast<std::size_t>(std::max(0.0, t0) * sampleRate);
    const auto n = static_cast<std::size_t>(duration * sampleRate);
    for (std::size_t i = 0; i < n && start + i < b.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        b[start + i] += static_cast<float>(amp * std::exp(-t / decaySeconds)) * f.process(noise.next());
    }
}

// Scales the buffer so its largest magnitude equals `peak`.
inline void normalize(Buffer& b, float peak)
{
    float m = 0;
    for (float v : b)
        m = std::max(m, std::abs(v));
    if (m <= 0)
        return;
    const float g = peak / m;
    for (float& v : b)
        v *= g;
}

// Drops trailing near-silence and fades the last few milliseconds, so a buffer ends
// without a click and a voice ends as soon as it is inaudible.
inline void trimTail(Buffer& b, double sampleRate, float threshold = 1e-4f, double fadeSeconds = 0.01)
{
    std::size_t end = b.size();
    while (end > 0 && std::abs(b[end - 1]) < threshold)
        --end;
    b.resize(end);
    const auto fade = std::min(b.size(), static_cast<std::size_t>(fadeSeconds * sampleRate));
    for (std::size_t i = 0; i < fade; ++i)
        b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
}

} // namespace orvanti::native_audio::dsp
