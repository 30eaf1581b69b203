/*
 * Exercises two layers: the codec that turns QVariant values and method calls into bytes and back,
 * and the messenger that carries such bytes to a handler by channel name. Codec tests encode a
 * value, decode it and compare both with sameValue, or hand the decoder broken, oversized or
 * random bytes and expect an empty optional. Messenger tests register a handler, send, then run
 * processEvents, since delivery waits for the event loop. Registrations are reached through static
 * calls under a shared channel name, so the fixture removes the handler after each of its tests.
 */
#include "platform/method_channel.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <QPointF>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace orvanti {
namespace {

using namespace channel_codec;

// Deep equality that tells int from double and null from missing (QVariant's own == converts).
bool sameValue(const QVariant& a, const QVariant& b)
{
    // Int and LongLong count as one kind, so a value encoded from an int still matches if it comes
    // back 64 bits wide.
    const bool aInt = a.typeId() == QMetaType::Int || a.typeId() == QMetaType::LongLong;
    const bool bInt = b.typeId() == QMetaType::Int || b.typeId() == QMetaType::LongLong;
    if (aInt || bInt)
        return aInt && bInt && a.toLongLong() == b.toLongLong();
    // From here on both sides have the same type, so the comparison in the default branch cannot
    // convert one into the other.
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        // Comparing the bits keeps -0.0 apart from 0.0, which == would call equal, and lets a NaN
        // match an identical NaN.
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case QMetaType::QVariantList: {
        const auto la = a.toList(), lb = b.toList();
        if (la.size() != lb.size())
            return false;
        for (qsizetype i = 0; i < la.size(); ++i)
            if (!sameValue(la[i], lb[i]))
                return false;
        return true;
    }
    case QMetaType::QVariantMap: {
        const auto ma = a.toMap(), mb = b.toMap();
        // Keys are compared first because value() returns an invalid QVariant for an absent key,
        // which would otherwise pass for a stored null.
        if (ma.keys() != mb.keys())
            return false;
        for (auto it = ma.cbegin(); it != ma.cend(); ++it)
            if (!sameValue(it.value(), mb.value(it.key())))
                return false;
        return true;
    }
    default:
        return a == b;
    }
}

