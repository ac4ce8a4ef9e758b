/*
 * Defines the GL function pointers, null at first, and fills them by looking each name up in the
 * context. A missing required name is collected in the error text, while a missing optional one
 * just leaves its pointer null.
 */
#include "platform/gl/GlApi.h"

namespace platform::gl {

#define QUORVANE_GL_DEFINE(type, name) type name = nullptr;
QUORVANE_GL_FUNCTIONS(QUORVANE_GL_DEFINE)
QUORVANE_GL_OPTIONAL_FUNCTIONS(QUORVANE_GL_DEFINE)
#undef QUORVANE_GL_DEFINE

bool LoadGlFunctions(GetProcAddressFunction getProcAddress, std::string& error) {
    error.clear();
// Lookup goes on after a miss, so the message names them all: with glClear and glFinish missing it
// reads "the GL context lacks glClear, glFinish".
#define QUORVANE_GL_LOAD(type, name)                                          \
    name = reinterpret_cast<type>(getProcAddress(#name));                     \
    if (!name) error += (error.empty() ? "" : ", ") + std::string(#name);
    QUORVANE_GL_FUNCTIONS(QUORVANE_GL_LOAD)
#undef QUORVANE_GL_LOAD
#define QUORVANE_GL_LOAD_OPTIONAL(type, name) name = reinterpret_cast<type>(getProcAddress(#name));
    QUORVANE_GL_OPTIONAL_FUNCTIONS(QUORVANE_GL_LOAD_OPTIONAL)
#undef QUORVANE_GL_LOAD_OPTIONAL
    if (!error.empty()) error = "the GL context lacks " + error;
    return error.empty();
}

} // namespace platform::gl
