/*
 * Exercises four small platform services: haptics, the wall clock, image assets and the dark
 * palette. The haptics instance and the clock source are shared by the whole process, so a test
 * that replaces one passes nullptr afterwards to bring the default back. Without that step a later
 * test would run against the replacement.
 */
#include "platform/assets.h"
#include "platform/clock.h"
#include "platform/haptics.h"
#include "platform/palette.h"

#include <gtest/gtest.h>

namespace orvanti {
namespace {

TEST(Haptics, SilentByDefaultAndRecorderCanBeInstalled)
{
    Haptics::instance().heavyImpact(); // the default does nothing and must not fail
    auto recorder = std::make_shared<RecordingHaptics>();
    Haptics::setInstance(recorder);
    Haptics::instance().selectionClick();
    Haptics::instance().mediumImpact();
    EXPECT_EQ(recorder->events,
              (std::vector<HapticKind>{HapticKind::selectionClick, HapticKind::mediumImpact}));
    // The local pointer keeps the recorder alive after it is uninstalled, so its list can still be
    // read: a count that stays at 2 shows lightImpact() no longer reaches it.
    Haptics::setInstance(nullptr);
    Haptics::instance().lightImpact();
    EXPECT_EQ(recorder->events.size(), 2u);
}

TEST(WallClock, SourceCanBeReplacedAndRestored)
{
    // The source counts microseconds and nowMs() gives milliseconds, so the last three digits,
    // 456, are dropped.
    wall_clock::setSource([] { return std::int64_t{1'700'000'000'123'456}; });
    EXPECT_EQ(wall_clock::nowMs(), 1'700'000'000'123);
    wall_clock::setSource(nullptr);
    EXPECT_GT(wall_clock::nowMs(), 1'600'000'000'000);
}

TEST(Assets, MissingAssetGivesNullImage)
{
    EXPECT_TRUE(loadImageAsset("assets/images/no_such_image.jpg").isNull());
    EXPECT_TRUE(loadImageAsset("").isNull());
    requestLandscapeOrientation(); // nothing to do on a desktop
}

TEST(Palette, DarkSchemeFromSeed)
{
    const QColor seed(0xF5, 0x9E, 0x0B);
    const QPalette p = darkPaletteFromSeed(seed);
    EXPECT_LT(p.color(QPalette::Window).lightnessF(), 0.15);
    EXPECT_LT(p.color(QPalette::Base).lightnessF(), 0.25);
    EXPECT_GT(p.color(QPalette::WindowText).lightnessF(), 0.8);
    EXPECT_GT(p.color(QPalette::Text).lightnessF(), 0.8);
    const QColor accent = p.color(QPalette::Highlight);
    // Only the hue is tied to the seed, within 3 degrees.
    EXPECT_NEAR(accent.hslHue(), seed.hslHue(), 3);
    EXPECT_GT(accent.hslSaturationF(), 0.5);
    EXPECT_GT(accent.lightnessF(), 0.5);
    // Text on the highlight stays readable: dark on the light accent.
    EXPECT_LT(p.color(QPalette::HighlightedText).lightnessF(), 0.3);
    // Another seed gives another accent hue.
    EXPECT_NEAR(darkPaletteFromSeed(QColor(0, 0x80, 0xFF)).color(QPalette::Highlight).hslHue(),
                QColor(0, 0x80, 0xFF).hslHue(), 3);
}

} // namespace
} // namespace orvanti