TEST(ChannelCodec, RoundTripsEveryKindOfValue)
{
    const struct
    {
        const char* name;
        QVariant value;
    } cases[] = {
        {"null", QVariant()},
        {"true", true},
        {"false", false},
        {"zero", 0},
        {"negative int", -42},
        {"int64 extremes", QVariant::fromValue(std::numeric_limits<qint64>::min())},
        {"int64 max", QVariant::fromValue(std::numeric_limits<qint64>::max())},
        {"double", 0.85},
        {"negative zero", -0.0},
        {"infinity", std::numeric_limits<double>::infinity()},
        {"empty string", QString()},
        {"emoji and Tamil", QString::fromUtf8("வெற்றி 🎉 “Pasu” – ok")},
        {"list", QVariantList{1, "two", 3.5, QVariant(), QVariantList{true}}},
        {"empty map", QVariantMap()},
        {"play call arguments", QVariantMap{{"name", "seedDrop"}, {"rate", 1.25}, {"volume", 0.85}}},
        {"nested", QVariantMap{{"a", QVariantMap{{"b", QVariantList{QVariantMap{{"c", -1}}}}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = decodeValue(encodeValue(c.value));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_TRUE(sameValue(*decoded, c.value)) << decoded->toString().toStdString();
    }
}

TEST(ChannelCodec, MethodCallRoundTrip)
{
    const QVariantMap args{{"muted", true}};
    const auto call = decodeMethodCall(encodeMethodCall("setMuted", args));
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->method, "setMuted");
    EXPECT_TRUE(sameValue(call->arguments, args));
}

TEST(ChannelCodec, RejectsMalformedBytes)
{
    // Basis of the truncated and trailing-byte cases: one byte less or one byte more than a
    // well-formed call must be enough to refuse it.
    const QByteArray valid = encodeMethodCall("play", {{"name", "capture"}});
    QByteArray deep;
    // Each level is a list tag and a count of 1, so 100000 levels take only 500000 bytes. Every
    // count is honest; the depth alone is what the decoder has to refuse, before recursion could
    // use up the stack.
    for (int i = 0; i < 100000; ++i)
        deep.append(char(6)).append("\x01\x00\x00\x00", 4); // lists nested far too deep
    deep.append(char(0));
    // Literals holding zero bytes need their explicit lengths, or QByteArray would stop at the
    // first zero. The string case is split in two literals because a, b and c are hex digits and
    // would be read as part of the \x7f escape.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"unknown tag", QByteArray("\x09", 1)},
        {"truncated int", QByteArray("\x03\x01\x02", 3)},
        {"string longer than the bytes", QByteArray("\x05\xff\xff\xff\x7f"
                                                    "abc",
                                                    8)},
        {"list count beyond the bytes", QByteArray("\x06\xff\xff\xff\xff\x00", 6)},
        {"map count beyond the bytes", QByteArray("\x07\x00\x00\x00\x40", 5)},
        {"invalid UTF-8", QByteArray("\x05\x02\x00\x00\x00\xc3\x28", 7)},
        {"trailing byte", encodeValue(1) + QByteArray(1, 0)},
        {"nesting too deep", deep},
        {"call truncated", valid.left(valid.size() - 1)},
        {"call with trailing bytes", valid + QByteArray(1, 0)},
        {"call whose method is not a string", encodeValue(5) + encodeValue(QVariantMap())},
        {"call whose argument is not a map", encodeValue("play") + encodeValue(QVariantList())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(decodeMethodCall(c.bytes).has_value());
    }
    // Asked of decodeValue as well: a call can be refused merely because its first value is no
    // string or its arguments are absent, which would say nothing about the depth or the UTF-8
    // check.
    EXPECT_FALSE(decodeValue(deep).has_value());
    EXPECT_FALSE(decodeValue(QByteArray("\x05\x02\x00\x00\x00\xc3\x28", 7)).has_value());
}

// Writes a count as the codec lays it out, lowest byte first: u32(1) gives 01 00 00 00, the count
// used for the deep lists above.
QByteArray u32(quint32 v)
{
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
    return out;
}

// Messages whose counts promise more than their bytes hold, or that would grow far beyond
// their size once decoded, are refused; large honest ones still decode. (What a decode
// allocates is counted by the channel_codec_fuzz program.)
TEST(ChannelCodec, RejectsMessagesThatWouldDecodeFarBeyondTheirSize)
{
    constexpr qsizetype kMiB = 1024 * 1024;
    // 65 list headers of 5 bytes, padded with nulls to 1 MiB. The tag is appended before the size
    // is read, so the first count is 1048576 - 1 - 5 = 1048570, with 1048571 bytes following.
    // Since a null takes one byte, each count is plausible by itself; reserving room for all of
    // them at every level is what would multiply the memory.
    QByteArray nested;
    for (int i = 0; i < 65; ++i)
        nested.append(char(6)).append(u32(quint32(kMiB - nested.size() - 5)));
    nested.append(QByteArray(kMiB - nested.size(), char(0)));
    // The count here is exactly true: 1048571 nulls in as many bytes. It is refused for its
    // growth, as each single byte would become a whole QVariant.
    const QByteArray nulls = QByteArray(1, char(6)) + u32(quint32(kMiB - 5)) + QByteArray(kMiB - 5, char(0));
    EXPECT_FALSE(decodeValue(nested).has_value()) << "65 nested lists each claiming the rest";
    EXPECT_FALSE(decodeValue(nulls).has_value()) << "a 1 MiB list of nulls";
    // Pins the decoder's ceiling to at most 17 bytes for each byte of a 1 MiB message.
    EXPECT_LE(maxDecodeBytes(kMiB), 17 * kMiB);

    // The 2 000 nulls grow as much per byte as the refused list does, so the limit must leave
    // small messages some room and cannot be a bare ratio.
    const struct
    {
        const char* name;
        QVariant value;
    } honest[] = {
        {"100 000 numbers", QVariant(QVariantList(100000, QVariant(0.5)))},
        {"a 1 MiB string", QVariant(QString(kMiB, QLatin1Char('x')))},
        {"2 000 nulls", QVariant(QVariantList(2000))},
        {"1 000 map entries",
         [] {
             QVariantMap m;
             for (int i = 0; i < 1000; ++i)
                 m.insert(QString::number(i), i);
             return QVariant(m);
         }()},
    };
    for (const auto& c : honest) {
        SCOPED_TRACE(c.name);
        const auto decoded = decodeValue(encodeValue(c.value));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_TRUE(sameValue(*decoded, c.value));
    }
}

// Kinds 5 and 6 are the containers. Beyond depth 3 they are no longer drawn, so the recursion ends
// with plain values at depth 4 at the latest.
QVariant randomValue(std::mt19937& rng, int depth)
{
    std::uniform_int_distribution<int> kind(0, depth > 3 ? 4 : 6);
    switch (kind(rng)) {
    case 0:
        return QVariant();
    case 1:
        return bool(rng() & 1);
    case 2:
        // Two 32-bit draws are joined so that the whole 64-bit range is covered, negative numbers
        // included.
        return QVariant::fromValue(static_cast<qint64>((std::uint64_t(rng()) << 32) | rng()));
    case 3:
        return std::uniform_real_distribution<double>(-1e6, 1e6)(rng);
    case 4: {
        QString s;
        const int n = int(rng() % 8);
        for (int i = 0; i < n; ++i)
            s += QChar(char16_t(0x20 + rng() % 0x2000)); // BMP, below the surrogates
        return s;
    }
    case 5: {
        QVariantList l;
        const int n = int(rng() % 5);
        for (int i = 0; i < n; ++i)
            l.append(randomValue(rng, depth + 1));
        return l;
    }
    default: {
        QVariantMap m;
        const int n = int(rng() % 5);
        // Keys come from 0 to 99 and may repeat; a repeated key overwrites the earlier entry, so
        // the map can end up with fewer than n.
        for (int i = 0; i < n; ++i)
            m.insert(QString::number(rng() % 100), randomValue(rng, depth + 1));
        return m;
    }
    }
}

TEST(ChannelCodec, FuzzedBytesNeverCrashAndValidValuesRoundTrip)
{
    // The fixed seed makes a failing "case i" come back with the same value when the same build
    // runs again.
    std::mt19937 rng(20240611);
    int rejected = 0;
    for (int i = 0; i < 5000; ++i) {
        const QVariant value = randomValue(rng, 0);
        const QByteArray bytes = encodeValue(value);
        const auto decoded = decodeValue(bytes);
        ASSERT_TRUE(decoded.has_value()) << "case " << i;
        ASSERT_TRUE(sameValue(*decoded, value)) << "case " << i;

        // Mutations of a valid encoding: flipped bytes, truncation, insertion.
        QByteArray mutated = bytes;
        const int edits = 1 + int(rng() % 4);
        // A truncation at 0 empties the bytes; the loop must stop then, as the modulo below would
        // divide by zero.
        for (int e = 0; e < edits && !mutated.isEmpty(); ++e) {
            const auto at = qsizetype(rng() % quint32(mutated.size()));
            switch (rng() % 3) {
            case 0:
                mutated[at] = char(rng());
                break;
            case 1:
                mutated.truncate(at);
                break;
            default:
                mutated.insert(at, char(rng()));
                break;
            }
        }
        // An edited encoding may still be valid, for instance when only a digit of a number
        // changed, so refusals are counted rather than demanded. The method call's result is
        // dropped: returning at all is what is tested.
        if (!decodeValue(mutated))
            ++rejected;
        (void)decodeMethodCall(mutated);

        // Pure noise.
        QByteArray noise(qsizetype(rng() % 64), Qt::Uninitialized);
        for (auto& b : noise)
            b = char(rng());
        if (!decodeValue(noise))
            ++rejected;
        (void)decodeMethodCall(noise);
    }
    // Guards against a decoder that accepts whatever it is given, which the loop above would not
    // notice.
    EXPECT_GT(rejected, 0);
}

// The decode succeeds and yields an invalid QVariant: a null value, as distinct from the empty
// optional that marks refused bytes.
TEST(ChannelCodec, UnsupportedTypesEncodeAsNull)
{
    const auto decoded = decodeValue(encodeValue(QVariant(QPointF(1, 2))));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_FALSE(decoded->isValid());
}

struct MessengerFixture : ::testing::Test
{
    // The handlers capture locals of the test body by reference, so none may stay registered once
    // the test has ended.
    void TearDown() override { ChannelMessenger::removeHandler("test/channel"); }
};

TEST_F(MessengerFixture, DeliveryIsAsynchronousAndOrdered)
{
    QObject context;
    std::vector<QString> received;
    ChannelMessenger::setHandler("test/channel", &context, [&](const QByteArray& bytes) {
        const auto call = decodeMethodCall(bytes);
        // A failed assertion returns from the handler only, not from the test; the comparison at
        // the end then shows the missing entry.
        ASSERT_TRUE(call.has_value());
        received.push_back(call->method + ":" + call->arguments.value("n").toString());
    });
    MethodChannel channel("test/channel");
    for (int i = 0; i < 5; ++i)
        channel.invokeMethod("play", {{"n", i}});
    EXPECT_TRUE(received.empty()); // nothing before the event loop runs
    QCoreApplication::processEvents();
    EXPECT_EQ(received, (std::vector<QString>{"play:0", "play:1", "play:2", "play:3", "play:4"}));
}

TEST_F(MessengerFixture, DroppedWithoutHandlerOrAfterRemovalOrContextEnd)
{
    int received = 0;
    ChannelMessenger::send("test/channel", "x"); // no handler: dropped silently
    QCoreApplication::processEvents();

    auto* context = new QObject;
    ChannelMessenger::setHandler("test/channel", context, [&](const QByteArray&) { ++received; });
    // Already queued when the handler goes, yet it must not arrive: removal also cancels what is
    // still waiting.
    ChannelMessenger::send("test/channel", "sent before removal");
    ChannelMessenger::removeHandler("test/channel");
    QCoreApplication::processEvents();
    EXPECT_EQ(received, 0);

    ChannelMessenger::setHandler("test/channel", context, [&](const QByteArray&) { ++received; });
    // No removeHandler call follows, so the context's destruction alone has to stop delivery to
    // the lambda.
    delete context; // ends the registration
    ChannelMessenger::send("test/channel", "after the context ended");
    QCoreApplication::processEvents();
    EXPECT_EQ(received, 0);
}

// A message belongs to the registration in force when it was sent. "1" therefore reaches neither
// handler: the old one is gone by delivery time, and the new one was not there at sending.
TEST_F(MessengerFixture, ReplacedHandlerDoesNotSeeMessagesSentBeforeTheSwitch)
{
    QObject context;
    std::vector<std::string> log;
    ChannelMessenger::setHandler("test/channel", &context,
                                 [&](const QByteArray& b) { log.push_back("old " + b.toStdString()); });
    ChannelMessenger::send("test/channel", "1");
    ChannelMessenger::setHandler("test/channel", &context,
                                 [&](const QByteArray& b) { log.push_back("new " + b.toStdString()); });
    ChannelMessenger::send("test/channel", "2");
    QCoreApplication::processEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"new 2"}));
}

} // namespace
} // namespace orvanti
