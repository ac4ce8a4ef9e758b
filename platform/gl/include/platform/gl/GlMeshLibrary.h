#pragma once
#include <array>
#include <cstddef>

#include "engine/render/PrimitiveShape.h"
#include "platform/gl/GlApi.h"

namespace platform {

// The built-in shapes on the GPU: one vertex buffer and one vertex array per shape, each array also
// reading per-copy data from the shared instance buffer, so a shape's copies are one instanced draw.
class GlMeshLibrary {
public:
    GlMeshLibrary() = default;
    ~GlMeshLibrary();
    GlMeshLibrary(const GlMeshLibrary&) = delete;
    GlMeshLibrary& operator=(const GlMeshLibrary&) = delete;

    void Initialize(GLuint instanceBuffer);
    // Binds the shape's vertex array with its instance attributes starting at `firstInstance`
    // (GL ES 3 has no base-instance draws, so the offset goes into the attribute pointers).
    void Bind(engine::PrimitiveShape shape, std::size_t firstInstance) const;
    GLsizei VertexCount(engine::PrimitiveShape shape) const { return _counts[Index(shape)]; }

private:
    static std::size_t Index(engine::PrimitiveShape shape) { return static_cast<std::size_t>(shape); }
    std::array<GLuint, engine::PrimitiveShapeCount> _vaos{};
    std::array<GLuint, engine::PrimitiveShapeCount> _vbos{};
    std::array<GLsizei, engine::PrimitiveShapeCount> _counts{};
    GLuint _instanceBuffer = 0;
};

} // namespace platform
