#pragma once
#include <cstddef>
#include <span>
#include <string>

#include "engine/render/MeshVertex.h"
#include "platform/gl/GlApi.h"
#include "platform/gl/MeshInstance.h"
#include "platform/gl/SpriteInstance.h"

namespace platform {

// One input of a vertex shader: a run of floats in a vertex or per-copy record. The lists below are
// the one definition of each program's inputs: an attribute's location is its place in its list,
// the vertex shaders get their `in` declarations from it (Declarations), and the vertex arrays are
// set up from it (Point), so the three cannot drift apart.
struct VertexAttribute {
    const char* name;
    int components;
    std::size_t offset;
    // Read once per copy (the instance buffer), else once per vertex.
    bool perInstance;
};

// The meshes (tower and shadow passes): engine::MeshVertex per vertex, MeshInstance per copy.
inline constexpr VertexAttribute MeshAttributes[] = {
    {"aPosition", 3, offsetof(engine::MeshVertex, position), false},
    {"aNormal", 3, offsetof(engine::MeshVertex, normal), false},
    {"aUv", 2, offsetof(engine::MeshVertex, uv), false},
    {"iRow0", 4, offsetof(MeshInstance, row0), true},
    {"iRow1", 4, offsetof(MeshInstance, row1), true},
    {"iRow2", 4, offsetof(MeshInstance, row2), true},
    {"iNormal0", 4, offsetof(MeshInstance, normal0), true},
    {"iNormal1", 4, offsetof(MeshInstance, normal1), true},
    {"iNormal2", 4, offsetof(MeshInstance, normal2), true},
    {"iColor", 4, offsetof(MeshInstance, color), true},
    {"iEmissive", 4, offsetof(MeshInstance, emissive), true},
    {"iUvRect", 4, offsetof(MeshInstance, uvRect), true},
};

// Sprites and particles: a unit quad's corner per vertex, SpriteInstance per copy.
inline constexpr VertexAttribute SpriteAttributes[] = {
    {"aCorner", 2, 0, false},
    {"iCenter", 3, offsetof(SpriteInstance, center), true},
    {"iAxisX", 3, offsetof(SpriteInstance, axisX), true},
    {"iAxisY", 3, offsetof(SpriteInstance, axisY), true},
    {"iUv", 4, offsetof(SpriteInstance, uvRect), true},
    {"iColor", 4, offsetof(SpriteInstance, color), true},
    {"iParams", 4, offsetof(SpriteInstance, params), true},
};

// True when the attributes of one kind (per vertex or per copy) lie end to end and fill `size`
// bytes: every field of the record reaches the shader, in order.
constexpr bool CoversRecord(std::span<const VertexAttribute> attributes, bool perInstance, std::size_t size) {
    std::size_t at = 0;
    for (const VertexAttribute& a : attributes) {
        if (a.perInstance != perInstance) continue;
        if (a.offset != at) return false;
        at += static_cast<std::size_t>(a.components) * sizeof(float);
    }
    return at == size;
}
static_assert(CoversRecord(MeshAttributes, false, sizeof(engine::MeshVertex)));
static_assert(CoversRecord(MeshAttributes, true, sizeof(MeshInstance)));
static_assert(CoversRecord(SpriteAttributes, true, sizeof(SpriteInstance)));

// "layout(location = N) in vecK name;" for each, to put before a vertex shader's text.
std::string Declarations(std::span<const VertexAttribute> attributes);

// Enables the bound vertex array's attributes of one kind, per-copy ones read once per copy.
void Enable(std::span<const VertexAttribute> attributes, bool perInstance);
// Points them at the bound buffer, records `stride` bytes apart from `base` bytes in.
void Point(std::span<const VertexAttribute> attributes, bool perInstance, std::size_t stride, std::size_t base = 0);

} // namespace platform
