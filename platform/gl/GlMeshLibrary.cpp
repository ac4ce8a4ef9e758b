/*
 * Builds one static vertex buffer and one vertex array per primitive shape, then aims the per-copy
 * attributes at a shared instance buffer just before a draw. Initialize has to run with GL loaded
 * before Bind is of use, and Bind leaves the shape's vertex array bound for the draw that follows.
 * The instance buffer belongs to the caller; the destructor leaves it alone.
 */
#include "platform/gl/GlMeshLibrary.h"

#include <vector>

#include "engine/render/PrimitiveMesh.h"
#include "platform/gl/MeshInstance.h"
#include "VertexLayout.h"

namespace platform {
using namespace platform::gl;

GlMeshLibrary::~GlMeshLibrary() {
    if (!glDeleteBuffers) return;
    for (GLuint b : _vbos)
        if (b) glDeleteBuffers(1, &b);
    for (GLuint a : _vaos)
        if (a) glDeleteVertexArrays(1, &a);
}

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
        Enable(MeshAttributes, false);
        Point(MeshAttributes, false, sizeof(engine::MeshVertex));
        // Enabled but not yet pointed: the offset depends on which copies a draw starts from, so
        // Bind sets it.
        Enable(MeshAttributes, true);
    }
    glBindVertexArray(0);
}

void GlMeshLibrary::Bind(engine::PrimitiveShape shape, std::size_t firstInstance) const {
    glBindVertexArray(_vaos[Index(shape)]);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    // The starting copy is chosen by moving the attribute pointers. With nine float[4] rows a copy
    // takes 144 bytes, so firstInstance 10 starts at byte 1440.
    Point(MeshAttributes, true, sizeof(MeshInstance), firstInstance * sizeof(MeshInstance));
}

} // namespace platform
