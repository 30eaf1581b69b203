#include "audio_test_support.h"

#include <gtest/gtest.h>

#include <QSet>

namespace orvanti::native_audio {
namespace {

using namespace testing;

// Energy-weighted mean frequency, from a coarse Goertzel scan (50 Hz .. 12 kHz).
double spectralCentroid(const std::vector<float>& s)
{
    double weighted = 0, total = 0;
    for (double f = 50; f <= 12000; f += 50) {
        const double coeff = 2 * std::cos(2 * 3.14159265358979 * f / kSampleRate);
        double s1 = 0, s2 = 0;
        for (float x : s) {
            const double s0 = x + coeff * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
        weighted += f * power;
        total += power;
    }
    return total > 0 ? weighted / total : 0;
}

int zeroCrossings(const std::vector<float>& s)
{
    int n = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        if ((s[i - 1] < 0) != (s[i] < 0))
            ++n;
    return n;
}

struct EffectCase
{
    const char* name;
    double minSeconds, maxSeconds;   // how long its kind of sound lasts
    double minCentroid, maxCentroid; // where its energy sits (Hz)
};

// Thuds and moos are low, shells and ankle bells bright, a temple bell rings for seconds.
constexpr EffectCase kEffects[] = {
    {"wood_tap", 0.05, 0.4, 500, 2500},        {"choli_drop", 0.04, 0.25, 2000, 6000},
    {"wheel_pickup", 0.2, 0.8, 2000, 6000},    {"pit_capture", 0.6, 2.5, 1000, 5000},
    {"pasu_win", 0.6, 2.5, 1200, 5000},        {"round_close", 2.5, 6.0, 150, 1000},
    {"invalid_move", 0.2, 0.7, 50, 300},       {"robot_beep", 0.2, 0.8, 800, 2500},
    {"robot_calculate", 0.3, 1.2, 1000, 3000}, {"robot_stretch", 0.6, 1.8, 400, 2500},
    {"ghungroo_jingle", 0.5, 1.8, 3500, 9000}, {"kitten_meow", 0.4, 1.2, 600, 2500},
    {"puppy_bark", 0.25, 1.0, 500, 2500},      {"cow_moo", 0.9, 2.5, 150, 900},
    {"elephant_trumpet", 0.7, 2.0, 600, 2500},
};

TEST(EffectSynth, KnowsExactlyTheFifteenGameEffects)
{
    QSet<QString> names;
    for (const EffectCase& c : kEffects)
        names.insert(QString::fromLatin1(c.name));
    EXPECT_EQ(QSet<QString>(effectNames().begin(), effectNames().end()), names);
    EXPECT_TRUE(synthesizeEffect(QStringLiteral("trumpet")).empty());
    EXPECT_TRUE(synthesizeEffect(QString()).empty());
    EXPECT_FALSE(isEffectName(QStringLiteral("WOOD_TAP")));
}

TEST(EffectSynth, EveryEffectIsAudibleUnclippedAndShapedForItsKind)
{
    for (const EffectCase& c : kEffects) {
        SCOPED_TRACE(c.name);
        const std::vector<float> out = renderEffect(QString::fromLatin1(c.name));
        EXPECT_GT(rmsOf(out), 0.01) << "silent";
        EXPECT_LE(peakOf(out), kMinus1dBFS);
        const double seconds = audibleSeconds(out);
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
        const double centroid = spectralCentroid(synthesizeEffect(QString::fromLatin1(c.name)));
        EXPECT_GE(centroid, c.minCentroid);
        EXPECT_LE(centroid, c.maxCentroid);
    }
}

TEST(EffectSynth, IsDeterministic)
{
    for (const QString& name : effectNames()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(synthesizeEffect(name), synthesizeEffect(name));
    }
}

// The game plays each row of pits as a rising series from 0.95 to 1.13.
TEST(EffectSynth, RateResamplesLengthAndPitch)
{
    const std::vector<float> base = synthesizeEffect(QStringLiteral("robot_beep"));
    const int baseCrossings = zeroCrossings(base);
    for (double rate : {0.95, 1.13, 0.5, 2.0}) {
        SCOPED_TRACE(rate);
        AudioMixer mixer(kSampleRate, kSampleRate);
        mixer.play(effectSamples(QStringLiteral("robot_beep")), 1.0, rate);
        // Count rendered frames exactly: render one frame at a time near the end.
        std::size_t frames = 0;
        std::vector<float> out;
        float sample = 0;
        while (mixer.activeVoices() > 0) {
            mixer.render(&sample, 1);
            out.push_back(sample);
            ++frames;
        }
        EXPECT_NEAR(static_cast<double>(frames), static_cast<double>(base.size()) / rate, 2.0);
        // Same number of cycles squeezed into 1/rate of the time: pitch times rate.
        EXPECT_NEAR(zeroCrossings(out), baseCrossings, baseCrossings * 0.02);
    }
    EXPECT_GT(audibleSeconds(renderEffect(QStringLiteral("choli_drop"), 0.95)),
              audibleSeconds(renderEffect(QStringLiteral("choli_drop"), 1.13)));
}

} // namespace
} // namespace orvanti::native_audio
