#include "platform/gl/MeshBatch.h"

#include <algorithm>

#include "platform/gl/RenderStats.h"

namespace platform {
using namespace platform::gl;

MeshBatch::~MeshBatch() {
    if (_instanceBuffer && glDeleteBuffers) glDeleteBuffers(1, &_instanceBuffer);
}

void MeshBatch::Initialize() {
    _instanceCapacity = 4096;
    glGenBuffers(1, &_instanceBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity * sizeof(MeshInstance)), nullptr, GL_STREAM_DRAW);
    _meshes.Initialize(_instanceBuffer);
    for (auto& group : _groups) group.reserve(512);
    _upload.reserve(_instanceCapacity);
}

void MeshBatch::Clear() {
    for (auto& group : _groups) group.clear();
}

void MeshBatch::Add(engine::PrimitiveShape shape, bool mirrored, const MeshInstance& instance) {
    _groups[static_cast<std::size_t>(shape) * 2 + (mirrored ? 1 : 0)].push_back(instance);
}

void MeshBatch::Upload(engine::Vector3 eye, engine::Vector3 ahead, RenderStats& stats) {
    _upload.clear();
    auto depth = [eye, ahead](const MeshInstance& m) {
        return (m.row0[3] - eye.x) * ahead.x + (m.row1[3] - eye.y) * ahead.y + (m.row2[3] - eye.z) * ahead.z;
    };
    for (std::size_t g = 0; g < _groups.size(); ++g) {
        // Near first: the depth test then rejects hidden pixels before they are shaded.
        std::sort(_groups[g].begin(), _groups[g].end(),
                  [&depth](const MeshInstance& x, const MeshInstance& y) { return depth(x) < depth(y); });
        _groupStart[g] = _upload.size();
        _upload.insert(_upload.end(), _groups[g].begin(), _groups[g].end());
    }
    stats.meshInstances = static_cast<int>(_upload.size());
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    if (_upload.size() > _instanceCapacity) _instanceCapacity = std::max(_upload.size(), _instanceCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity * sizeof(MeshInstance)), nullptr, GL_STREAM_DRAW);
    if (!_upload.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(_upload.size() * sizeof(MeshInstance)), _upload.data());
}

void MeshBatch::Draw(RenderStats& stats) const {
    for (std::size_t g = 0; g < _groups.size(); ++g) {
        std::size_t n = _groups[g].size();
        if (n == 0) continue;
        auto shape = static_cast<engine::PrimitiveShape>(g / 2);
        bool mirrored = (g % 2) == 1;
        // Outward faces turn clockwise on screen in the engine's left-handed view; a mirrored copy
        // turns them the other way.
        glFrontFace(mirrored ? GL_CCW : GL_CW);
        _meshes.Bind(shape, _groupStart[g]);
        glDrawArraysInstanced(GL_TRIANGLES, 0, _meshes.VertexCount(shape), static_cast<GLsizei>(n));
        ++stats.drawCalls;
    }
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
}

} // namespace platform
