/*
 * Checks which messages the shared AudioService posts to the native audio channel, so no sound is
 * needed to run it. The fixture registers its own handler for the channel, which decodes what
 * arrives into a list; a test calls the service, then takes the list through received() or
 * played(), both of which run the event queue first. Volume and mute live in the one service
 * instance and would carry over from test to test, so teardown sets them back while the handler is
 * still registered.
 */
#include "platform/method_channel.h"
#include "ui/services/audio_service.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

namespace orvanti {
namespace {

// Only the shared instance exists.
static_assert(!std::is_default_constructible_v<AudioService>);
// Both traits are judged from outside the class, so a private or deleted constructor satisfies
// them; making either one public stops the build here.
static_assert(!std::is_copy_constructible_v<AudioService>);

// Records every message that reaches the native audio channel and puts the shared service
// back to the start-up state (0.85, unmuted) afterwards, since it outlives every test.
class AudioChannel : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        _receiver = std::make_unique<QObject>();
        ChannelMessenger::setHandler(QString::fromLatin1(kAudioChannelName), _receiver.get(),
                                     [this](const QByteArray& bytes) {
                                         // A gtest ASSERT may stand here because the lambda
                                         // returns void; on failure it leaves only the lambda, so
                                         // a bad message is reported and not recorded while the
                                         // test goes on.
                                         auto call = channel_codec::decodeMethodCall(bytes);
                                         ASSERT_TRUE(call.has_value()) << "undecodable message";
                                         _calls.push_back(*call);
                                     });
    }

    void TearDown() override
    {
        // Both setters post a message of their own, so the queue is drained before the handler
        // goes. The handler captures this fixture and must be removed before the fixture is
        // destroyed.
        audio().setMuted(false);
        audio().setVolume(0.85);
        drain();
        ChannelMessenger::removeHandler(QString::fromLatin1(kAudioChannelName));
        _receiver.reset();
    }

    static AudioService& audio() { return AudioService::instance(); }

    // Delivers the posted messages and hands them over, oldest first.
    std::vector<MethodCall> received()
    {
        drain();
        // The exchange leaves the record empty, so a second call returns only what was sent since
        // the first. Tests also call this just to discard the messages of their preparation.
        return std::exchange(_calls, {});
    }

