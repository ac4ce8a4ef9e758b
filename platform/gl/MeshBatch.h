#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/render/PrimitiveShape.h"
#include "platform/gl/GlApi.h"
#include "platform/gl/GlMeshLibrary.h"
#include "platform/gl/MeshInstance.h"

namespace platform {

struct RenderStats;

// One frame's mesh copies, gathered per shape and handedness (mirrored copies wind the other way),
// sent in one instance buffer and drawn one instanced call per group. The shadow and tower passes
// draw the same upload with programs of their own.
class MeshBatch {
public:
    MeshBatch() = default;
    ~MeshBatch();
    MeshBatch(const MeshBatch&) = delete;
    MeshBatch& operator=(const MeshBatch&) = delete;

    void Initialize();
    void Clear();
    void Add(engine::PrimitiveShape shape, bool mirrored, const MeshInstance& instance);
    // Sorts each group near to far from the eye along `ahead` and sends them.
    void Upload(engine::Vector3 eye, engine::Vector3 ahead, RenderStats& stats);
    // With the program in use, every group.
    void Draw(RenderStats& stats) const;
    bool empty() const { return _upload.empty(); }

private:
    static constexpr std::size_t kGroups = engine::PrimitiveShapeCount * 2;
    GlMeshLibrary _meshes;
    GLuint _instanceBuffer = 0;
    std::size_t _instanceCapacity = 0;
    std::array<std::vector<MeshInstance>, kGroups> _groups;
    std::array<std::size_t, kGroups> _groupStart{};
    std::vector<MeshInstance> _upload;
};

} // namespace platform
