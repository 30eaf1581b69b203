#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvanti {

// The name of a cached picture: a 64-bit digest of everything it is drawn from. Keys are derived,
// never assembled field by field: `pictureKey(values...)` digests each value whole, and an
// aggregate (a struct of public fields, or a class exposing its fields as one through `fields()`)
// digests every one of its fields, so a field added to the value enters the key by itself.
struct PictureKey
{
    std::uint64_t value = 0;
    bool operator==(const PictureKey&) const = default;
};

class KeyDigest
{
  public:
    void addWord(std::uint64_t word)
    {
        // splitmix64's finaliser over the running value: every input bit reaches every output bit.
        std::uint64_t z = _h + 0x9E3779B97F4A7C15ULL + word;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        _h = z ^ (z >> 31);
    }
    PictureKey key() const { return {_h}; }

  private:
    std::uint64_t _h = 0;
};

namespace picture_key_detail {

// Stands in for any field while counting an aggregate's fields (never called).
struct AnyField
{
    template <class T> operator T() const;
};

template <class T, class... Fields> constexpr std::size_t fieldCount()
{
    if constexpr (requires { T{Fields{}..., AnyField{}}; })
        return fieldCount<T, Fields..., AnyField>();
    else
        return sizeof...(Fields);
}

template <class T>
concept HasFields = requires(const T& v)
{
    v.fields();
};

template <class T>
concept Range = requires(const T& v)
{
    v.begin();
    v.end();
    v.size();
};

} // namespace picture_key_detail

template <class T> void digest(KeyDigest& d, const T& value);

inline void digestAll(KeyDigest&) {}
template <class First, class... Rest> void digestAll(KeyDigest& d, const First& first, const Rest&... rest)
{
    digest(d, first);
    digestAll(d, rest...);
}

inline void digestBytes(KeyDigest& d, const void* data, std::size_t size)
{
    // Length first, so that no two runs of bytes read as one.
    d.addWord(size);
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; i += 8) {
        std::uint64_t word = 0;
        for (std::size_t j = 0; j < 8 && i + j < size; ++j)
            word |= static_cast<std::uint64_t>(bytes[i + j]) << (8 * j);
        d.addWord(word);
    }
}

inline void digest(KeyDigest& d, std::string_view text)
{
    digestBytes(d, text.data(), text.size());
}
inline void digest(KeyDigest& d, const char* text)
{
    digest(d, std::string_view(text));
}
inline void digest(KeyDigest& d, const QString& text)
{
    digestBytes(d, text.utf16(), static_cast<std::size_t>(text.size()) * 2);
}
inline void digest(KeyDigest& d, const QColor& c)
{
    d.addWord(c.rgba64());
}
inline void digest(KeyDigest& d, QPointF p)
{
    digestAll(d, p.x(), p.y());
}
inline void digest(KeyDigest& d, QSizeF s)
{
    digestAll(d, s.width(), s.height());
}
inline void digest(KeyDigest& d, QSize s)
{
    digestAll(d, s.width(), s.height());
}
inline void digest(KeyDigest& d, const QRect& r)
{
    digestAll(d, r.x(), r.y(), r.width(), r.height());
}
inline void digest(KeyDigest& d, const QRectF& r)
{
    digestAll(d, r.x(), r.y(), r.width(), r.height());
}
inline void digest(KeyDigest& d, const QTransform& t)
{
    for (const double v : {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()})
        digest(d, v);
}
void digest(KeyDigest& d, const QFont& font);
void digest(KeyDigest& d, const QBrush& brush);
void digest(KeyDigest& d, const QPainterPath& path);

template <class T> void digest(KeyDigest& d, const std::optional<T>& value)
{
    d.addWord(value.has_value());
    if (value)
        digest(d, *value);
}

template <class A, class B> void digest(KeyDigest& d, const std::pair<A, B>& value)
{
    digestAll(d, value.first, value.second);
}

