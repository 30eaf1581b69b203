#include "native/audio/effect_synth.h"

#include "native/audio/synth_dsp.h"
#include "platform/audio_channel.h"

#include <array>
#include <functional>
#include <numbers>
#include <utility>

namespace orvanti::native_audio {

namespace {

using namespace dsp;
constexpr double kSr = kSampleRate;

Buffer silence(double seconds)
{
    return Buffer(static_cast<std::size_t>(seconds * kSr), 0.0f);
}

double timeOf(std::size_t i)
{
    return static_cast<double>(i) / kSr;
}

// ---- struck objects -------------------------------------------------------------

// A short knock on hard wood: a few stiff, quickly damped plate modes and a click.
// The last touch of every effect: peak at `peak` of full scale, the silent tail cut off.
Buffer finished(Buffer b, float peak)
{
    normalize(b, peak);
    trimTail(b, kSr);
    return b;
}

Buffer woodTap()
{
    Buffer b = silence(0.2);
    Noise n(0x1001);
    struct M
    {
        double f, a, d;
    };
    constexpr M modes[] = {
        {190, 0.25, 0.030}, {720, 0.9, 0.020}, {1480, 0.5, 0.012}, {2350, 0.35, 0.008}, {3900, 0.18, 0.004}};
    for (const M& m : modes)
        addMode(b, kSr, 0, m.f, m.a, m.d);
    addNoiseBurst(b, kSr, n, 0, 0.006, 2500, 0.8, 0.6, 0.0015);
    return finished(std::move(b), 0.7f);
}

// The clicks of one shell striking: glassy high modes over a little wood.
void shellClick(Buffer& b, double t0, double amp, double bright, Noise& n)
{
    addMode(b, kSr, t0, 3100 * bright, 0.7 * amp, 0.006);
    addMode(b, kSr, t0, 4650 * bright, 0.5 * amp, 0.004, 0.6);
    addMode(b, kSr, t0, 6900 * bright, 0.3 * amp, 0.003, 1.3);
    addMode(b, kSr, t0, 2200 * bright, 0.3 * amp, 0.008, 0.2);
    addNoiseBurst(b, kSr, n, t0, 0.002, 5000 * bright, 1.0, 0.35 * amp, 0.0006);
}

// A cowrie shell falling on wood: a bright click, the wood answering, two small bounces.
Buffer choliDrop()
{
    Buffer b = silence(0.15);
    Noise n(0x2002);
    shellClick(b, 0, 1.0, 1.0, n);
    addMode(b, kSr, 0, 880, 0.28, 0.014);
    addMode(b, kSr, 0, 1900, 0.12, 0.008);
    shellClick(b, 0.028, 0.35, 1.04, n);
    shellClick(b, 0.047, 0.12, 0.97, n);
    return finished(std::move(b), 0.55f);
}

// A hand sweeping up a pit of shells: a rattle of clicks that swells and fades over a
// rising swish.
Buffer wheelPickup()
{
    constexpr double kLen = 0.42;
    Buffer b = silence(kLen);
    Noise n(0x3003);
    constexpr int kClicks = 18;
    for (int k = 0; k < kClicks; ++k) {
        const double x = (k + 0.5) / kClicks;
        const double t = 0.03 + 0.30 * x + n.uniform(-0.008, 0.008);
        const double amp = (0.35 + 0.65 * std::sin(std::numbers::pi * x)) * n.uniform(0.6, 1.0);
        const double f = n.uniform(2400, 5600);
        addMode(b, kSr, t, f, amp, n.uniform(0.003, 0.006));
        addMode(b, kSr, t, f * n.uniform(0.6, 0.8), amp * 0.5, 0.005, 1.0);
    }
    Biquad swish;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        if (i % 32 == 0)
            swish.bandpass(kSr, 800 + 2800 * (t / kLen), 1.5);
        b[i] += static_cast<float>(0.18 * std::sin(std::numbers::pi * t / kLen)) * swish.process(n.next());
    }
    return finished(std::move(b), 0.6f);
}

// Shells pouring into a basin: a dense cascade that thins out, each shell setting the
// basin's own resonances ringing.
Buffer pitCapture()
{
    Buffer b = silence(1.5);
    Noise n(0x4004);
    constexpr int kShells = 46;
    struct M
    {
        double f, d;
    };
    constexpr M basin[] = {{520, 0.30}, {1310, 0.18}, {2240, 0.11}, {3400, 0.06}};
    for (int k = 0; k < kShells; ++k) {
        const double x = static_cast<double>(k) / kShells;
        const double t = 0.9 * std::pow(x, 1.5) + n.uniform(0, 0.012);
        const double amp = std::exp(-t / 0.7) * n.uniform(0.5, 1.0);
        const double f = n.uniform(2000, 5000);
        addMode(b, kSr, t, f, amp, n.uniform(0.003, 0.005));
        addMode(b, kSr, t, f * 1.52, amp * 0.4, 0.003, 0.7);
        for (const M& m : basin)
            addMode(b, kSr, t, m.f * n.uniform(0.995, 1.005), amp * 0.09, m.d, n.uniform(0, 6.28));
    }
    Biquad rush;
    rush.bandpass(kSr, 3000, 0.9);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        b[i] +=
            static_cast<float>(0.08 * smoothstep(0, 0.05, t) * std::exp(-t / 0.35)) * rush.process(n.next());
    }
    return finished(std::move(b), 0.7f);
}

