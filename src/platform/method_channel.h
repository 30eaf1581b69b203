#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace orvanti {

// A decoded method call: a method name and one map argument.
struct MethodCall
{
    QString method;
    QVariantMap arguments;
};

// The channel's binary codec. Values: null (invalid QVariant), bool, int (qint64),
// double, string (QString), list (QVariantList) and map (QVariantMap, string keys).
// decode* never crashes: malformed, truncated or trailing bytes give std::nullopt. A decode
// allocates at most maxDecodeBytes(message size) on the heap: a message whose counts promise
// more, or whose values would take more once decoded, is rejected before that is exceeded.
namespace channel_codec {
qint64 maxDecodeBytes(qsizetype messageSize);
QByteArray encodeValue(const QVariant& value);
std::optional<QVariant> decodeValue(const QByteArray& bytes);
QByteArray encodeMethodCall(const QString& method, const QVariantMap& arguments);
std::optional<MethodCall> decodeMethodCall(const QByteArray& bytes);
} // namespace channel_codec

// Process-wide switchboard of named channels. A receiver registers a handler for raw
// bytes under a channel name; senders never wait: delivery is posted to the receiver's
// thread event loop (the GUI thread unless the handler's context object lives elsewhere).
// A message on a channel without a handler is dropped silently.
class ChannelMessenger
{
  public:
    using Handler = std::function<void(const QByteArray&)>;

    // Registers (or with an empty handler, removes) the handler of a channel. `context`
    // decides the thread the handler runs on and ends the registration when destroyed.
    static void setHandler(const QString& channel, QObject* context, Handler handler);
    static void removeHandler(const QString& channel);
    static void send(const QString& channel, const QByteArray& bytes);
};

// Sending end of one named channel: encodes a method call and posts it.
class MethodChannel
{
  public:
    explicit MethodChannel(QString name) : _name(std::move(name)) {}
    const QString& name() const { return _name; }
    // Asynchronous: returns at once, never throws, reads no reply.
    void invokeMethod(const QString& method, const QVariantMap& arguments) const;

  private:
    QString _name;
};

} // namespace orvanti
