/*
 * Gathers a frame's mesh instances into groups, sends them in one buffer and draws them with
 * instanced calls. The order in a frame is Clear, Add, Upload, then Draw or DrawCasters as often
 * as needed. Upload lays the groups end to end in index order and notes where each starts; the
 * draws take those starts but read the counts from the groups, so nothing may be added or cleared
 * between Upload and the last draw.
 */
#include "platform/gl/MeshBatch.h"

#include <algorithm>

#include "platform/gl/RenderStats.h"

namespace platform {
using namespace platform::gl;

MeshBatch::~MeshBatch() {
    // The entry point is tested too, as it is null if GL was never loaded.
    if (_instanceBuffer && glDeleteBuffers) glDeleteBuffers(1, &_instanceBuffer);
}

void MeshBatch::Initialize() {
    _instanceCapacity = 4096;
    // The buffer must exist before _meshes.Initialize, which is handed its name.
    glGenBuffers(1, &_instanceBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity * sizeof(MeshInstance)), nullptr, GL_STREAM_DRAW);
    _meshes.Initialize(_instanceBuffer);
    for (auto& group : _groups) group.reserve(128);
    _upload.reserve(_instanceCapacity);
}

// The caster kinds of one shape and handedness lie side by side, so the tower pass draws them in one call.
std::size_t MeshBatch::Group(bool textured, std::size_t shape, bool mirrored, Caster caster) {
    // Caster kind varies fastest, then handedness, then shape, then textured. Untextured shape 1,
    // mirrored, starts at (1 * 2 + 1) * CasterCount, that is 3 * CasterCount.
    return ((static_cast<std::size_t>(textured) * engine::PrimitiveShapeCount + shape) * 2 + (mirrored ? 1 : 0)) * CasterCount +
           static_cast<std::size_t>(caster);
}

void MeshBatch::Clear() {
    // clear() keeps each vector's storage, so a steady scene stops allocating after the first
    // frames.
    for (auto& group : _groups) group.clear();
}

void MeshBatch::Add(engine::PrimitiveShape shape, bool mirrored, bool textured, Caster caster, const MeshInstance& instance) {
    _groups[Group(textured, static_cast<std::size_t>(shape), mirrored, caster)].push_back(instance);
}

// Looks at the groups rather than the upload, so it answers as soon as instances are added.
bool MeshBatch::HasTextured(bool textured) const {
    for (std::size_t s = 0; s < engine::PrimitiveShapeCount; ++s)
        for (bool mirrored : {false, true})
            for (int c = 0; c < CasterCount; ++c)
                if (!_groups[Group(textured, s, mirrored, static_cast<Caster>(c))].empty()) return true;
    return false;
}

void MeshBatch::Upload(engine::Vector3 eye, engine::Vector3 ahead, RenderStats& stats) {
    _upload.clear();
    // Distance along the view direction, taken from the translation in the fourth column of the
    // rows. With the eye at 0 looking along z, a mesh at z = 2 sorts before one at z = 5.
    auto depth = [eye, ahead](const MeshInstance& m) {
        return (m.row0[3] - eye.x) * ahead.x + (m.row1[3] - eye.y) * ahead.y + (m.row2[3] - eye.z) * ahead.z;
    };
    for (std::size_t g = 0; g < _groups.size(); ++g) {
        // Near first: the depth test then rejects hidden pixels before they are shaded.
        std::sort(_groups[g].begin(), _groups[g].end(),
                  [&depth](const MeshInstance& x, const MeshInstance& y) { return depth(x) < depth(y); });
        // Noted for empty groups too, so Draw can start from the first caster kind even when that
        // group holds nothing.
        _groupStart[g] = _upload.size();
        _upload.insert(_upload.end(), _groups[g].begin(), _groups[g].end());
    }
    stats.meshInstances = static_cast<int>(_upload.size());
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    if (_upload.size() > _instanceCapacity) _instanceCapacity = std::max(_upload.size(), _instanceCapacity * 2);
    // Storage of this frame's size (see GlCanvas2D::Flush), never empty.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max<std::size_t>(1, _upload.size()) * sizeof(MeshInstance)),
                 _upload.empty() ? nullptr : _upload.data(), GL_STREAM_DRAW);
}

void MeshBatch::DrawRange(std::size_t shape, bool mirrored, std::size_t first, std::size_t count, RenderStats& stats) const {
    if (count == 0) return;
    const auto s = static_cast<engine::PrimitiveShape>(shape);
    // Outward faces turn clockwise on screen in the engine's left-handed view; a mirrored copy
    // turns them the other way.
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    // The instanced call has no parameter for a first instance, so the offset goes in through
    // Bind.
    _meshes.Bind(s, first);
    glDrawArraysInstanced(GL_TRIANGLES, 0, _meshes.VertexCount(s), static_cast<GLsizei>(count));
    ++stats.drawCalls;
}

void MeshBatch::Draw(bool textured, RenderStats& stats) const {
    for (std::size_t s = 0; s < engine::PrimitiveShapeCount; ++s)
        for (bool mirrored : {false, true}) {
            // Relies on Caster::None being 0 and the kinds being consecutive: the groups from here
            // on adjoin in the buffer, so their summed sizes make one range. Each kind is sorted
            // near to far only within itself.
            const std::size_t first = Group(textured, s, mirrored, Caster::None);
            std::size_t count = 0;
            for (int c = 0; c < CasterCount; ++c) count += _groups[first + static_cast<std::size_t>(c)].size();
            DrawRange(s, mirrored, _groupStart[first], count, stats);
        }
    // Back to GL's default winding, as DrawRange leaves whichever it used last.
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
}

void MeshBatch::DrawCasters(Caster caster, RenderStats& stats) const {
    for (bool textured : {false, true})
        for (std::size_t s = 0; s < engine::PrimitiveShapeCount; ++s)
            for (bool mirrored : {false, true}) {
                const std::size_t g = Group(textured, s, mirrored, caster);
                // One caster kind only, so neighbouring groups cannot be merged as in Draw.
                DrawRange(s, mirrored, _groupStart[g], _groups[g].size(), stats);
            }
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
}

} // namespace platform
