// Helper of the sound-server integration test.
//   native_audio_probe play NAME SECONDS [READY_FILE [STOP_FILE]]
//     starts the audio receiver, sends "play" NAME on the channel and keeps the event loop
//     running for SECONDS, or until STOP_FILE exists. With READY_FILE, first sends one "play"
//     while no server may be up, waits (at most 120 s: a loaded machine starts a server
//     slowly) until READY_FILE exists, then sends the real "play": the receiver must survive
//     the missing server and pick up the one that appeared.
//   native_audio_probe repeat NAME INTERVAL_MS SECONDS
//     sends "play" NAME every INTERVAL_MS for SECONDS (for trying server restarts by hand).
//   native_audio_probe measure CAPTURE.raw
//     reads an s16le stereo 44.1 kHz capture holding the sound and some seconds of the
//     setup's silence, and checks the sound stands well above that floor (its quietest
//     tenth) and lasts like a bell's long decay.

#include "native/audio/native_audio.h"
#include "platform/method_channel.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kRate = 44100;

void sendPlay(const QString& name)
{
    orvanti::MethodChannel channel(QString::fromLatin1(orvanti::kAudioChannelName));
    channel.invokeMethod(
        QStringLiteral("play"),
        {{QStringLiteral("name"), name}, {QStringLiteral("volScale"), 1.0}, {QStringLiteral("rate"), 1.0}});
}

// Sends "play" NAME every intervalMs until SECONDS have passed (server restarts by hand).
int repeat(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString name = QString::fromLocal8Bit(argv[2]);
    const int interval = std::atoi(argv[3]);
    const double seconds = std::atof(argv[4]);
    orvanti::native_audio::startNativeAudio(&app);
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &app, [&name] { sendPlay(name); });
    timer.start(std::max(10, interval));
    QTimer::singleShot(static_cast<int>(seconds * 1000), &app, &QCoreApplication::quit);
    return app.exec();
}

int play(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString name = QString::fromLocal8Bit(argv[2]);
    const double seconds = std::atof(argv[3]);
    const QString ready = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString();
    const QString stop = argc > 5 ? QString::fromLocal8Bit(argv[5]) : QString();
    orvanti::native_audio::startNativeAudio(&app);

    auto finish = [&app, seconds, &stop] {
        std::printf("play sent\n");
        std::fflush(stdout);
        QTimer::singleShot(static_cast<int>(seconds * 1000), &app, &QCoreApplication::quit);
        if (!stop.isEmpty()) {
            auto* poll = new QTimer(&app);
            QObject::connect(poll, &QTimer::timeout, &app, [&app, &stop] {
                if (QFileInfo::exists(stop))
                    app.quit();
            });
            poll->start(100);
        }
    };
    if (ready.isEmpty()) {
        sendPlay(name);
        finish();
    } else {
        // No server yet: this one must be dropped quietly.
        sendPlay(name);
        std::printf("early play sent\n");
        std::fflush(stdout);
        auto* poll = new QTimer(&app);
        // The counter lives in the callback: this block ends long before the timer does.
        QObject::connect(poll, &QTimer::timeout, &app,
                         [&app, &name, &ready, &finish, poll, waited = 0]() mutable {
                             waited += 100;
                             if (QFileInfo::exists(ready)) {
                                 poll->stop();
                                 sendPlay(name);
                                 finish();
                             } else if (waited > 120000) {
                                 std::fprintf(stderr, "ready file never appeared\n");
                                 app.exit(3);
                             }
                         });
        poll->start(100);
    }
    return app.exec();
}

std::vector<double> windowRms(const QString& path, int windowFrames)
{
    QFile f(path);
    std::vector<double> out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QByteArray bytes = f.readAll();
    const auto frames = static_cast<std::size_t>(bytes.size() / 4);
    double acc = 0;
    int n = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        std::int16_t l = 0, r = 0;
        std::memcpy(&l, bytes.constData() + 4 * i, 2);
        std::memcpy(&r, bytes.constData() + 4 * i + 2, 2);
        const double m = (l + r) / 2.0 / 32768.0;
        acc += m * m;
        if (++n == windowFrames) {
            out.push_back(std::sqrt(acc / n));
            acc = 0;
            n = 0;
        }
    }
    return out;
}

int measure(char** argv)
{
    constexpr int kWindow = kRate / 20; // 50 ms
    std::vector<double> capture = windowRms(QString::fromLocal8Bit(argv[2]), kWindow);
    if (capture.size() < 40) {
        std::fprintf(stderr, "capture too short: %zu windows\n", capture.size());
        return 1;
    }
    std::vector<double> sorted = capture;
    std::sort(sorted.begin(), sorted.end());
    const double floorRms = sorted[sorted.size() / 10];
    const double peakRms = *std::max_element(capture.begin(), capture.end());
    // Audible span: windows more than 40 dB above the floor and above -60 dBFS.
    const double threshold = std::max(floorRms * 100.0, 0.001);
    const auto audible =
        std::count_if(capture.begin(), capture.end(), [&](double v) { return v > threshold; });
    const double audibleSeconds = static_cast<double>(audible) * kWindow / kRate;
    std::printf("floor %.6f  peak window rms %.4f (%.1f dBFS)  audible %.2f s\n", floorRms, peakRms,
                20 * std::log10(std::max(peakRms, 1e-9)), audibleSeconds);
    // A bell struck at full volume: loud (above -30 dBFS) and ringing for seconds.
    const bool ok = peakRms > 0.03 && peakRms > floorRms * 100.0 && audibleSeconds >= 2.0;
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "play") == 0)
        return play(argc, argv);
    if (argc >= 5 && std::strcmp(argv[1], "repeat") == 0)
        return repeat(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "measure") == 0)
        return measure(argv);
    std::fprintf(stderr, "usage: native_audio_probe play NAME SECONDS [READY_FILE] | repeat NAME INTERVAL_MS "
                         "SECONDS | measure CAPTURE\n");
    return 2;
}
