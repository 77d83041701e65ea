#include "sinkclock.h"

#include <cstring>
#include <dlfcn.h>
#include <glib-object.h>

namespace mci {

namespace {

// The name Qt gives its media player's pipeline.
constexpr char kPlayerPipeline[] = "playerPipeline";

using GetType = GType (*)();
using AutoClock = void (*)(gpointer pipeline);
using Init = gboolean (*)(int*, char***, GError**);

GType pipelineType = 0;
AutoClock autoClock = nullptr;

// Run whenever an element is added to any GStreamer bin, on the adding thread. Qt fixes the system
// clock as it makes the pipeline, before it adds the sound output and the source to it: the first
// of those adds undoes that choice.
gboolean onElementAdded(GSignalInvocationHint*, guint count, const GValue* params, gpointer) {
    if (count < 1) return TRUE;
    auto* bin = static_cast<GObject*>(g_value_get_object(&params[0]));
    if (!bin || !G_TYPE_CHECK_INSTANCE_TYPE(bin, pipelineType)) return TRUE;
    gchar* name = nullptr;
    g_object_get(bin, "name", &name, nullptr);
    if (name && std::strcmp(name, kPlayerPipeline) == 0) autoClock(bin);
    g_free(name);
    return TRUE; // stays for every later add
}

bool install() {
    // The library Qt's back end links; opened here too, so both use the one copy.
    void* gst = dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (!gst) return false;
    const auto init = reinterpret_cast<Init>(dlsym(gst, "gst_init_check"));
    const auto binType = reinterpret_cast<GetType>(dlsym(gst, "gst_bin_get_type"));
    const auto pipeType = reinterpret_cast<GetType>(dlsym(gst, "gst_pipeline_get_type"));
    autoClock = reinterpret_cast<AutoClock>(dlsym(gst, "gst_pipeline_auto_clock"));
    if (!init || !binType || !pipeType || !autoClock || !init(nullptr, nullptr, nullptr)) return false;
    pipelineType = pipeType();
    // The bin's signals exist once its class does; the class is kept for the run.
    g_type_class_ref(binType());
    const guint added = g_signal_lookup("element-added", binType());
    const bool hooked =
        added != 0 && g_signal_add_emission_hook(added, 0, onElementAdded, nullptr, nullptr) != 0;
    return hooked;
}

} // namespace

bool ClockPlayersBySink() {
    static const bool installed = install();
    return installed;
}

} // namespace mci
