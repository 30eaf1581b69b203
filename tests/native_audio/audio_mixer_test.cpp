/*
 * These tests drive an AudioMixer directly and judge the samples it returns, with no audio device
 * involved. Each test queues voices with play, pulls blocks through renderFrames or
 * renderUntilSilent, then measures peak, RMS or audible length. Gain changes are ramped rather
 * than applied at once, so tests that need a settled level render and discard some frames first.
 * Voices advance only while the test renders, which makes the timing exact and repeatable.
 */
#include "audio_test_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvanti::native_audio {
namespace {

using namespace testing;

class AudioMixerTest : public ::testing::Test
{
  protected:
    // Equal source and output rates make a voice at rate 1.0 map one source sample to one output
    // sample; the sample-by-sample comparison in the first test depends on that.
    AudioMixer mixer{kSampleRate, kSampleRate};
    AudioMixer::Samples drop = effectSamples(QStringLiteral("choli_drop"));
    AudioMixer::Samples bell = effectSamples(QStringLiteral("round_close"));
};

TEST_F(AudioMixerTest, StartsAtFullVolumeUnmutedAndPassesOneVoiceUntouched)
{
    EXPECT_DOUBLE_EQ(mixer.volume(), 1.0);
    EXPECT_FALSE(mixer.muted());
    ASSERT_TRUE(mixer.play(bell, 1.0, 1.0));
    // Rendering goes in blocks of 512 frames, so the result may run past the end of the bell. It
    // must not be shorter, because the loop below indexes it up to the bell's size.
    const std::vector<float> out = renderUntilSilent(mixer);
    ASSERT_GE(out.size(), bell->size());
    // A single effect is already below the limiter's ceiling: not a sample is altered.
    for (std::size_t i = 0; i < bell->size(); i += 97)
        ASSERT_FLOAT_EQ(out[i], (*bell)[i]) << "at " << i;
}

TEST_F(AudioMixerTest, VolumeScalesEveryVoice)
{
    const std::vector<float> full = renderEffect(QStringLiteral("choli_drop"));
    for (double volume : {0.85, 0.5, 0.1}) {
        SCOPED_TRACE(volume);
        AudioMixer m(kSampleRate, kSampleRate);
        m.setVolume(volume);
        renderFrames(m, 1024); // let the master gain glide to its target first
        m.play(drop, 1.0, 1.0);
        const std::vector<float> out = renderUntilSilent(m);
        EXPECT_NEAR(peakOf(out), peakOf(full) * volume, 1e-4);
        EXPECT_NEAR(rmsOf(out) / rmsOf(full), volume, 0.01);
    }
}

TEST_F(AudioMixerTest, VolumeIsClampedAndNanIgnored)
{
    mixer.setVolume(1.7);
    EXPECT_DOUBLE_EQ(mixer.volume(), 1.0);
    mixer.setVolume(-0.2);
    EXPECT_DOUBLE_EQ(mixer.volume(), 0.0);
    mixer.setVolume(0.4);
    // NaN compares false with both limits, so a plain clamp would let it through; the 0.4 set
    // before must stay in force.
    mixer.setVolume(std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(mixer.volume(), 0.4);
}

TEST_F(AudioMixerTest, MuteSilencesPlayingVoicesAndRefusesNewOnes)
{
    mixer.play(bell, 1.0, 1.0);
    EXPECT_GT(peakOf(renderFrames(mixer, kSampleRate / 5)), 0.1f);

    mixer.setMuted(true);
    const std::vector<float> ramp = renderFrames(mixer, 512);
    // Faded out, not cut: the first samples of the ramp still carry the bell.
    EXPECT_GT(peakOf({ramp.begin(), ramp.begin() + 32}), 0.0f);
    // Once the ramp is over the output must be exactly zero. About 1.2 s has been rendered by now,
    // well short of the bell's length, so the empty voice count below comes from muting and not
    // from the bell running out.
    EXPECT_EQ(peakOf(renderFrames(mixer, kSampleRate)), 0.0f);
    EXPECT_EQ(mixer.activeVoices(), 0);
    EXPECT_FALSE(mixer.play(drop, 1.0, 1.0));

    mixer.setMuted(false);
    EXPECT_TRUE(mixer.play(drop, 1.0, 1.0));
    EXPECT_GT(peakOf(renderUntilSilent(mixer)), 0.1f);
}

TEST_F(AudioMixerTest, ZeroVolumeIsSilent)
{
    mixer.setVolume(0.0);
    mixer.play(bell, 1.0, 1.0);
    // The gain is still gliding down from 1.0 here, so these frames are thrown away before exact
    // silence is demanded.
    renderFrames(mixer, 512);
    EXPECT_EQ(peakOf(renderFrames(mixer, kSampleRate)), 0.0f);
}

// Sowing a big pit: one drop per seed, each at its pit's rate, overlapping one another.
TEST_F(AudioMixerTest, BurstOfThirtyDropsStaysBelowFullScaleAndNothingIsCutOff)
{
    struct Burst
    {
        const char* name;
        int spacingFrames;
    };
    constexpr Burst kBursts[] = {
        {"all at once", 0}, {"5 ms apart", kSampleRate / 200}, {"15 ms apart", kSampleRate * 15 / 1000}};
    for (const Burst& b : kBursts) {
        SCOPED_TRACE(b.name);
        AudioMixer m(kSampleRate, kSampleRate);
        std::vector<float> out;
        for (int i = 0; i < 30; ++i) {
            // Rates cycle through seven steps, from 0.95 at i = 0 to 0.95 + 0.03 * 6 = 1.13 at i =
            // 6. With a spacing of 0 all thirty voices are queued before the first frame is
            // rendered.
            ASSERT_TRUE(m.play(drop, 1.0, 0.95 + 0.03 * (i % 7)));
            if (b.spacingFrames > 0) {
                const std::vector<float> part = renderFrames(m, b.spacingFrames);
                out.insert(out.end(), part.begin(), part.end());
            }
        }
        EXPECT_GT(m.activeVoices(), 1);
        const std::vector<float> rest = renderUntilSilent(m);
        out.insert(out.end(), rest.begin(), rest.end());
        EXPECT_LE(peakOf(out), kMinus1dBFS);
        // The lower bound keeps the ceiling from being met by simply turning everything down.
        EXPECT_GT(peakOf(out), 0.5f);
        // The last drop rings for its full length after it started.
        const double lastStart = 29.0 * b.spacingFrames / kSampleRate;
        // At 15 ms spacing the last drop starts at about 29 * 0.015 = 0.435 s. It plays at 0.98
        // (29 % 7 = 1), so nine tenths of the shorter 1.13 version is a cautious minimum for its
        // length.
        EXPECT_GE(audibleSeconds(out),
                  lastStart + 0.9 * audibleSeconds(renderEffect(QStringLiteral("choli_drop"), 1.13)));
    }
}

TEST_F(AudioMixerTest, RefusesInvalidVoices)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* name;
        double gain, rate;
    };
    constexpr Case kCases[] = {{"zero rate", 1, 0},       {"negative rate", 1, -1},   {"nan rate", 1, nan},
                               {"infinite rate", 1, inf}, {"negative gain", -0.5, 1}, {"nan gain", nan, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(mixer.play(drop, c.gain, c.rate));
    }
    EXPECT_FALSE(mixer.play(nullptr, 1, 1));
    EXPECT_FALSE(mixer.play(std::make_shared<const std::vector<float>>(), 1, 1));
    EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST_F(AudioMixerTest, OutputRateChangeKeepsPitchAndLength)
{
    AudioMixer m(kSampleRate, 48000);
    m.play(drop, 1.0, 1.0);
    const std::vector<float> out = renderUntilSilent(m);
    // audibleSeconds divides by kSampleRate although these frames are at 48000 per second; the
    // factor converts the result back to real seconds.
    EXPECT_NEAR(audibleSeconds(out) * kSampleRate / 48000.0,
                audibleSeconds(renderEffect(QStringLiteral("choli_drop"))), 0.01);
}

} // namespace
} // namespace orvanti::native_audio
