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

// What a copy is to the shadow maps.
enum class Caster { None, Still, Moving };
inline constexpr int CasterCount = 3;

// One frame's mesh copies, sent in one instance buffer. They are grouped by whether they show a
// picture (the tower pass's two programs), shape, handedness (mirrored copies wind the other way)
// and what they are to the shadow maps, so that each pass draws exactly its copies: the tower all
// of one program's, a shadow map only its casters.
class MeshBatch {
public:
    MeshBatch() = default;
    ~MeshBatch();
    MeshBatch(const MeshBatch&) = delete;
    MeshBatch& operator=(const MeshBatch&) = delete;

    void Initialize();
    void Clear();
    void Add(engine::PrimitiveShape shape, bool mirrored, bool textured, Caster caster, const MeshInstance& instance);
    // Sorts each group near to far from the eye along `ahead` and sends them.
    void Upload(engine::Vector3 eye, engine::Vector3 ahead, RenderStats& stats);
    // With the program in use: every copy with (or without) a picture.
    void Draw(bool textured, RenderStats& stats) const;
    // Only the copies that cast as `caster` does.
    void DrawCasters(Caster caster, RenderStats& stats) const;
    bool empty() const { return _upload.empty(); }
    bool HasTextured(bool textured) const;

private:
    static constexpr std::size_t kGroups = 2 * engine::PrimitiveShapeCount * 2 * CasterCount;
    static std::size_t Group(bool textured, std::size_t shape, bool mirrored, Caster caster);
    // `count` copies from `first` of the groups' upload.
    void DrawRange(std::size_t shape, bool mirrored, std::size_t first, std::size_t count, RenderStats& stats) const;

    GlMeshLibrary _meshes;
    GLuint _instanceBuffer = 0;
    std::size_t _instanceCapacity = 0;
    std::array<std::vector<MeshInstance>, kGroups> _groups;
    std::array<std::size_t, kGroups> _groupStart{};
    std::vector<MeshInstance> _upload;
};

} // namespace platform
