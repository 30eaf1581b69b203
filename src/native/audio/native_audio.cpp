#include "native/audio/native_audio.h"

#include "native/audio/native_audio_engine.h"
#include "platform/method_channel.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <utility>

namespace orvanti::native_audio {

namespace {

// Owns the audio thread and the engine living on it, on behalf of the GUI thread. The
// engine is created here, moved to the thread and only ever touched there afterwards:
// channel messages reach it through the messenger, which posts them to its thread.
class NativeAudioHost : public QObject
{
  public:
    explicit NativeAudioHost(QObject* parent) : QObject(parent)
    {
        _thread = new QThread;
        _thread->setObjectName(QStringLiteral("orvanti-audio"));
        _engine = new NativeAudioEngine(NativeAudioEngine::OutputMode::device);
        _engine->moveToThread(_thread);
        auto* engine = _engine;
        // Queued ahead of any message, so the effects are ready before the first play,
        // yet synthesised off the GUI thread.
        QMetaObject::invokeMethod(
            engine, [engine] { engine->prepareEffects(); }, Qt::QueuedConnection);
        ChannelMessenger::setHandler(QString::fromLatin1(kAudioChannelName), engine,
                                     [engine](const QByteArray& bytes) { engine->handleMessage(bytes); });
        // The application object is gone by the time its children are destroyed; the audio
        // thread is ended while the application still stands.
        if (auto* app = QCoreApplication::instance())
            connect(app, &QCoreApplication::aboutToQuit, this, &NativeAudioHost::shutdown);
        _thread->start();
    }

    ~NativeAudioHost() override { shutdown(); }

    bool running() const { return _thread != nullptr; }

    // Destroys the engine on its own thread (its output stops the sink and joins the
    // writer threads, its effect buffers are freed), then ends and joins the thread.
    // Bounded: a wedged sound server must not hang the application's exit. A thread that
    // does not finish in time is left to the process's end rather than destroyed while
    // running. Idempotent.
    void shutdown()
    {
        if (!_thread)
            return;
        ChannelMessenger::removeHandler(QString::fromLatin1(kAudioChannelName));
        QThread* thread = std::exchange(_thread, nullptr);
        NativeAudioEngine* engine = std::exchange(_engine, nullptr);
        if (thread->isRunning()) {
            engine->cancelPreparation();
            // Queued behind every message already posted, so none reaches a deleted engine.
            QMetaObject::invokeMethod(
                engine,
                [engine] {
                    delete engine;
                    QThread::currentThread()->quit();
                },
                Qt::QueuedConnection);
            if (!thread->wait(QDeadlineTimer(kShutdownTimeoutMs)))
                return;
        } else {
            // The thread never ran or has ended: nothing else can touch the engine now.
            delete engine;
        }
        delete thread;
    }

  private:
    static constexpr int kShutdownTimeoutMs = 5000;
    QThread* _thread = nullptr;
    NativeAudioEngine* _engine = nullptr;
};

QPointer<NativeAudioHost>& currentHost()
{
    static QPointer<NativeAudioHost> host;
    return host;
}

} // namespace

void startNativeAudio(QObject* parent)
{
    if (nativeAudioRunning())
        return;
    if (!parent)
        parent = QCoreApplication::instance();
    if (!parent)
        return; // no event loop to deliver messages on
    currentHost() = new NativeAudioHost(parent);
}

bool nativeAudioRunning()
{
    return currentHost() && currentHost()->running();
}

} // namespace orvanti::native_audio
