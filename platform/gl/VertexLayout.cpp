/*
 * Turns a list of vertex attributes into shader declarations and vertex array state. An
 * attribute's index in the list is its location in all three functions, so the same list must be
 * passed to each.
 */
#include "VertexLayout.h"

namespace platform {
using namespace platform::gl;

std::string Declarations(std::span<const VertexAttribute> attributes) {
    // Indexed by component count, so entry 0 is only a filler and counts must be 1 to 4.
    static constexpr const char* kTypes[] = {"float", "float", "vec2", "vec3", "vec4"};
    std::string text;
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        const VertexAttribute& a = attributes[i];
        text += "layout(location = " + std::to_string(i) + ") in " + kTypes[a.components] + " " + a.name + ";\n";
    }
    return text;
}

void Enable(std::span<const VertexAttribute> attributes, bool perInstance) {
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        if (attributes[i].perInstance != perInstance) continue;
        glEnableVertexAttribArray(static_cast<GLuint>(i));
        if (perInstance) glVertexAttribDivisor(static_cast<GLuint>(i), 1);
    }
}

// Attributes are tied to the buffer bound to GL_ARRAY_BUFFER during the call, so bind the right
// one first, along with the vertex array.
void Point(std::span<const VertexAttribute> attributes, bool perInstance, std::size_t stride, std::size_t base) {
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        const VertexAttribute& a = attributes[i];
        if (a.perInstance != perInstance) continue;
        glVertexAttribPointer(static_cast<GLuint>(i), a.components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                              reinterpret_cast<const void*>(base + a.offset));
    }
}

} // namespace platform
