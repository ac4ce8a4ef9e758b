#pragma once
#include <string>

#include "platform/gl/GlApi.h"

namespace platform {

// One linked program. Sources are written for GL ES 3 (`#version 300 es`); on desktop GL 3.3 core
// only the version line changes, GLSL 3.30 accepts the precision statements as they are.
class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // `name` only labels the messages.
    bool Build(const char* name, bool gles, const char* vertexSource, const char* fragmentSource, std::string& error);
    void Use() const;
    GLint Uniform(const char* name) const;
    GLuint id() const { return _program; }

private:
    GLuint _program = 0;
};

} // namespace platform
