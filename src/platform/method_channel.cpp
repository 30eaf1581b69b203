#include "platform/method_channel.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QStringDecoder>

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>

namespace orvanti {

namespace channel_codec {

namespace {

enum Tag : quint8 {
    tagNull = 0,
    tagFalse = 1,
    tagTrue = 2,
    tagInt = 3,    // 8 bytes, little-endian two's complement
    tagDouble = 4, // 8 bytes, little-endian IEEE 754
    tagString = 5, // u32 byte length + UTF-8
    tagList = 6,   // u32 count + values
    tagMap = 7,    // u32 count + (u32 key length + UTF-8 key, value) pairs
};

// Deep enough for any real message, shallow enough that hostile bytes cannot exhaust the stack.
constexpr int kMaxDepth = 64;

void putU64(QByteArray& out, quint64 v)
{
    char b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    out.append(b, 8);
}

void putU32(QByteArray& out, quint32 v)
{
    char b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    out.append(b, 4);
}

void putString(QByteArray& out, const QString& s)
{
    const QByteArray utf8 = s.toUtf8();
    putU32(out, static_cast<quint32>(utf8.size()));
    out.append(utf8);
}

void encodeInto(QByteArray& out, const QVariant& v, int depth)
{
    if (depth > kMaxDepth) {
        out.append(static_cast<char>(tagNull));
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        out.append(static_cast<char>(v.toBool() ? tagTrue : tagFalse));
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        out.append(static_cast<char>(tagInt));
        putU64(out, static_cast<quint64>(v.toLongLong()));
        return;
    case QMetaType::ULongLong:
        out.append(static_cast<char>(tagInt));
        putU64(out, v.toULongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        out.append(static_cast<char>(tagDouble));
        putU64(out, std::bit_cast<quint64>(v.toDouble()));
        return;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        out.append(static_cast<char>(tagString));
        putString(out, v.toString());
        return;
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        const QVariantList list = v.toList();
        out.append(static_cast<char>(tagList));
        putU32(out, static_cast<quint32>(list.size()));
        for (const QVariant& item : list)
            encodeInto(out, item, depth + 1);
        return;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        const QVariantMap map = v.toMap();
        out.append(static_cast<char>(tagMap));
        putU32(out, static_cast<quint32>(map.size()));
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            putString(out, it.key());
            encodeInto(out, it.value(), depth + 1);
        }
        return;
    }
    default:
        // Anything else has no wire form; the receiver sees null rather than garbage.
        out.append(static_cast<char>(tagNull));
        return;
    }
}

// What a decode may allocate, in bytes: a fixed allowance for any small message plus a
// multiple of the message's size. Real messages stay far below it; a message of
// nothing but one-byte nulls (each a QVariant of its own) or of counts that promise more
// than the bytes hold is rejected before it can claim more.
constexpr qint64 kDecodeAllowance = 64 * 1024;
constexpr qint64 kDecodeBytesPerMessageByte = 16;
// Rough heap cost of one decoded map entry beyond its key and value (the tree node).
constexpr qint64 kMapNodeOverhead = 48;
// Rough heap cost of one string's or list's buffer, or one map, beyond its contents.
constexpr qint64 kStringOverhead = 32;
constexpr qint64 kContainerOverhead = 64;

} // namespace

qint64 maxDecodeBytes(qsizetype messageSize)
{
    return kDecodeAllowance +
           kDecodeBytesPerMessageByte * static_cast<qint64>(std::max<qsizetype>(messageSize, 0));
}

namespace {

// Bounds-checked reader: every read first checks the bytes that remain, and everything the
// decode allocates is charged against one budget for the whole message.
class Reader
{
  public:
    explicit Reader(const QByteArray& bytes)
        : _data(bytes.constData()), _size(bytes.size()), _budget(maxDecodeBytes(bytes.size()))
    {
    }
    bool atEnd() const { return _pos == _size; }
    qsizetype remaining() const { return _size - _pos; }

    // Takes `bytes` from the decode's budget; false (and nothing taken) when it is spent.
    bool charge(quint64 bytes)
    {
        if (bytes > static_cast<quint64>(_budget))
            return false;
        _budget -= static_cast<qint64>(bytes);
        return true;
    }