// One strike of a small bell: partials in the inharmonic ratios of a bell, each pair
// slightly detuned so it shimmers.
void bellStrike(Buffer& b, double t0, double f0, double amp, double length, Noise& n)
{
    struct P
    {
        double ratio, a, d;
    };
    constexpr P partials[] = {
        {1.0, 1.0, 0.9}, {2.0, 0.5, 0.5}, {2.76, 0.35, 0.35}, {4.07, 0.2, 0.2}, {5.4, 0.12, 0.12}};
    for (const P& p : partials) {
        const double f = f0 * p.ratio;
        addMode(b, kSr, t0, f, amp * p.a * 0.6, p.d * length);
        addMode(b, kSr, t0, f * 1.0015, amp * p.a * 0.4, p.d * length, 1.1);
    }
    addNoiseBurst(b, kSr, n, t0, 0.004, 6000, 1.0, 0.15 * amp, 0.001);
}

// A bright chime of three rising bells.
Buffer pasuWin()
{
    Buffer b = silence(1.6);
    Noise n(0x5005);
    bellStrike(b, 0.00, 1318.5, 0.8, 0.8, n);
    bellStrike(b, 0.09, 1568.0, 0.8, 0.8, n);
    bellStrike(b, 0.18, 2093.0, 1.0, 1.2, n);
    return finished(std::move(b), 0.65f);
}

// A temple bell: a hum below the strike note and inharmonic partials that beat against
// their detuned twins while they die away over seconds.
Buffer roundClose()
{
    constexpr double kF = 330;
    Buffer b = silence(4.8);
    Noise n(0x6006);
    struct P
    {
        double ratio, a, d;
    };
    constexpr P partials[] = {{0.5, 0.55, 1.6},  {1.0, 0.8, 1.3},   {1.19, 0.5, 1.0},   {1.5, 0.35, 0.75},
                              {2.0, 0.55, 0.6},  {2.51, 0.3, 0.42}, {2.66, 0.25, 0.38}, {3.01, 0.2, 0.3},
                              {4.17, 0.15, 0.2}, {5.43, 0.1, 0.13}, {6.8, 0.06, 0.08}};
    for (const P& p : partials) {
        const double f = kF * p.ratio;
        const double beat = n.uniform(0.5, 1.5);
        addMode(b, kSr, 0, f, p.a * 0.55, p.d, n.uniform(0, 6.28));
        addMode(b, kSr, 0, f + beat, p.a * 0.45, p.d, n.uniform(0, 6.28));
    }
    Biquad strike;
    strike.lowpass(kSr, 4000, 0.7);
    for (std::size_t i = 0; i < static_cast<std::size_t>(0.03 * kSr); ++i)
        b[i] += static_cast<float>(0.5 * std::exp(-timeOf(i) / 0.006)) * strike.process(n.next());
    normalize(b, 0.7f);
    trimTail(b, kSr, 2e-4f, 0.6);
    return b;
}

// ---- soft thuds and machines ----------------------------------------------------

// One low, soft thud: a sine that sags in pitch as it dies, with a muffled puff.
void thud(Buffer& b, double t0, double fStart, double fEnd, double amp, Noise& n)
{
    const auto start = static_cast<std::size_t>(t0 * kSr);
    Biquad puff;
    puff.lowpass(kSr, 350, 0.7);
    double phase = 0;
    for (std::size_t i = 0; start + i < b.size(); ++i) {
        const double t = timeOf(i);
        if (t > 0.3)
            break;
        const double f = fEnd + (fStart - fEnd) * std::exp(-t / 0.03);
        phase += 2 * std::numbers::pi * f / kSr;
        const double env = smoothstep(0, 0.004, t) * std::exp(-t / 0.06);
        b[start + i] += static_cast<float>(amp * env * std::sin(phase)) +
                        static_cast<float>(amp * 0.5 * std::exp(-t / 0.015)) * puff.process(n.next());
    }
}

