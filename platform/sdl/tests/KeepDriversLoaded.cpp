// The GL drivers load and unload themselves with each context. Unloaded, the few allocations they
// keep for the process's life show up in the leak checker with no name to tell them by; pinned
// here for the whole run, they carry their library's name, which the suppressions file matches.
#include <dlfcn.h>

namespace {

struct KeepDriversLoaded {
    KeepDriversLoaded() {
        const char* libraries[] = {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0",
                                   "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libLLVM-15.so.1"};
        for (const char* library : libraries) dlopen(library, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
};

const KeepDriversLoaded keep;

} // namespace