    bool u8(quint8& v)
    {
        if (remaining() < 1)
            return false;
        v = static_cast<quint8>(_data[_pos++]);
        return true;
    }
    bool u32(quint32& v)
    {
        if (remaining() < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<quint32>(static_cast<quint8>(_data[_pos + i])) << (8 * i);
        _pos += 4;
        return true;
    }
    bool u64(quint64& v)
    {
        if (remaining() < 8)
            return false;
        v = 0;
        for (int i = 0; i < 8; ++i)
            v |= static_cast<quint64>(static_cast<quint8>(_data[_pos + i])) << (8 * i);
        _pos += 8;
        return true;
    }
    bool string(QString& s)
    {
        quint32 len = 0;
        // UTF-8 never takes fewer bytes than UTF-16 code units, so 2 bytes per byte bound it.
        if (!u32(len) || static_cast<quint64>(len) > static_cast<quint64>(remaining()) ||
            !charge(kStringOverhead + 2 * static_cast<quint64>(len)))
            return false;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        s = decoder.decode(QByteArrayView(_data + _pos, len));
        if (decoder.hasError())
            return false;
        _pos += len;
        return true;
    }

  private:
    const char* _data;
    qsizetype _size;
    qsizetype _pos = 0;
    qint64 _budget;
};

bool decodeFrom(Reader& r, QVariant& out, int depth)
{
    if (depth > kMaxDepth)
        return false;
    quint8 tag = 0;
    if (!r.u8(tag))
        return false;
    switch (tag) {
    case tagNull:
        out = QVariant();
        return true;
    case tagFalse:
    case tagTrue:
        out = QVariant(tag == tagTrue);
        return true;
    case tagInt: {
        quint64 v = 0;
        if (!r.u64(v))
            return false;
        out = QVariant(static_cast<qint64>(v));
        return true;
    }
    case tagDouble: {
        quint64 v = 0;
        if (!r.u64(v))
            return false;
        out = QVariant(std::bit_cast<double>(v));
        return true;
    }
    case tagString: {
        QString s;
        if (!r.string(s))
            return false;
        out = QVariant(s);
        return true;
    }
    case tagList: {
        quint32 count = 0;
        // Each element takes at least one byte, so a count beyond the remaining bytes is a lie.
        // The slots are charged before they are reserved: nested lists that each claim the
        // rest of the message spend the one budget, not a fresh one per level.
        if (!r.u32(count) || static_cast<quint64>(count) > static_cast<quint64>(r.remaining()) ||
            !r.charge(kContainerOverhead + static_cast<quint64>(count) * sizeof(QVariant)))
            return false;
        QVariantList list;
        list.reserve(count);
        for (quint32 i = 0; i < count; ++i) {
            QVariant item;
            if (!decodeFrom(r, item, depth + 1))
                return false;
            list.append(item);
        }
        out = QVariant(list);
        return true;
    }
    case tagMap: {
        quint32 count = 0;
        // Each pair takes at least five bytes (key length + value tag).
        if (!r.u32(count) || static_cast<quint64>(count) * 5 > static_cast<quint64>(r.remaining()) ||
            !r.charge(kContainerOverhead))
            return false;
        QVariantMap map;
        for (quint32 i = 0; i < count; ++i) {
            QString key;
            QVariant value;
            if (!r.charge(kMapNodeOverhead + sizeof(QString) + sizeof(QVariant)) || !r.string(key) ||
                !decodeFrom(r, value, depth + 1))
                return false;
            map.insert(key, value);
        }
        out = QVariant(map);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

QByteArray encodeValue(const QVariant& value)
{
    QByteArray out;
    encodeInto(out, value, 0);
    return out;
}

std::optional<QVariant> decodeValue(const QByteArray& bytes)
{
    Reader r(bytes);
    QVariant v;
    if (!decodeFrom(r, v, 0) || !r.atEnd())
        return std::nullopt;
    return v;
}

QByteArray encodeMethodCall(const QString& method, const QVariantMap& arguments)
{
    QByteArray out;
    encodeInto(out, QVariant(method), 0);
    encodeInto(out, QVariant(arguments), 0);
    return out;
}

std::optional<MethodCall> decodeMethodCall(const QByteArray& bytes)
{
    Reader r(bytes);
    QVariant method;
    QVariant arguments;
    if (!decodeFrom(r, method, 0) || method.typeId() != QMetaType::QString)
        return std::nullopt;
    if (!decodeFrom(r, arguments, 0) || arguments.typeId() != QMetaType::QVariantMap || !r.atEnd())
        return std::nullopt;
    return MethodCall{method.toString(), arguments.toMap()};
}

} // namespace channel_codec

// ---------------------------------------------------------------------------------------------

namespace {

struct Registration
{
    quint64 id = 0;
    QPointer<QObject> context;
    ChannelMessenger::Handler handler;
    QMetaObject::Connection destroyedConnection;
};

std::mutex gMutex;
QHash<QString, Registration>& registry()
{
    static QHash<QString, Registration> r;
    return r;
}
quint64 gNextId = 1;

// Caller holds gMutex.
void dropLocked(const QString& channel)
{
    auto& reg = registry();
    const auto it = reg.find(channel);
    if (it == reg.end())
        return;
    QObject::disconnect(it->destroyedConnection);
    reg.erase(it);
}

} // namespace

void ChannelMessenger::setHandler(const QString& channel, QObject* context, Handler handler)
{
    if (!handler) {
        removeHandler(channel);
        return;
    }
    if (!context)
        context = QCoreApplication::instance();
    std::lock_guard lock(gMutex);
    dropLocked(channel);
    if (!context)
        return; // no event loop to deliver on
    Registration r;
    r.id = gNextId++;
    r.context = context;
    r.handler = std::move(handler);
    const quint64 id = r.id;
    r.destroyedConnection = QObject::connect(context, &QObject::destroyed, [channel, id] {
        std::lock_guard lock(gMutex);
        auto& reg = registry();
        const auto it = reg.find(channel);
        if (it != reg.end() && it->id == id)
            reg.erase(it);
    });
    registry().insert(channel, std::move(r));
}

void ChannelMessenger::removeHandler(const QString& channel)
{
    std::lock_guard lock(gMutex);
    dropLocked(channel);
}

void ChannelMessenger::send(const QString& channel, const QByteArray& bytes)
{
    QPointer<QObject> context;
    quint64 id = 0;
    {
        std::lock_guard lock(gMutex);
        const auto it = registry().constFind(channel);
        if (it == registry().cend() || !it->context)
            return;
        context = it->context;
        id = it->id;
    }
    // Delivered later on the context's thread, and only to the registration that was current
    // when sent (a replaced or removed handler never sees it).
    QMetaObject::invokeMethod(
        context.data(),
        [channel, bytes, id] {
            Handler handler;
            {
                std::lock_guard lock(gMutex);
                const auto it = registry().constFind(channel);
                if (it == registry().cend() || it->id != id)
                    return;
                handler = it->handler;
            }
            handler(bytes);
        },
        Qt::QueuedConnection);
}

void MethodChannel::invokeMethod(const QString& method, const QVariantMap& arguments) const
{
    ChannelMessenger::send(_name, channel_codec::encodeMethodCall(method, arguments));
}

} // namespace orvanti
