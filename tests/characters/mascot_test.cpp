/*
 * Checks the animated mascot on three levels: the driver that moves its cycle position, the widget
 * that frames it, and the painter that draws its scenes. The driver tests run on a FakeFrameClock,
 * so time passes only when a test ticks or advances it and progress can be compared to 1e-9. The
 * drawing tests skip the driver: they hand a cycle position straight to the painter, render into a
 * QImage and read single pixels at points given in mascot units. Those units have their origin at
 * the centre of the box, with y growing downwards and 52 units to the box height, so one point
 * serves both frame sizes.
 */
#include "platform/animation.h"
#include "platform/canvas.h"
#include "ui/widgets/ai_attitude_mascot/ai_attitude_mascot.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace orvanti {
namespace {

using Phase = AiAttitudePhase;
using Attitude = AiAttitudeState;

// Builds the whole input set from the values a test varies. Phase and thinking are set
// independently, so a test can also pair them in unusual ways, such as thinking while idle.
AiMascotInputs inputs(Phase phase, bool thinking, Attitude attitude = Attitude::casualBalanced,
                      bool compact = false)
{
    AiMascotInputs in;
    in.attitude = attitude;
    in.phase = phase;
    in.isAiThinking = thinking;
    in.compact = compact;
    // Derived from compact, so the two flags can never contradict each other in a test.
    in.expanded = !compact;
    return in;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own clock. The
// mascots are locals of the test bodies and hold a pointer to this clock; being destroyed before
// the fixture, they never outlive it.
class MascotDriverTest : public ::testing::Test
{
  protected:
    FakeFrameClock clock;
};

TEST_F(MascotDriverTest, StandsStillAtAQuarterUntilTheComputersTurn)
{
    AiAttitudeMascot mascot(inputs(Phase::idleWatching, false), nullptr, &clock);
    EXPECT_DOUBLE_EQ(mascot.progress(), 0.25);
    EXPECT_FALSE(mascot.isAnimating());
    EXPECT_FALSE(clock.isRunning()) << "an idle mascot must not ask for frames";
    // 5000 ms is more than two cycles of 2400 ms. A driver that ran by mistake would end near
    // 0.333 and not back at 0.25, so the check below cannot pass by wrapping round.
    clock.advance(5000, 16);
    EXPECT_DOUBLE_EQ(mascot.progress(), 0.25);
}

// Either condition is enough to run: a phase other than idleWatching, or the thinking flag. Only
// the idle row without thinking stands still.
TEST_F(MascotDriverTest, RunsOnlyWhileTheTurnIsUnderWay)
{
    struct Case
    {
        const char* name;
        Phase phase;
        bool thinking;
        bool runs;
    };
    const Case cases[] = {
        {"idle", Phase::idleWatching, false, false},
        {"turn scheduled", Phase::transitioningToMove, true, true},
        {"scheduled, thinking already cleared", Phase::transitioningToMove, false, true},
        {"sowing its move", Phase::executingMove, false, true},
        {"thinking while idle", Phase::idleWatching, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new mascot per case, so each one starts at 0.25 whatever the case before it did. Its
        // running state is checked straight after construction, which means the constructor itself
        // has to start the driver, without a setInputs call.
        AiAttitudeMascot mascot(inputs(c.phase, c.thinking), nullptr, &clock);
        EXPECT_EQ(mascot.isAnimating(), c.runs);
        clock.advance(600, 20);
        // 600 ms is a quarter of the 2400 ms cycle.
        EXPECT_NEAR(mascot.progress(), c.runs ? 0.5 : 0.25, 1e-9);
    }
}

// Follows one mascot through a turn, a pause and the next turn. Expected positions are 0.25, 0.75,
// 0.0, 0.1 (frozen) and 0.3.
TEST_F(MascotDriverTest, FreezesBetweenTurnsAndContinuesFromThere)
{
    AiAttitudeMascot mascot(inputs(Phase::idleWatching, false), nullptr, &clock);
    mascot.setInputs(inputs(Phase::transitioningToMove, true));
    clock.advance(1200, 16); // half a cycle: 0.25 -> 0.75
    // Moving from one running phase to another must leave the position alone; a restart here would
    // put the next reading at 0.5 instead of 0.0.
    mascot.setInputs(inputs(Phase::executingMove, false));
    // 600 is not a multiple of the 16 ms step, so the tight tolerance below also relies on advance
    // covering exactly the total it is given.
    clock.advance(600, 16); // wraps: 0.75 -> 0.0
    EXPECT_NEAR(mascot.progress(), 0.0, 1e-9);
    clock.advance(240, 16);
    mascot.setInputs(inputs(Phase::idleWatching, false));
    // 240 ms is a tenth of the cycle, so the mascot stops at 0.1 and not at its starting quarter.
    const double frozen = mascot.progress();
    EXPECT_NEAR(frozen, 0.1, 1e-9);
    EXPECT_FALSE(mascot.isAnimating());
    EXPECT_FALSE(clock.isRunning());
    // Time that passes while the mascot is frozen must not count, neither now nor as a jump when
    // it starts again.
    clock.advance(3000, 16);
    EXPECT_DOUBLE_EQ(mascot.progress(), frozen);

    mascot.setInputs(inputs(Phase::transitioningToMove, true));
    // 480 / 2400 = 0.2 on top of the frozen 0.1. Had the 3000 ms pause been added on resuming, the
    // result would be far from 0.3.
    clock.advance(480, 16);
    EXPECT_NEAR(mascot.progress(), frozen + 0.2, 1e-9);
}

TEST_F(MascotDriverTest, ControllerChangesDuringTheTurnDoNotRestartTheCycle)
{
    // The owner calls setInputs on every controller change; the motion must flow on.
    AiAttitudeMascot mascot(inputs(Phase::transitioningToMove, true), nullptr, &clock);
    for (int i = 0; i < 10; ++i) {
        clock.tick(24); // 1 % of the cycle per change
        // The last round has i = 9, and 9 % 3 = 0, so the loop ends on beachRelaxed, the attitude
        // expected at the end.
        const Attitude attitude = (i % 3 == 0)   ? Attitude::beachRelaxed
                                  : (i % 3 == 1) ? Attitude::nervousFocus
                                                 : Attitude::casualBalanced;
        mascot.setInputs(inputs(Phase::transitioningToMove, true, attitude));
        // The same inputs a second time: a call that changes nothing must not disturb the cycle
        // either.
        mascot.setInputs(inputs(Phase::transitioningToMove, true, attitude));
    }
    // The eleventh tick, after the last setInputs, shows that the driver still runs. Eleven ticks
    // of 24 ms are 264 ms, or 0.11 of the cycle.
    clock.tick(24);
    EXPECT_NEAR(mascot.progress(), 0.25 + 0.11, 1e-9);
    // The attitude swaps the scene at once and keeps the driver's value.
    EXPECT_EQ(mascot.currentPainter().attitude(), Attitude::beachRelaxed);
}

TEST(Mascot, FrameSizeFollowsTheCompactFlag)
{
    FakeFrameClock clock;
    AiAttitudeMascot mascot(inputs(Phase::idleWatching, false), nullptr, &clock);
    EXPECT_EQ(mascot.frameRect().size(), QSizeF(84, 52));
    EXPECT_EQ(AiAttitudeMascot::frameRadius(false), 16);
    const QSize expanded = mascot.size();
    // The widget may be larger than its frame, because the glow is painted in a margin around it;
    // hence a lower bound and not an exact size.
    EXPECT_GE(expanded.width(), 84);
    EXPECT_GE(expanded.height(), 52);

    // The widget has to resize itself inside setInputs: no layout or event loop runs before the
    // size is read again.
    mascot.setInputs(inputs(Phase::idleWatching, false, Attitude::casualBalanced, true));
    EXPECT_EQ(mascot.frameRect().size(), QSizeF(44, 24));
    EXPECT_EQ(AiAttitudeMascot::frameRadius(true), 8);
    EXPECT_LT(mascot.size().width(), expanded.width());
    EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(mascot.size())).contains(mascot.frameRect()));
}

TEST(Mascot, TooltipNamesTheAttitude)
{
    FakeFrameClock clock;
    struct Case
    {
        Attitude attitude;
        const char* text;
    };
    const Case cases[] = {
        {Attitude::beachRelaxed, "Beach Chill Mode 🌴😎 (AI Opponent)"},
        {Attitude::nervousFocus, "High-Alert Focus Mode 😰⚙️ (AI Opponent)"},
        {Attitude::casualBalanced, "Tactical Balance Mode 🤖⚡ (AI Opponent)"},
    };
    AiAttitudeMascot mascot(inputs(Phase::idleWatching, false), nullptr, &clock);
    // One mascot serves all cases, so the tooltip has to follow setInputs and not just the
    // constructor.
    for (const Case& c : cases) {
        mascot.setInputs(inputs(Phase::idleWatching, false, c.attitude));
        EXPECT_EQ(mascot.toolTip(), QString::fromUtf8(c.text));
    }
}

// Paints the widget off screen, without showing it. DrawChildren alone leaves out the window
// background, so pixels the mascot does not paint stay transparent and the alpha of the glow can
// be measured. The image is as large as the widget, so points taken from frameRect index its
// pixels directly.
QImage renderWidget(AiAttitudeMascot& mascot)
{
    QImage image(mascot.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    mascot.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The thinking flag, not the running motion, decides how bright the border is: the dim case uses
// executingMove, a phase in which the driver still runs.
TEST(Mascot, FrameBorderShowsAttitudeAndThinking)
{
    FakeFrameClock clock;
    struct Case
    {
        Attitude attitude;
        QRgb full;
    };
    const Case cases[] = {
        {Attitude::beachRelaxed, 0xFFFFD54F},
        {Attitude::nervousFocus, 0xFFFF5252},
        {Attitude::casualBalanced, 0xFF00E5FF},
    };
    for (bool compact : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << int(c.attitude) << (compact ? " compact" : ""));
            AiAttitudeMascot mascot(inputs(Phase::transitioningToMove, true, c.attitude, compact), nullptr,
                                    &clock);
            const QRectF frame = mascot.frameRect();
            // The middle of the top border lies under the (opaque, while thinking) stroke; the
            // compact border is 1 wide and half covers its pixel row.
            const QPoint top(int(frame.center().x()), int(frame.top()));
            const QColor border = renderWidget(mascot).pixelColor(top);
            if (compact)
                EXPECT_NEAR(border.hue(), QColor::fromRgba(c.full).hue(), 6);
            else
                EXPECT_EQ(border.rgba(), c.full);
            // Not thinking: the border dims to a translucent accent over the dark box.
            mascot.setInputs(inputs(Phase::executingMove, false, c.attitude, compact));
            const QColor dim = renderWidget(mascot).pixelColor(top);
            EXPECT_LT(dim.lightness(), QColor::fromRgba(c.full).lightness());
            // The glow lights the margin outside the frame only while thinking.
            const QPoint outside(int(frame.center().x()), int(frame.top()) - 3);
            // Thinking is switched on again for the glow, since the dim check above turned it off.
            mascot.setInputs(inputs(Phase::transitioningToMove, true, c.attitude, compact));
            const QColor glow = renderWidget(mascot).pixelColor(outside);
            EXPECT_GT(glow.alpha(), 20);
            EXPECT_NEAR(glow.hue(), QColor::fromRgba(c.full).hue(), 6) << "the glow is the accent colour";
        }
    }
}

// Renders a scene into a box (by default twice the expanded frame, so a pixel is half a
// unit) and reads the pixel whose top-left corner is at a point in mascot units.
QColor sceneAt(const AiMascotPainter& painter, QPointF units, QSize box = QSize(168, 104))
{
    QImage image(box, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    painter.paint(p, QSizeF(box));
    p.end();
    // The height sets the scale. In the default box s = 104 / 52 = 2, so the point (-4.5, -10.5)
    // lands at (84 - 9, 52 - 21), pixel (75, 31). The 44 x 24 box is proportionally wider than 84
    // x 52, and its scene is still scaled by 24 / 52.
    const double s = box.height() / 52.0;
    const QPointF px(box.width() / 2.0 + units.x() * s, box.height() / 2.0 + units.y() * s);
    return image.pixelColor(int(std::floor(px.x())), int(std::floor(px.y())));
}

// Colours are compared exactly, so each point must lie well inside a solid fill; a point on an
// antialiased edge would read as a blend.
TEST(MascotScenes, EachAttitudeShowsItsPoseMarkOnlyInItsPose)
{
    // A point where only one pose paints, with that pose's colour there (at v = 0.25).
    struct Case
    {
        const char* name;
        Attitude attitude;
        // Selects which of the two painters should show the mark; the other one must not have that
        // colour at the same point.
        bool active;
        QPointF point;
        QRgb color;
    };
    const Case cases[] = {
        {"thinker's visor", Attitude::casualBalanced, false, {-4.5, -10.5}, 0xFF1E293B},
        {"eureka finger", Attitude::casualBalanced, true, {16.0, -9.5}, 0xFF00E5FF},
        {"fretting sweat drop", Attitude::nervousFocus, false, {11.5, -6.5}, 0xFF00B0FF},
        {"overclocking exclamation mark", Attitude::nervousFocus, true, {16, -18}, 0xFFFF5252},
        {"lounging sunglasses", Attitude::beachRelaxed, false, {16, -5}, 0xFF111827},
        {"stretching, sunglasses up", Attitude::beachRelaxed, true, {3, -21}, 0xFF111827},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // executingMove counts as a resting pose even though the driver runs in that phase.
        const AiMascotPainter resting(c.attitude, Phase::executingMove, false, 0.25);
        const AiMascotPainter active(c.attitude, Phase::transitioningToMove, true, 0.25);
        EXPECT_FALSE(resting.isActivePose());
        EXPECT_TRUE(active.isActivePose());
        const AiMascotPainter& shown = c.active ? active : resting;
        const AiMascotPainter& other = c.active ? resting : active;
        EXPECT_EQ(sceneAt(shown, c.point).rgba(), c.color);
        EXPECT_NE(sceneAt(other, c.point).rgba(), c.color);
    }
}

// The framed picture as the widget paints it (frame clip included), four pixels to a unit, read
// at a point in mascot units.
QColor framedAt(Attitude attitude, double v, bool compact, QPointF units)
{
    const int scale = 4;
    const QSize frame = AiAttitudeMascot::frameSize(compact);
    QImage image(frame * scale, QImage::Format_ARGB32_Premultiplied);
    // Black stands for whatever the frame clip cuts away, so a lost mark reads as a dark pixel.
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    // Static and given v directly, so no widget, clock or driver is involved.
    AiAttitudeMascot::paintFramed(p, QRectF(QPointF(0, 0), QSizeF(frame)),
                                  inputs(Phase::transitioningToMove, true, attitude, compact), v);
    p.end();
    // Points are scaled to the frame first and magnified afterwards. The alarm bar at (16, -20) in
    // the compact frame: s = 24 / 52, giving (29.38, 2.77) in the frame and pixel (117, 11) in the
    // 176 x 96 image.
    const double s = frame.height() / 52.0;
    const QPointF px = (QPointF(frame.width() / 2.0, frame.height() / 2.0) + units * s) * scale;
    return image.pixelColor(int(std::floor(px.x())), int(std::floor(px.y())));
}

// Pose marks that stood above the head were cut away by the frame; they show inside it.
TEST(MascotScenes, PoseMarksShowInsideTheFrame)
{
    struct Case
    {
        const char* name;
        Attitude attitude;
        double v;
        QPointF point;
        QRgb color;
    };
    // Stretch marks at v = 0.25 (u = 1) and v = 0.4 (u = sin(0.8 pi)).
    const double u = std::sin(0.8 * std::numbers::pi);
    const Case cases[] = {
        {"alarm bar", Attitude::nervousFocus, 0.25, {16, -20}, 0xFFFF5252},
        {"alarm dot", Attitude::nervousFocus, 0.25, {16, -12.5}, 0xFFFF5252},
        {"left stretch mark, full stretch", Attitude::beachRelaxed, 0.25, {-22, -21.5}, 0xFFFFD54F},
        {"right stretch mark, full stretch", Attitude::beachRelaxed, 0.25, {22, -21.5}, 0xFFFFD54F},
        {"middle stretch mark, full stretch", Attitude::beachRelaxed, 0.25, {0, -22}, 0xFFFFD54F},
        {"left stretch mark, rising", Attitude::beachRelaxed, 0.4, {-22, -17 * u - 4.5}, 0xFFFFD54F},
        {"middle stretch mark, rising", Attitude::beachRelaxed, 0.4, {0, 3 * u - 21.5}, 0xFFFFD54F},
    };
    for (bool compact : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (compact ? " compact" : ""));
            const QColor seen = framedAt(c.attitude, c.v, compact, c.point);
            const QColor mark = QColor::fromRgba(c.color);
            // The stretch marks are drawn at 90 %: compare hue and brightness, not exact colour.
            EXPECT_NEAR(seen.hue(), mark.hue(), 6) << seen.name().toStdString();
            // Needed beside the hue check: Qt gives black the hue -1, which is within 6 of the
            // alarm red's hue 0, so only brightness catches a missing alarm mark. A stretch mark
            // at 90 % still reaches about 229 over black.
            EXPECT_GT(seen.value(), 200) << seen.name().toStdString();
        }
    }
}

