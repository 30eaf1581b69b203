// Seeded mutation fuzzer of the channel codec that also counts the heap: every decode must
// stay within channel_codec::maxDecodeBytes of its message, whether it succeeds or not.
//   channel_codec_fuzz [ITERATIONS [SEED]]
// First decodes the crafted messages that used to claim gigabytes, then ITERATIONS mutated
// encodings of random values. Prints the largest heap growth seen; exits 1 on any breach.
//
// The heap is counted through the sanitizer's allocation hooks when built with
// AddressSanitizer, and otherwise by interposing the C allocator (Qt's containers allocate
// with malloc, not operator new).

#include "platform/method_channel.h"

#include <QByteArray>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define ORVANTI_FUZZ_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANTI_FUZZ_ASAN 1
#endif
#endif

namespace {

std::atomic<std::int64_t> gLive{0};
std::atomic<std::int64_t> gPeak{0};

void counted(std::int64_t delta)
{
    const std::int64_t now = gLive.fetch_add(delta, std::memory_order_relaxed) + delta;
    std::int64_t peak = gPeak.load(std::memory_order_relaxed);
    while (now > peak && !gPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

} // namespace

#if defined(ORVANTI_FUZZ_ASAN)
// The sanitizer runtime's allocator interface, declared here because GCC installs no header.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                              void (*free_hook)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}

namespace {
void onMalloc(const volatile void*, std::size_t size)
{
    counted(static_cast<std::int64_t>(size));
}
void onFree(const volatile void* p)
{
    counted(-static_cast<std::int64_t>(__sanitizer_get_allocated_size(p)));
}
void installCounter()
{
    __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
}
} // namespace
#else
#include <malloc.h>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n)
{
    void* p = __libc_malloc(n);
    if (p)
        counted(static_cast<std::int64_t>(malloc_usable_size(p)));
    return p;
}
void* calloc(std::size_t n, std::size_t size)
{
    void* p = __libc_calloc(n, size);
    if (p)
        counted(static_cast<std::int64_t>(malloc_usable_size(p)));
    return p;
}
void* realloc(void* old, std::size_t n)
{
    const auto before = old ? static_cast<std::int64_t>(malloc_usable_size(old)) : 0;
    void* p = __libc_realloc(old, n);
    if (p)
        counted(static_cast<std::int64_t>(malloc_usable_size(p)) - before);
    else if (n == 0 && old)
        counted(-before);
    return p;
}
void* memalign(std::size_t alignment, std::size_t n)
{
    void* p = __libc_memalign(alignment, n);
    if (p)
        counted(static_cast<std::int64_t>(malloc_usable_size(p)));
    return p;
}
void* aligned_alloc(std::size_t alignment, std::size_t n)
{
    return memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n)
{
    void* p = memalign(alignment, n);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p)
{
    if (p)
        counted(-static_cast<std::int64_t>(malloc_usable_size(p)));
    __libc_free(p);
}
}

namespace {
void installCounter() {}
} // namespace
#endif

namespace {

using namespace orvanti::channel_codec;

struct Worst
{
    std::int64_t growth = 0;
    std::int64_t bound = 0;
    qsizetype size = 0;
    std::string what;
};

// Decodes `bytes` both ways and checks the heap growth stays within the bound. The copy of
// the message and the result are made outside the counted span.
bool decodeCounted(const QByteArray& bytes, const std::string& what, Worst& worst, bool quiet = true)
{
    std::int64_t growth = 0;
    for (int as = 0; as < 2; ++as) {
        const std::int64_t base = gLive.load();
        gPeak.store(base);
        if (as == 0)
            (void)decodeValue(bytes);
        else
            (void)decodeMethodCall(bytes);
        growth = std::max(growth, gPeak.load() - base);
    }
    const std::int64_t bound = maxDecodeBytes(bytes.size());
    if (growth > worst.growth)
        worst = Worst{growth, bound, bytes.size(), what};
    if (!quiet)
        std::printf("%-44s %10lld bytes: peak heap growth %12lld (bound %lld)\n", what.c_str(),
                    static_cast<long long>(bytes.size()), static_cast<long long>(growth),
                    static_cast<long long>(bound));
    if (growth > bound) {
        std::fprintf(stderr, "FAIL: %s (%lld bytes) grew the heap by %lld, above %lld\n", what.c_str(),
                     static_cast<long long>(bytes.size()), static_cast<long long>(growth),
                     static_cast<long long>(bound));
        return false;
    }
    return true;
}

void putU32(QByteArray& out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Lists nested `levels` deep, each claiming as many elements as bytes remain after its header.
QByteArray nestedGreedyLists(qsizetype size, int levels)
{
    QByteArray out;
    out.reserve(size);
    for (int i = 0; i < levels; ++i) {
        out.append(char(6));
        putU32(out, static_cast<quint32>(size - out.size() - 4));
    }
    out.append(QByteArray(size - out.size(), char(0)));
    return out;
}

// One list of nulls filling the message: valid, yet 32 bytes decoded for every byte sent.
QByteArray flatNullList(qsizetype size)
{
    QByteArray out;
    out.append(char(6));
    putU32(out, static_cast<quint32>(size - 5));
    out.append(QByteArray(size - 5, char(0)));
    return out;
}

// Maps nested `levels` deep, each claiming as many pairs as its remaining bytes could hold.
QByteArray nestedGreedyMaps(qsizetype size, int levels)
{
    QByteArray out;
    for (int i = 0; i < levels; ++i) {
        out.append(char(7));
        putU32(out, static_cast<quint32>((size - out.size() - 4) / 5));
        putU32(out, 0); // empty key
    }
    out.append(QByteArray(size - out.size(), char(0)));
    return out;
}

QVariant randomValue(std::mt19937& rng, int depth)
{
    switch (std::uniform_int_distribution<int>(0, depth > 4 ? 4 : 6)(rng)) {
    case 0:
        return QVariant();
    case 1:
        return bool(rng() & 1);
    case 2:
        return QVariant::fromValue(static_cast<qint64>(rng()));
    case 3:
        return std::uniform_real_distribution<double>(-1e3, 1e3)(rng);
    case 4:
        return QString(static_cast<qsizetype>(rng() % 12), QChar(u'a' + char16_t(rng() % 26)));
    case 5: {
        QVariantList l;
        for (int i = 0, n = int(rng() % 6); i < n; ++i)
            l.append(randomValue(rng, depth + 1));
        return l;
    }
    default: {
        QVariantMap m;
        for (int i = 0, n = int(rng() % 6); i < n; ++i)
            m.insert(QString::number(rng() % 50), randomValue(rng, depth + 1));
        return m;
    }
    }
}

// A mutation that fuzzers of length-prefixed formats find worth trying: bytes flipped,
// dropped or inserted, and 32-bit fields overwritten with hostile counts.
void mutate(QByteArray& bytes, std::mt19937& rng)
{
    static const quint32 counts[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x10000000u, 0x00FFFFFFu, 65536u, 1024u};
    for (int e = 0, edits = 1 + int(rng() % 4); e < edits; ++e) {
        if (bytes.isEmpty()) {
            bytes.append(char(rng()));
            continue;
        }
        const auto at = static_cast<qsizetype>(rng() % quint32(bytes.size()));
        switch (rng() % 5) {
        case 0:
            bytes[at] = char(rng());
            break;
        case 1:
            bytes.truncate(at);
            break;
        case 2:
            bytes.insert(at, char(rng()));
            break;
        case 3:
            if (at + 4 <= bytes.size()) {
                const quint32 v = counts[rng() % std::size(counts)];
                for (int i = 0; i < 4; ++i)
                    bytes[at + i] = char((v >> (8 * i)) & 0xFF);
            }
            break;
        default: // splice in a greedy container header
            bytes.insert(at, QByteArray(rng() & 1 ? "\x06\xff\xff\xff\x00" : "\x07\xff\xff\xff\x00", 5));
            break;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    const long iterations = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 20000;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1u;
    installCounter();
    bool ok = true;
    Worst crafted;
    constexpr qsizetype kMiB = 1024 * 1024;
    for (const qsizetype size : {kMiB, 16 * kMiB}) {
        const std::string mib = std::to_string(size / kMiB) + " MiB";
        ok &= decodeCounted(nestedGreedyLists(size, 65), "65 nested greedy lists, " + mib, crafted, false);
        ok &= decodeCounted(flatNullList(size), "flat list of nulls, " + mib, crafted, false);
        ok &= decodeCounted(nestedGreedyMaps(size, 64), "64 nested greedy maps, " + mib, crafted, false);
    }

    Worst fuzzed;
    std::mt19937 rng(seed);
    long rejected = 0;
    for (long i = 0; i < iterations && ok; ++i) {
        QByteArray bytes = rng() % 4 == 0
                               ? encodeMethodCall(QStringLiteral("play"), randomValue(rng, 1).toMap())
                               : encodeValue(randomValue(rng, 0));
        mutate(bytes, rng);
        ok &= decodeCounted(bytes, "mutation " + std::to_string(i), fuzzed);
        if (!decodeValue(bytes) && !decodeMethodCall(bytes))
            ++rejected;
    }
    std::printf("crafted: worst peak heap growth %lld bytes for %s (%lld bytes, bound %lld)\n",
                static_cast<long long>(crafted.growth), crafted.what.c_str(),
                static_cast<long long>(crafted.size), static_cast<long long>(crafted.bound));
    std::printf(
        "fuzzed: %ld inputs (seed %u), %ld rejected; worst peak heap growth %lld bytes (%s, %lld bytes)\n",
        iterations, seed, rejected, static_cast<long long>(fuzzed.growth), fuzzed.what.c_str(),
        static_cast<long long>(fuzzed.size));
    return ok ? 0 : 1;
}
