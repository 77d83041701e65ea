#include "sinkdrain.h"

#include <QAudioSink>

#include <algorithm>
#include <dlfcn.h>
#include <mutex>
#include <vector>

extern "C" {
struct pa_stream;
struct pa_operation;
typedef void (*pa_stream_success_cb_t)(pa_stream* stream, int success, void* userdata);

// Stand before the client library's: exported from the executable, which Qt's library reaches first.
__attribute__((visibility("default"))) pa_operation*
pa_stream_drain(pa_stream* stream, pa_stream_success_cb_t callback, void* userdata);
__attribute__((visibility("default"))) int pa_stream_disconnect(pa_stream* stream);
}

namespace {

using DrainFn = pa_operation* (*)(pa_stream*, pa_stream_success_cb_t, void*);
using DisconnectFn = int (*)(pa_stream*);

// The client library's own functions, the next in the look-up after the executable.
DrainFn realDrain() {
    static const auto fn = reinterpret_cast<DrainFn>(dlsym(RTLD_NEXT, "pa_stream_drain"));
    return fn;
}

DisconnectFn realDisconnect() {
    static const auto fn = reinterpret_cast<DisconnectFn>(dlsym(RTLD_NEXT, "pa_stream_disconnect"));
    return fn;
}

// A drain under way that hands its answer to a Qt Multimedia object.
struct Drain {
    pa_stream_success_cb_t callback;
    void* userdata;
    pa_stream* stream;
    bool disconnected = false; // the stream was disconnected before the answer came
};

std::mutex drainsMutex;
std::vector<Drain*> drains; // under drainsMutex: those whose stream is still connected

// Where Qt Multimedia's library is loaded: the object that holds QAudioSink's class; null when it
// cannot be told apart from the program itself.
const void* qtMultimediaBase() {
    static const void* base = [] {
        Dl_info qt{}, program{};
        if (dladdr(&QAudioSink::staticMetaObject, &qt) == 0 || !qt.dli_fbase)
            return static_cast<void*>(nullptr);
        // The program's own functions lie in the program.
        if (dladdr(reinterpret_cast<void*>(&mci::SinkDrainsGuarded), &program) != 0 &&
            program.dli_fbase == qt.dli_fbase)
            return static_cast<void*>(nullptr);
        return qt.dli_fbase;
    }();
    return base;
}

// Whether `callback` is code of Qt Multimedia's (only its sink hands itself to a drain's answer;
// other clients of the library, GStreamer's sink among them, are left as they are).
bool fromQtMultimedia(pa_stream_success_cb_t callback) {
    return mci::IsQtMultimediaCode(reinterpret_cast<const void*>(callback));
}

// On the library's thread, under its lock, as any answer.
void answered(pa_stream* stream, int success, void* data) {
    auto* drain = static_cast<Drain*>(data);
    bool stale = false;
    {
        std::lock_guard<std::mutex> lock(drainsMutex);
        stale = drain->disconnected;
        if (!stale) drains.erase(std::remove(drains.begin(), drains.end(), drain), drains.end());
    }
    if (!stale) drain->callback(stream, success, drain->userdata);
    delete drain;
}

} // namespace

extern "C" pa_operation* pa_stream_drain(pa_stream* stream, pa_stream_success_cb_t callback, void* userdata) {
    const DrainFn drain = realDrain();
    if (!drain) return nullptr;
    if (!callback || !userdata || !fromQtMultimedia(callback)) return drain(stream, callback, userdata);
    auto* noted = new Drain{callback, userdata, stream};
    {
        std::lock_guard<std::mutex> lock(drainsMutex);
        drains.push_back(noted);
    }
    pa_operation* operation = drain(stream, &answered, noted);
    if (!operation) {
        // Refused at once: no answer will come.
        std::lock_guard<std::mutex> lock(drainsMutex);
        drains.erase(std::remove(drains.begin(), drains.end(), noted), drains.end());
        delete noted;
    }
    return operation;
}

extern "C" int pa_stream_disconnect(pa_stream* stream) {
    {
        // An answer still to come for this stream finds its drain disconnected; the note is freed
        // then (the server answers each drain, with an error once the stream is gone; only a
        // connection that failed leaves a note, a few bytes, unanswered).
        std::lock_guard<std::mutex> lock(drainsMutex);
        const auto end = std::remove_if(drains.begin(), drains.end(), [stream](Drain* d) {
            if (d->stream != stream) return false;
            d->disconnected = true;
            return true;
        });
        drains.erase(end, drains.end());
    }
    const DisconnectFn disconnect = realDisconnect();
    return disconnect ? disconnect(stream) : -1;
}

namespace mci {

bool SinkDrainsGuarded() {
    return realDrain() && realDisconnect() && qtMultimediaBase() &&
           dlsym(RTLD_DEFAULT, "pa_stream_drain") == reinterpret_cast<void*>(&pa_stream_drain) &&
           dlsym(RTLD_DEFAULT, "pa_stream_disconnect") == reinterpret_cast<void*>(&pa_stream_disconnect);
}

bool IsQtMultimediaCode(const void* function) {
    const void* base = qtMultimediaBase();
    Dl_info info{};
    return base && function && dladdr(function, &info) != 0 && info.dli_fbase == base;
}

} // namespace mci
