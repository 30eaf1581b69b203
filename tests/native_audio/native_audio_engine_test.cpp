/*
 * Encoded channel messages go into a NativeAudioEngine here, and the effect is read back from its
 * mixer as voice count, volume, mute state and rendered samples. Most tests call handleMessage
 * directly, one goes through ChannelMessenger and the event loop, and the last two start the real
 * receiver and check when it stops. Those later tests need a running Qt application object, which
 * is why main creates one before the tests run.
 */
#include "native/audio/native_audio.h"
#include "native/audio/native_audio_engine.h"
#include "platform/method_channel.h"

#include "audio_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <limits>

namespace orvanti::native_audio {
namespace {

using namespace testing;

QByteArray call(const QString& method, const QVariantMap& args)
{
    return channel_codec::encodeMethodCall(method, args);
}

// The parameters are QVariants so that a test can put a value of the wrong type in any field; the
// defaults give a plain play at full scale and normal speed.
QByteArray playMsg(const QVariant& name, const QVariant& volScale = 1.0, const QVariant& rate = 1.0)
{
    return call(QStringLiteral("play"), {{QStringLiteral("name"), name},
                                         {QStringLiteral("volScale"), volScale},
                                         {QStringLiteral("rate"), rate}});
}

class NativeAudioEngineTest : public ::testing::Test
{
  protected:
    // The tests pull the mixer themselves. Voice counts taken after a message hold because nothing
    // else renders between the message and the check.
    NativeAudioEngine engine{NativeAudioEngine::OutputMode::none};
};

TEST_F(NativeAudioEngineTest, PlaysEveryNamedEffect)
{
    for (const QString& name : effectNames()) {
        SCOPED_TRACE(name.toStdString());
        engine.handleMessage(playMsg(name));
    }
    // No frame has been rendered yet, so each effect must still hold its own voice. The render
    // below then mixes them all at once, a harder case for the ceiling than any single effect.
    EXPECT_EQ(engine.mixer().activeVoices(), effectNames().size());
    EXPECT_LE(peakOf(renderUntilSilent(engine.mixer())), kMinus1dBFS);
}

TEST_F(NativeAudioEngineTest, PlayRateChangesLengthAndIntegerNumbersAreAccepted)
{
    engine.handleMessage(playMsg(QStringLiteral("choli_drop"), 1, 2)); // ints, not doubles
    ASSERT_EQ(engine.mixer().activeVoices(), 1);
    // Rendering to silence also empties the mixer, so the second drop is measured alone. At rate 2
    // the first one lasts half as long, hence the doubling in the comparison.
    const std::vector<float> fast = renderUntilSilent(engine.mixer());
    engine.handleMessage(playMsg(QStringLiteral("choli_drop")));
    const std::vector<float> normal = renderUntilSilent(engine.mixer());
    EXPECT_NEAR(audibleSeconds(fast) * 2, audibleSeconds(normal), 0.01);
}

TEST_F(NativeAudioEngineTest, VolumeAndMuteMessagesDriveTheMixer)
{
    engine.handleMessage(call(QStringLiteral("setVolume"), {{QStringLiteral("volume"), 0.25}}));
    EXPECT_DOUBLE_EQ(engine.mixer().volume(), 0.25);
    engine.handleMessage(call(QStringLiteral("setVolume"), {{QStringLiteral("volume"), 1.7}}));
    EXPECT_DOUBLE_EQ(engine.mixer().volume(), 1.0);

    engine.handleMessage(call(QStringLiteral("setMuted"), {{QStringLiteral("muted"), true}}));
    EXPECT_TRUE(engine.mixer().muted());
    // A play received while muted is dropped, not queued: after unmuting, the count is exactly
    // one, from the second message alone.
    engine.handleMessage(playMsg(QStringLiteral("wood_tap")));
    EXPECT_EQ(engine.mixer().activeVoices(), 0);
    engine.handleMessage(call(QStringLiteral("setMuted"), {{QStringLiteral("muted"), false}}));
    engine.handleMessage(playMsg(QStringLiteral("wood_tap")));
    EXPECT_EQ(engine.mixer().activeVoices(), 1);
}

// Nothing the channel carries may start a voice or change the volume or mute state
// unless it is a well-formed message of the right types.
TEST_F(NativeAudioEngineTest, IgnoresMalformedAndWrongTypedMessages)
{
    // 0.6 differs from the default 1.0 and from what a loose conversion of the bad values below
    // would give, such as 1 for true or 0 for null, so an unwanted write shows up.
    engine.handleMessage(call(QStringLiteral("setVolume"), {{QStringLiteral("volume"), 0.6}}));
    const QByteArray valid = playMsg(QStringLiteral("wood_tap"));
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const QString vol = QStringLiteral("volume");
    const QString muted = QStringLiteral("muted");
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    // Many of these values would pass if converted loosely: QVariant turns the text "1" or the
    // bool true into a number. The engine has to check the type itself. The garbage bytes carry an
    // explicit length of 11 because they contain a zero byte, where a C string would end.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"garbage", QByteArray("\xff\x00\x13\x37garbage", 11)},
        {"truncated", valid.left(valid.size() - 3)},
        {"trailing bytes", valid + QByteArray(1, '\x00')},
        {"bare value", channel_codec::encodeValue(QStringLiteral("play"))},
        {"unknown method",
         call(QStringLiteral("stop"), {{QStringLiteral("name"), QStringLiteral("wood_tap")}})},
        {"unknown effect", playMsg(QStringLiteral("trumpet"))},
        {"name missing", call(QStringLiteral("play"), {{QStringLiteral("rate"), 1.0}})},
        {"name not text", playMsg(7)},
        {"rate text", playMsg(QStringLiteral("wood_tap"), 1.0, QStringLiteral("fast"))},
        {"rate bool", playMsg(QStringLiteral("wood_tap"), 1.0, true)},
        {"rate zero", playMsg(QStringLiteral("wood_tap"), 1.0, 0.0)},
        {"rate negative", playMsg(QStringLiteral("wood_tap"), 1.0, -1.0)},
        {"rate nan", playMsg(QStringLiteral("wood_tap"), 1.0, nan)},
        {"rate list", playMsg(QStringLiteral("wood_tap"), 1.0, QVariantList{1.0})},
        {"volScale text", playMsg(QStringLiteral("wood_tap"), QStringLiteral("1"))},
        {"volScale negative", playMsg(QStringLiteral("wood_tap"), -1.0)},
        {"volume text", call(QStringLiteral("setVolume"), {{vol, QStringLiteral("0.5")}})},
        {"volume bool", call(QStringLiteral("setVolume"), {{vol, true}})},
        {"volume nan", call(QStringLiteral("setVolume"), {{vol, nan}})},
        {"volume null", call(QStringLiteral("setVolume"), {{vol, QVariant()}})},
        {"volume missing", call(QStringLiteral("setVolume"), {})},
        {"muted int", call(QStringLiteral("setMuted"), {{muted, 1}})},
        {"muted text", call(QStringLiteral("setMuted"), {{muted, QStringLiteral("true")}})},
        {"muted missing", call(QStringLiteral("setMuted"), {{vol, true}})},
    };
    // One engine takes all the messages in turn, so its state is checked after each one and the
    // trace names the message that changed it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.handleMessage(c.bytes);
        EXPECT_EQ(engine.mixer().activeVoices(), 0);
        EXPECT_DOUBLE_EQ(engine.mixer().volume(), 0.6);
        EXPECT_FALSE(engine.mixer().muted());
    }
    // The same bytes that were cut short and extended above must work when intact, which also
    // shows that the bad messages left the engine usable.
    engine.handleMessage(valid);
    EXPECT_EQ(engine.mixer().activeVoices(), 1);
}

