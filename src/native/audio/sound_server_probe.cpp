#include "native/audio/sound_server_probe.h"

#include <QElapsedTimer>
#include <QThread>

#include <dlfcn.h>

namespace orvanti::native_audio {

namespace {

// The few entry points of the PulseAudio client library used here, resolved at run time:
// the library is present wherever Qt Multimedia's PulseAudio backend is, but its
// development headers need not be.
struct PulseApi
{
    void* (*mainloopNew)() = nullptr;
    void* (*mainloopGetApi)(void*) = nullptr;
    int (*mainloopIterate)(void*, int, int*) = nullptr;
    void (*mainloopFree)(void*) = nullptr;
    void* (*contextNew)(void*, const char*) = nullptr;
    int (*contextConnect)(void*, const char*, int, const void*) = nullptr;
    int (*contextGetState)(const void*) = nullptr;
    void (*contextDisconnect)(void*) = nullptr;
    void (*contextUnref)(void*) = nullptr;
    bool ok = false;
};

// Values of the client library's stable ABI.
constexpr int kContextReady = 4;
constexpr int kContextFailed = 5;
constexpr int kContextTerminated = 6;
constexpr int kNoAutospawn = 1;

template <typename F> bool resolve(void* lib, const char* name, F& fn)
{
    fn = reinterpret_cast<F>(dlsym(lib, name));
    return fn != nullptr;
}

const PulseApi& pulseApi()
{
    static const PulseApi api = [] {
        PulseApi a;
        void* lib = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return a;
        a.ok = resolve(lib, "pa_mainloop_new", a.mainloopNew) &&
               resolve(lib, "pa_mainloop_get_api", a.mainloopGetApi) &&
               resolve(lib, "pa_mainloop_iterate", a.mainloopIterate) &&
               resolve(lib, "pa_mainloop_free", a.mainloopFree) &&
               resolve(lib, "pa_context_new", a.contextNew) &&
               resolve(lib, "pa_context_connect", a.contextConnect) &&
               resolve(lib, "pa_context_get_state", a.contextGetState) &&
               resolve(lib, "pa_context_disconnect", a.contextDisconnect) &&
               resolve(lib, "pa_context_unref", a.contextUnref);
        return a; // the library stays loaded for the life of the process
    }();
    return api;
}

} // namespace

bool soundServerReachable(int timeoutMs)
{
    const PulseApi& pa = pulseApi();
    if (!pa.ok)
        return true;
    void* loop = pa.mainloopNew();
    if (!loop)
        return false;
    void* context = pa.contextNew(pa.mainloopGetApi(loop), "orvanti-probe");
    bool reachable = false;
    if (context && pa.contextConnect(context, nullptr, kNoAutospawn, nullptr) >= 0) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            const int state = pa.contextGetState(context);
            if (state == kContextReady) {
                reachable = true;
                break;
            }
            if (state == kContextFailed || state == kContextTerminated)
                break;
            // Non-blocking step, then a short nap, so the timeout is honoured.
            if (pa.mainloopIterate(loop, 0, nullptr) < 0)
                break;
            if (pa.contextGetState(context) != kContextReady)
                QThread::msleep(5);
        }
        pa.contextDisconnect(context);
    }
    if (context)
        pa.contextUnref(context);
    pa.mainloopFree(loop);
    return reachable;
}

} // namespace orvanti::native_audio
