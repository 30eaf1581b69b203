#include "native/audio/native_audio.h"

#include "native/audio/native_audio_engine.h"
#include "platform/method_channel.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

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
        auto* engine = new NativeAudioEngine(NativeAudioEngine::OutputMode::device);
        engine->moveToThread(_thread);
        // The engine (and its sink) is destroyed on its own thread as the thread ends.
        QObject::connect(_thread, &QThread::finished, engine, &QObject::deleteLater);
        // Queued ahead of any message, so the effects are ready before the first play,
        // yet synthesised off the GUI thread.
        QMetaObject::invokeMethod(engine, [engine] { engine->prepareEffects(); }, Qt::QueuedConnection);
        ChannelMessenger::setHandler(QString::fromLatin1(kAudioChannelName), engine,
                                     [engine](const QByteArray& bytes) { engine->handleMessage(bytes); });
        _thread->start();
    }

    ~NativeAudioHost() override
    {
        ChannelMessenger::removeHandler(QString::fromLatin1(kAudioChannelName));
        _thread->quit();
        // Bounded: a wedged sound server must not hang the application's exit. A thread
        // that does not finish in time is left to the process's end rather than destroyed
        // while running.
        if (_thread->wait(QDeadlineTimer(2000)))
            delete _thread;
    }

private:
    QThread* _thread = nullptr;
};

QPointer<NativeAudioHost>& currentHost()
{
    static QPointer<NativeAudioHost> host;
    return host;
}

} // namespace

void startNativeAudio(QObject* parent)
{
    if (currentHost())
        return;
    if (!parent)
        parent = QCoreApplication::instance();
    if (!parent)
        return; // no event loop to deliver messages on
    currentHost() = new NativeAudioHost(parent);
}

bool nativeAudioRunning()
{
    return !currentHost().isNull();
}

} // namespace orvanti::native_audio
