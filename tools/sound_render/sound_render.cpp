// sound_render OUTDIR [rate]: renders each effect through the mixer (with its limiter)
// at the given playback rate and writes OUTDIR/<name>.wav (16-bit mono, 44.1 kHz).

#include "native/audio/audio_mixer.h"
#include "native/audio/effect_synth.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

using namespace orvanti::native_audio;

namespace {

// Shifts out the low byte first, so the result doesn't depend on host byte order: 0xAC44 with
// bytes = 4 becomes 44 AC 00 00.
void putLe(QByteArray& out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool writeWav(const QString& path, const std::vector<float>& samples)
{
    QByteArray data;
    data.reserve(static_cast<qsizetype>(samples.size() * 2 + 44));
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    data.append("RIFF");
    // The RIFF size leaves out its own 8-byte tag and size field, so the 44-byte header counts as
    // 36.
    putLe(data, 36 + dataBytes, 4);
    data.append("WAVEfmt ");
    putLe(data, 16, 4);
    putLe(data, 1, 2); // PCM
    putLe(data, 1, 2); // mono
    putLe(data, kSampleRate, 4);
    // Bytes per second: one channel at 2 bytes per sample, which is also the block align of 2 that
    // follows.
    putLe(data, kSampleRate * 2, 4);
    putLe(data, 2, 2);
    putLe(data, 16, 2);
    data.append("data");
    putLe(data, dataBytes, 4);
    for (float v : samples) {
        // Clamping comes before scaling because a value past full scale would not fit in 16 bits.
        // 1.0 gives 32767 and -1.0 gives -32767.
        const auto s =
            static_cast<std::int16_t>(std::lround(std::fmax(-1.0f, std::fmin(1.0f, v)) * 32767.0f));
        putLe(data, static_cast<std::uint16_t>(s), 2);
    }
    QFile f(path);
    // A short write counts as failure too.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: sound_render OUTDIR [rate]\n");
        return 2;
    }
    const QString outDir = args.at(1);
    bool ok = true;
    const double rate = args.size() > 2 ? args.at(2).toDouble(&ok) : 1.0;
    // Written as a negated test so that NaN is rejected along with zero and negatives.
    if (!ok || !(rate > 0)) {
        std::fprintf(stderr, "rate must be a positive number\n");
        return 2;
    }
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(outDir));
        return 1;
    }
    for (const QString& name : effectNames()) {
        auto samples = std::make_shared<const std::vector<float>>(synthesizeEffect(name));
        // A new mixer per effect keeps voices and limiter state from carrying over into the next
        // file.
        AudioMixer mixer(kSampleRate, kSampleRate);
        mixer.play(samples, 1.0, rate);
        std::vector<float> out;
        std::vector<float> block(1024);
        // Whole blocks are appended, so the output length, and the duration printed below, is a
        // multiple of 1024 samples.
        while (mixer.activeVoices() > 0) {
            mixer.render(block.data(), static_cast<int>(block.size()));
            out.insert(out.end(), block.begin(), block.end());
        }
        const QString path = QDir(outDir).filePath(name + QStringLiteral(".wav"));
        if (!writeWav(path, out)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\t%.3f s\n", qPrintable(path), static_cast<double>(out.size()) / kSampleRate);
    }
    return 0;
}