// A soft low double thud: "not there".
Buffer invalidMove()
{
    Buffer b = silence(0.5);
    Noise n(0x7007);
    thud(b, 0.0, 140, 80, 1.0, n);
    thud(b, 0.15, 125, 70, 0.8, n);
    return finished(std::move(b), 0.6f);
}

// A rounded square-ish tone (odd harmonics, soft edges) for friendly machine beeps.
void beepTone(Buffer& b, double t0, double dur, double f, double amp)
{
    const auto start = static_cast<std::size_t>(t0 * kSr);
    const auto n = static_cast<std::size_t>(dur * kSr);
    for (std::size_t i = 0; i < n && start + i < b.size(); ++i) {
        const double t = timeOf(i);
        const double env = smoothstep(0, 0.005, t) * smoothstep(dur, dur - 0.012, t);
        const double w = 2 * std::numbers::pi * f * t;
        b[start + i] +=
            static_cast<float>(amp * env * (std::sin(w) + 0.25 * std::sin(3 * w) + 0.08 * std::sin(5 * w)));
    }
}

Buffer robotBeep()
{
    Buffer b = silence(0.45);
    beepTone(b, 0.00, 0.09, 880, 0.9);
    beepTone(b, 0.13, 0.09, 1320, 0.9);
    beepTone(b, 0.26, 0.13, 1175, 1.0);
    return finished(std::move(b), 0.42f);
}

// Fast computing blips on a pentatonic scale.
Buffer robotCalculate()
{
    Buffer b = silence(0.7);
    Noise n(0x8008);
    constexpr double notes[] = {1047, 1175, 1319, 1568, 1760, 2093, 2349};
    for (int k = 0; k < 14; ++k) {
        const auto idx = static_cast<std::size_t>(n.uniform(0, 6.999));
        beepTone(b, 0.045 * k, 0.026, notes[idx], n.uniform(0.6, 1.0));
    }
    return finished(std::move(b), 0.42f);
}

// A servo whine whose pitch rises and falls, with the grainy buzz of its gears.
Buffer robotStretch()
{
    constexpr double kLen = 1.05;
    Buffer b = silence(kLen);
    Noise n(0x9009);
    Saw saw;
    Biquad lp, gear;
    lp.lowpass(kSr, 2600, 0.8);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        const double sweep = std::pow(std::sin(std::numbers::pi * t / kLen), 1.5);
        const double f = 320 + 560 * sweep;
        if (i % 32 == 0)
            gear.bandpass(kSr, 2 * f, 4);
        const double am = 1 + 0.25 * std::sin(2 * std::numbers::pi * 38 * t);
        const double env = smoothstep(0, 0.03, t) * smoothstep(kLen, kLen - 0.08, t);
        const float src = saw.next(f, kSr) + 0.6f * gear.process(n.next());
        b[i] = static_cast<float>(env * am) * lp.process(src);
    }
    return finished(std::move(b), 0.5f);
}

// Many tiny ankle bells shaken three times.
Buffer ghungrooJingle()
{
    Buffer b = silence(1.1);
    Noise n(0xA00A);
    constexpr double shakes[] = {0.0, 0.28, 0.55};
    for (std::size_t s = 0; s < 3; ++s) {
        const double strength = s == 2 ? 1.0 : 0.8;
        for (int k = 0; k < 12; ++k) {
            const double t = shakes[s] + n.uniform(0, 0.06);
            const double f = n.uniform(3800, 6200);
            const double a = strength * n.uniform(0.4, 1.0);
            const double d = n.uniform(0.8, 1.3);
            addMode(b, kSr, t, f, a, 0.12 * d, n.uniform(0, 6.28));
            addMode(b, kSr, t, f * 1.47, a * 0.5, 0.07 * d, n.uniform(0, 6.28));
            addMode(b, kSr, t, f * 2.09, a * 0.3, 0.04 * d, n.uniform(0, 6.28));
        }
        addNoiseBurst(b, kSr, n, shakes[s], 0.05, 7000, 1.2, 0.5 * strength, 0.012);
    }
    return finished(std::move(b), 0.6f);
}

// ---- animal calls ---------------------------------------------------------------

struct Formant
{
    double freq;
    double q;
    double gain;
};

