/*
 * Uploads each built-in shape once and lets its copies be drawn with per-instance data from a
 * buffer owned elsewhere. Initialize fills a vertex array per shape but gives the instance
 * attributes no source; Bind points them at the wanted range, so it has to come before each
 * shape's draw. VertexCount supplies the count for that draw. The destructor deletes the shapes'
 * own objects, not the instance buffer.
 */
#include "platform/gl/GlMeshLibrary.h"

#include <vector>

#include "engine/render/PrimitiveMesh.h"
#include "platform/gl/MeshInstance.h"

namespace platform {
using namespace platform::gl;

namespace {
const void* At(std::size_t offset) { return reinterpret_cast<const void*>(offset); }
constexpr GLuint kFirstInstanceAttribute = 3;
// MeshInstance is nine groups of four floats, so it takes attributes 3 to 11. The struct must stay
// tightly packed floats in multiples of four, in the order the shader reads them.
constexpr GLuint kInstanceVec4Count = sizeof(MeshInstance) / (4 * sizeof(float));
} // namespace

GlMeshLibrary::~GlMeshLibrary() {
    if (!glDeleteBuffers) return;
    for (GLuint b : _vbos)
        if (b) glDeleteBuffers(1, &b);
    for (GLuint a : _vaos)
        if (a) glDeleteVertexArrays(1, &a);
}

// Meant to run once: a second call would overwrite the object names that the destructor deletes.
void GlMeshLibrary::Initialize(GLuint instanceBuffer) {
    _instanceBuffer = instanceBuffer;
    std::vector<engine::MeshVertex> vertices;
    for (int s = 0; s < engine::PrimitiveShapeCount; ++s) {
        auto shape = static_cast<engine::PrimitiveShape>(s);
        engine::PrimitiveMesh::Build(shape, vertices);
        auto i = static_cast<std::size_t>(s);
        _counts[i] = static_cast<GLsizei>(vertices.size());
        glGenVertexArrays(1, &_vaos[i]);
        glBindVertexArray(_vaos[i]);
        glGenBuffers(1, &_vbos[i]);
        glBindBuffer(GL_ARRAY_BUFFER, _vbos[i]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(engine::MeshVertex)),
                     vertices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(engine::MeshVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, At(offsetof(engine::MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, At(offsetof(engine::MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, At(offsetof(engine::MeshVertex, uv)));
        for (GLuint k = 0; k < kInstanceVec4Count; ++k) {
            glEnableVertexAttribArray(kFirstInstanceAttribute + k);
            // A divisor of 1 advances the attribute once per copy instead of once per vertex.
            glVertexAttribDivisor(kFirstInstanceAttribute + k, 1);
        }
    }
    glBindVertexArray(0);
}

void GlMeshLibrary::Bind(engine::PrimitiveShape shape, std::size_t firstInstance) const {
    glBindVertexArray(_vaos[Index(shape)]);
    // The attribute pointers below capture whichever buffer is bound now, so this must precede
    // them.
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
    // With 4-byte floats an instance is 144 bytes: for firstInstance 10 the base is 1440, and
    // attribute 5 (k = 2) starts at 1472.
    std::size_t base = firstInstance * sizeof(MeshInstance);
    for (GLuint k = 0; k < kInstanceVec4Count; ++k)
        glVertexAttribPointer(kFirstInstanceAttribute + k, 4, GL_FLOAT, GL_FALSE, stride, At(base + k * 4 * sizeof(float)));
}

} // namespace platform