TEST_F(NativeAudioEngineTest, MissingRateAndVolScaleDefaultToOne)
{
    engine.handleMessage(
        call(QStringLiteral("play"), {{QStringLiteral("name"), QStringLiteral("choli_drop")}}));
    // The comparison is sample for sample with a direct play at gain 1 and rate 1, so a default
    // that is even slightly off fails.
    EXPECT_EQ(renderUntilSilent(engine.mixer()), renderEffect(QStringLiteral("choli_drop")));
}

// The channel route: messages sent by the game reach the engine on its thread's loop.
TEST_F(NativeAudioEngineTest, ReceivesThroughTheChannel)
{
    const QString channel = QString::fromLatin1(kAudioChannelName);
    // Handlers are registered by channel name through static calls, while this one captures the
    // fixture. It is removed before the test ends, so it cannot be called after the engine is
    // gone.
    ChannelMessenger::setHandler(channel, &engine, [this](const QByteArray& b) { engine.handleMessage(b); });
    MethodChannel sender(channel);
    sender.invokeMethod(QStringLiteral("setVolume"), {{QStringLiteral("volume"), 0.3}});
    sender.invokeMethod(QStringLiteral("play"), {{QStringLiteral("name"), QStringLiteral("pasu_win")},
                                                 {QStringLiteral("volScale"), 1.0},
                                                 {QStringLiteral("rate"), 1.0}});
    // Messages arrive through the event loop, which a test body does not turn by itself. The
    // second pass gives a turn to anything posted during the first.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ChannelMessenger::removeHandler(channel);
    EXPECT_DOUBLE_EQ(engine.mixer().volume(), 0.3);
    EXPECT_EQ(engine.mixer().activeVoices(), 1);
}