struct VoiceShape
{
    double seconds;
    std::uint32_t seed;
    std::function<double(double)> f0;                       // Hz over time
    std::function<std::array<Formant, 3>(double)> formants; // vocal tract over time
    std::function<double(double)> envelope;                 // loudness over time
    double breath = 0.05;                                   // aspiration noise
    double drive = 0;                                       // brassy saturation, 0 = clean
    double direct = 0;                                      // unfiltered source mixed in
};

// A voiced call: a band-limited glottal source through three parallel formant filters
// that glide over time.
Buffer voice(const VoiceShape& v)
{
    Buffer b = silence(v.seconds);
    Noise n(v.seed);
    Saw saw;
    std::array<Biquad, 3> filters;
    Biquad tilt;
    tilt.lowpass(kSr, 5000, 0.7);
    std::array<Formant, 3> fm{};
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        if (i % 32 == 0) {
            fm = v.formants(t);
            for (std::size_t k = 0; k < 3; ++k)
                filters[k].bandpass(kSr, fm[k].freq, fm[k].q);
        }
        double src = saw.next(v.f0(t), kSr) + v.breath * n.next();
        if (v.drive > 0)
            src = std::tanh(v.drive * src) / std::tanh(v.drive);
        const float s = tilt.process(static_cast<float>(src));
        double out = v.direct * s;
        for (std::size_t k = 0; k < 3; ++k)
            out += fm[k].gain * filters[k].process(s);
        b[i] = static_cast<float>(v.envelope(t) * out);
    }
    return b;
}

std::array<Formant, 3> lerpFormants(const std::array<Formant, 3>& a, const std::array<Formant, 3>& c,
                                    double x)
{
    std::array<Formant, 3> r{};
    for (std::size_t k = 0; k < 3; ++k)
        r[k] = {a[k].freq + (c[k].freq - a[k].freq) * x, a[k].q + (c[k].q - a[k].q) * x,
                a[k].gain + (c[k].gain - a[k].gain) * x};
    return r;
}

// "Mee-ow": a high voice whose mouth opens from "i" to "a" and closes to "u".
Buffer kittenMeow()
{
    constexpr double kLen = 0.78;
    VoiceShape v;
    v.seconds = kLen;
    v.seed = 0xB00B;
    v.f0 = [](double t) {
        const double x = t / kLen;
        return 560 + 320 * std::sin(std::numbers::pi * std::pow(x, 0.7)) - 60 * x;
    };
    v.formants = [](double t) {
        const std::array<Formant, 3> ee{{{450, 8, 1.0}, {2200, 10, 0.6}, {3300, 12, 0.3}}};
        const std::array<Formant, 3> ah{{{1000, 6, 1.0}, {1600, 8, 0.6}, {3000, 12, 0.3}}};
        const std::array<Formant, 3> oo{{{550, 7, 1.0}, {1000, 8, 0.5}, {2800, 12, 0.2}}};
        const double x = t / kLen;
        return x < 0.4 ? lerpFormants(ee, ah, smoothstep(0.05, 0.4, x))
                       : lerpFormants(ah, oo, smoothstep(0.5, 0.95, x));
    };
    v.envelope = [](double t) { return smoothstep(0, 0.07, t) * smoothstep(kLen, kLen - 0.18, t); };
    v.breath = 0.08;
    Buffer b = voice(v);
    return finished(std::move(b), 0.6f);
}

// One bark: a sharp, noisy, falling shout.
Buffer bark(double pitch, std::uint32_t seed)
{
    constexpr double kLen = 0.2;
    VoiceShape v;
    v.seconds = kLen;
    v.seed = seed;
    v.f0 = [pitch](double t) { return pitch * (330 + 190 * std::exp(-t / 0.04)); };
    v.formants = [](double t) {
        const double open = std::exp(-t / 0.12);
        return std::array<Formant, 3>{{{550 + 250 * open, 5, 1.0}, {1400, 6, 0.7}, {2700, 8, 0.35}}};
    };
    v.envelope = [](double t) {
        return smoothstep(0, 0.006, t) * (t < 0.02 ? 1.0 : std::exp(-(t - 0.02) / 0.045));
    };
    v.breath = 0.45;
    v.drive = 1.5;
    return voice(v);
}

// "Woof-woof": two barks, the second a little lower.
Buffer puppyBark()
{
    Buffer b = silence(0.6);
    const Buffer first = bark(1.0, 0xC00C);
    const Buffer second = bark(0.92, 0xC10C);
    const auto offset = static_cast<std::size_t>(0.24 * kSr);
    for (std::size_t i = 0; i < first.size() && i < b.size(); ++i)
        b[i] += first[i];
    for (std::size_t i = 0; i < second.size() && offset + i < b.size(); ++i)
        b[offset + i] += 0.85f * second[i];
    return finished(std::move(b), 0.7f);
}

