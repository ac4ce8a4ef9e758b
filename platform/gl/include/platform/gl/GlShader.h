#pragma once
#include <array>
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
    // With the vertex shader's input declarations (VertexLayout's Declarations) put before its text,
    // and lines (a variant's #defines) before each stage's.
    bool Build(const char* name, bool gles, const std::string& vertexInputs, const char* vertexSource,
               const char* fragmentSource, std::string& error, const char* defines = "");
    void Use() const;
    // Looked up once per name and remembered, so per-frame uniform writes ask the driver nothing.
    GLint Uniform(const char* name) const;
    GLuint id() const { return _program; }

private:
    GLuint _program = 0;
    struct CachedUniform {
        std::array<char, 32> name{};
        GLint location = -1;
    };
    mutable std::array<CachedUniform, 32> _uniforms{};
    mutable std::size_t _uniformCount = 0;
};

} // namespace platform