// Every field of an aggregate, in order. Up to sixteen: a larger value fails to build here.
template <class T> void digestFields(KeyDigest& d, const T& v)
{
    constexpr std::size_t n = picture_key_detail::fieldCount<T>();
    static_assert(n >= 1 && n <= 16, "digest the value through fields of at most sixteen fields");
    // clang-format off
    if constexpr (n == 1) { const auto& [a] = v; digestAll(d, a); }
    else if constexpr (n == 2) { const auto& [a, b] = v; digestAll(d, a, b); }
    else if constexpr (n == 3) { const auto& [a, b, c] = v; digestAll(d, a, b, c); }
    else if constexpr (n == 4) { const auto& [a, b, c, e] = v; digestAll(d, a, b, c, e); }
    else if constexpr (n == 5) { const auto& [a, b, c, e, f] = v; digestAll(d, a, b, c, e, f); }
    else if constexpr (n == 6) { const auto& [a, b, c, e, f, g] = v; digestAll(d, a, b, c, e, f, g); }
    else if constexpr (n == 7) { const auto& [a, b, c, e, f, g, h] = v; digestAll(d, a, b, c, e, f, g, h); }
    else if constexpr (n == 8) {
        const auto& [a, b, c, e, f, g, h, i] = v; digestAll(d, a, b, c, e, f, g, h, i); }
    else if constexpr (n == 9) {
        const auto& [a, b, c, e, f, g, h, i, j] = v; digestAll(d, a, b, c, e, f, g, h, i, j); }
    else if constexpr (n == 10) {
        const auto& [a, b, c, e, f, g, h, i, j, k] = v; digestAll(d, a, b, c, e, f, g, h, i, j, k); }
    else if constexpr (n == 11) {
        const auto& [a, b, c, e, f, g, h, i, j, k, l] = v; digestAll(d, a, b, c, e, f, g, h, i, j, k, l); }
    else if constexpr (n == 12) {
        const auto& [a, b, c, e, f, g, h, i, j, k, l, m] = v;
        digestAll(d, a, b, c, e, f, g, h, i, j, k, l, m); }
    else if constexpr (n == 13) {
        const auto& [a, b, c, e, f, g, h, i, j, k, l, m, o] = v;
        digestAll(d, a, b, c, e, f, g, h, i, j, k, l, m, o); }
    else if constexpr (n == 14) {
        const auto& [a, b, c, e, f, g, h, i, j, k, l, m, o, p] = v;
        digestAll(d, a, b, c, e, f, g, h, i, j, k, l, m, o, p); }
    else if constexpr (n == 15) {
        const auto& [a, b, c, e, f, g, h, i, j, k, l, m, o, p, q] = v;
        digestAll(d, a, b, c, e, f, g, h, i, j, k, l, m, o, p, q); }
    else {
        const auto& [a, b, c, e, f, g, h, i, j, k, l, m, o, p, q, r] = v;
        digestAll(d, a, b, c, e, f, g, h, i, j, k, l, m, o, p, q, r); }
    // clang-format on
}

template <class T> void digest(KeyDigest& d, const T& value)
{
    if constexpr (std::is_enum_v<T>) {
        d.addWord(static_cast<std::uint64_t>(value));
    } else if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T>) {
        d.addWord(static_cast<std::uint64_t>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        // 0 and -0 draw alike.
        const double v = value == 0 ? 0.0 : static_cast<double>(value);
        d.addWord(std::bit_cast<std::uint64_t>(v));
    } else if constexpr (picture_key_detail::HasFields<T>) {
        digest(d, value.fields());
    } else if constexpr (picture_key_detail::Range<T>) {
        d.addWord(static_cast<std::uint64_t>(value.size()));
        for (const auto& element : value)
            digest(d, element);
    } else {
        static_assert(std::is_aggregate_v<T>, "a picture's key is digested from values and aggregates");
        digestFields(d, value);
    }
}

// The key of a picture drawn from `values`.
template <class... Values> PictureKey pictureKey(const Values&... values)
{
    KeyDigest d;
    digestAll(d, values...);
    return d.key();
}

} // namespace orvanti