// "Mmm-ooo": a low voice that opens from a hum to a round vowel and closes again.
Buffer cowMoo()
{
    constexpr double kLen = 1.6;
    VoiceShape v;
    v.seconds = kLen;
    v.seed = 0xD00D;
    v.f0 = [](double t) {
        const double rise = 120 + 35 * smoothstep(0, 0.35, t);
        return rise - 45 * smoothstep(0.5, kLen, t) + 2.5 * std::sin(2 * std::numbers::pi * 5 * t);
    };
    v.formants = [](double t) {
        const double open = smoothstep(0.15, 0.5, t) * smoothstep(kLen - 0.05, kLen - 0.4, t);
        return std::array<Formant, 3>{{{280 + 240 * open, 5, 1.0},
                                       {900 + 150 * open, 7, 0.25 + 0.35 * open},
                                       {2400, 10, 0.08 + 0.1 * open}}};
    };
    v.envelope = [](double t) { return smoothstep(0, 0.15, t) * smoothstep(kLen, kLen - 0.25, t); };
    v.breath = 0.06;
    Buffer b = voice(v);
    return finished(std::move(b), 0.7f);
}

// A trumpeting elephant: a rough, brassy, rising blare with a shaky vibrato.
Buffer elephantTrumpet()
{
    constexpr double kLen = 1.35;
    VoiceShape v;
    v.seconds = kLen;
    v.seed = 0xE00E;
    auto jitter = std::make_shared<Noise>(0xE10E);
    auto wobble = std::make_shared<double>(0.0);
    v.f0 = [jitter, wobble](double t) {
        *wobble = 0.995 * *wobble + 0.005 * jitter->next();
        const double glide = 420 + 150 * smoothstep(0, 0.25, t) - 70 * smoothstep(0.9, kLen, t);
        return glide * (1 + 0.03 * std::sin(2 * std::numbers::pi * 7 * t) + 0.6 * *wobble);
    };
    v.formants = [](double) {
        return std::array<Formant, 3>{{{750, 3, 1.0}, {1600, 4, 0.8}, {2700, 5, 0.5}}};
    };
    v.envelope = [](double t) {
        const double rough = 1 + 0.3 * std::sin(2 * std::numbers::pi * 30 * t);
        return rough * smoothstep(0, 0.08, t) * (0.75 + 0.25 * smoothstep(0.1, 0.6, t)) *
               smoothstep(kLen, kLen - 0.2, t);
    };
    v.breath = 0.2;
    v.drive = 2.5;
    v.direct = 0.25;
    Buffer b = voice(v);
    return finished(std::move(b), 0.75f);
}

struct Entry
{
    SoundEffect effect;
    Buffer (*make)();
};

constexpr Entry kEffects[] = {
    {SoundEffect::woodTap, woodTap},
    {SoundEffect::choliDrop, choliDrop},
    {SoundEffect::wheelPickup, wheelPickup},
    {SoundEffect::pitCapture, pitCapture},
    {SoundEffect::pasuWin, pasuWin},
    {SoundEffect::roundClose, roundClose},
    {SoundEffect::invalidMove, invalidMove},
    {SoundEffect::robotBeep, robotBeep},
    {SoundEffect::robotCalculate, robotCalculate},
    {SoundEffect::robotStretch, robotStretch},
    {SoundEffect::ghungrooJingle, ghungrooJingle},
    {SoundEffect::kittenMeow, kittenMeow},
    {SoundEffect::puppyBark, puppyBark},
    {SoundEffect::cowMoo, cowMoo},
    {SoundEffect::elephantTrumpet, elephantTrumpet},
};

// One synthesiser for every effect of the channel, in the channel's order.
constexpr bool coversEveryEffectInOrder()
{
    if (std::size(kEffects) != kSoundEffects.size())
        return false;
    for (std::size_t i = 0; i < kSoundEffects.size(); ++i)
        if (kEffects[i].effect != kSoundEffects[i])
            return false;
    return true;
}
static_assert(coversEveryEffectInOrder());

} // namespace

const QStringList& effectNames()
{
    static const QStringList names = [] {
        QStringList l;
        for (const Entry& e : kEffects)
            l << QString(soundEffectName(e.effect));
        return l;
    }();
    return names;
}

bool isEffectName(const QString& name)
{
    return effectNames().contains(name);
}

std::vector<float> synthesizeEffect(const QString& name)
{
    for (const Entry& e : kEffects)
        if (name == soundEffectName(e.effect))
            return e.make();
    return {};
}

} // namespace orvanti::native_audio