TEST(MascotScenes, ThinkersEyeScansWithTheCycle)
{
    // At v = 0.25 the eye sits right of centre (4.5 · sin(0.75π)); at v = 0.5 on the left
    // (4.5 · sin(1.5π) = -4.5). Off the eye the visor is dark.
    const QRgb cyan = 0xFF00E5FF, visor = 0xFF1E293B;
    // The same two spots are read at both moments (-4.5 and -4.4 fall on the same pixel), so an
    // eye that stayed put, or a second light, would fail.
    const AiMascotPainter start(Attitude::casualBalanced, Phase::idleWatching, false, 0.25);
    const AiMascotPainter later(Attitude::casualBalanced, Phase::idleWatching, false, 0.5);
    EXPECT_EQ(sceneAt(start, {3.6, -10.5}).rgba(), cyan);
    EXPECT_EQ(sceneAt(start, {-4.5, -10.5}).rgba(), visor);
    EXPECT_EQ(sceneAt(later, {-4.4, -10.5}).rgba(), cyan);
    EXPECT_EQ(sceneAt(later, {3.6, -10.5}).rgba(), visor);
}

// Uses the half-unit scene's coordinates in a box where one pixel covers more than two units, so
// the points are chosen to land inside the visor and the light: (0.6, 8.6) becomes pixel (22, 15).
TEST(MascotScenes, CompactBoxShowsTheSameSceneScaled)
{
    const AiMascotPainter painter(Attitude::casualBalanced, Phase::idleWatching, false, 0.25);
    // The visor, left of the eye, in the 44 x 24 box.
    EXPECT_EQ(sceneAt(painter, {-4.0, -10.5}, QSize(44, 24)).rgba(), 0xFF1E293Bu);
    // The chest light at (0, 8).
    EXPECT_EQ(sceneAt(painter, {0.6, 8.6}, QSize(44, 24)).rgba(), 0xFF00E5FFu);
}

// Each expected repaint differs from base in a single field, so a field missing from the
// comparison fails on its own line. For the cycle position a step of 0.01, or 24 ms of motion,
// must already count.
TEST(MascotScenes, ShouldRepaintComparesTheFourFields)
{
    const AiMascotPainter base(Attitude::casualBalanced, Phase::idleWatching, false, 0.25);
    EXPECT_FALSE(
        AiMascotPainter(Attitude::casualBalanced, Phase::idleWatching, false, 0.25).shouldRepaint(base));
    EXPECT_TRUE(
        AiMascotPainter(Attitude::beachRelaxed, Phase::idleWatching, false, 0.25).shouldRepaint(base));
    EXPECT_TRUE(
        AiMascotPainter(Attitude::casualBalanced, Phase::executingMove, false, 0.25).shouldRepaint(base));
    EXPECT_TRUE(
        AiMascotPainter(Attitude::casualBalanced, Phase::idleWatching, true, 0.25).shouldRepaint(base));
    EXPECT_TRUE(
        AiMascotPainter(Attitude::casualBalanced, Phase::idleWatching, false, 0.26).shouldRepaint(base));
}

} // namespace
} // namespace orvanti
