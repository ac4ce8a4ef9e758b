/*
 * Compiles a vertex and a fragment shader, links them into one program and looks up its uniforms
 * through a small cache. Build replaces the held program only once the new one has linked, so a
 * failed rebuild leaves the old one usable. Failures come back as false with the driver's log in
 * `error`.
 */
#include "platform/gl/GlShader.h"

#include <cstring>
#include <vector>

namespace platform {
using namespace platform::gl;

namespace {
// Returns 0 on failure, with the driver's message in `log`. The version line goes first because
// GLSL allows nothing but comments and white space before it; defines and prologue follow so that
// the source can use them.
GLuint Compile(GLenum stage, bool gles, const char* defines, const char* prologue, const char* source, std::string& log) {
    const char* version = gles ? "#version 300 es\n" : "#version 330 core\n";
    const char* parts[4] = {version, defines, prologue, source};
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 4, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // GL's length includes the closing zero and may be 0 when there is no log. At least one
        // zeroed char keeps the text a valid, empty string.
        std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1));
        glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
        log = text.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

GlShader::~GlShader() {
    // Without a program nothing is called, so a shader that was never built may be destroyed
    // without GL loaded.
    if (_program && glDeleteProgram) glDeleteProgram(_program);
}

bool GlShader::Build(const char* name, bool gles, const char* vertexSource, const char* fragmentSource,
                     std::string& error) {
    return Build(name, gles, std::string(), vertexSource, fragmentSource, error);
}

// `defines` goes into both stages, `vertexInputs` into the vertex stage alone.
bool GlShader::Build(const char* name, bool gles, const std::string& vertexInputs, const char* vertexSource,
                     const char* fragmentSource, std::string& error, const char* defines) {
    std::string log;
    GLuint vs = Compile(GL_VERTEX_SHADER, gles, defines, vertexInputs.c_str(), vertexSource, log);
    if (!vs) {
        error = std::string("vertex shader '") + name + "': " + log;
        return false;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, gles, defines, "", fragmentSource, log);
    if (!fs) {
        glDeleteShader(vs);
        error = std::string("fragment shader '") + name + "': " + log;
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Detached, the stages go at once: a stage still attached is only marked for deletion, and the
    // driver keeps its source and compiled form beside the linked program for the program's life.
    glDetachShader(program, vs);
    glDetachShader(program, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1));
        glGetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
        error = std::string("shader '") + name + "' does not link: " + text.data();
        glDeleteProgram(program);
        return false;
    }
    // The cached locations belong to the program being replaced, so the cache is emptied along
    // with it.
    if (_program) glDeleteProgram(_program);
    _program = program;
    _uniformCount = 0;
    return true;
}

void GlShader::Use() const { glUseProgram(_program); }

// Searches the cache by name, then asks GL. A location of -1, GL's answer for an unknown or unused
// uniform, is cached too, so the question is not repeated.
GLint GlShader::Uniform(const char* name) const {
    for (std::size_t i = 0; i < _uniformCount; ++i)
        if (std::strcmp(_uniforms[i].name.data(), name) == 0) return _uniforms[i].location;
    GLint location = glGetUniformLocation(_program, name);
    std::size_t length = std::strlen(name);
    // The name must leave room for its closing zero, which is copied with it. When the cache is
    // full or the name too long, the location is still right but is asked of GL on every call.
    if (_uniformCount < _uniforms.size() && length < _uniforms[0].name.size()) {
        CachedUniform& c = _uniforms[_uniformCount++];
        std::memcpy(c.name.data(), name, length + 1);
        c.location = location;
    }
    return location;
}

} // namespace platform
