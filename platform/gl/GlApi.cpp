/*
 * Defines the GL entry points as global pointers and fills them through the lookup function it is
 * given. LoadGlFunctions has to succeed, with a context current, before other code calls GL.
 */
#include "platform/gl/GlApi.h"

#include <cstdio>
#include <cstring>

namespace platform::gl {

#define QUORVANE_GL_DEFINE(type, name) type name = nullptr;
QUORVANE_GL_FUNCTIONS(QUORVANE_GL_DEFINE)
QUORVANE_GL_OPTIONAL_FUNCTIONS(QUORVANE_GL_DEFINE)
#undef QUORVANE_GL_DEFINE

bool LoadGlFunctions(GetProcAddressFunction getProcAddress, std::string& error) {
    // Doubles as the list of missing names, so an empty string at the end means success. Optional
    // functions are not listed.
    error.clear();
#define QUORVANE_GL_LOAD(type, name)                                          \
    name = reinterpret_cast<type>(getProcAddress(#name));                     \
    if (!name) error += (error.empty() ? "" : ", ") + std::string(#name);
    QUORVANE_GL_FUNCTIONS(QUORVANE_GL_LOAD)
#undef QUORVANE_GL_LOAD
#define QUORVANE_GL_LOAD_OPTIONAL(type, name) name = reinterpret_cast<type>(getProcAddress(#name));
    QUORVANE_GL_OPTIONAL_FUNCTIONS(QUORVANE_GL_LOAD_OPTIONAL)
#undef QUORVANE_GL_LOAD_OPTIONAL
    if (glGetString) {
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        int major = 0, minor = 0;
        const bool es = version && std::strncmp(version, "OpenGL ES", 9) == 0;
        if (version && !es) std::sscanf(version, "%d.%d", &major, &minor);
        // Desktop GL has this function in core from 4.2: version "4.1" gives 41, and the pointer
        // is cleared even if the lookup found one. Callers must test it for null.
        if (!es && major * 10 + minor < 42) glTexStorage2D = nullptr;
    }
    if (!error.empty()) error = "the GL context lacks " + error;
    return error.empty();
}

} // namespace platform::gl