    static void drain()
    {
        // Several rounds give events that are posted while others are being delivered a later
        // round to arrive in.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // The names of the "play" messages received.
    std::vector<QString> played()
    {
        std::vector<QString> names;
        // Taking the messages empties the whole record, so setMuted and setVolume messages are
        // dropped here and cannot be checked afterwards.
        for (const MethodCall& c : received()) {
            if (c.method == QStringLiteral("play"))
                names.push_back(c.arguments.value(QStringLiteral("name")).toString());
        }
        return names;
    }

  private:
    std::unique_ptr<QObject> _receiver;
    std::vector<MethodCall> _calls;
};

using Names = std::vector<QString>;

TEST_F(AudioChannel, StartsUnmutedAtDefaultVolumeAndInitSendsNothing)
{
    // Holds whether this test runs first or after others, because teardown restores these same
    // values.
    EXPECT_FALSE(audio().muted());
    EXPECT_DOUBLE_EQ(audio().volume(), 0.85);
    EXPECT_EQ(&AudioService::instance(), &AudioService::instance());
    audio().init();
    EXPECT_TRUE(received().empty());
}

TEST_F(AudioChannel, EveryPlayOperationSendsItsEffect)
{
    struct Case
    {
        void (AudioService::*op)();
        const char* name;
    };
    const Case cases[] = {
        {&AudioService::playWoodTap, "wood_tap"},
        {&AudioService::playInvalidMove, "invalid_move"},
        {&AudioService::playWheelPickup, "wheel_pickup"},
        {&AudioService::playPitCapture, "pit_capture"},
        {&AudioService::playPasuWin, "pasu_win"},
        {&AudioService::playRoundClose, "round_close"},
        {&AudioService::playRobotBeep, "robot_beep"},
        {&AudioService::playRobotCalculate, "robot_calculate"},
        {&AudioService::playRobotStretch, "robot_stretch"},
        {&AudioService::playGhungrooJingle, "ghungroo_jingle"},
        {&AudioService::playKittenMeow, "kitten_meow"},
        {&AudioService::playPuppyBark, "puppy_bark"},
        {&AudioService::playCowMoo, "cow_moo"},
        {&AudioService::playElephantTrumpet, "elephant_trumpet"},
    };
    for (const Case& c : cases) {
        // The service is shared by all rows, so the trace names the effect whose row failed. Each
        // row takes its messages before the next one plays.
        SCOPED_TRACE(c.name);
        (audio().*c.op)();
        const auto calls = received();
        // Stops the test before calls[0] is read from an empty list.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].method, QStringLiteral("play"));
        const QVariantMap& args = calls[0].arguments;
        EXPECT_EQ(args.size(), 3);
        EXPECT_EQ(args.value(QStringLiteral("name")).typeId(), QMetaType::QString);
        EXPECT_EQ(args.value(QStringLiteral("name")).toString(), QString::fromLatin1(c.name));
        EXPECT_EQ(args.value(QStringLiteral("volScale")).typeId(), QMetaType::Double);
        EXPECT_DOUBLE_EQ(args.value(QStringLiteral("volScale")).toDouble(), 1.0);
        EXPECT_EQ(args.value(QStringLiteral("rate")).typeId(), QMetaType::Double);
        EXPECT_DOUBLE_EQ(args.value(QStringLiteral("rate")).toDouble(), 1.0);
    }
}

TEST_F(AudioChannel, CholiDropRateRisesAlongEachRow)
{
    struct Case
    {
        int pit;
        double rate;
    };
    // The expected rate is 0.95 + 0.03 * column, the column being the pit modulo 7, never
    // negative: pit 10 is column 3, giving 1.04. Pit -1 must wrap to column 6 and 1.13; C++'s
    // plain -1 % 7 is -1 and would give 0.92.
    const Case cases[] = {
        {0, 0.95},
        {1, 0.98},
        {2, 1.01},
        {3, 1.04},
        {4, 1.07},
        {5, 1.10},
        {6, 1.13},
        {7, 0.95},
        {10, 1.04},
        {13, 1.13},
        // Out-of-range pits still give a rate within the row's series.
        {-1, 1.13},
        {14, 0.95},
        {-7, 0.95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pit);
        audio().playCholiDrop(c.pit);
        const auto calls = received();
        ASSERT_EQ(calls.size(), 1u);
        const QVariantMap& args = calls[0].arguments;
        EXPECT_EQ(args.value(QStringLiteral("name")).toString(), QStringLiteral("choli_drop"));
        EXPECT_EQ(args.value(QStringLiteral("rate")).typeId(), QMetaType::Double);
        // A rate worked out in floating point may differ from the decimal literal in its last
        // bits, hence the tiny tolerance.
        EXPECT_NEAR(args.value(QStringLiteral("rate")).toDouble(), c.rate, 1e-12);
        EXPECT_DOUBLE_EQ(args.value(QStringLiteral("volScale")).toDouble(), 1.0);
    }
}

TEST_F(AudioChannel, CelebrationPlaysExactlyOneEffectByFirstMatchingRow)
{
    using C = AvatarCharacter;
    using M = DanceMove;
    struct Case
    {
        C character;
        M move;
        const char* effect;
    };
    // A row can match by character or by move, and the mixed pairs fix the order: elephant with
    // cowMoo trumpets, cow with robotPopLock moos, meena with robotShimmy jingles before any robot
    // beep. A cartwheel gives round_close only when no character row has matched, and moves that
    // match nothing end at pasu_win.
    const Case cases[] = {
        {C::elephant, M::cartwheel, "elephant_trumpet"},
        {C::veera, M::elephantTrumpet, "elephant_trumpet"},
        {C::elephant, M::cowMoo, "elephant_trumpet"},
        {C::kitten, M::cowMoo, "cow_moo"}, // the cow row comes before the kitten row
        {C::cow, M::robotPopLock, "cow_moo"},
        {C::puppy, M::catPitJump, "puppy_bark"},
        {C::kitten, M::meenaFolkDance, "kitten_meow"},
        {C::meena, M::cartwheel, "ghungroo_jingle"},
        {C::veera, M::meenaFolkDance, "ghungroo_jingle"},
        {C::meena, M::robotShimmy, "ghungroo_jingle"},
        {C::roboChitti, M::cartwheel, "robot_beep"},
        {C::veera, M::robotBreakdance, "robot_beep"},
        {C::veera, M::robotPopLock, "robot_beep"},
        {C::veera, M::robotShimmy, "robot_beep"},
        {C::veera, M::cartwheel, "round_close"},
        {C::veera, M::zorvask, "pasu_win"},
        {C::veera, M::pitHop, "pasu_win"},
        {C::veera, M::pitRimInvertedOrbit, "pasu_win"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toString(c.character).toStdString() + " " + toString(c.move).toStdString());
        audio().playCelebration(c.character, c.move);
        // Comparing the whole list also fails when a second effect is sent along with the right
        // one.
        EXPECT_EQ(played(), Names{QString::fromLatin1(c.effect)});
    }
}

TEST_F(AudioChannel, VolumeIsClampedStoredAndAlwaysSent)
{
    struct Case
    {
        const char* name;
        double input;
        double stored;
    };
    // The order of the rows matters, since each starts from the volume the last one left: the
    // repeated 0.4 needs the 0.4 before it, and NaN expects 1.0 because "top edge" has just stored
    // it.
    const Case cases[] = {
        {"above range", 1.7, 1.0},
        {"below range", -0.2, 0.0},
        {"inside", 0.4, 0.4},
        {"unchanged value is sent again", 0.4, 0.4},
        {"top edge", 1.0, 1.0},
        // Not a number keeps the volume it had.
        {"NaN", std::numeric_limits<double>::quiet_NaN(), 1.0},
        {"infinity", std::numeric_limits<double>::infinity(), 1.0},
        {"zero", 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audio().setVolume(c.input);
        EXPECT_DOUBLE_EQ(audio().volume(), c.stored);
        const auto calls = received();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].method, QStringLiteral("setVolume"));
        EXPECT_EQ(calls[0].arguments.size(), 1);
        EXPECT_EQ(calls[0].arguments.value(QStringLiteral("volume")).typeId(), QMetaType::Double);
        // The message carries the stored volume, not the input: 1.7 goes out as 1.0, and NaN as
        // the volume that was kept.
        EXPECT_DOUBLE_EQ(calls[0].arguments.value(QStringLiteral("volume")).toDouble(), c.stored);
    }
}