// The real receiver on its own thread: whatever the machine's audio (none in CI), the
// calling thread never waits on it and it shuts down cleanly with its owner.
TEST(NativeAudio, StartsOnceAndStopsWithItsOwnerWithoutBlocking)
{
    // The clock starts before the receiver does, so the one-second limit covers starting it twice
    // as well as the 31 sends.
    QElapsedTimer timer;
    timer.start();
    {
        QObject owner;
        startNativeAudio(&owner);
        EXPECT_TRUE(nativeAudioRunning());
        startNativeAudio(&owner); // a second start is a no-op
        MethodChannel sender(QString::fromLatin1(kAudioChannelName));
        for (int i = 0; i < 30; ++i)
            sender.invokeMethod(QStringLiteral("play"),
                                {{QStringLiteral("name"), QStringLiteral("choli_drop")},
                                 {QStringLiteral("volScale"), 1.0},
                                 {QStringLiteral("rate"), 1.0}});
        // A name of the wrong type goes to the live receiver too, not just to an engine called
        // directly.
        sender.invokeMethod(QStringLiteral("play"), {{QStringLiteral("name"), 42}});
        QCoreApplication::processEvents();
        EXPECT_LT(timer.elapsed(), 1000) << "sending must not wait for the audio thread";
    }
    // Nothing turns the event loop after the owner is destroyed, so the receiver must have stopped
    // by the time that destructor returns.
    EXPECT_FALSE(nativeAudioRunning());
}

// The application object is gone before its children are destroyed: the receiver's thread
// and engine must end as the event loop quits, while their owner still stands.
TEST(NativeAudio, EndsWhenTheApplicationQuits)
{
    QObject owner;
    startNativeAudio(&owner);
    ASSERT_TRUE(nativeAudioRunning());
    // A quit called before exec has no effect, so it is queued as a zero-delay timer that fires
    // once the loop runs.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    // The owner is still in scope, so its destructor cannot be what stopped the receiver.
    EXPECT_FALSE(nativeAudioRunning());
}

} // namespace
} // namespace orvanti::native_audio

int main(int argc, char** argv)
{
    // The application object must exist before any test uses timers or the event loop, and it
    // stays alive on the stack until the last test has returned.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