TEST_F(AudioChannel, SilentAtZeroVolumeButSettingsStillSent)
{
    audio().setVolume(0.0);
    // Discards the setVolume message, so that the empty check below speaks only of the three play
    // calls.
    received();
    audio().playWoodTap();
    audio().playCholiDrop(3);
    audio().playCelebration(AvatarCharacter::cow, DanceMove::cowMoo);
    EXPECT_TRUE(received().empty());

    // Neither call changes anything, as the service is already unmuted and at zero, yet both must
    // be sent, in call order.
    audio().setMuted(false);
    audio().setVolume(0.0);
    const auto calls = received();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, QStringLiteral("setMuted"));
    EXPECT_EQ(calls[1].method, QStringLiteral("setVolume"));

    audio().setVolume(0.3);
    received();
    audio().playWoodTap();
    EXPECT_EQ(played(), Names{QStringLiteral("wood_tap")});
}

TEST_F(AudioChannel, MuteSilencesPlayUntilToggledBack)
{
    audio().setMuted(true);
    EXPECT_TRUE(audio().muted());
    auto calls = received();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, QStringLiteral("setMuted"));
    EXPECT_EQ(calls[0].arguments.value(QStringLiteral("muted")).typeId(), QMetaType::Bool);
    EXPECT_EQ(calls[0].arguments.value(QStringLiteral("muted")).toBool(), true);

    audio().playWoodTap();
    audio().playCholiDrop(0);
    audio().playCelebration(AvatarCharacter::veera, DanceMove::cartwheel);
    EXPECT_TRUE(received().empty());

    // Muting again is still announced.
    audio().setMuted(true);
    EXPECT_EQ(received().size(), 1u);

    // toggleMute() returns the new state, not the previous one: muted before, so false now.
    EXPECT_FALSE(audio().toggleMute());
    EXPECT_FALSE(audio().muted());
    calls = received();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, QStringLiteral("setMuted"));
    // Comparing the whole map checks the value and that no other argument travels with it.
    EXPECT_EQ(calls[0].arguments, (QVariantMap{{QStringLiteral("muted"), false}}));

    audio().playWoodTap();
    EXPECT_EQ(played(), Names{QStringLiteral("wood_tap")});

    EXPECT_TRUE(audio().toggleMute());
    EXPECT_EQ(received()[0].arguments.value(QStringLiteral("muted")).toBool(), true);
}

TEST_F(AudioChannel, MessagesLeaveInCallOrder)
{
    audio().playWoodTap();
    audio().playRobotBeep();
    audio().playCowMoo();
    for (int pit = 0; pit < 14; ++pit)
        audio().playCholiDrop(pit);
    Names expected = {QStringLiteral("wood_tap"), QStringLiteral("robot_beep"), QStringLiteral("cow_moo")};
    // Fourteen drops follow the three single effects, so 17 names must arrive in exactly this
    // order.
    expected.insert(expected.end(), 14, QStringLiteral("choli_drop"));
    EXPECT_EQ(played(), expected);
}

TEST_F(AudioChannel, NoReceiverLeavesTheGameSilentAndRunning)
{
    ChannelMessenger::removeHandler(QString::fromLatin1(kAudioChannelName));
    audio().playWoodTap();
    audio().setVolume(0.5);
    audio().setMuted(true);
    // With the handler gone, the mute state must still follow the calls: true from setMuted, then
    // flipped to false.
    EXPECT_FALSE(audio().toggleMute());
    // Runs the queue with no handler registered, so that anything posted above is dealt with
    // before the state is checked.
    drain();
    EXPECT_DOUBLE_EQ(audio().volume(), 0.5);
    EXPECT_FALSE(audio().muted());
}

} // namespace
} // namespace orvanti
